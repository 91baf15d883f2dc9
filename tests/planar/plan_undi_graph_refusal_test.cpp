// Refused calls on an embedded graph, under a throwing handler: each must
// leave the graph as it was (elements, ids, rotations, faces and their walks,
// the crossing count), keep face handles naming the same faces, pass the
// consistency check and take a valid edit afterwards.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "_zx4_visibility.h"
#include "graph_state.h"
#include "plan_graph_state.h"
#include "plan_undi_graph_checks.h"

using namespace plan_test;

namespace {

// The edge between the nodes with ids a and b.
edge refusal_edge_between(const undi_graph& g, int a, int b) {
  for (edge e : g.edges()) {
    const int s = g.id(g.source(e)), t = g.id(g.target(e));
    if ((s == a && t == b) || (s == b && t == a)) return e;
  }
  return NULL_EDGE;
}

std::unique_ptr<plan_undi_graph> refusal_square() {
  return std::make_unique<plan_undi_graph>(kgl_test::make_cycle(4));
}
std::unique_ptr<plan_undi_graph> refusal_triangle() {
  return std::make_unique<plan_undi_graph>(kgl_test::make_cycle(3));
}
std::unique_ptr<plan_undi_graph> refusal_k4() {
  return std::make_unique<plan_undi_graph>(make_graph(4, kgl_test::complete_edges(4)));
}
// Two edges that share no node.
undi_graph refusal_two_components() { return make_graph(4, {{0, 1}, {2, 3}}); }

// A graph whose single-node same-face constraint the planarization with
// option 1 cannot meet.
undi_graph refusal_grid_with_same_face_node() {
  undi_graph g = make_grid(3, 3);
  g.new_constraint_same_face_node(g.find_node(0), 1);
  return g;
}

struct refusal_case {
  const char* name;
  std::function<std::unique_ptr<plan_undi_graph>()> build;
  // Makes the graph ready for the refusal (without being checked).
  std::function<void(plan_undi_graph&)> prepare;
  std::function<void(plan_undi_graph&)> refused;
  std::string message;
};

// The case by its name in the test's messages.
void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.name; }

void nothing_to_prepare(plan_undi_graph&) {}

// Gives the first face (edge) the id so that the max face (edge) id leaves
// no room for the ids an edit needs.
void raise_max_face_id(plan_undi_graph& P, int id) { P.assign_id(P.first_face(), id); }
void raise_max_edge_id(plan_undi_graph& P, int id) { P.assign_id(P.first_edge(), id); }

std::vector<refusal_case> refusal_cases() {
  return {
      {"hanging node beside an edge not at its node", refusal_square, nothing_to_prepare,
       [](plan_undi_graph& P) {
         P.new_node(P.find_node(0), refusal_edge_between(P, 1, 2), AUTO_ID, AUTO_ID);
       },
       "undi_graph::pos_of_edge_in_adj_edges_of_node : invalid (node,edge) pair"},
      {"hanging node with an edge id in use", refusal_square, nothing_to_prepare,
       [](plan_undi_graph& P) { P.new_node(P.find_node(0), refusal_edge_between(P, 0, 1), AUTO_ID, 0); },
       "undi_graph::assign_id(edge) : duplicate id."},
      {"hanging node with an edge id below -1", refusal_k4, nothing_to_prepare,
       [](plan_undi_graph& P) { P.new_node(P.find_node(2), refusal_edge_between(P, 2, 3), AUTO_ID, -3); },
       "undi_graph::assign_id(edge) : illegal id."},
      {"hanging node with a node id in use", refusal_triangle, nothing_to_prepare,
       [](plan_undi_graph& P) { P.new_node(P.find_node(0), refusal_edge_between(P, 0, 1), 2, AUTO_ID); },
       "undi_graph::assign_id(node) : duplicate id."},
      {"split edge with a node id in use", refusal_square, nothing_to_prepare,
       [](plan_undi_graph& P) { P.new_node(refusal_edge_between(P, 0, 1), 3); },
       "undi_graph::assign_id(node) : duplicate id."},
      {"split edge without room for two edge ids", refusal_square,
       [](plan_undi_graph& P) { raise_max_edge_id(P, INT_MAX - 1); },
       [](plan_undi_graph& P) { P.new_node(refusal_edge_between(P, 1, 2), AUTO_ID); },
       "undi_graph::assign_id(edge) : no free id left."},
      {"edge across a face with an edge id in use", refusal_square, nothing_to_prepare,
       [](plan_undi_graph& P) { P.new_edge(P.find_node(0), P.find_node(2), P.first_face(), 0); },
       "undi_graph::assign_id(edge) : duplicate id."},
      {"edge across a face without room for two face ids", refusal_square,
       [](plan_undi_graph& P) { raise_max_face_id(P, INT_MAX - 1); },
       [](plan_undi_graph& P) { P.new_edge(P.find_node(0), P.find_node(2), P.first_face(), AUTO_ID); },
       "plan_undi_graph::assign_id(face) : no free id left."},
      {"node in a face without room for its face ids", refusal_square,
       [](plan_undi_graph& P) { raise_max_face_id(P, INT_MAX - 5); },
       [](plan_undi_graph& P) { P.new_node_in_face(P.last_face()); },
       "plan_undi_graph::assign_id(face) : no free id left."},
      {"node in a face without room for its edge ids", refusal_k4,
       [](plan_undi_graph& P) { raise_max_edge_id(P, INT_MAX - 2); },
       [](plan_undi_graph& P) { P.new_node_in_face(P.first_face()); },
       "undi_graph::assign_id(edge) : no free id left."},
      {"new face with an id in use", refusal_k4, nothing_to_prepare,
       [](plan_undi_graph& P) { P.new_face(1); }, "undi_graph::assign_id(face) : duplicate id."},
      {"new face with id -2", refusal_triangle, nothing_to_prepare,
       [](plan_undi_graph& P) { P.new_face(-2); }, "plan_undi_graph::assign_id(face) : illegal id."},
      {"fixed external face of a graph that is not connected", refusal_k4, nothing_to_prepare,
       [](plan_undi_graph& P) {
         const undi_graph g = refusal_two_components();
         P.plan_with_fixed_ext_face_of_undi_graph(g, g.first_edge(), g.first_node());
       },
       "plan_undi_graph::operator=(undi_graph) : not connected"},
      {"fixed external face of a graph that cannot be embedded", refusal_square, nothing_to_prepare,
       [](plan_undi_graph& P) {
         undi_graph g = make_graph(5, kgl_test::complete_edges(5));
         for (edge e : g.all_edges())
           if (g.id(e) != 0) g.new_constraint_uncrossable_edge(e);
         P.plan_with_fixed_ext_face_of_undi_graph(g, g.first_edge(), g.first_node());
       },
       "plan_undi_graph::local_init : embedding not found"},
      {"taking a graph that is not connected", refusal_triangle, nothing_to_prepare,
       [](plan_undi_graph& P) {
         undi_graph g = refusal_two_components();
         P.steal_from(g, 0, true);
       },
       "plan_undi_graph::local_init : graph is not connected"},
      {"taking a graph whose same-face constraint cannot be met", refusal_k4, nothing_to_prepare,
       [](plan_undi_graph& P) {
         undi_graph g = refusal_grid_with_same_face_node();
         P.steal_from(g, 1, true);
       },
       "plan_undi_graph::local_init : embedding not found"},
      {"faces again with a same-face constraint that cannot be met",
       [] { return std::make_unique<plan_undi_graph>(make_grid(3, 3)); },
       [](plan_undi_graph& P) { P.new_constraint_same_face_node(P.find_node(0), 1); },
       [](plan_undi_graph& P) { P.local_init(1, true); },
       "plan_undi_graph::local_init : embedding not found"},
  };
}

class PlanUndiGraphRefusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(PlanUndiGraphRefusal, LeavesTheGraphAsItWas) {
  const refusal_case& c = GetParam();
  kgl_test::throwing_handler guard;
  std::unique_ptr<plan_undi_graph> P = c.build();
  c.prepare(*P);
  const std::string before = kgl_test::plan_graph_state(*P);
  std::vector<face> handles;
  for (face f : P->all_faces()) handles.push_back(f);

  EXPECT_EQ(kgl_test::fatal_message_of([&] { c.refused(*P); }), c.message);

  EXPECT_EQ(kgl_test::plan_graph_state(*P), before);
  // The same face records, under the same ids: nothing was rebuilt.
  std::vector<face> after;
  for (face f : P->all_faces()) after.push_back(f);
  EXPECT_EQ(after, handles);
  EXPECT_TRUE(P->internal_consistency_check());

  // Valid edits afterwards, with ids that need no room above the largest
  // ones (some cases have used that room up): a node hung into a face, then
  // taken away again.
  const int faces = P->number_of_faces();
  const node v = P->first_node();
  node u = P->new_node(v, P->first_adj_edge(v), 1000, 1000);
  EXPECT_EQ(P->id(u), 1000);
  EXPECT_EQ(P->number_of_faces(), faces);
  EXPECT_TRUE(P->internal_consistency_check());
  P->del_node(u);
  EXPECT_EQ(P->find_node(1000), NULL_NODE);
  EXPECT_TRUE(P->internal_consistency_check());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanUndiGraphRefusal, ::testing::ValuesIn(refusal_cases()),
                         [](const ::testing::TestParamInfo<refusal_case>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p != '\0'; ++p)
                             n += (*p == ' ' || *p == '-') ? '_' : *p;
                           return n;
                         });

// A refused take leaves the graph it could not take as it was, when the
// refusal comes before anything moves.
TEST(PlanUndiGraphRefusalOfTake, AGraphThatIsNotConnectedStaysWithItsOwner) {
  kgl_test::throwing_handler guard;
  plan_undi_graph P(kgl_test::make_cycle(3));
  undi_graph g = refusal_two_components();
  g.new_constraint_same_face_node(g.find_node(2), 4);
  const std::string before = kgl_test::base_graph_state(g);
  EXPECT_EQ(kgl_test::fatal_message_of([&] { P.steal_from(g, 0, true); }),
            "plan_undi_graph::local_init : graph is not connected");
  EXPECT_EQ(kgl_test::base_graph_state(g), before);
  EXPECT_TRUE(g.internal_consistency_check());
  for (constraint k : g.all_constraints()) EXPECT_EQ(k->get_owner(), &g);
}

// A take that succeeds still leaves its source empty and this graph holding
// its elements, constraints and faces.
TEST(PlanUndiGraphRefusalOfTake, ATakeThatSucceedsMovesEverything) {
  plan_undi_graph P(kgl_test::make_cycle(3));
  undi_graph g = make_grid(2, 3);
  g.new_constraint_uncrossable_edge(g.first_edge());
  const std::string base = kgl_test::base_graph_state(g);
  P.steal_from(g, 0, true);
  EXPECT_EQ(g.number_of_nodes(), 0);
  EXPECT_EQ(g.number_of_constraints(), 0);
  EXPECT_EQ(kgl_test::base_graph_state(P), base);
  EXPECT_EQ(P.number_of_faces(), 3);
  for (constraint k : P.all_constraints()) EXPECT_EQ(k->get_owner(), &P);
  for (face f : P.all_faces()) EXPECT_EQ(f->get_owner(), &P);
  EXPECT_TRUE(P.internal_consistency_check());
}

// A self-assignment builds the faces anew; refused, it keeps the old ones.
// K5 less the edge 0-1 is a triangulation in which 0 and 1 share no face:
// with every edge uncrossable they cannot be brought onto one.
TEST(PlanUndiGraphRefusalOfTake, ARefusedSelfAssignmentKeepsTheFaces) {
  kgl_test::throwing_handler guard;
  kgl_test::edge_list k5_less_one;
  for (const auto& ab : kgl_test::complete_edges(5))
    if (!(ab.first == 0 && ab.second == 1)) k5_less_one.push_back(ab);
  plan_undi_graph P(make_graph(5, k5_less_one));
  for (edge e : P.all_edges()) P.new_constraint_uncrossable_edge(e);
  P.new_constraint_same_face_node(P.find_node(0), 7);
  P.new_constraint_same_face_node(P.find_node(1), 7);
  const std::string before = kgl_test::plan_graph_state(P);
  const face kept = P.first_face();
  EXPECT_EQ(kgl_test::fatal_message_of([&] { P = static_cast<const undi_graph&>(P); }),
            "plan_undi_graph::local_init : embedding not found");
  EXPECT_EQ(kgl_test::plan_graph_state(P), before);
  EXPECT_EQ(P.first_face(), kept);
  EXPECT_TRUE(P.internal_consistency_check());
}

// Faces built on fresh records from a rotation that is not planar: the walk
// that does not close leaves some faces, which a refusal takes back with it.
TEST(PlanUndiGraphRefusalOfTake, ARefusedFirstEmbeddingLeavesNoFaces) {
  kgl_test::throwing_handler guard;
  plan_undi_graph P(make_graph(5, kgl_test::complete_edges(5)), 2, false);
  for (edge e : P.all_edges())
    if (P.id(e) != 0) P.new_constraint_uncrossable_edge(e);
  P.local_renew();
  const std::string before = kgl_test::plan_graph_state(P);
  EXPECT_EQ(P.number_of_faces(), 0);
  EXPECT_EQ(kgl_test::fatal_message_of([&] { P.local_init(0, true); }),
            "plan_undi_graph::local_init : embedding not found");
  EXPECT_EQ(kgl_test::plan_graph_state(P), before);
  // Without the uncrossable edges the same call embeds the graph.
  P.del_all_constraints();
  P.local_init(0, true);
  EXPECT_EQ(P.number_of_faces(), P.number_of_edges() - P.number_of_nodes() + 2);
  EXPECT_TRUE(P.internal_consistency_check());
}

// ---------------------------------------------------------------- the id index of the faces

// The check finds a face whose id is not where the index says: one taking
// the id of another face, one with an id above every id handed out.
TEST(PlanUndiGraphFaceIdIndex, TheConsistencyCheckSeesABrokenIndex) {
  kgl_test::throwing_handler guard;
  {
    plan_undi_graph P(kgl_test::make_cycle(4));
    face f = P.last_face();
    f->id = P.id(P.first_face());
    EXPECT_EQ(kgl_test::fatal_message_of([&] { P.internal_consistency_check(); }),
              "plan_undi_graph::internal_consistency_check() face_with_id: id held by another face");
  }
  {
    plan_undi_graph P(kgl_test::make_cycle(4));
    face f = P.last_face();
    const int high = P.get_max_face_id() + 3;
    plan_undi_graph_structures& S = *P.get_internal_structures();
    S.face_with_id.undefine(f->id);
    f->id = high;
    S.face_with_id.set(high, f);
    EXPECT_EQ(kgl_test::fatal_message_of([&] { P.internal_consistency_check(); }),
              "plan_undi_graph::internal_consistency_check() face: id out of range");
  }
  {
    plan_undi_graph P(kgl_test::make_cycle(4));
    plan_undi_graph_structures& S = *P.get_internal_structures();
    S.face_with_id.undefine(P.id(P.first_face()));
    EXPECT_EQ(kgl_test::fatal_message_of([&] { P.internal_consistency_check(); }),
              "plan_undi_graph::internal_consistency_check() face_with_id: face not found by its id");
  }
}

// ---------------------------------------------------------------- visibility of a graph that is not
// st-oriented

// Undirected edges give no levels: the call refuses before it reads any.
TEST(PlanUndiGraphVisibilityRefusal, UndirectedEdgesAreRefused) {
  const std::string message = "plan_undi_graph::compute_visibility_representation : graph is not st-oriented";
  for (bool compact : {true, false}) {
    kgl_test::throwing_handler guard;
    plan_undi_graph P(make_graph(4, kgl_test::complete_edges(4)));
    const std::string before = kgl_test::plan_graph_state(P);
    node_array<visibility_segment> ns(P.nodes_and_edges());
    edge_array<visibility_segment> es(P.nodes_and_edges());
    EXPECT_EQ(kgl_test::fatal_message_of(
                  [&] { P.compute_visibility_representation(ns, es, P.first_edge(), compact, nullptr); }),
              message)
        << "compact " << compact;
    EXPECT_EQ(kgl_test::plan_graph_state(P), before);
  }
  // One undirected edge among directed ones is enough.
  kgl_test::throwing_handler guard;
  plan_undi_graph P(make_graph(4, kgl_test::complete_edges(4)));
  border_step b = P.first_border_step(P.first_face());
  P.make_st_orientation(P.start_node(b), P.stop_node(b));
  P.make_undirected(P.last_edge());
  node_array<visibility_segment> ns(P.nodes_and_edges());
  edge_array<visibility_segment> es(P.nodes_and_edges());
  EXPECT_EQ(kgl_test::fatal_message_of(
                [&] { P.compute_visibility_representation(ns, es, P.owner_edge(b), true, nullptr); }),
            message);
  EXPECT_EQ(kgl_test::fatal_message_of(
                [&] { compute_least_cost_visibility_representation(P, ns, es, P.owner_edge(b), nullptr); }),
            message);
}

TEST(PlanUndiGraphVisibilityRefusal, UndirectedEdgesDieWithTheMessage) {
  plan_undi_graph P(kgl_test::make_cycle(4));
  node_array<visibility_segment> ns(P.nodes_and_edges());
  edge_array<visibility_segment> es(P.nodes_and_edges());
  EXPECT_DEATH(P.compute_visibility_representation(ns, es, P.first_edge(), true, nullptr),
               fatal("plan_undi_graph::compute_visibility_representation : graph is not st-oriented"));
}

}  // namespace
