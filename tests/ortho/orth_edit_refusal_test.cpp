// orth_plan_undi_graph: an edit that is refused leaves the representation as
// it was. Each case runs the refused call under a handler that throws and
// compares everything a caller can read (graph, faces, every step's record,
// layout flags, face handles) before and after; the representation must then
// still be orthogonal and take a valid edit.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "orth_graph_state.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using orth_test::arriving;

// ---------------------------------------------------------------- small laid-out graphs

orth_plan_undi_graph refusal_square() { return orth_plan_undi_graph(make_cycle(4), 2, true); }

// The square with node 4 on the side 0 -> 1 and node 5 on the side 2 -> 3,
// each with 180 degrees on both sides.
orth_plan_undi_graph refusal_square_with_side_nodes() {
  orth_plan_undi_graph O = refusal_square();
  O.new_node(O.find_edge(0), 4);
  O.new_node(O.find_edge(2), 5);
  return O;
}

orth_plan_undi_graph refusal_k4() { return orth_plan_undi_graph(make_graph(4, complete_edges(4)), 2, true); }

orth_plan_undi_graph refusal_triangle() { return orth_plan_undi_graph(make_cycle(3), 2, true); }

// A star drawn by hand: centre 0 and leaves 1..4 on edges 0..3 (the centre's
// rotation). Edges 0 and 1 share a side with 0 degrees between them, and so
// do edges 2 and 3; 180 degrees after edges 1 and 3. Edges 2 and 3 (bending
// right first, straight) fold into one thick edge; edges 0 and 1, both
// straight, are a side with two middles. The side of edges 2 and 3 comes
// first around the centre.
orth_plan_undi_graph refusal_star_with_a_bad_side() {
  orth_plan_undi_graph O(make_graph(5, star_edges(4)), 2, false);
  O.local_renew();
  O.set_reference_border_step(O.first_border_step(O.first_face()));
  const node c = O.find_node(0);
  const int angles[4] = {0, 2, 0, 2};
  const list<int> bends[4] = {list<int>(), list<int>(), as_list({0}), list<int>()};
  for (int i = 0; i < 4; ++i) {
    const edge e = O.find_edge(i);
    const border_step out = O.border_step_moving_along_edge(e, c);
    const border_step in = O.opposite_border_step(out);
    O.set_bends_of_border_step(out, bends[i]);
    O.set_bends_of_border_step(in, orth_plan_undi_graph::opposite_bend_list(bends[i]));
    O.set_angle_of_border_step(in, angles[i]);
    O.set_angle_of_border_step(out, 4);
  }
  return O;
}

face refusal_inner_face(const orth_plan_undi_graph& O) {
  for (face f : O.all_faces())
    if (f != O.external_face()) return f;
  return NULL_FACE;
}

// The edge whose step in f arrives at the node of id v.
edge refusal_into(const orth_plan_undi_graph& O, face f, int v) {
  return O.owner_edge(arriving(O, f, O.find_node(v)));
}

// An edge at v whose corner after it at v is at least 180 degrees.
edge refusal_roomy_edge(const orth_plan_undi_graph& O, node v) {
  for (edge e : O.adj_edges(v))
    if (O.angle_of_border_step(arriving(O, e, v)) >= 2) return e;
  return NULL_EDGE;
}

// A valid edit after the refusal: a bendless edge split by a new node when
// ids are left for its halves, an edge between two faces deleted otherwise.
void refusal_valid_edit(orth_plan_undi_graph& O) {
  const int nodes = O.number_of_nodes(), edges = O.number_of_edges();
  if (O.get_max_edge_id() < INT_MAX - 1 && O.get_max_node_id() < INT_MAX) {
    edge straight = NULL_EDGE;
    for (edge e : O.edges())
      if (straight == NULL_EDGE && O.number_of_bends(e) == 0) straight = e;
    ASSERT_NE(straight, NULL_EDGE);
    const int next = O.get_max_node_id() + 1;
    const node x = O.new_node(straight);
    EXPECT_EQ(O.id(x), next);
    EXPECT_EQ(O.find_node(next), x);
    EXPECT_EQ(O.number_of_nodes(), nodes + 1);
    EXPECT_EQ(O.number_of_edges(), edges + 1);
  } else {
    edge between = NULL_EDGE;
    for (edge e : O.edges()) {
      const face a = O.owner_face(O.border_step_moving_along_edge(e, O.source(e)));
      const face b = O.owner_face(O.border_step_moving_along_edge(e, O.target(e)));
      if (between == NULL_EDGE && a != b) between = e;
    }
    ASSERT_NE(between, NULL_EDGE);
    O.del_edge(between);
    EXPECT_EQ(O.number_of_edges(), edges - 1);
  }
  EXPECT_TRUE(O.internal_consistency_check());
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
}

struct refusal_case {
  const char* name;
  std::function<orth_plan_undi_graph()> build;
  std::function<void(orth_plan_undi_graph&)> call;
  std::string message;
};

// The call refused with the message, and nothing a caller can read changed.
// The checks after it run under the throwing handler too: on a graph that a
// refusal left broken they may be fatal themselves.
void refusal_expect_unchanged(const refusal_case& c) {
  SCOPED_TRACE(c.name);
  orth_plan_undi_graph O = c.build();
  ASSERT_TRUE(O.is_orthogonal());
  const std::string before = orth_graph_state(O);
  const list<face> faces = O.all_faces();
  throwing_handler guard;
  EXPECT_EQ(fatal_message_of([&] { c.call(O); }), c.message);
  EXPECT_EQ(orth_graph_state(O), before);
  EXPECT_EQ(O.all_faces().to_vector(), faces.to_vector());
  EXPECT_EQ(fatal_message_of([&] {
              EXPECT_TRUE(O.internal_consistency_check());
              EXPECT_TRUE(O.is_orthogonal());
              EXPECT_TRUE(orth_records_hold(O));
              refusal_valid_edit(O);
            }),
            "no fatal error");
}

const std::string refusal_illegal_edge_id = "undi_graph::assign_id(edge) : illegal id.";
const std::string refusal_duplicate_edge_id = "undi_graph::assign_id(edge) : duplicate id.";
const std::string refusal_no_edge_id_left = "undi_graph::assign_id(edge) : no free id left.";
const std::string refusal_no_node_id_left = "undi_graph::assign_id(node) : no free id left.";
const std::string refusal_no_face_id_left = "plan_undi_graph::assign_id(face) : no free id left.";
const std::string refusal_shaped_fv = "orth_plan_undi_graph::split_face_with_shaped_edge : malformed face fv";
const std::string refusal_shaped_fw = "orth_plan_undi_graph::split_face_with_shaped_edge : malformed face fw";

// A split of the square with side nodes from node 4 to node 5 with the
// shape and the angles inside the face of the new edge's step leaving 4.
void refusal_shaped_split(orth_plan_undi_graph& O, bool outside, int a_v, int a_w, const char* shape,
                          bool closed) {
  const face f = outside ? O.external_face() : refusal_inner_face(O);
  const node v = O.find_node(4), w = O.find_node(5);
  const edge ev = refusal_into(O, f, 4), ew = refusal_into(O, f, 5);
  if (closed)
    O.split_closed_face_with_shaped_edge(v, ev, a_v, w, ew, a_w, shape);
  else
    O.split_face_with_shaped_edge(v, ev, a_v, w, ew, a_w, shape);
}

std::vector<refusal_case> refusal_cases() {
  std::vector<refusal_case> cases = {
      // A leaf: the edge off its node, or the leaf edge's id refused.
      {"leaf on an edge not at the node", refusal_square,
       [](orth_plan_undi_graph& O) {
         const edge e = O.find_edge_between(O.find_node(2), O.find_node(3));
         O.new_node(O.find_node(0), e, 1);
       },
       "undi_graph::pos_of_edge_in_adj_edges_of_node : invalid (node,edge) pair"},
      {"leaf edge with an id in use", refusal_square,
       [](orth_plan_undi_graph& O) {
         const node v = O.find_node(0);
         O.new_node(v, refusal_roomy_edge(O, v), 1, AUTO_ID, 2);
       },
       refusal_duplicate_edge_id},
      {"leaf edge with an id below -1", refusal_triangle,
       [](orth_plan_undi_graph& O) {
         const node v = O.find_node(1);
         O.new_node(v, refusal_roomy_edge(O, v), 1, 10, -3);
       },
       refusal_illegal_edge_id},
      // A node on an edge: its halves take two new edge ids.
      {"edge split with one edge id left",
       [] {
         orth_plan_undi_graph O = refusal_square();
         O.assign_id(O.find_edge(3), INT_MAX - 1);
         return O;
       },
       [](orth_plan_undi_graph& O) { O.new_node(O.find_edge(0)); }, refusal_no_edge_id_left},
      {"edge split on a segment with one edge id left",
       [] {
         orth_plan_undi_graph O = refusal_square_with_side_nodes();
         O.assign_id(O.find_edge(3), INT_MAX - 1);
         return O;
       },
       [](orth_plan_undi_graph& O) { O.new_node(O.find_edge(1), O.find_node(1), 1, 40); },
       refusal_no_edge_id_left},
      // A new edge splits its face in two, whose ids must be free.
      {"new edge with an id in use", refusal_square_with_side_nodes,
       [](orth_plan_undi_graph& O) { O.new_edge(O.find_node(4), O.find_node(5), refusal_inner_face(O), 3); },
       refusal_duplicate_edge_id},
      {"new edge without face ids",
       [] {
         orth_plan_undi_graph O = refusal_square_with_side_nodes();
         O.assign_id(O.external_face(), INT_MAX);
         return O;
       },
       [](orth_plan_undi_graph& O) { O.new_edge(O.find_node(4), O.find_node(5), refusal_inner_face(O)); },
       refusal_no_face_id_left},
      {"shaped edge with one face id left",
       [] {
         orth_plan_undi_graph O = refusal_square_with_side_nodes();
         O.assign_id(O.external_face(), INT_MAX - 1);
         return O;
       },
       [](orth_plan_undi_graph& O) { refusal_shaped_split(O, false, 1, 1, "", false); },
       refusal_no_face_id_left},
      // The external face of K4 split as an internal one: the new faces
      // cannot both close.
      {"internal split of K4's external face", refusal_k4,
       [](orth_plan_undi_graph& O) {
         O.split_internal_face(O.find_node(0), O.find_edge(1), O.find_node(1), O.find_edge(0));
       },
       "orth_plan_undi_graph::split_internal_face : malformed face"},
      // Bends replaced by nodes: ids for all of them, or none replaced.
      {"bends of K4 with one node id left",
       [] {
         orth_plan_undi_graph O = refusal_k4();
         O.assign_id(O.find_node(3), INT_MAX - 1);
         return O;
       },
       [](orth_plan_undi_graph& O) {
         ASSERT_GE(O.number_of_bends(), 2);
         list<node> N;
         list<edge> E;
         O.replace_bends_with_nodes(N, E);
       },
       refusal_no_node_id_left},
      // Compression: the second side around the centre is refused after the
      // first could be folded.
      {"compression with a bad second side", refusal_star_with_a_bad_side,
       [](orth_plan_undi_graph& O) { O.compress_edges_on_node_sides(O.find_node(0)); },
       "orth_plan_undi_graph:split_list_of_edges_on_side:invalid list"},
  };
  // Shapes and angles that cannot close a face of the square with side
  // nodes, by either split: the inner face with a left bend, with 180
  // degrees kept at node 4, with two left bends; the external face straight
  // or with one right bend.
  struct shape_row {
    const char* name;
    bool outside;
    int a_v, a_w;
    const char* shape;
    std::string message;
  };
  const shape_row shapes[] = {
      {"inner face, L", false, 1, 1, "L", refusal_shaped_fv},
      {"inner face, a_v 2", false, 2, 1, "", refusal_shaped_fv},
      {"inner face, LL", false, 1, 1, "LL", refusal_shaped_fv},
      {"external face, straight", true, 1, 1, "", refusal_shaped_fv},
      {"external face, R", true, 1, 1, "R", refusal_shaped_fv},
  };
  for (const shape_row& r : shapes)
    for (bool closed : {false, true})
      cases.push_back({r.name, refusal_square_with_side_nodes,
                       [r, closed](orth_plan_undi_graph& O) {
                         refusal_shaped_split(O, r.outside, r.a_v, r.a_w, r.shape, closed);
                       },
                       r.message});
  return cases;
}

}  // namespace

TEST(OrthEditRefusal, RefusedEditsLeaveTheRepresentationAsItWas) {
  for (const refusal_case& c : refusal_cases()) refusal_expect_unchanged(c);
}

TEST(OrthEditRefusal, RefusedBendReplacementKeepsTheCallersLists) {
  // No node id left: the bend cannot become a node, and the edge stays in
  // the caller's list of new edges.
  orth_plan_undi_graph O = refusal_k4();
  edge bent = NULL_EDGE;
  for (edge e : O.edges())
    if (bent == NULL_EDGE && O.number_of_bends(e) > 0) bent = e;
  ASSERT_NE(bent, NULL_EDGE);
  O.assign_id(O.find_node(3), INT_MAX);
  const std::string before = orth_graph_state(O);
  list<node> N;
  list<edge> E;
  E.append(bent);
  {
    throwing_handler guard;
    EXPECT_EQ(fatal_message_of([&] { O.replace_bend_with_node(bent, O.source(bent), 1, N, E); }),
              refusal_no_node_id_left);
  }
  EXPECT_EQ(orth_graph_state(O), before);
  EXPECT_TRUE(N.empty());
  EXPECT_EQ(E.to_vector(), std::vector<edge>{bent});
}

TEST(OrthEditRefusal, SplitsThatCloseAreStillMade) {
  // The same splits with a shape that closes both faces, after the
  // refusals above: the check before the edge lets every good split through.
  for (bool closed : {false, true}) {
    orth_plan_undi_graph O = refusal_square_with_side_nodes();
    refusal_shaped_split(O, false, 1, 1, "", closed);
    EXPECT_EQ(O.number_of_faces(), 3);
    EXPECT_TRUE(O.is_orthogonal());
    orth_plan_undi_graph P = refusal_square_with_side_nodes();
    refusal_shaped_split(P, true, 1, 1, "LLLL", closed);
    EXPECT_EQ(P.number_of_faces(), 3);
    EXPECT_TRUE(P.is_orthogonal());
    EXPECT_TRUE(orth_records_hold(P));
  }
}
