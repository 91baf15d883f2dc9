// Layouts refused part-way, under a throwing handler: the orthogonal and the
// upward representation stay exactly as they were, and once the cause is
// removed a layout gives what a representation that was never refused gives.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>

#include "_zx4_constraint_kinds.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "builders.h"
#include "orth_graph_state.h"
#include "plan_graph_state.h"
#include "test_support.h"
#include "upwa_checks.h"

namespace {

using kgl_test::orth_graph_state;

// Each refused step must report exactly one of these texts, which fatal_message_of captures and
// compares verbatim with the case's message.
const char* const refused_collision =
    "orth_plan_undi_graph::update_constraint_internal_structures : constraint collision on edge";
const char* const refused_angle =
    "orth_plan_undi_graph::optimal_orth_for_fixed_embedding : invalid angle constraint";
const char* const refused_flow = "orth_plan_undi_graph::apply_layout_algorithm : no flow feasibility";
const char* const refused_biconnected = "orth_plan_undi_graph::quick_orth : graph is not biconnected";

// The three small inputs of the flow cases: a cycle of three, a cycle of four and the complete
// graph on four nodes, each laid out at construction by ORTH_OPTIMAL.
orth_plan_undi_graph refused_triangle() {
  return orth_plan_undi_graph(kgl_test::make_cycle(3), ORTH_OPTIMAL, true);
}
orth_plan_undi_graph refused_square() {
  return orth_plan_undi_graph(kgl_test::make_cycle(4), ORTH_OPTIMAL, true);
}
orth_plan_undi_graph refused_k4() {
  return orth_plan_undi_graph(kgl_test::make_graph(4, kgl_test::complete_edges(4)), ORTH_OPTIMAL, true);
}
// A leaf at node 0, in its widest corner: the graph is no longer
// biconnected, though still orthogonal.
void refused_add_leaf(orth_plan_undi_graph& O) {
  // The leaf goes next to the adjacent edge whose step arriving at v has the largest angle.
  // Starting from 0 with a strict comparison, the first of equal maxima wins.
  const node v = O.find_node(0);
  edge widest = NULL_EDGE;
  int angle = 0;
  for (edge e : O.adj_edges(v)) {
    const int a = O.angle_of_border_step(O.border_step_moving_along_edge(e, O.opposite(v, e)));
    if (a > angle) widest = e, angle = a;
  }
  // refused_mend_leaf deletes the node with the largest id, so this new node must be the one it
  // finds.
  O.new_node(v, widest, 1);
}
// The square laid out by the quick layout, then given the leaf; the same by
// the slow layout.
orth_plan_undi_graph refused_square_with_leaf() {
  // The leaf is added only after the quick layout has run. The representation stays orthogonal,
  // and the next quick layout meets a graph that is not biconnected.
  orth_plan_undi_graph O(kgl_test::make_cycle(4), ORTH_QUICK, true);
  refused_add_leaf(O);
  return O;
}
// Same construction as the quick variant, but with the slow layout. refused_prepared seeds the
// random numbers it draws.
orth_plan_undi_graph refused_slow_square_with_leaf() {
  orth_plan_undi_graph O(kgl_test::make_cycle(4), ORTH_SLOW, true);
  refused_add_leaf(O);
  return O;
}
// K4 under the slow layout, so that the slow path also meets a bad angle and an infeasible flow.
orth_plan_undi_graph refused_slow_k4() {
  return orth_plan_undi_graph(kgl_test::make_graph(4, kgl_test::complete_edges(4)), ORTH_SLOW, true);
}

// The causes, each removed again by its mend. The constraints they add are the
// graph's first, so their ids are 0, 1, ...
void refused_add_collision(orth_plan_undi_graph& O) {
  // Needs an edge with id 1. NONE and then ANY on the same edge are the collision; the mend
  // deletes only the later one, leaving NONE.
  const edge e = O.find_edge(1);
  O.new_constraint_number_of_bends_on_edge(e, NONE);
  O.new_constraint_number_of_bends_on_edge(e, ANY);
}
void refused_add_bad_angle(orth_plan_undi_graph& O) {
  const node v = O.find_node(0);
  // The sweep 7 is the value optimal_orth_for_fixed_embedding refuses with refused_angle.
  O.new_constraint_angle_sweep(v, O.first_adj_edge(v), 7);
}
void refused_add_rigid_edges(orth_plan_undi_graph& O) {
  // With every edge rigid, a triangle's inner face cannot close. Three corners must sum to 180
  // degrees, yet each is at least 90, so no flow exists.
  for (edge e : O.edges()) O.new_constraint_number_of_bends_on_edge(e, NONE);
}
// Relies on the ids 0, 1, ... above: the largest id is the constraint added last.
void refused_mend_last_constraint(orth_plan_undi_graph& O) {
  O.del_constraint(O.find_constraint(O.get_max_constraint_id()));
}
void refused_mend_constraints(orth_plan_undi_graph& O) { O.del_all_constraints(); }
void refused_mend_leaf(orth_plan_undi_graph& O) { O.del_node(O.find_node(O.get_max_node_id())); }

// One refusal scenario. make builds the graph, cause makes the layout impossible, refused is the
// call expected to fail with message, and mend takes the cause away.
struct refused_layout {
  const char* what;
  std::function<orth_plan_undi_graph()> make;
  bool frozen;  // frozen before the cause is added
  std::function<void(orth_plan_undi_graph&)> cause;
  std::function<void(orth_plan_undi_graph&)> refused;
  const char* message;
  std::function<void(orth_plan_undi_graph&)> mend;
};

// Laid out as it stands: unfrozen first when frozen.
void refused_lay_out(orth_plan_undi_graph& O) {
  // O and its twin both start from seed 11, so a layout that draws random numbers gives both the
  // same result.
  kgl_test::seed_random(11);
  if (O.layout_is_frozen())
    O.unfreeze_layout();
  else
    O.apply_layout_algorithm(true);
}

// The slow layout draws random numbers: each graph starts from the same seed.
orth_plan_undi_graph refused_prepared(const refused_layout& c) {
  // Seeding before make lets the slow constructor draw identical numbers for the case and its
  // twin.
  kgl_test::seed_random(7);
  orth_plan_undi_graph O = c.make();
  // Freezing before the cause means the constraints are added to a frozen layout, so the refusal
  // comes only at unfreeze_layout.
  if (c.frozen) O.freeze_layout();
  c.cause(O);
  // A table the constraints would not give, so that a rewrite shows.
  for (edge e : O.edges()) O.set_bend_constraint_of_edge(e, ANY);
  // The graph is returned holding its cause, not yet laid out again.
  return O;
}

// For each case: record the full state, run the refused step under the throwing handler, check the
// message and that nothing moved, then mend the case and a fresh twin and lay both out.
TEST(OrthLayoutRefusal, ARefusedLayoutLeavesTheRepresentationAsItWas) {
  auto update = [](orth_plan_undi_graph& O) { O.update_constraint_internal_structures(); };
  auto apply_fatal = [](orth_plan_undi_graph& O) { O.apply_layout_algorithm(true); };
  auto apply_quiet = [](orth_plan_undi_graph& O) { O.apply_layout_algorithm(false); };
  auto optimal = [](orth_plan_undi_graph& O) { O.optimal_orth_for_fixed_embedding(); };
  auto unfreeze = [](orth_plan_undi_graph& O) { O.unfreeze_layout(); };
  // The quick layout is only selected here, while frozen. For this case the refused step is the
  // later unfreeze, after the leaf is added.
  auto quick = [](orth_plan_undi_graph& O) {
    O.freeze_layout();
    O.set_layout_algorithm(ORTH_QUICK);
  };
  const refused_layout cases[] = {
      {"collision, the table alone", refused_square, false, refused_add_collision, update, refused_collision,
       refused_mend_last_constraint},
      {"collision, fatal layout", refused_k4, false, refused_add_collision, apply_fatal, refused_collision,
       refused_mend_last_constraint},
      {"collision, quiet layout", refused_triangle, false, refused_add_collision, apply_quiet,
       refused_collision, refused_mend_last_constraint},
      {"collision, unfrozen", refused_k4, true, refused_add_collision, unfreeze, refused_collision,
       refused_mend_last_constraint},
      {"bad angle, the flow alone", refused_square, false, refused_add_bad_angle, optimal, refused_angle,
       refused_mend_last_constraint},
      {"bad angle, fatal layout", refused_k4, false, refused_add_bad_angle, apply_fatal, refused_angle,
       refused_mend_last_constraint},
      {"bad angle, quiet layout", refused_square, false, refused_add_bad_angle, apply_quiet, refused_angle,
       refused_mend_last_constraint},
      {"bad angle, unfrozen", refused_triangle, true, refused_add_bad_angle, unfreeze, refused_angle,
       refused_mend_last_constraint},
      {"no flow, fatal layout", refused_triangle, false, refused_add_rigid_edges, apply_fatal, refused_flow,
       refused_mend_constraints},
      {"no flow, unfrozen", refused_triangle, true, refused_add_rigid_edges, unfreeze, refused_flow,
       refused_mend_constraints},
      {"bad angle, slow layout", refused_slow_k4, false, refused_add_bad_angle, apply_fatal, refused_angle,
       refused_mend_last_constraint},
      {"no flow, slow layout", refused_slow_k4, false, refused_add_rigid_edges, apply_fatal, refused_flow,
       refused_mend_constraints},
      {"slow layout, not biconnected", refused_slow_square_with_leaf, false, [](orth_plan_undi_graph&) {},
       apply_fatal, "SPQR_tree::SPQR_tree (plan_undi_graph) : graph is not biconnected", refused_mend_leaf},
      {"quick layout, not biconnected, fatal", refused_square_with_leaf, false, [](orth_plan_undi_graph&) {},
       apply_fatal, refused_biconnected, refused_mend_leaf},
      {"quick layout, not biconnected, quiet", refused_square_with_leaf, false, [](orth_plan_undi_graph&) {},
       apply_quiet, refused_biconnected, refused_mend_leaf},
      {"quick layout, not biconnected, unfrozen", refused_square, false,
       [quick](orth_plan_undi_graph& O) {
         // Selection happens first, on the biconnected square, and the leaf comes after it.
         quick(O);
         refused_add_leaf(O);
       },
       unfreeze, refused_biconnected, refused_mend_leaf},
  };
  // Each case builds its own graph, so no state carries over between cases.
  for (const refused_layout& c : cases) {
    SCOPED_TRACE(c.what);
    orth_plan_undi_graph O = refused_prepared(c);
    // The external face and reference step are compared on their own, besides the printed state.
    const std::string before = orth_graph_state(O);
    const face external = O.external_face();
    const border_step reference = O.reference_border_step();
    {
      // The handler throws only inside this block. The mend and relayout below run without it.
      const kgl_test::throwing_handler guard;
      EXPECT_EQ(kgl_test::fatal_message_of([&] { c.refused(O); }), c.message);
    }
    // A refused call must roll back everything, including the deliberately wrong bend table
    // written by refused_prepared.
    EXPECT_EQ(orth_graph_state(O), before);
    EXPECT_EQ(O.external_face(), external);
    EXPECT_EQ(O.reference_border_step(), reference);

    // Without the cause, the same layout as a representation never refused.
    orth_plan_undi_graph twin = refused_prepared(c);
    // The same mend on both, so any difference left afterwards must come from the refused call.
    c.mend(O);
    c.mend(twin);
    refused_lay_out(O);
    refused_lay_out(twin);
    EXPECT_TRUE(O.is_orthogonal());
    // Equal states show the refused call left nothing behind that changes a later layout.
    EXPECT_EQ(orth_graph_state(O), orth_graph_state(twin));
  }
}

// Without the error flag an infeasible layout is no refusal: the cost reads
// INT_MAX and every step is reset, as the flow layout leaves them.
TEST(OrthLayoutRefusal, AQuietInfeasibleLayoutResetsTheStepsAndReportsNoCost) {
  // The flag false asks for no fatal error. The throwing handler stays in place so that any fatal
  // error would still surface here.
  orth_plan_undi_graph O = refused_triangle();
  refused_add_rigid_edges(O);
  const kgl_test::throwing_handler guard;
  // INT_MAX marks that no layout was found, and it is both returned and stored as the cost.
  EXPECT_EQ(O.apply_layout_algorithm(false), INT_MAX);
  EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) {
      // Angle 1 is one right angle: every corner 90 degrees and no bends, as the flow layout
      // leaves a failed run.
      EXPECT_EQ(O.angle_of_border_step(s), 1);
      EXPECT_EQ(O.number_of_bends(s), 0);
    }
  // The table is rebuilt from the rigid constraints, so every edge reads NONE.
  for (edge e : O.edges()) EXPECT_EQ(O.bend_constraint_of_edge(e), NONE);
}

// The upward representation as it is stored, the candidates unordered.
std::string refused_upwa_state(const upwa_plan_undi_graph& U) {
  std::ostringstream os;
  os << kgl_test::plan_graph_state(U);
  // Reads the stored structures directly. A null edge or face prints as -1, so unset candidates
  // still compare.
  const auto r = U.get_internal_structures();
  auto edge_id = [&U](edge e) { return e == NULL_EDGE ? -1 : U.id(e); };
  os << "ext " << (r->ext_face == NULL_FACE ? -1 : U.id(r->ext_face)) << " algorithm " << r->algorithm
     << " cost " << r->cost << "\n";
  for (node v : U.nodes()) {
    const struct_upwa_node_info& I = r->node_info.get(v);
    // Only the first candidate and the ordered flag are printed, not the whole candidate order.
    os << U.id(v) << " in " << edge_id(I.first_in_cand) << " " << I.in_ordered << " out "
       << edge_id(I.first_out_cand) << " " << I.out_ordered << "\n";
  }
  for (edge e : U.edges()) os << U.id(e) << " bends " << r->bend_value.get(e) << "\n";
  return os.str();
}

// Like refused_layout, without frozen or mend, since the mend is always del_all_constraints.
struct refused_upward {
  const char* what;
  std::function<upwa_plan_undi_graph()> make;
  std::function<void(upwa_plan_undi_graph&)> cause;
  std::function<void(upwa_plan_undi_graph&)> refused;
  const char* message;
};

// The diamond 0 -> 1 -> 3, 0 -> 2 -> 3 with the chord 1 -> 2, upward without bends.
upwa_plan_undi_graph refused_diamond() {
  // UPWA_FIXED_EMBEDDING keeps the given embedding, and the diamond needs no bend pair there.
  return upwa_plan_undi_graph(upwa_test::make_digraph(4, {{0, 1}, {1, 3}, {0, 2}, {2, 3}, {1, 2}}),
                              UPWA_FIXED_EMBEDDING, true);
}

// The directed cycle 0 -> 1 -> 2 -> 0 with rigid edges: it needs a bend pair,
// which no edge takes, so the layout found nothing (cost INT_MAX).
upwa_plan_undi_graph refused_rigid_cycle() {
  undi_graph g = upwa_test::make_digraph(3, {{0, 1}, {1, 2}, {2, 0}});
  // A constraint of NONE on each of the three edges leaves no edge that can take the bend pair the
  // cycle needs.
  for (edge e : g.edges()) g.new_constraint_number_of_bends_on_edge(e, NONE);
  // Built with false, so the infeasible layout is stored quietly instead of failing here.
  return upwa_plan_undi_graph(g, UPWA_FIXED_EMBEDDING, false);
}

// Same scheme as the orthogonal test, applied to upward representations.
TEST(UpwaLayoutRefusal, ARefusedLayoutLeavesTheRepresentationAsItWas) {
  const char* const collision =
      "upwa_plan_undi_graph::update_constraint_internal_structures : constraint collision on edge";
  auto collide = [](upwa_plan_undi_graph& U) {
    const edge e = U.find_edge(1);
    U.new_constraint_number_of_bends_on_edge(e, NONE);
    U.new_constraint_number_of_bends_on_edge(e, ANY);
  };
  // One bend direction from each end of edge 1. The collision is reported by the orthogonal step
  // the upward layout calls, so its message names orth_plan_undi_graph.
  auto two_directions = [](upwa_plan_undi_graph& U) {
    const edge e = U.find_edge(1);
    U.new_constraint_bend_direction_on_edge(e, U.source(e));
    U.new_constraint_bend_direction_on_edge(e, U.target(e));
  };
  auto nothing = [](upwa_plan_undi_graph&) {};
  auto apply_fatal = [](upwa_plan_undi_graph& U) { U.apply_layout_algorithm(true); };
  auto apply_quiet = [](upwa_plan_undi_graph& U) { U.apply_layout_algorithm(false); };
  const refused_upward cases[] = {
      {"collision, the table alone", refused_diamond, collide,
       [](upwa_plan_undi_graph& U) { U.update_constraint_internal_structures(); }, collision},
      {"collision, fatal layout", refused_diamond, collide, apply_fatal, collision},
      {"collision, quiet layout", refused_diamond, collide, apply_quiet, collision},
      {"two bend directions", refused_diamond, two_directions, apply_quiet,
       "orth_plan_undi_graph::optimal_orth_for_fixed_embedding : constraint collision on edge"},
      {"no flow, fatal layout", refused_rigid_cycle, nothing, apply_fatal,
       "upwa_plan_undi_graph::apply_layout_algorithm : no flow feasibility"},
  };
  // A table the constraints would not give, so that a rewrite shows.
  auto prepared = [](const refused_upward& c) {
    // Built, given its cause, and then given a wrong bend table, so that a rewrite of the table
    // shows in the state.
    upwa_plan_undi_graph U = c.make();
    c.cause(U);
    for (edge e : U.edges()) U.set_bend_constraint_of_edge(e, ANY);
    return U;
  };
  for (const refused_upward& c : cases) {
    SCOPED_TRACE(c.what);
    upwa_plan_undi_graph U = prepared(c);
    const std::string before = refused_upwa_state(U);
    {
      const kgl_test::throwing_handler guard;
      EXPECT_EQ(kgl_test::fatal_message_of([&] { c.refused(U); }), c.message);
    }
    // The wrong table must survive the refused call unchanged.
    EXPECT_EQ(refused_upwa_state(U), before);

    upwa_plan_undi_graph twin = prepared(c);
    // Deleting every constraint removes the cause in all cases, including the rigid cycle's.
    U.del_all_constraints();
    twin.del_all_constraints();
    // Once its edges are free, the cycle can take its bend pair, so the layout must succeed.
    EXPECT_NE(U.apply_layout_algorithm(true), INT_MAX);
    twin.apply_layout_algorithm(true);
    // The twin never went through a refusal, so equal states show none left a trace.
    EXPECT_EQ(refused_upwa_state(U), refused_upwa_state(twin));
    upwa_test::expect_upward(U);
  }
}

}  // namespace
