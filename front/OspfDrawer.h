#pragma once
// OspfDrawer: the area drawer behind the JNI exports. It collects the input
// graph of one network area (nodes with a width and a height, edges directed
// from their first node) and the record of the nodes that lie on the four
// sides of the area's frame.
//
// The drawer checks only what the toolkit would otherwise misread (an edge
// between ids that name no node); the exports validate every argument before
// they call it.

#include <memory>
#include <string>

#include "SideConstraints.h"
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
  // the sizes, and the sizes remembered by id. An id in use is fatal in
  // undi_graph. O(1) expected.
  void insertNode(int id, int width, int height);
  // An edge with the given id from the node fromId to the node toId, directed
  // from fromId; fatal "OspfDrawer::insertEdge : invalid node id" when either
  // id names no node. O(1) expected.
  void insertEdge(int id, int fromId, int toId);

  // Writes inputGraph's graph section to graphName and the four side lists
  // to paramName (one line "no side constraints" without a record). Empty
  // names are fatal ("No graph filename.", "No parameters filename.");
  // false when either file cannot be written. O(n + m + side nodes).
  bool saveGraphAndParameters(const std::string& graphName, const std::string& paramName) const;

  const undi_graph& graph() const { return inputGraph; }
  const SideConstraints* sides() const { return sideConstraints.get(); }
  // The sizes given to insertNode; 0 for an id never given.
  int nodeWidth(int id) const { return nodeWidths.get(id); }
  int nodeHeight(int id) const { return nodeHeights.get(id); }

 private:
  std::unique_ptr<SideConstraints> sideConstraints;
  undi_graph inputGraph;
  kit::h_map<int, int> nodeWidths{0};
  kit::h_map<int, int> nodeHeights{0};
};
