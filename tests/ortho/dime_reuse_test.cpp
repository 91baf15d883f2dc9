// A dimensioned graph made again inside a graph that already holds another
// (assign_reusing_structures) is the graph the copy constructor makes.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../builders.h"
#include "_zx4_constraint.h"
#include "_zx4_dime_rect_utils.h"
#include "laid_out.h"

namespace {

using dime = dime_orth_plan_undi_graph;

// Everything a user of the graph can see, element by element in list order,
// with the platform indices that maps are keyed by.
std::string describe(const dime& D) {
  std::ostringstream os;
  const kit::graph& G = D.nodes_and_edges();
  os << "max " << D.get_max_node_id() << " " << D.get_max_edge_id() << " " << D.get_max_face_id()
     << " bounds " << G.node_index_bound() << " " << G.edge_index_bound() << " directed " << G.is_directed()
     << "\n";
  for (node v : D.nodes()) {
    const point p = D.position_of_node(v);
    os << "n" << D.id(v) << " @" << kit::graph::index(v) << " (" << p.xcoord() << "," << p.ycoord() << ") m[";
    for (int k : D.markers(v)) os << k << ",";
    os << "] rot:";
    for (edge e = D.first_adj_edge(v); e != NULL_EDGE; e = D.adj_succ(e, v)) os << " " << D.id(e);
    os << " ring:";
    for (edge e : G.adj(v)) os << " " << D.id(e);
    os << "\n";
  }
  for (edge e : D.edges()) {
    os << "e" << D.id(e) << " @" << kit::graph::index(e) << " " << D.id(D.source(e)) << "-"
       << D.id(D.target(e)) << " platform " << D.id(kit::graph::source(e)) << " start "
       << (D.edge_is_directed(e) ? D.id(D.start(e)) : -1) << " m[";
    for (int k : D.markers(e)) os << k << ",";
    os << "] bends[";
    for (const point& q : D.position_of_bends_along_edge(e, D.source(e)))
      os << q.xcoord() << "," << q.ycoord() << ";";
    os << "] bc " << D.bend_constraint_of_edge(e) << "\n";
  }
  for (face f : D.all_faces()) {
    os << "f" << D.id(f) << " @" << f->index << " edges:";
    for (edge e : f->edges) os << " " << D.id(e);
    os << " walk:";
    for (border_step s : f->border_steps) {
      const struct_orth_border_step_info& I = D.border_step_info(s);
      os << " [" << s->index << " e" << D.id(s->owner_edge) << " n" << D.id(s->start_node) << " h"
         << D.initial_heading_of_border_step(s) << " a" << I.angle << " t" << I.thickness << " p"
         << I.pin_number << " b";
      for (int b : I.bends) os << b;
      os << "]";
    }
    os << "\n";
  }
  os << "external " << (D.external_face() == NULL_FACE ? -1 : D.id(D.external_face())) << " reference "
     << (D.reference_border_step() == NULL_BORDER_STEP ? -1 : D.reference_border_step()->index) << " initial "
     << D.initial_heading() << " frozen " << D.positions_are_frozen() << D.layout_is_frozen() << " algorithm "
     << D.layout_algorithm() << " cost " << D.cost_of_last_algorithm() << "\n";
  for (constraint c : D.all_constraints())
    os << "c" << D.id(c) << " type " << D.type_of_constraint(c) << "\n";
  return os.str();
}

// An edge of D inside the drawing whose deletion merges two faces: the
// first edge, in list order, with two different faces on its sides.
edge inner_edge(const dime& D) {
  for (edge e : D.edges()) {
    const face l = D.owner_face(D.border_step_moving_along_edge(e, D.source(e)));
    const face r = D.owner_face(D.border_step_moving_along_edge(e, D.target(e)));
    if (l != r && l != D.external_face() && r != D.external_face()) return e;
  }
  return NULL_EDGE;
}

struct source_case {
  const char* name;
  std::function<std::unique_ptr<dime>()> make;
};

// Sources that reach the copy's corners: ids and indices with gaps
// (deletions), edges turned and directed, markers, bends, positions,
// constraints, a graph sliced by the packing (more nodes than it had).
std::vector<source_case> sources() {
  return {
      {"grid", [] { return kgl_test::laid_out_dime(kgl_test::make_grid(5, 6)); }},
      {"random planar", [] { return kgl_test::laid_out_dime(kgl_test::random_planar_degree4(6, 6, 7)); }},
      {"after deletions",
       [] {
         auto D = kgl_test::laid_out_dime(kgl_test::make_grid(6, 6));
         for (int k = 0; k < 3; ++k) D->del_edge(inner_edge(*D));
         const edge e = D->first_edge();
         D->set_source(e, D->target(e));
         D->make_directed(D->last_edge(), D->source(D->last_edge()));
         D->mark(D->first_node(), 7);
         D->mark(D->last_edge(), 5);
         D->new_constraint_number_of_bends_on_edge(D->first_edge(), 1);
         D->set_bend_constraint_of_edge(D->last_edge(), 2);
         D->set_position_of_node(D->last_node(), point(-3, 11));
         return D;
       }},
      {"with bends",
       [] {
         const orth_plan_undi_graph O(plan_undi_graph(kgl_test::random_planar_degree4(5, 5, 3)), 2, true);
         return std::make_unique<dime>(O, 30);
       }},
      {"sliced",
       [] {
         auto D = kgl_test::laid_out_dime(kgl_test::make_grid(4, 5));
         face source = NULL_FACE, sink = NULL_FACE;
         int height = 0;
         return dime_rect_utils::_slice_unmarked(std::move(D), 1, source, sink, height);
       }},
  };
}

// What the target held before: nothing made yet, a bigger graph, a smaller
// one, each with a constraint of its own that must go.
std::vector<source_case> targets() {
  return {
      {"default", [] { return std::make_unique<dime>(); }},
      {"bigger",
       [] {
         auto D = kgl_test::laid_out_dime(kgl_test::random_planar_degree4(9, 9, 11));
         D->new_constraint_node_width(D->first_node(), 3.0);
         return D;
       }},
      {"smaller",
       [] {
         auto D = kgl_test::laid_out_dime(kgl_test::make_grid(2, 3));
         D->new_constraint_uncrossable_edge(D->first_edge());
         return D;
       }},
  };
}

TEST(DimeReuse, GivesTheCopyConstructorsGraphWhateverTheTargetHeld) {
  for (const source_case& s : sources()) {
    const std::unique_ptr<dime> S = s.make();
    const dime fresh(*S);
    const std::string want = describe(fresh);
    ASSERT_EQ(fresh.number_of_nodes(), S->number_of_nodes()) << s.name;
    for (const source_case& t : targets()) {
      SCOPED_TRACE(std::string(s.name) + " into " + t.name);
      std::unique_ptr<dime> T = t.make();
      T->assign_reusing_structures(*S);
      EXPECT_EQ(describe(*T), want);
      // Twice in a row: the second copy finds the first one's tables.
      T->assign_reusing_structures(*S);
      EXPECT_EQ(describe(*T), want);
      EXPECT_TRUE(T->internal_consistency_check());
    }
  }
}

TEST(DimeReuse, TheCopyBehavesAsTheCopyConstructorsUnderEdits) {
  for (const source_case& s : sources()) {
    SCOPED_TRACE(s.name);
    const std::unique_ptr<dime> S = s.make();
    dime fresh(*S);
    std::unique_ptr<dime> T = kgl_test::laid_out_dime(kgl_test::random_planar_degree4(8, 8, 5));
    T->assign_reusing_structures(*S);
    // The same edits on both: a node on an edge, a new straight edge across
    // a face, the deletion of an edge, new constraints and markers.
    for (dime* X : {&fresh, T.get()}) {
      const edge e = X->first_edge();
      const node a = X->new_node(e, X->source(e), 0, AUTO_ID);
      X->mark(a, 3);
      const edge d = inner_edge(*X);
      if (d != NULL_EDGE) X->del_edge(d);
      X->new_constraint_number_of_bends_on_edge(X->last_edge(), 0);
      X->set_position_of_node(a, point(1, 2));
    }
    EXPECT_EQ(describe(*T), describe(fresh));
    EXPECT_TRUE(T->internal_consistency_check());
    // Ids handed out next agree as well.
    EXPECT_EQ(T->id(T->new_node(T->first_edge(), T->source(T->first_edge()), 0, AUTO_ID)),
              fresh.id(fresh.new_node(fresh.first_edge(), fresh.source(fresh.first_edge()), 0, AUTO_ID)));
  }
}

TEST(DimeReuse, RoomTakenAheadChangesNothingVisible) {
  for (const source_case& s : sources()) {
    SCOPED_TRACE(s.name);
    const std::unique_ptr<dime> S = s.make();
    dime plain(*S);
    dime roomy(*S);
    roomy.reserve(roomy.number_of_nodes(), 2 * roomy.number_of_edges());
    EXPECT_EQ(describe(roomy), describe(plain));
    // The slicing grows the graph past what it had: the same graph either
    // way (on the laid-out drawings the slicing takes).
    if (std::string(s.name) != "grid" && std::string(s.name) != "random planar") continue;
    face source = NULL_FACE, sink = NULL_FACE;
    int height = 0;
    const auto a = dime_rect_utils::_slice_unmarked(std::make_unique<dime>(plain), 0, source, sink, height);
    auto grown = std::make_unique<dime>(*S);
    grown->reserve(grown->number_of_nodes(), 2 * grown->number_of_edges());
    const auto b = dime_rect_utils::_slice_unmarked(std::move(grown), 0, source, sink, height);
    EXPECT_EQ(describe(*b), describe(*a));
  }
}

TEST(DimeReuse, AGraphSharingItsStructuresKeepsThemAndGetsACopy) {
  const std::unique_ptr<dime> S = kgl_test::laid_out_dime(kgl_test::make_grid(4, 4));
  std::unique_ptr<dime> T = kgl_test::laid_out_dime(kgl_test::make_grid(3, 5));
  dime other;
  other.share_structures_of(*T);
  const std::string shared_before = describe(other);
  T->assign_reusing_structures(*S);
  EXPECT_EQ(describe(*T), describe(dime(*S)));
  // The other holder still sees the graph they shared.
  EXPECT_EQ(describe(other), shared_before);
}

TEST(DimeReuse, PackingACopyMadeInAReusedGraphMovesTheSameNodes) {
  const std::unique_ptr<dime> S = kgl_test::laid_out_dime(kgl_test::random_planar_degree4(7, 7, 9));
  kit::h_map<int, int> min_length(1), max_length(INT_MAX), cost(1);
  for (int dir : {0, 1}) {
    SCOPED_TRACE(dir);
    dime fresh(*S);
    std::unique_ptr<dime> T = kgl_test::laid_out_dime(kgl_test::make_grid(6, 7));
    T->assign_reusing_structures(*S);
    ASSERT_EQ(fresh.one_dimensional_packing(min_length, max_length, cost, dir, 1),
              T->one_dimensional_packing(min_length, max_length, cost, dir, 1));
    EXPECT_EQ(describe(*T), describe(fresh));
  }
}

}  // namespace
