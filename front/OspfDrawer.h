#pragma once
// OspfDrawer: the area drawer behind the JNI exports. It collects the input
// graph of one network area (nodes with a width and a height, edges directed
// from their first node) and the record of the nodes that lie on the four
// sides of the area's frame, computes the framed orthogonal drawing, and
// answers the readers from it.
//
// The drawer checks only what the toolkit would otherwise misread (a
// negative id or one in use, a node of negative size, an edge between ids
// that name no node or a loop, a reader asked for an element the drawing
// lacks); the exports validate every argument before they call it. Every
// failure goes through the kit's error handler, and every operation leaves
// the drawer as it was when it fails.

#include <memory>
#include <string>
#include <utility>

#include "SideConstraints.h"
#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_draw_undi_graph.h"
#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_undi_graph.h"

class OspfDrawer {
 public:
  OspfDrawer();
  OspfDrawer(const OspfDrawer&) = delete;
  OspfDrawer& operator=(const OspfDrawer&) = delete;
  ~OspfDrawer();

  // The record replaces (and frees) the earlier one; null clears it. O(size of the earlier record).
  void setSideConstraints(std::unique_ptr<SideConstraints> sides);
  // A node with the given id, a NODE_WIDTH and a NODE_HEIGHT constraint with
  // the sizes, and the sizes remembered by id. A size of 0 is a point along
  // that axis. The id is the caller's: fatal "OspfDrawer::insertNode :
  // negative node id <id>" (-1 included, which the graph would read as
  // "choose an id") and "OspfDrawer::insertNode : node id <id> is in use"; a
  // negative width or height is fatal "OspfDrawer::insertNode : negative
  // node size <width> x <height>". Each is checked before anything is added,
  // so a refused call leaves the drawer as it was. O(1) expected.
  void insertNode(int id, int width, int height);
  // An edge with the given id from the node fromId to the node toId, directed
  // from fromId. Fatal, before anything is added: "OspfDrawer::insertEdge :
  // negative edge id <id>", "OspfDrawer::insertEdge : edge id <id> is in
  // use", "OspfDrawer::insertEdge : invalid node id" when either end names
  // no node, and "OspfDrawer::insertEdge : a loop at node <fromId>" (the
  // planar embedding takes no loop). Node ids and edge ids are apart, as in
  // the graph. O(1) expected.
  void insertEdge(int id, int fromId, int toId);

  // The framed drawing of the input graph: the side nodes (north, west,
  // south, east, each side in its order) are kept on one face, closed into a
  // frame cycle with four corners, and the framed graph goes through the
  // fewest-bends orthogonal representation (Tamassia's network flow) and the
  // dimensioned drawing with node boxes. A face's walk may pass a side node
  // several times (a cut node); the frame joins each side node at the
  // passage that keeps the side nodes in their order round the face. An
  // order that no planar embedding of the graph allows is drawn with edges
  // crossing, as a graph that is not planar is. Every run starts from the
  // input graph alone: border edge ids, reference step and the same-face
  // constraint of an earlier run are not carried over, so the same input
  // gives the same drawing. The result is built aside and replaces the
  // earlier one only when the whole run succeeded; on failure the drawer is
  // untouched. Node and edge ids may be any from 0 to INT_MAX: the
  // drawing's own elements (the frame's corners and edges) take ids above
  // the largest of their kind, counted on from it, and where that would pass
  // INT_MAX the smallest ids that no element of the area holds. An area with
  // an id of 2^30 or more is drawn on a copy with compact ids of the same
  // order (0, 1, 2, ...), which gives the same drawing, and its ids are put
  // back afterwards, O(n + m) more. Fatal "OspfDrawer::computeDrawing : empty graph",
  // "OspfDrawer::computeDrawing : a graph without edges",
  // "OspfDrawer::computeDrawing : a side id names no node" and
  // "OspfDrawer::computeDrawing : a side node is named twice". A side whose
  // nodes' sizes along it (widths on the north and south sides, heights on
  // the west and east sides), plus one unit of frame between each two of
  // them and at each end, exceed largest_packed_extent cannot be drawn with
  // int coordinates; it is refused before any work with
  // "OspfDrawer::computeDrawing : the node sizes do not fit the coordinate
  // range: the <side> side needs <length> units, <largest_packed_extent> at
  // most". An area that passes this check but whose drawing still leaves
  // the int range (large nodes inside it, long paths of large nodes) stops
  // with coordinate_range_message.
  // Cost: planarization, O(n + m) to find the face, O(side nodes x face)
  // framing, the min-cost flow and compaction.
  void computeDrawing();
  bool hasDrawing() const { return drawGraph != nullptr; }

  // ---------------------------------------------------------------- readers
  // Each needs a drawing (fatal "OspfDrawer : no drawing, compute it first")
  // and an id of an element of the drawing (fatal "OspfDrawer : no node with
  // id <id> in the drawing", likewise for edges).

  // The node's centre. O(1) expected.
  std::pair<double, double> getNodeCoordinate(int id) const;
  // The drawn line of the edge from its start: the anchor point there, the
  // bends, the anchor point at its stop. O(bends)
  CoordChain getEdgeCoordinate(int id) const;
  // The ids of the frame's edges (empty without side nodes). O(frame)
  list<int> getBorderEdgesId() const;
  // The node's neighbours grouped by the side of its box on which their
  // edges leave it (north, west, south and east chains). The side of a group
  // is the direction of the first segment of a drawn edge of the group, from
  // the node's anchor to the first bend or the far anchor. A neighbour
  // reached through crossings is the node at the far end of the crossed
  // edge, so every id is a node of the drawing. Prints its trace on standard
  // output. O(deg + crossings walked through + bends of the edges read)
  std::unique_ptr<SideConstraints> getSideAdiacentNodeToArea(int id) const;
  // True when the drawing has a node (edge) with that id. O(1) expected.
  bool drawingHasNode(int id) const;
  bool drawingHasEdge(int id) const;

  // ---------------------------------------------------------------- files
  // drawGraph's graph and drawing sections to name; fatal "No drawing to
  // save, compute it first." and "No filename."; false when the file cannot
  // be written. O(n + m + bends)
  bool saveDrawing(const std::string& name) const;
  // Writes inputGraph's graph section to graphName and the four side lists
  // to paramName (one line "no side constraints" without a record). Empty
  // names are fatal ("No graph filename.", "No parameters filename.");
  // false when either file cannot be written. O(n + m + side nodes).
  bool saveGraphAndParameters(const std::string& graphName, const std::string& paramName) const;

  const undi_graph& graph() const { return inputGraph; }
  const SideConstraints* sides() const { return sideConstraints.get(); }
  const orth_plan_undi_graph* orthogonal() const { return orthGraph.get(); }
  const draw_undi_graph* drawing() const { return drawGraph.get(); }
  // The reference border step of the last drawing: the node it leaves, the
  // edge it walks and its heading (meaningless before a drawing).
  int referenceNodeId() const { return refNodeId; }
  int referenceEdgeId() const { return refEdgeId; }
  heading_type referenceHeading() const { return refHeading; }
  // The sizes given to insertNode; 0 for an id never given.
  int nodeWidth(int id) const { return nodeWidths.get(id); }
  int nodeHeight(int id) const { return nodeHeights.get(id); }

 private:
  const draw_undi_graph& drawn() const;

  std::unique_ptr<SideConstraints> sideConstraints;
  undi_graph inputGraph;
  std::unique_ptr<orth_plan_undi_graph> orthGraph;
  int refNodeId = -1;
  int refEdgeId = -1;
  heading_type refHeading = NORTH;
  std::unique_ptr<draw_undi_graph> drawGraph;
  kit::h_map<int, int> nodeWidths{0};
  kit::h_map<int, int> nodeHeights{0};
  list<int> borderEdgeIds;
  // Where the last drawing was computed on compact ids (an area whose ids
  // come near INT_MAX), the run's id of every edge of orthGraph by its id:
  // the run's order of ids, which decides the id a crossed edge keeps.
  // Empty otherwise.
  kit::h_map<int, int> edgeRunIds{-1};
};
