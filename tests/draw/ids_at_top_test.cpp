// Ids at the top of the int range: the operations that make nodes, edges or
// faces with AUTO_ID (one above the largest id), on objects whose largest
// node id, edge id or face id (each kind on its own) is INT_MAX - 1, so that
// one id of that kind is left. Each call either goes through and leaves a
// valid object, or is refused with the message of the id it lacks and
// leaves everything a caller can read as it was. The constructors and
// assignments that build a new object from a source (the drawing's own
// steps: planarization, the orthogonal layouts, the dimensioned
// representation, node expansion, the drawing) leave their source as it
// was.
//
// A row names what each kind gives: done, or refused for want of that kind.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_draw_undi_graph.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "draw_checks.h"
#include "graph_state.h"
#include "orth_graph_state.h"
#include "ortho/dime_checks.h"
#include "plan_graph_state.h"
#include "random_edits.h"
#include "test_support.h"

namespace ids_at_top {

using namespace kgl_test;

// ---------------------------------------------------------------- kinds and outcomes

enum top_kind { node_top, edge_top, face_top };
const char* const top_kind_name[] = {"node", "edge", "face"};
const char* const no_id_left[] = {
    "undi_graph::assign_id(node) : no free id left.",
    "undi_graph::assign_id(edge) : no free id left.",
    "plan_undi_graph::assign_id(face) : no free id left.",
};

// What a kind at the top gives: the call goes through (D), it is refused for
// want of an id of that kind (R), or the object has no such ids (X: faces
// of a base graph).
enum outcome { D, R, X };

constexpr int top = INT_MAX - 1;

// The last node or the last edge takes the id INT_MAX - 1 (the rows name
// elements by their place, not by their ids).
void put_on_top(undi_graph& g, top_kind k) {
  if (k == node_top) g.assign_id(g.last_node(), top);
  if (k == edge_top) g.assign_id(g.last_edge(), top);
}

// The same for a graph with faces, the last face for faces.
void put_on_top(plan_undi_graph& P, top_kind k) {
  if (k == face_top)
    P.assign_id(P.last_face(), top);
  else
    put_on_top(static_cast<undi_graph&>(P), k);
}

// ---------------------------------------------------------------- what a layer shows and checks

testing::AssertionResult base_valid(const undi_graph& g) {
  if (!g.internal_consistency_check()) return testing::AssertionFailure() << "consistency check";
  return testing::AssertionSuccess();
}

testing::AssertionResult plan_valid(const plan_undi_graph& P) { return random_edits_faces_hold(P); }

testing::AssertionResult orth_valid(const orth_plan_undi_graph& O) {
  testing::AssertionResult faces = random_edits_faces_hold(O);
  if (!faces) return faces;
  if (!O.is_orthogonal()) return testing::AssertionFailure() << "not orthogonal";
  return orth_records_hold(O);
}

testing::AssertionResult dime_valid(const dime_orth_plan_undi_graph& D) {
  testing::AssertionResult o = orth_valid(D);
  if (!o) return o;
  return dime_test::is_dimensioned(D);
}

testing::AssertionResult draw_valid(const draw_undi_graph& G) { return base_valid(G); }

std::string state_of(const undi_graph& g) { return base_graph_state(g); }
std::string state_of(const plan_undi_graph& P) { return plan_graph_state(P); }
std::string state_of(const orth_plan_undi_graph& O) { return orth_graph_state(O); }
std::string state_of(const dime_orth_plan_undi_graph& D) { return dime_test::dime_graph_state(D); }
std::string state_of(const draw_undi_graph& G) { return draw_test::draw_graph_state(G); }
std::string state_of(const upwa_plan_undi_graph& U) { return plan_graph_state(U); }

// ---------------------------------------------------------------- the table

// An edit that hands back the nodes and edges it makes, given lists of its
// own for them.
template <class G, class Edit>
std::function<void(G&)> with_lists(Edit edit) {
  return [edit](G& g) {
    list<node> N;
    list<edge> E;
    edit(g, N, E);
  };
}

template <class G>
struct row {
  std::string name;
  std::function<G(top_kind)> make;  // the object, the kind at the top
  std::function<void(G&)> call;
  std::array<outcome, 3> expect;  // node, edge, face ids at the top
};

template <class G>
void run_rows(const std::vector<row<G>>& rows,
              const std::function<testing::AssertionResult(const G&)>& valid) {
  throwing_handler thrower;
  for (const row<G>& r : rows)
    for (int k = 0; k < 3; ++k) {
      if (r.expect[k] == X) continue;
      SCOPED_TRACE(r.name + ", " + top_kind_name[k] + " ids up to INT_MAX - 1");
      G g = r.make(static_cast<top_kind>(k));
      const std::string before = state_of(g);
      const std::string message = fatal_message_of([&] { r.call(g); });
      EXPECT_EQ(message, r.expect[k] == D ? "no fatal error" : no_id_left[k]);
      if (message == "no fatal error")
        EXPECT_TRUE(valid(g));
      else
        EXPECT_TRUE(state_of(g) == before) << "refused, and changed";
    }
}

// ---------------------------------------------------------------- fixtures

// Elements by their place in the node, edge and face lists.
node nth_node(const undi_graph& g, int i) {
  node v = g.first_node();
  while (i-- > 0) v = g.succ_node(v);
  return v;
}
edge nth_edge(const undi_graph& g, int i) {
  edge e = g.first_edge();
  while (i-- > 0) e = g.succ_edge(e);
  return e;
}
edge between(const undi_graph& g, int a, int b) {
  return g.find_edge_between(nth_node(g, a), nth_node(g, b));
}

// A triangle 0 1 2 with the edge 1-2 doubled, leaves 3 and 4 at node 0 and
// a path 4 - 5 - 6: node 0 of degree 4, a node of degree 2 (5), parallel
// edges; planar.
const edge_list kBase = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {0, 4}, {1, 2}, {4, 5}, {5, 6}};

undi_graph base_graph() { return make_graph(7, kBase); }

// A biconnected planar graph of degree at most 4 with kitty corners,
// 0-degree corners and bends once laid out (the toolkit's generator).
undi_graph generated() {
  seed_random(1021);
  undi_graph g;
  g.generate_plan_biconnected(14, 0.5, 4, false);
  return g;
}

template <class G>
G on_top(G g, top_kind k) {
  put_on_top(g, k);
  return g;
}

// Bends as laid out, or made nodes.
orth_plan_undi_graph laid_out(bool bendless) {
  orth_plan_undi_graph O(generated(), ORTH_OPTIMAL, true);
  if (bendless) {
    list<node> N;
    list<edge> E;
    O.replace_bends_with_nodes(N, E);
  }
  return O;
}

// g laid out with its face of the given place in the face list outside,
// the bends made nodes.
orth_plan_undi_graph bendless_with_outside(const undi_graph& g, int outside) {
  const plan_undi_graph P(g);
  face f = P.first_face();
  while (outside-- > 0) f = P.succ_face(f);
  orth_plan_undi_graph O(P, f, ORTH_OPTIMAL, true);
  list<node> N;
  list<edge> E;
  O.replace_bends_with_nodes(N, E);
  return O;
}

// The first face (internal or the external one) with kitty corners, and
// the stop nodes of the steps at them.
struct kitty {
  face f = NULL_FACE;
  border_step a = NULL_BORDER_STEP, b = NULL_BORDER_STEP;
};
kitty kitty_face(orth_plan_undi_graph& O, bool external) {
  kitty k;
  for (face f : O.all_faces()) {
    if ((f == O.external_face()) != external) continue;
    if (!O.find_kitty_corners(f, k.a, k.b)) {
      k.f = f;
      return k;
    }
  }
  ADD_FAILURE() << "no face with kitty corners";
  return k;
}

edge edge_with_bends(const orth_plan_undi_graph& O, int least, int most) {
  for (edge e : O.edges())
    if (O.number_of_bends(e) >= least && O.number_of_bends(e) <= most) return e;
  ADD_FAILURE() << "no edge with " << least << " to " << most << " bends";
  return NULL_EDGE;
}

// A node with a 0-degree corner (two edges on one side).
node node_with_shared_side(const orth_plan_undi_graph& O) {
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f))
      if (O.angle_of_border_step(s) == 0) return O.stop_node(s);
  ADD_FAILURE() << "no 0-degree corner";
  return NULL_NODE;
}

// A corner of at least 180 degrees: its step (arriving at the node).
border_step wide_corner(const orth_plan_undi_graph& O) {
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f))
      if (O.angle_of_border_step(s) >= 2) return s;
  ADD_FAILURE() << "no wide corner";
  return NULL_BORDER_STEP;
}

// ---------------------------------------------------------------- the base graph

TEST(IdsAtTheTop, BaseGraphEdits) {
  auto base = [](top_kind k) { return on_top(make_graph(7, kBase), k); };
  std::vector<row<undi_graph>> rows = {
      {"new_node", base, [](undi_graph& g) { g.new_node(AUTO_ID); }, {D, D, X}},
      {"new_edge",
       base,
       [](undi_graph& g) { g.new_edge(nth_node(g, 3), nth_node(g, 6), AUTO_ID); },
       {D, D, X}},
      {"new_node joined to three nodes",
       base,
       [](undi_graph& g) {
         g.new_node(as_list({nth_node(g, 3), nth_node(g, 5), nth_node(g, 6)}), AUTO_ID);
       },
       {D, R, X}},
      {"split_node",
       base,
       [](undi_graph& g) {
         const node v = nth_node(g, 0);
         g.split_node(v, g.first_adj_edge(v), g.adj_succ(g.first_adj_edge(v), v));
       },
       {R, R, X}},
      {"contract_edge", base, [](undi_graph& g) { g.contract_edge(between(g, 0, 3)); }, {D, R, X}},
      {"contract_split_edges",
       [](top_kind k) {
         undi_graph g = make_graph(7, kBase);
         const node v = nth_node(g, 0);
         g.split_node(v, g.first_adj_edge(v), g.adj_succ(g.first_adj_edge(v), v));
         return on_top(g, k);
       },
       [](undi_graph& g) { g.contract_split_edges(); },
       {D, R, X}},
      {"weld_edges_at_node", base, [](undi_graph& g) { g.weld_edges_at_node(nth_node(g, 5)); }, {D, D, X}},
      {"split_multiple_edges", base, [](undi_graph& g) { g.split_multiple_edges(); }, {D, R, X}},
      {"replace_edge_of_undi_graph, edge ids made",
       base,
       [](undi_graph& g) {
         const edge e = between(g, 0, 3);
         replace_edge_of_undi_graph(g, e, as_list({g.id(g.source(e)), 100, 101, g.id(g.target(e))}),
                                    list<int>());
       },
       {D, R, X}},
      {"make_st_orientation without an s-t edge",
       [](top_kind k) { return on_top(make_cycle(6), k); },
       [](undi_graph& g) { g.make_st_orientation(nth_node(g, 0), nth_node(g, 3)); },
       {D, D, X}},
      {"expand_mixed_nodes",
       [](top_kind k) {
         undi_graph g = make_graph(5, {{1, 0}, {2, 0}, {0, 3}, {0, 4}});
         for (edge e : g.all_edges()) g.make_directed(e, g.source(e));
         return on_top(g, k);
       },
       [](undi_graph& g) { g.expand_mixed_nodes(); },
       {R, R, X}},
      {"make_connected, two components",
       [](top_kind k) {
         return on_top(make_graph(5, {{0, 1}, {1, 2}, {3, 4}}), k);
       },
       [](undi_graph& g) { g.make_connected(); },
       {D, D, X}},
      {"make_connected, three components",
       [](top_kind k) {
         return on_top(make_graph(5, {{0, 1}, {2, 3}}), k);
       },
       [](undi_graph& g) { g.make_connected(); },
       {D, R, X}},
      {"planarize K5",
       [](top_kind k) { return on_top(make_graph(5, complete_edges(5)), k); },
       [](undi_graph& g) { g.planarize(0); },
       {D, R, X}},
      {"planarize K3,3 by option 1",
       [](top_kind k) { return on_top(make_graph(6, complete_bipartite_edges(3, 3)), k); },
       [](undi_graph& g) { g.planarize(1); },
       {R, R, X}},
      {"generate_plan_biconnected",
       base,
       [](undi_graph& g) {
         seed_random(7);
         g.generate_plan_biconnected(9, 0.5, 4, false);
       },
       {D, D, X}},
  };
  run_rows<undi_graph>(rows, base_valid);
}

// ---------------------------------------------------------------- the embedded graph

TEST(IdsAtTheTop, EmbeddedGraphEdits) {
  auto base = [](top_kind k) { return on_top(plan_undi_graph(make_graph(7, kBase)), k); };
  auto split = [](top_kind k) {
    plan_undi_graph P(make_graph(7, kBase));
    const node v = nth_node(P, 0);
    P.split_node(v, P.first_adj_edge(v), P.adj_succ(P.first_adj_edge(v), v));
    return on_top(P, k);
  };
  std::vector<row<plan_undi_graph>> rows = {
      {"new_node on an edge",
       base,
       [](plan_undi_graph& P) { P.new_node(between(P, 0, 3), AUTO_ID); },
       {D, R, D}},
      {"new_node, a leaf",
       base,
       [](plan_undi_graph& P) { P.new_node(nth_node(P, 3), between(P, 0, 3), AUTO_ID, AUTO_ID); },
       {D, D, D}},
      {"new_node_in_face", base, [](plan_undi_graph& P) { P.new_node_in_face(P.first_face()); }, {D, R, R}},
      {"new_edge across a face",
       base,
       [](plan_undi_graph& P) {
         const face f = P.left_face_moving_along_edge(between(P, 0, 3), nth_node(P, 0));
         P.new_edge(nth_node(P, 3), nth_node(P, 6), f, AUTO_ID);
       },
       {D, D, R}},
      {"split_node",
       base,
       [](plan_undi_graph& P) {
         const node v = nth_node(P, 0);
         P.split_node(v, P.first_adj_edge(v), P.adj_succ(P.first_adj_edge(v), v));
       },
       {R, R, D}},
      {"contract_edge", base, [](plan_undi_graph& P) { P.contract_edge(between(P, 0, 3)); }, {D, R, D}},
      {"contract_split_edges", split, [](plan_undi_graph& P) { P.contract_split_edges(); }, {D, R, D}},
      {"weld_edges_at_node",
       base,
       [](plan_undi_graph& P) { P.weld_edges_at_node(nth_node(P, 5)); },
       {D, D, D}},
      {"split_multiple_edges", base, [](plan_undi_graph& P) { P.split_multiple_edges(); }, {D, R, D}},
  };
  run_rows<plan_undi_graph>(rows, plan_valid);
}

// ---------------------------------------------------------------- the orthogonal representation

TEST(IdsAtTheTop, OrthogonalEdits) {
  auto bent = [](top_kind k) { return on_top(laid_out(false), k); };
  auto bendless = [](top_kind k) { return on_top(laid_out(true), k); };
  // Kitty corners outside (the leaves' 360-degree corners), and three
  // notches outside.
  auto pendant = [](top_kind k) { return on_top(bendless_with_outside(make_graph(7, kBase), 0), k); };
  auto notched = [](top_kind k) { return on_top(bendless_with_outside(generated(), 4), k); };
  using O_t = orth_plan_undi_graph;
  std::vector<row<O_t>> rows = {
      {"new_node on an edge", bent, [](O_t& O) { O.new_node(edge_with_bends(O, 0, 0), AUTO_ID); }, {D, R, D}},
      {"new_node on a segment",
       bent,
       [](O_t& O) {
         const edge e = edge_with_bends(O, 2, 99);
         O.new_node(e, O.source(e), 2, AUTO_ID);
       },
       {D, R, D}},
      {"new_node, a leaf",
       bent,
       [](O_t& O) {
         const border_step s = wide_corner(O);
         O.new_node(O.stop_node(s), O.owner_edge(s), 1, AUTO_ID, AUTO_ID);
       },
       {D, D, D}},
      {"new_edge between kitty corners",
       bendless,
       [](O_t& O) {
         const kitty k = kitty_face(O, false);
         O.new_edge(O.stop_node(k.a), O.owner_edge(k.a), O.stop_node(k.b), O.owner_edge(k.b), AUTO_ID);
       },
       {D, D, R}},
      {"new_edge across a face",
       bendless,
       [](O_t& O) {
         const kitty k = kitty_face(O, false);
         O.new_edge(O.stop_node(k.a), O.stop_node(k.b), k.f, AUTO_ID);
       },
       {D, D, R}},
      {"split_face_with_shaped_edge",
       bendless,
       [](O_t& O) {
         const kitty k = kitty_face(O, false);
         O.split_face_with_shaped_edge(O.stop_node(k.a), O.owner_edge(k.a), 1, O.stop_node(k.b),
                                       O.owner_edge(k.b), 1, "", AUTO_ID);
       },
       {D, D, R}},
      {"weld_edges_at_node",
       bendless,
       [](O_t& O) {
         for (node v : O.nodes())
           if (O.degree(v) == 2 && O.node_is_flat(v)) {
             O.weld_edges_at_node(v);
             return;
           }
         for (node v : O.nodes())
           if (O.degree(v) == 2) {
             O.weld_edges_at_node(v);
             return;
           }
       },
       {D, D, D}},
      {"replace_bend_with_node",
       bent,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) {
         const edge e = edge_with_bends(O, 1, 99);
         O.replace_bend_with_node(e, O.source(e), 1, N, E);
       }),
       {D, R, D}},
      {"replace_bends_with_nodes of an edge",
       bent,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) {
         O.replace_bends_with_nodes(edge_with_bends(O, 2, 99), N, E);
       }),
       {R, R, D}},
      {"replace_bends_with_nodes of all edges",
       bent,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) { O.replace_bends_with_nodes(N, E); }),
       {R, R, D}},
      {"compress_edges_on_node_sides",
       bent,
       [](O_t& O) { O.compress_edges_on_node_sides(node_with_shared_side(O)); },
       {D, R, R}},
      {"regularize_face 30, inside",
       bendless,
       with_lists<O_t>(
           [](O_t& O, list<node>& N, list<edge>& E) { O.regularize_face(kitty_face(O, false).f, N, E, 30); }),
       {D, D, R}},
      {"regularize_face 23, inside",
       bendless,
       with_lists<O_t>(
           [](O_t& O, list<node>& N, list<edge>& E) { O.regularize_face(kitty_face(O, false).f, N, E, 23); }),
       {R, R, R}},
      {"regularize_face 30, outside",
       pendant,
       with_lists<O_t>(
           [](O_t& O, list<node>& N, list<edge>& E) { O.regularize_face(O.external_face(), N, E, 30); }),
       {D, D, R}},
      {"regularize_face 24, outside",
       pendant,
       with_lists<O_t>(
           [](O_t& O, list<node>& N, list<edge>& E) { O.regularize_face(O.external_face(), N, E, 24); }),
       {R, R, R}},
      {"make_internal_face_rectangular",
       bendless,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) {
         O.make_internal_face_rectangular(kitty_face(O, false).f, N, E);
       }),
       {R, R, R}},
      {"make_external_face_rectangular, notches filled",
       notched,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) { O.make_external_face_rectangular(N, E); }),
       {R, R, R}},
      {"make_external_face_rectangular, cut first",
       pendant,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) { O.make_external_face_rectangular(N, E); }),
       {R, R, R}},
      {"make_faces_rectangular",
       bent,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) { O.make_faces_rectangular(N, E); }),
       {R, R, R}},
      {"regularize_all_faces 30",
       bent,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) { O.regularize_all_faces(N, E, 30); }),
       {R, R, R}},
      {"regularize_all_faces 27",
       bent,
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) { O.regularize_all_faces(N, E, 27); }),
       {R, R, R}},
      {"layout 1 (quick)", bent, [](O_t& O) { O.set_layout_algorithm(ORTH_QUICK); }, {D, D, D}},
      {"layout 3 (over all embeddings)", bent, [](O_t& O) { O.set_layout_algorithm(ORTH_SLOW); }, {D, R, R}},
  };
  run_rows<O_t>(rows, orth_valid);
}

// ---------------------------------------------------------------- the dimensioned representation

TEST(IdsAtTheTop, DimensionedEdits) {
  using X_t = dime_orth_plan_undi_graph;
  using dime_test::placed;
  using dime_test::sketch;
  // The rectangle (0,0) 0, (4,0) 1, (4,6) 2, (0,6) 3; edge j from node j to
  // node j + 1. With mids, nodes 4 at (2,0) and 5 at (2,6) on edges 0 and 2.
  auto rectangle = [](top_kind k) {
    return on_top(placed(sketch{{{0, 0}, {4, 0}, {4, 6}, {0, 6}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}}), k);
  };
  auto with_mids = [](top_kind k) {
    X_t D = placed(sketch{{{0, 0}, {2, 0}, {4, 0}, {4, 6}, {2, 6}, {0, 6}},
                          {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}});
    return on_top(D, k);
  };
  // A hexagon whose nodes 1, 2 and 3 are bends of the edge from 0 to 4.
  auto bent = [](top_kind k) {
    return on_top(placed(sketch{{{0, 0}, {0, 2}, {3, 2}, {3, 4}, {5, 4}, {5, 0}},
                                {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}},
                         {1, 2, 3}),
                  k);
  };
  std::vector<row<X_t>> rows = {
      {"new_node at the middle of an edge",
       rectangle,
       [](X_t& D) { D.new_node(D.first_edge(), AUTO_ID); },
       {D, R, D}},
      {"new_node on a unit edge (dimensioned anew)",
       [](top_kind k) { return on_top(placed(dime_test::unit_square()), k); },
       [](X_t& D) { D.new_node(D.first_edge(), AUTO_ID); },
       {D, R, D}},
      // From the middle of the south side, (2,0), to that of the east side,
      // (4,3): a bent edge.
      {"new_edge with bends (dimensioned anew)",
       [](top_kind k) {
         return on_top(placed(sketch{{{0, 0}, {2, 0}, {4, 0}, {4, 3}, {4, 6}, {0, 6}},
                                     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}}),
                       k);
       },
       [](X_t& D) {
         const face inside =
             D.first_face() == D.external_face() ? D.succ_face(D.first_face()) : D.first_face();
         D.new_edge(nth_node(D, 1), nth_node(D, 3), inside, AUTO_ID);
       },
       {R, R, R}},
      {"new_node at a distance",
       rectangle,
       [](X_t& D) { D.new_node(D.first_edge(), D.source(D.first_edge()), 1, AUTO_ID); },
       {D, R, D}},
      {"new_node, a leaf",
       rectangle,
       [](X_t& D) { D.new_node(D.first_node(), SOUTH, 2, AUTO_ID, AUTO_ID); },
       {D, D, D}},
      {"new_straight_edge",
       with_mids,
       [](X_t& D) { D.new_straight_edge(nth_node(D, 1), nth_node(D, 4), AUTO_ID); },
       {D, D, R}},
      {"attach_nodes_by_chain",
       with_mids,
       [](X_t& D) {
         list<node> chain;
         D.attach_nodes_by_chain(nth_node(D, 1), nth_node(D, 4), chain);
       },
       {R, R, R}},
      {"weld_edges_at_node", with_mids, [](X_t& D) { D.weld_edges_at_node(nth_node(D, 1)); }, {D, D, D}},
      {"replace_bends_with_nodes",
       bent,
       with_lists<X_t>([](X_t& D, list<node>& N, list<edge>& E) { D.replace_bends_with_nodes(N, E); }),
       {R, R, D}},
      {"new_unit_chain_from_node",
       rectangle,
       [](X_t& D) {
         list<node> L;
         D.new_unit_chain_from_node(D.first_node(), 3, SOUTH, L);
       },
       {R, R, D}},
      {"expand_node_into_box",
       rectangle,
       [](X_t& D) {
         list<node> L;
         D.expand_node_into_box(D.first_node(), 2, 2, 0, 0, 0, 0, 0, 0, L);
       },
       {R, R, R}},
  };
  run_rows<X_t>(rows, dime_valid);
}

// ---------------------------------------------------------------- the drawn graph

TEST(IdsAtTheTop, DrawingEdits) {
  using G_t = draw_undi_graph;
  using draw_test::add_edge;
  using draw_test::add_node;
  // Edges 0 (0,5)-(10,5) and 1 (5,0)-(5,10) cross at (5,5); with two, edge
  // 2 (0,8)-(10,8) crosses edge 1 too.
  auto crossing = [](int crossings) {
    return [crossings](top_kind k) {
      G_t D;
      const node a = add_node(D, 0, 5), b = add_node(D, 5, 0), c = add_node(D, 10, 5), d = add_node(D, 5, 10);
      add_edge(D, a, c);
      add_edge(D, b, d);
      if (crossings == 2) add_edge(D, add_node(D, 0, 8), add_node(D, 10, 8));
      return on_top(D, k);
    };
  };
  auto planarized = [](int crossings, top_kind k) {
    G_t D;
    const node a = add_node(D, 0, 5), b = add_node(D, 5, 0), c = add_node(D, 10, 5), d = add_node(D, 5, 10);
    add_edge(D, a, c);
    add_edge(D, b, d);
    if (crossings == 2) add_edge(D, add_node(D, 0, 8), add_node(D, 10, 8));
    D.planarize();
    return on_top(D, k);
  };
  auto one = [planarized](top_kind k) { return planarized(1, k); };
  auto two = [planarized](top_kind k) { return planarized(2, k); };
  std::vector<row<G_t>> rows = {
      {"new_node", crossing(1), [](G_t& D) { D.new_node(point(20, 20), AUTO_ID); }, {D, D, X}},
      {"new_edge", crossing(1), [](G_t& D) { D.new_edge(nth_node(D, 0), nth_node(D, 1)); }, {D, D, X}},
      {"new_cross_node",
       crossing(1),
       [](G_t& D) { D.new_cross_node(nth_edge(D, 0), nth_edge(D, 1), point(5, 5)); },
       {D, R, X}},
      {"planarize, one crossing", crossing(1), [](G_t& D) { D.planarize(); }, {D, R, X}},
      {"planarize, two crossings", crossing(2), [](G_t& D) { D.planarize(); }, {R, R, X}},
      {"remove_cross_node",
       one,
       [](G_t& D) { D.remove_cross_node(D.nodes_with_marker(MARKER_CROSSING_NODE).front()); },
       {D, R, X}},
      {"remove_cross_nodes, two", two, [](G_t& D) { D.remove_cross_nodes(); }, {D, R, X}},
      {"remove_two_degree_node",
       one,
       [](G_t& D) {
         const node v = D.nodes_with_marker(MARKER_CROSSING_NODE).front();
         D.del_edge(D.first_adj_edge(v));
         D.del_edge(D.first_adj_edge(v));
         D.remove_two_degree_node(v);
       },
       {D, D, X}},
      {"new_node_at", crossing(1), [](G_t& D) { D.new_node_at(point(20, 20)); }, {D, D, X}},
      {"new_edge_from_drawing",
       crossing(1),
       [](G_t& D) { D.new_edge_from_drawing(nth_node(D, 0), nth_node(D, 1), list<point>()); },
       {D, D, X}},
  };
  run_rows<G_t>(rows, draw_valid);
}

// ---------------------------------------------------------------- the upward representation

TEST(IdsAtTheTop, UpwardEdits) {
  using U_t = upwa_plan_undi_graph;
  auto upward = [](top_kind k) { return on_top(U_t(random_thinned_st_planar(12, 3, 40)), k); };
  auto biconnected = [](top_kind k) { return on_top(U_t(random_upward_planar(10, 3)), k); };
  std::vector<row<U_t>> rows = {
      {"new_node on an edge", upward, [](U_t& U) { U.new_node(U.first_edge(), AUTO_ID); }, {D, R, D}},
      {"regularize_all_faces",
       upward,
       [](U_t& U) {
         list<edge> E;
         U.regularize_all_faces(E);
       },
       {D, D, R}},
      {"saturate_all_faces", upward, [](U_t& U) { U.saturate_all_faces(); }, {D, R, R}},
      {"layout again (fixed embedding)", upward, [](U_t& U) { U.apply_layout_algorithm(true); }, {D, D, D}},
      {"layout over all embeddings",
       biconnected,
       [](U_t& U) {
         U.set_layout_algorithm(UPWA_ALL_EMBEDDINGS);
         U.apply_layout_algorithm(true);
       },
       {D, R, D}},
      {"make_st_digraph",
       upward,
       [](U_t& U) {
         node s, t;
         U.make_st_digraph(s, t);
       },
       {R, R, R}},
  };
  run_rows<U_t>(rows, plan_valid);
}

// ---------------------------------------------------------------- the drawing's own steps

TEST(IdsAtTheTop, TheDrawingsStepsLeaveTheirSourceAsItWas) {
  // The area drawer's road: the graph planarized (K5 and K3,3 need a
  // crossing), laid out with fewest bends, dimensioned by algorithm 30 with
  // and without node sizes (node expansion), and drawn. Each builds a new
  // object from its source.
  auto crossing = [](top_kind k) { return on_top(make_graph(5, complete_edges(5)), k); };
  std::vector<row<undi_graph>> from_graph = {
      {"plan_undi_graph of K5", crossing, [](undi_graph& g) { plan_undi_graph P(g, 0, true); }, {D, R, X}},
      {"plan_undi_graph of K3,3",
       [](top_kind k) { return on_top(make_graph(6, complete_bipartite_edges(3, 3)), k); },
       [](undi_graph& g) { plan_undi_graph P(g, 0, true); },
       {D, R, X}},
      {"draw_undi_graph of K5", crossing, [](undi_graph& g) { draw_undi_graph G(g); }, {D, R, X}},
  };
  run_rows<undi_graph>(from_graph, base_valid);

  auto embedded = [](top_kind k) { return on_top(plan_undi_graph(generated()), k); };
  std::vector<row<plan_undi_graph>> from_plan = {
      {"orth_plan_undi_graph, layout 2",
       embedded,
       [](plan_undi_graph& P) { orth_plan_undi_graph O(P, P.last_face(), ORTH_OPTIMAL, true); },
       {D, D, D}},
      {"orth_plan_undi_graph, layout 1",
       embedded,
       [](plan_undi_graph& P) { orth_plan_undi_graph O(P, ORTH_QUICK, true); },
       {D, D, D}},
  };
  run_rows<plan_undi_graph>(from_plan, plan_valid);

  auto orth = [](top_kind k) { return on_top(laid_out(false), k); };
  auto sized = [](top_kind k) {
    undi_graph g = generated();
    g.new_constraint_node_width(g.first_node(), 3.0);
    g.new_constraint_node_height(g.first_node(), 2.0);
    g.new_constraint_node_width(g.last_node(), 2.0);
    return on_top(orth_plan_undi_graph(g, ORTH_OPTIMAL, true), k);
  };
  std::vector<row<orth_plan_undi_graph>> from_orth = {
      {"dime_orth_plan_undi_graph, algorithm 30",
       orth,
       [](orth_plan_undi_graph& O) { dime_orth_plan_undi_graph X(O, 30, NORTH); },
       {R, R, R}},
      {"draw_undi_graph by source",
       orth,
       [](orth_plan_undi_graph& O) { draw_undi_graph G(O, NORTH, DRAW_BY_SOURCE, true); },
       {R, R, R}},
      {"draw_undi_graph by source, node sizes",
       sized,
       [](orth_plan_undi_graph& O) { draw_undi_graph G(O, NORTH, DRAW_BY_SOURCE, true); },
       {R, R, R}},
  };
  run_rows<orth_plan_undi_graph>(from_orth, orth_valid);
}

// An upward representation with bend pairs (the layout pays for them)
// becomes an orthogonal one by welding every pair into its edge, an edge id
// for each weld: built new, or assigned (made aside, so that a refusal
// leaves the assigned object as it was).
TEST(IdsAtTheTop, OrthogonalFromUpward) {
  auto upward = [](top_kind k) { return on_top(upwa_plan_undi_graph(random_st_planar(29, 3, false)), k); };
  ASSERT_GT(upward(node_top).number_of_bends(), 1);
  std::vector<row<upwa_plan_undi_graph>> rows = {
      {"orth_plan_undi_graph from it",
       upward,
       [](upwa_plan_undi_graph& U) { orth_plan_undi_graph O(U, 4); },
       {D, R, D}},
      {"assigned to an orthogonal representation",
       upward,
       [](upwa_plan_undi_graph& U) {
         orth_plan_undi_graph O(make_cycle(5), ORTH_OPTIMAL, true);
         const std::string before = orth_graph_state(O);
         const std::string message = fatal_message_of([&] { O = U; });
         if (message != "no fatal error") {
           EXPECT_EQ(orth_graph_state(O), before);
           error_handler(1, message);
         }
       },
       {D, R, D}},
  };
  run_rows<upwa_plan_undi_graph>(rows, plan_valid);
}

// ---------------------------------------------------------------- constraint ids

// The edits that pass constraints on to the elements they make (the halves
// of a split edge, the parts of a split node, a merged edge or node, the
// copy of a path), on objects whose largest constraint id is INT_MAX - 1,
// with constraints on the elements they touch: done with the one id left,
// or refused with every id it takes checked first.
template <class G>
struct constraint_row {
  std::string name;
  std::function<G()> make;
  std::function<void(G&)> call;
  outcome expect;
};

const char* const no_constraint_id_left = "undi_graph::assign_id(constraint) : no free id left.";

template <class G>
void run_constraint_rows(const std::vector<constraint_row<G>>& rows,
                         const std::function<testing::AssertionResult(const G&)>& valid) {
  throwing_handler thrower;
  for (const constraint_row<G>& r : rows) {
    SCOPED_TRACE(r.name);
    G g = r.make();
    ASSERT_GT(g.number_of_constraints(), 0);
    g.assign_id(g.first_constraint(), top);
    const std::string before = state_of(g);
    const std::string message = fatal_message_of([&] { r.call(g); });
    EXPECT_EQ(message, r.expect == D ? "no fatal error" : no_constraint_id_left);
    if (message == "no fatal error")
      EXPECT_TRUE(valid(g));
    else
      EXPECT_TRUE(state_of(g) == before) << "refused, and changed";
  }
}

// Every edge uncrossable, and every node of degree 2 or more one node width.
template <class G>
G constrained(G g) {
  for (edge e : g.all_edges()) g.new_constraint_uncrossable_edge(e, AUTO_ID);
  for (node v : g.all_nodes())
    if (g.degree(v) >= 2) g.new_constraint_node_width(v, 2.0, AUTO_ID);
  return g;
}

TEST(IdsAtTheTop, ConstraintsPassedOn) {
  std::vector<constraint_row<undi_graph>> base = {
      {"split_node", [] { return constrained(make_graph(7, kBase)); },
       [](undi_graph& g) {
         const node v = nth_node(g, 0);
         g.split_node(v, g.first_adj_edge(v), g.adj_succ(g.first_adj_edge(v), v));
       },
       R},
      {"split_multiple_edges", [] { return constrained(make_graph(7, kBase)); },
       [](undi_graph& g) { g.split_multiple_edges(); }, R},
      // The uncrossable edge of one side takes the place of the other's.
      {"weld_edges_at_node, one kind", [] { return constrained(make_graph(7, kBase)); },
       [](undi_graph& g) { g.weld_edges_at_node(nth_node(g, 5)); }, D},
      {"weld_edges_at_node, two kinds",
       [] {
         undi_graph g = constrained(make_graph(7, kBase));
         g.new_constraint_number_of_bends_on_edge(between(g, 5, 6), ANY, AUTO_ID);
         return g;
       },
       [](undi_graph& g) { g.weld_edges_at_node(nth_node(g, 5)); }, R},
      // The width of one end takes the place of the other's.
      {"contract_edge, one kind", [] { return constrained(make_graph(7, kBase)); },
       [](undi_graph& g) { g.contract_edge(between(g, 4, 5)); }, D},
      {"contract_edge, two kinds",
       [] {
         undi_graph g = constrained(make_graph(7, kBase));
         g.new_constraint_node_height(nth_node(g, 5), 3.0, AUTO_ID);
         return g;
       },
       [](undi_graph& g) { g.contract_edge(between(g, 4, 5)); }, R},
      // A path 0 - 100 - 3 for the edge 0-3 whose edges carry constraints of
      // ids in use here (copied with new ids) or free (kept).
      {"replace_edge_with_path_of_graph, ids in use", [] { return constrained(make_graph(7, kBase)); },
       [](undi_graph& g) {
         undi_graph G2;
         const node a = G2.new_node(0), m = G2.new_node(100), b = G2.new_node(3);
         const edge f1 = G2.new_edge(a, m, 100), f2 = G2.new_edge(m, b, 101);
         G2.new_constraint_uncrossable_edge(f1, 1);
         G2.new_constraint_uncrossable_edge(f2, 2);
         g.replace_edge_with_path_of_graph(between(g, 0, 3), as_list({f1, f2}), G2);
       },
       R},
      {"replace_edge_with_path_of_graph, free ids", [] { return constrained(make_graph(7, kBase)); },
       [](undi_graph& g) {
         undi_graph G2;
         const node a = G2.new_node(0), m = G2.new_node(100), b = G2.new_node(3);
         const edge f1 = G2.new_edge(a, m, 100), f2 = G2.new_edge(m, b, 101);
         G2.new_constraint_uncrossable_edge(f1, 500);
         G2.new_constraint_uncrossable_edge(f2, 501);
         g.replace_edge_with_path_of_graph(between(g, 0, 3), as_list({f1, f2}), G2);
       },
       D},
      {"contract_split_edges",
       [] {
         undi_graph g = constrained(make_graph(7, kBase));
         const node v = nth_node(g, 0);
         g.split_node(v, g.first_adj_edge(v), g.adj_succ(g.first_adj_edge(v), v));
         return g;
       },
       [](undi_graph& g) { g.contract_split_edges(); }, D},
      {"expand_mixed_nodes",
       [] {
         undi_graph g = make_graph(5, {{1, 0}, {2, 0}, {0, 3}, {0, 4}});
         for (edge e : g.all_edges()) g.make_directed(e, g.source(e));
         return constrained(g);
       },
       [](undi_graph& g) { g.expand_mixed_nodes(); }, R},
  };
  run_constraint_rows<undi_graph>(base, base_valid);

  std::vector<constraint_row<plan_undi_graph>> plan = {
      {"new_node on an edge", [] { return constrained(plan_undi_graph(make_graph(7, kBase))); },
       [](plan_undi_graph& P) { P.new_node(between(P, 0, 3), AUTO_ID); }, R},
  };
  run_constraint_rows<plan_undi_graph>(plan, plan_valid);

  using O_t = orth_plan_undi_graph;
  std::vector<constraint_row<O_t>> orth = {
      {"new_node on an edge", [] { return constrained(laid_out(false)); },
       [](O_t& O) { O.new_node(edge_with_bends(O, 0, 0), AUTO_ID); }, R},
      {"replace_bends_with_nodes", [] { return constrained(laid_out(false)); },
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) { O.replace_bends_with_nodes(N, E); }), R},
      // One constraint made per split: the first bend finds its id, the
      // second none.
      {"replace_bends_with_nodes of an edge, an angle at its far end",
       [] {
         O_t O = laid_out(false);
         const edge e = edge_with_bends(O, 2, 99);
         O.new_constraint_angle_sweep(O.target(e), e, 90, AUTO_ID);
         return O;
       },
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) {
         O.replace_bends_with_nodes(edge_with_bends(O, 2, 99), N, E);
       }),
       R},
      {"make_internal_face_rectangular", [] { return constrained(laid_out(true)); },
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) {
         O.make_internal_face_rectangular(kitty_face(O, false).f, N, E);
       }),
       R},
      {"make_faces_rectangular", [] { return constrained(laid_out(false)); },
       with_lists<O_t>([](O_t& O, list<node>& N, list<edge>& E) { O.make_faces_rectangular(N, E); }), R},
  };
  run_constraint_rows<O_t>(orth, orth_valid);

  using G_t = draw_undi_graph;
  auto crossing = [] {
    G_t D;
    using draw_test::add_edge;
    using draw_test::add_node;
    const node a = add_node(D, 0, 5), b = add_node(D, 5, 0), c = add_node(D, 10, 5), d = add_node(D, 5, 10);
    add_edge(D, a, c);
    add_edge(D, b, d);
    return D;
  };
  std::vector<constraint_row<G_t>> drawn = {
      {"new_cross_node", [crossing] { return constrained(crossing()); },
       [](G_t& D) { D.new_cross_node(nth_edge(D, 0), nth_edge(D, 1), point(5, 5)); }, R},
      {"planarize", [crossing] { return constrained(crossing()); }, [](G_t& D) { D.planarize(); }, R},
      {"remove_cross_node",
       [crossing] {
         G_t D = crossing();
         D.planarize();
         return constrained(D);
       },
       [](G_t& D) { D.remove_cross_node(D.nodes_with_marker(MARKER_CROSSING_NODE).front()); }, R},
  };
  run_constraint_rows<G_t>(drawn, draw_valid);
}

}  // namespace ids_at_top
