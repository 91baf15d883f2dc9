#include "OspfDrawer.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <locale>
#include <stdexcept>
#include <utility>
#include <vector>

#include "_zx4_plan_undi_graph.h"

namespace {

// Side index k: 0 north, 1 west, 2 south, 3 east (the frame's order); the
// side code of the record and the side's heading in the drawing.
constexpr int kSideCode[4] = {1, 4, 2, 3};
constexpr heading_type kSideHeading[4] = {NORTH, WEST, SOUTH, EAST};

constexpr int kAngle180 = 2;
constexpr int kAngle270 = 3;

[[noreturn]] void fail(const std::string& message) {
  error_handler(1, message.c_str());
  // A handler that returns leaves no state to go on with.
  throw std::logic_error(message);
}

// 1 when the walk round f meets the nodes of c (first visits) in the cyclic
// order of c, -1 when in the reverse order, 0 otherwise. O(|f|)
int face_order(const plan_undi_graph& P, face f, const node_array<int>& rank, int k) {
  std::vector<int> seen;
  std::vector<bool> met(k, false);
  for (border_step s = P.first_border_step(f); s != nullptr; s = P.succ_border_step(s)) {
    int r = rank[P.start_node(s)];
    if (r < 0 || met[r]) continue;
    met[r] = true;
    seen.push_back(r);
  }
  if (static_cast<int>(seen.size()) != k) return 0;
  int zero = 0;
  while (seen[zero] != 0) ++zero;
  bool forward = true, backward = true;
  for (int i = 0; i < k; ++i) {
    forward = forward && seen[(zero + i) % k] == i;
    backward = backward && seen[(zero + k - i) % k] == i;
  }
  return forward ? 1 : backward ? -1 : 0;
}

// The face to frame: the first face of P (in face order) at which every node
// of c lies and whose walk meets them in the order of c (order 1), else the
// first that meets them in the reverse order (order -1), else the first at
// which they all lie (order 0); none when there is none. The same-face constraint makes the planar graph have
// such a face, but in either sense; a cycle has two faces that hold every
// node, met in opposite senses. Each side node counts a face once however
// often it lies on it, so the search costs the degrees of c, the number of
// faces and the sizes of the faces that hold all of c.
face first_face_holding(const plan_undi_graph& P, const list<node>& c, int& order) {
  face_map<int> count(P, 0);
  face_map<int> last_counted(P, -1);
  node_array<int> rank(P.nodes_and_edges(), -1);
  int index = 0;
  for (node v : c) {
    rank[v] = index;
    for (edge e : P.adj_edges(v)) {
      for (face f : {P.right_face_moving_along_edge(e, v), P.left_face_moving_along_edge(e, v)}) {
        if (last_counted[f] == index) continue;
        last_counted[f] = index;
        ++count[f];
      }
    }
    ++index;
  }
  face holding = NULL_FACE, reversed = NULL_FACE;
  for (face f = P.first_face(); f != NULL_FACE; f = P.succ_face(f)) {
    if (count[f] != c.size()) continue;
    int o = c.size() < 3 ? 1 : face_order(P, f, rank, c.size());
    if (o > 0) {
      order = 1;
      return f;
    }
    if (o < 0 && reversed == NULL_FACE) reversed = f;
    if (holding == NULL_FACE) holding = f;
  }
  order = reversed != NULL_FACE ? -1 : 0;
  return reversed != NULL_FACE ? reversed : holding;
}

edge first_edge_entering(const plan_undi_graph& P, node v, face f) {
  list<edge> entering = P.face_edges_entering_node(v, f);
  if (entering.empty()) fail("OspfDrawer::computeDrawing : a side node is not on the external face");
  return entering.front();
}

// The id of the node at the far end of e from v, walking straight on
// through crossing nodes (a crossing node has four edges; the way on is the
// edge opposite the one it was entered by). min_edge_id gets the smallest id
// of the pieces walked, the id that the drawn edge keeps.
int far_end_through_crossings(const orth_plan_undi_graph& O, node v, edge e, int& min_edge_id) {
  min_edge_id = O.id(e);
  node w = O.opposite(v, e);
  // A crossing is entered at most once from each of its four sides, which bounds the walk.
  for (int steps = 0; O.node_has_marker(w, MARKER_CROSSING_NODE) && O.degree(w) == 4; ++steps) {
    if (steps > 4 * O.number_of_nodes()) fail("OspfDrawer::getSideAdiacentNodeToArea : crossing cycle");
    e = O.cyclic_adj_succ(O.cyclic_adj_succ(e, w), w);
    if (O.id(e) < min_edge_id) min_edge_id = O.id(e);
    w = O.opposite(w, e);
  }
  return O.id(w);
}

// Side of a segment from a to b, tried in this order, so that the diagonals
// and a point go to the earlier one: 0 north (+y), 3 east, 1 west, 2 south,
// in the side index of the frame (0 north, 1 west, 2 south, 3 east).
int side_of_segment(point a, point b) {
  double dx = b.xcoord() - a.xcoord();
  double dy = b.ycoord() - a.ycoord();
  if (dy >= std::fabs(dx)) return 0;
  if (dx >= std::fabs(dy)) return 3;
  if (dx <= -std::fabs(dy)) return 1;
  return 2;
}

}  // namespace

OspfDrawer::OspfDrawer() = default;

OspfDrawer::~OspfDrawer() = default;

void OspfDrawer::setSideConstraints(std::unique_ptr<SideConstraints> sides) {
  sideConstraints = std::move(sides);
}

void OspfDrawer::insertNode(int id, int width, int height) {
  node v = inputGraph.new_node(id);
  // A failure half way leaves no node behind, so the id can be given again.
  try {
    inputGraph.new_constraint_node_width(v, static_cast<double>(width), AUTO_ID);
    inputGraph.new_constraint_node_height(v, static_cast<double>(height), AUTO_ID);
    nodeWidths[id] = width;
    nodeHeights[id] = height;
  } catch (...) {
    inputGraph.del_node(v);
    throw;
  }
}

void OspfDrawer::insertEdge(int id, int fromId, int toId) {
  node v = inputGraph.find_node(fromId);
  node w = inputGraph.find_node(toId);
  if (v == NULL_NODE || w == NULL_NODE) error_handler(1, "OspfDrawer::insertEdge : invalid node id");
  edge e = inputGraph.new_edge(v, w, id);
  inputGraph.make_directed(e, v);
}

void OspfDrawer::computeDrawing() {
  if (inputGraph.number_of_nodes() == 0) fail("OspfDrawer::computeDrawing : empty graph");

  // 1. Side lists, in the order north, west, south, east.
  list<int> sideIds[4];
  for (int k = 0; k < 4; ++k) {
    if (sideConstraints != nullptr) sideIds[k] = listFromChain(sideConstraints->get(kSideCode[k]));
  }
  list<int> L;
  int C = -1;
  auto gather = [&] {
    L.clear();
    C = -1;
    for (int k = 0; k < 4; ++k) {
      for (int id : sideIds[k]) L.append(id);
      if (C < 0 && !sideIds[k].empty()) C = k;
    }
  };
  gather();
  // A node without edges has no face to frame and no step to refer to.
  if (inputGraph.number_of_edges() == 0) fail("OspfDrawer::computeDrawing : a graph without edges");

  // 2.-3. The planar graph, on whose embedding some face must meet the side
  // nodes in their order (or in its reverse, see below). A planar graph's own
  // embedding often has one; only otherwise is the graph planarized under a
  // same-face constraint on the side nodes, which costs far more (gadgets,
  // and planarity tests edge by edge). The constraint goes on a copy, so that
  // the input graph keeps only what the caller gave it and a failed run
  // leaves it as it was.
  list<node> c;
  int order = 0;
  face sideFace = NULL_FACE;
  auto side_nodes = [&](const plan_undi_graph& Q) {
    c.clear();
    for (int id : L) {
      node v = Q.find_node(id);
      if (v == NULL_NODE) fail("OspfDrawer::computeDrawing : a side id names no node");
      c.append(v);
    }
    order = 0;
    sideFace = c.empty() ? NULL_FACE : first_face_holding(Q, c, order);
  };
  auto planar = std::make_unique<plan_undi_graph>(inputGraph, 0, true);
  side_nodes(*planar);
  if (L.size() >= 2 && order == 0) {
    undi_graph G(inputGraph);
    list<node> sideNodes;
    for (int id : L) sideNodes.append(G.find_node(id));
    G.new_constraint_same_face_ordered_nodes(sideNodes, AUTO_ID);
    planar = std::make_unique<plan_undi_graph>(G, 0, true);
    side_nodes(*planar);
  }
  plan_undi_graph& P = *planar;
  if (!c.empty() && sideFace == NULL_FACE) fail("OspfDrawer::computeDrawing : no face holds every side node");

  // The frame runs round the graph counter-clockwise through north, west,
  // south and east, so the face must meet the side nodes in that order. When
  // the embedding meets them the other way round, its mirror image would:
  // the frame is built on the mirrored sides (each side reversed, west and
  // east swapped), which the embedding meets in order, and the finished
  // drawing is mirrored back.
  bool mirrored = order < 0;
  if (mirrored) {
    list<int> reversed[4];
    for (int k = 0; k < 4; ++k) {
      for (int id : sideIds[k]) reversed[k].push_front(id);
    }
    sideIds[0] = reversed[0];
    sideIds[1] = reversed[3];
    sideIds[2] = reversed[2];
    sideIds[3] = reversed[1];
    gather();
    side_nodes(P);
  }

  face extFace = NULL_FACE;
  int refNode = -1, refEdge = -1;
  heading_type refH = NORTH;
  list<int> border;

  if (c.size() == 1) {
    // 6. One side node v: a frame of v and four new corners.
    extFace = sideFace;
    node v = c.front();
    edge e = first_edge_entering(P, v, extFace);
    node q1 = P.new_node(v, e, AUTO_ID, AUTO_ID);
    edge e1 = P.first_adj_edge(q1);
    P.new_constraint_angle_sweep(v, e1, kAngle180, AUTO_ID);
    refH = dime_orth_plan_undi_graph::heading_after_rotation(kSideHeading[C], 3);
    refNode = P.id(v);
    refEdge = P.id(e1);
    node q = q1;
    edge eq = e1;
    for (int i = 0; i < 3; ++i) {
      node next = P.new_node(q, eq, AUTO_ID, AUTO_ID);
      edge en = P.first_adj_edge(next);
      P.new_constraint_angle_sweep(q, en, kAngle270, AUTO_ID);
      q = next;
      eq = en;
    }
    edge e5 = P.new_edge(q, eq, v, e, AUTO_ID);
    P.new_constraint_angle_sweep(q, e5, kAngle270, AUTO_ID);
    extFace = P.right_face_moving_along_edge(e1, v);
  } else if (c.size() >= 2) {
    // 7. A frame cycle through the side nodes in order, then four corners.
    extFace = sideFace;
    edge first = NULL_EDGE, previous = NULL_EDGE;
    for (list_item it = c.first(); it != nullptr; it = c.succ(it)) {
      node u = c.contents(it);
      node w = c.contents(c.cyclic_succ(it));
      edge e;
      if (it == c.first()) {
        e = P.new_edge(u, w, extFace, AUTO_ID);
        first = e;
      } else if (it == c.last()) {
        e = P.new_edge(u, previous, w, P.cyclic_adj_pred(first, w), AUTO_ID);
      } else {
        e = P.new_edge(u, previous, w, first_edge_entering(P, w, extFace), AUTO_ID);
      }
      P.new_constraint_angle_sweep(u, e, kAngle180, AUTO_ID);
      P.new_constraint_number_of_bends_on_edge(e, NONE, AUTO_ID);
      extFace = P.right_face_moving_along_edge(e, u);
      previous = e;
    }
    int k = C;
    node v = P.find_node(sideIds[C].front());
    for (int i = 0; i < 4; ++i) {
      edge e = first_edge_entering(P, v, extFace);
      node q = P.new_node(e, AUTO_ID);
      edge half = P.edges_between(v, q).front();
      P.new_constraint_angle_sweep(q, half, kAngle270, AUTO_ID);
      k = (k + 3) % 4;
      v = sideIds[k].empty() ? q : P.find_node(sideIds[k].front());
    }
    refH = dime_orth_plan_undi_graph::heading_after_rotation(kSideHeading[C], 1);
    refNode = sideIds[C].front();
    refEdge = P.id(first_edge_entering(P, P.find_node(refNode), extFace));
  }

  // 8. The frame's edges, directed like the input edges: each from a side
  // node towards the next one in the caller's order (on a mirrored frame
  // against the order it was built in).
  if (extFace != NULL_FACE) {
    for (edge e = P.first_adj_edge(extFace); e != NULL_EDGE; e = P.adj_succ(e, extFace)) {
      border.append(P.id(e));
      P.make_directed(e, mirrored ? P.target(e) : P.source(e));
    }
  }

  // 9. The fewest-bends orthogonal representation.
  std::unique_ptr<orth_plan_undi_graph> O = extFace != NULL_FACE
                                                ? std::make_unique<orth_plan_undi_graph>(P, extFace, 2, true)
                                                : std::make_unique<orth_plan_undi_graph>(P, 2, true);

  // 10. Without a frame the reference step walks the first input edge from
  // its source in the embedded graph: when planarization cut that edge, the
  // piece that kept its id starts at a crossing, not at the input source.
  if (refEdge < 0) {
    edge e = O->find_edge(inputGraph.id(inputGraph.first_edge()));
    if (e == NULL_EDGE) fail("OspfDrawer::computeDrawing : the first edge is not in the embedding");
    refEdge = O->id(e);
    refNode = O->id(O->source(e));
    refH = NORTH;
  }

  // 11. Reference border step.
  node rv = O->find_node(refNode);
  edge re = O->find_edge(refEdge);
  if (rv == NULL_NODE || re == NULL_EDGE) fail("OspfDrawer::computeDrawing : invalid reference border step");
  O->set_reference_border_step(rv, re);

  // 12.-14. The drawing with node boxes, at scale 1, with the given sizes.
  auto D = std::make_unique<draw_undi_graph>(*O, refH, 0, true);
  D->set_scale(1.0);
  if (mirrored) {
    // About the middle of the centres, so that they keep their range.
    double xmin = 0, xmax = 0;
    bool first = true;
    for (node v : D->all_nodes()) {
      double x = D->center(v).xcoord();
      xmin = first || x < xmin ? x : xmin;
      xmax = first || x > xmax ? x : xmax;
      first = false;
    }
    D->mirror_x(point((xmin + xmax) / 2, 0));
  }
  for (node v : D->all_nodes()) {
    int id = D->id(v);
    D->set_width(v, static_cast<double>(nodeWidths.get(id)));
    D->set_height(v, static_cast<double>(nodeHeights.get(id)));
  }

  // Everything is built: commit (nothing below throws).
  orthGraph = std::move(O);
  drawGraph = std::move(D);
  borderEdgeIds = std::move(border);
  refNodeId = refNode;
  refEdgeId = refEdge;
  refHeading = refH;
}

// ---------------------------------------------------------------- readers

const draw_undi_graph& OspfDrawer::drawn() const {
  if (drawGraph == nullptr || orthGraph == nullptr) fail("OspfDrawer : no drawing, compute it first");
  return *drawGraph;
}

bool OspfDrawer::drawingHasNode(int id) const {
  return drawGraph != nullptr && drawGraph->find_node(id) != NULL_NODE;
}

bool OspfDrawer::drawingHasEdge(int id) const {
  return drawGraph != nullptr && drawGraph->find_edge(id) != NULL_EDGE;
}

std::pair<double, double> OspfDrawer::getNodeCoordinate(int id) const {
  const draw_undi_graph& D = drawn();
  node v = D.find_node(id);
  if (v == NULL_NODE) fail("OspfDrawer : no node with id " + std::to_string(id) + " in the drawing");
  point p = D.center(v);
  return {p.xcoord(), p.ycoord()};
}

CoordChain OspfDrawer::getEdgeCoordinate(int id) const {
  const draw_undi_graph& D = drawn();
  edge e = D.find_edge(id);
  if (e == NULL_EDGE) fail("OspfDrawer : no edge with id " + std::to_string(id) + " in the drawing");
  node s = D.start(e);
  node t = D.opposite(s, e);
  CoordChainBuilder chain;
  point a = D.anchor_point(e, s);
  chain.append(a.xcoord(), a.ycoord());
  for (point b : D.bends(e, s)) chain.append(b.xcoord(), b.ycoord());
  point z = D.anchor_point(e, t);
  chain.append(z.xcoord(), z.ycoord());
  return chain.release();
}

list<int> OspfDrawer::getBorderEdgesId() const {
  drawn();
  return borderEdgeIds;
}

std::unique_ptr<SideConstraints> OspfDrawer::getSideAdiacentNodeToArea(int id) const {
  const draw_undi_graph& D = drawn();
  const orth_plan_undi_graph& O = *orthGraph;
  std::cout << " getSideAdiacentNodeToArea(" << id << ")" << std::endl;
  node o = O.find_node(id);
  node d = D.find_node(id);
  if (o == NULL_NODE || d == NULL_NODE)
    fail("OspfDrawer : no node with id " + std::to_string(id) + " in the drawing");

  list<edge> Ls[4];
  O.edges_on_sides_of_node(o, Ls[0], Ls[1], Ls[2], Ls[3]);
  list<int> N[4];
  // For each group, the drawn edge that decides its side: the first edge of
  // the group that the drawing has (the id a crossed edge keeps is the
  // smallest of its pieces').
  edge decider[4] = {NULL_EDGE, NULL_EDGE, NULL_EDGE, NULL_EDGE};
  int far[4] = {-1, -1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    for (edge e : Ls[i]) {
      int drawnId = 0;
      int w = far_end_through_crossings(O, o, e, drawnId);
      N[i].append(w);
      if (decider[i] == NULL_EDGE) {
        edge f = D.find_edge(drawnId);
        if (f != NULL_EDGE && (D.source(f) == d || D.target(f) == d)) {
          decider[i] = f;
          far[i] = w;
        }
      }
    }
  }

  // The side each group leaves in the drawing. The groups go round the node
  // in one sense, so one group's side fixes the others'; a group whose own
  // edge says otherwise follows its edge.
  int j = 0;
  while (j < 4 && Ls[j].empty()) ++j;
  std::cout << "   j=" << j << std::endl;
  int sideOf[4] = {-1, -1, -1, -1};
  // The groups go counter-clockwise round the node, so with the side of the
  // first decided group, sideOf[i] = (i - rotation) mod 4; rotation is also
  // the index of the group that faces north.
  int rotation = -1;
  for (int i = 0; i < 4; ++i) {
    edge f = decider[i];
    if (f == NULL_EDGE) continue;
    list<point> bends = D.bends(f, d);
    point start = D.anchor_point(f, d);
    point p = bends.empty() ? D.anchor_point(f, D.opposite(d, f)) : bends.front();
    if (p == start) {
      // A segment of length 0: the direction is that of the next point.
      for (point b : bends) {
        if (b != start) {
          p = b;
          break;
        }
      }
      if (p == start) p = D.center(D.opposite(d, f));
    }
    if (rotation < 0) {
      if (bends.empty()) {
        std::cout << "    no bends" << std::endl;
        std::cout << "    opposite=" << far[i] << std::endl;
      } else {
        std::cout << "    there are bends" << std::endl;
      }
      std::cout << "   p=" << p << std::endl;
      std::cout << "   center=" << start << std::endl;
      std::cout << "dx=" << p.xcoord() - start.xcoord() << " dy=" << p.ycoord() - start.ycoord() << std::endl;
    }
    sideOf[i] = side_of_segment(start, p);
    if (rotation < 0) rotation = (i - sideOf[i] + 4) % 4;
  }
  if (rotation < 0) rotation = j < 4 ? j : 0;
  for (int i = 0; i < 4; ++i) {
    if (sideOf[i] < 0) sideOf[i] = (i - rotation + 4) % 4;
  }
  std::cout << "    north_list=" << rotation << std::endl;

  list<int> bySide[4];
  for (int i = 0; i < 4; ++i) bySide[sideOf[i]].conc(N[i]);
  return std::make_unique<SideConstraints>(chainFromList(bySide[0]), chainFromList(bySide[2]),
                                           chainFromList(bySide[3]), chainFromList(bySide[1]));
}

// ---------------------------------------------------------------- files

bool OspfDrawer::saveDrawing(const std::string& name) const {
  if (drawGraph == nullptr) error_handler(1, "No drawing to save, compute it first.");
  if (name.empty()) error_handler(1, "No filename.");
  return drawGraph->write(name);
}

bool OspfDrawer::saveGraphAndParameters(const std::string& graphName, const std::string& paramName) const {
  if (graphName.empty()) error_handler(1, "No graph filename.");
  if (paramName.empty()) error_handler(1, "No parameters filename.");
  bool graph_written = inputGraph.write(graphName);

  std::ofstream out(paramName, std::ios::out | std::ios::trunc);
  if (!out.is_open()) return false;
  // Ids in plain digits, whatever the global locale would group them into.
  out.imbue(std::locale::classic());
  if (!sideConstraints) {
    out << "no side constraints\n";
  } else {
    static const struct {
      const char* label;
      int side;
    } lines[] = {{"north: ", 1}, {"west:  ", 4}, {"south: ", 2}, {"east:  ", 3}};
    for (const auto& line : lines) {
      out << line.label;
      const char* separator = "";
      for (const IdChainNode* c = sideConstraints->get(line.side); c != nullptr; c = c->next) {
        out << separator << c->value;
        separator = " ";
      }
      out << '\n';
    }
  }
  out.close();
  return graph_written && !out.fail();
}
