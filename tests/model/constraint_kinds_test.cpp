// The ten constraint kinds: creation, their answer to every notification
// (kept, deleted, re-created, or a "cannot be involved" line), edge
// translation, replacement by a path, copies and printed forms.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "_zx4_undi_graph.h"
#include "constraint_checks.h"
#include "test_support.h"

namespace {

// A compact description of a constraint: id, kind, the ids of its elements
// and its value.
std::string describe(const undi_graph& g, constraint c) {
  // Builds "#id kind elements =value", giving elements by their graph ids; for example, a width of
  // 2.5 on node 11 with constraint id 7 reads "#7 width n11 =2.5". The tests write their expected
  // vectors in this form.
  std::ostringstream os;
  os << "#" << c->get_id() << " ";
  switch (c->get_type()) {
    case UNCROSSABLE_EDGE:
      os << "uncrossable e" << g.id(static_cast<struct_constraint_uncrossable_edge*>(c)->get_edge());
      break;
    case NUMBER_OF_BENDS_ON_EDGE: {
      auto* k = static_cast<struct_constraint_number_of_bends_on_edge*>(c);
      os << "bends e" << g.id(k->get_edge()) << " =" << k->get_value();
      break;
    }
    case BEND_DIRECTION_ON_EDGE: {
      auto* k = static_cast<struct_constraint_bend_direction_on_edge*>(c);
      os << "bend_dir e" << g.id(k->get_edge()) << " from n" << g.id(k->get_start_node());
      break;
    }
    case SAME_FACE_NODES: {
      auto* k = static_cast<struct_constraint_same_face_nodes*>(c);
      os << "face n" << g.id(k->get_node()) << " label " << k->get_face_label();
      break;
    }
    case SAME_FACE_ORDERED_NODES: {
      os << "ordered";
      for (node v : static_cast<struct_constraint_same_face_ordered_nodes*>(c)->get_nodes())
        os << " n" << g.id(v);
      break;
    }
    case NODE_WIDTH: {
      auto* k = static_cast<struct_constraint_node_width*>(c);
      os << "width n" << g.id(k->get_node()) << " =" << k->get_value();
      break;
    }
    case NODE_HEIGHT: {
      auto* k = static_cast<struct_constraint_node_height*>(c);
      os << "height n" << g.id(k->get_node()) << " =" << k->get_value();
      break;
    }
    case ANGLE_SWEEP: {
      auto* k = static_cast<struct_constraint_angle_sweep*>(c);
      os << "angle n" << g.id(k->get_node()) << " e" << g.id(k->get_edge()) << " =" << k->get_angle();
      break;
    }
    case EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER: {
      auto* k = static_cast<struct_constraint_edge_attachment_wrt_previous_corner*>(c);
      os << "attach n" << g.id(k->get_node()) << " e" << g.id(k->get_edge()) << " =" << k->get_value();
      break;
    }
    case MIN_TIEING:
      os << "tieing =" << static_cast<struct_constraint_min_tieing*>(c)->get_value();
      break;
  }
  return os.str();
}

// Describes the constraints in the order all_constraints() yields them. In the copy test below
// that is the order of creation, not of id, so "#5" can come before "#0".
std::vector<std::string> describe_all(const undi_graph& g) {
  std::vector<std::string> r;
  for (constraint c : g.all_constraints()) r.push_back(describe(g, c));
  return r;
}

// Every constraint stands in the lists of exactly the elements it names (as
// often as it names them), in the id map under its id, and nowhere else.
void expect_attachments_consistent(undi_graph& g) {
  // entries counts every list entry on every node and edge. Comparing it with expected, the sum of
  // the elements each constraint names, catches stray entries on elements that name nothing.
  int entries = 0;
  for (node v : g.nodes()) entries += g.constraint_list_of_node(v).size();
  for (edge e : g.edges()) entries += g.constraint_list_of_edge(e).size();
  int expected = 0;
  for (constraint c : g.all_constraints()) {
    // Each constraint must report g as its owner and must be found under its own id.
    EXPECT_EQ(c->get_owner(), &g);
    EXPECT_EQ(g.find_constraint(c->get_id()), c) << describe(g, c);
    std::vector<node> nodes;
    std::vector<edge> edges;
    elements_of(c, nodes, edges);
    expected += static_cast<int>(nodes.size() + edges.size());
    for (node v : nodes) {
      // A node named twice, as in an ordered list a, b, a, must hold the constraint twice.
      int want = static_cast<int>(std::count(nodes.begin(), nodes.end(), v));
      int have = 0;
      for (constraint d : g.constraint_list_of_node(v)) have += d == c;
      EXPECT_EQ(have, want) << describe(g, c);
    }
    for (edge e : edges) {
      int have = 0;
      for (constraint d : g.constraint_list_of_edge(e)) have += d == c;
      // No kind names an edge twice, so exactly one entry is expected per named edge.
      EXPECT_EQ(have, 1) << describe(g, c);
    }
  }
  EXPECT_EQ(entries, expected);
}

// Nodes a, m, b, x, y with ids 10 to 14; e = (a, b) id 20 stands for a whole
// edge, e1 = (a, m) id 21 and e2 = (m, b) id 22 for its halves, f = (x, y)
// id 23 for a replacing edge.
struct world {
  undi_graph g;
  node a, m, b, x, y;
  edge e, e1, e2, f;
  // e shares its ends with the path e1, e2 through m, so e1 and e2 are valid halves of e and e is
  // a valid merge of them; f touches none of a, m and b.
  world() {
    a = g.new_node(10);
    m = g.new_node(11);
    b = g.new_node(12);
    x = g.new_node(13);
    y = g.new_node(14);
    e = g.new_edge(a, b, 20);
    e1 = g.new_edge(a, m, 21);
    e2 = g.new_edge(m, b, 22);
    f = g.new_edge(x, y, 23);
  }
};

// Tail of the lines a constraint prints when told about an element kind it does not react to.
const char* const kCannot = "cannot be involved in this constraint";

// ------------------------------------------------------------ reactions, kind by kind

// One notification told directly to a constraint: its answer, what it prints
// and the constraints that exist afterwards (the reacting one stays in the
// graph: only the dispatchers delete).
struct reaction_case {
  const char* event;
  // Sends one notification and returns the constraint's answer, which is compared with answer.
  std::function<bool(world&, constraint)> call;
  bool answer;
  std::string printed;
  // The describe_all lines expected afterwards, in the order the graph yields them.
  std::vector<std::string> after;
};

// Each helper sends one fixed notification about the world's elements, so a case can pick its
// event by name.
bool del_edge_e(world& w, constraint c) { return c->update_after_del_edge(w.e); }
bool del_edge_f(world& w, constraint c) { return c->update_after_del_edge(w.f); }
bool del_node_a(world& w, constraint c) { return c->update_after_del_node(w.a); }
bool del_node_m(world& w, constraint c) { return c->update_after_del_node(w.m); }
bool del_node_b(world& w, constraint c) { return c->update_after_del_node(w.b); }
bool del_node_x(world& w, constraint c) { return c->update_after_del_node(w.x); }
// e splits into e1 and e2, which meet at m; split_f claims the same halves for f, which they do
// not form.
bool split_e(world& w, constraint c) { return c->update_after_split_edge(w.e, w.e1, w.e2); }
bool split_f(world& w, constraint c) { return c->update_after_split_edge(w.f, w.e1, w.e2); }
// m splits into x and y; split_x splits x into a and y.
bool split_m(world& w, constraint c) { return c->update_after_split_node(w.m, w.x, w.y); }
bool split_x(world& w, constraint c) { return c->update_after_split_node(w.x, w.a, w.y); }
// e1 and e2 meet at m; merged into e.
bool merge_e1_e2(world& w, constraint c) { return c->update_after_merge_edges(w.e1, w.e2, w.e); }
// The same merge told with the edges in the other order, so e2 comes first.
bool merge_e2_e1(world& w, constraint c) { return c->update_after_merge_edges(w.e2, w.e1, w.e); }
// m and x merge into y with m first; merge_x_m puts x first.
bool merge_m_x(world& w, constraint c) { return c->update_after_merge_nodes(w.m, w.x, w.y); }
bool merge_x_m(world& w, constraint c) { return c->update_after_merge_nodes(w.x, w.m, w.y); }

// Each case gets a fresh world, so the ids one case creates do not shift those of the next.
void run_cases(const std::function<constraint(world&)>& make, const std::vector<reaction_case>& cases) {
  for (const reaction_case& rc : cases) {
    SCOPED_TRACE(rc.event);
    world w;
    constraint c = make(w);
    // Capturing only around the call keeps describe_all and the checks out of the printed text.
    testing::internal::CaptureStdout();
    bool answer = rc.call(w, c);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, rc.answer);
    EXPECT_EQ(printed, rc.printed);
    // The reacting constraint is never deleted here, so the after list shows it beside any
    // constraints it created.
    EXPECT_EQ(describe_all(w.g), rc.after);
    expect_attachments_consistent(w.g);
  }
}

// Builds the printed lines. There is no space before kCannot, so M1(10) yields "\nNode10cannot be
// involved in this constraint".
std::string M1(int v) { return "\nNode" + std::to_string(v) + kCannot; }
std::string M3(int e) { return "\nEdge" + std::to_string(e) + kCannot; }
std::string M2(int a, int b, int c) {
  return "\nNodes" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + kCannot;
}
// M4 lets a case change the opening word or the tail; the same-face kind passes a tail that starts
// with a space.
std::string M4(int a, int b, int c, const std::string& open = "\nEdges", const std::string& close = kCannot) {
  return open + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + close;
}

TEST(ConstraintReactions, UncrossableEdge) {
  // When its own edge is split, the constraint stays, answers true, and two copies appear on the
  // halves with the next free ids, 8 and 9. A node split prints the old node and then the new
  // ones, M2(11, 13, 14), while a merge prints the result first, M2(14, 11, 13).
  run_cases([](world& w) { return w.g.new_constraint_uncrossable_edge(w.e, 7); },
            {
                {"del own edge", del_edge_e, true, "", {"#7 uncrossable e20"}},
                {"del other edge", del_edge_f, false, "", {"#7 uncrossable e20"}},
                {"del node", del_node_a, false, M1(10), {"#7 uncrossable e20"}},
                {"split own edge",
                 split_e,
                 true,
                 "",
                 {"#7 uncrossable e20", "#8 uncrossable e21", "#9 uncrossable e22"}},
                {"split other edge", split_f, false, "", {"#7 uncrossable e20"}},
                {"split node", split_m, false, M2(11, 13, 14), {"#7 uncrossable e20"}},
                {"merge other edges", merge_e1_e2, false, "", {"#7 uncrossable e20"}},
                {"merge nodes", merge_m_x, false, M2(14, 11, 13), {"#7 uncrossable e20"}},
            });
  // Merging its own edge (as the first of the pair) re-creates it on the
  // merged edge and deletes the second edge's constraints of the same kind.
  world w;
  constraint c = w.g.new_constraint_uncrossable_edge(w.e1, 7);
  w.g.new_constraint_uncrossable_edge(w.e2, 8);
  w.g.new_constraint_number_of_bends_on_edge(w.e2, 1, 9);
  // Trace: #8, the uncrossable on e2, is deleted; #9 survives because it is another kind; #10 is
  // the re-created constraint on e (id 20).
  EXPECT_TRUE(c->update_after_merge_edges(w.e1, w.e2, w.e));
  EXPECT_EQ(describe_all(w.g),
            (std::vector<std::string>{"#7 uncrossable e21", "#9 bends e22 =1", "#10 uncrossable e20"}));
  expect_attachments_consistent(w.g);
}

TEST(ConstraintReactions, NumberOfBendsOnEdge) {
  run_cases(
      [](world& w) { return w.g.new_constraint_number_of_bends_on_edge(w.e, 0, 7); },
      {
          {"del own edge", del_edge_e, true, "", {"#7 bends e20 =0"}},
          {"del other edge", del_edge_f, false, "", {"#7 bends e20 =0"}},
          {"del node", del_node_b, false, M1(12), {"#7 bends e20 =0"}},
          {"split own edge", split_e, true, "", {"#7 bends e20 =0", "#8 bends e21 =0", "#9 bends e22 =0"}},
          {"split node", split_m, false, M2(11, 13, 14), {"#7 bends e20 =0"}},
          {"merge nodes", merge_x_m, false, M2(14, 13, 11), {"#7 bends e20 =0"}},
      });
  world w;
  constraint c = w.g.new_constraint_number_of_bends_on_edge(w.e1, 1, 7);
  w.g.new_constraint_number_of_bends_on_edge(w.e2, 0, 8);
  EXPECT_TRUE(c->update_after_merge_edges(w.e1, w.e2, w.e));
  // The first edge's value 1 wins: #8, with 0 on e2, goes, and #9 carries 1 on e.
  EXPECT_EQ(describe_all(w.g), (std::vector<std::string>{"#7 bends e21 =1", "#9 bends e20 =1"}));
  // Told as the second edge of a merge, it stays.
  EXPECT_FALSE(c->update_after_merge_edges(w.e2, w.e1, w.e));
}

TEST(ConstraintReactions, BendDirectionOnEdge) {
  auto from_b = [](world& w) { return w.g.new_constraint_bend_direction_on_edge(w.e, w.b, 7); };
  // The start node b is an end of e; deleting the other end, a, answers false and changes nothing.
  run_cases(from_b,
            {
                {"del own edge", del_edge_e, true, "", {"#7 bend_dir e20 from n12"}},
                {"del other edge", del_edge_f, false, "", {"#7 bend_dir e20 from n12"}},
                {"del start node", del_node_b, true, "", {"#7 bend_dir e20 from n12"}},
                {"del other end", del_node_a, false, "", {"#7 bend_dir e20 from n12"}},
                // Both halves are read as the whole edge was: from b.
                {"split own edge",
                 split_e,
                 true,
                 "",
                 {"#7 bend_dir e20 from n12", "#8 bend_dir e22 from n12", "#9 bend_dir e21 from n11"}},
                {"split node", split_m, false, "", {"#7 bend_dir e20 from n12"}},
                {"merge nodes", merge_m_x, false, "", {"#7 bend_dir e20 from n12"}},
            });
  // Read from a, the half e21 at a keeps a as its start, and the half e22 starts at m, where the
  // split happened.
  run_cases([](world& w) { return w.g.new_constraint_bend_direction_on_edge(w.e, w.a, 7); },
            {
                {"split own edge from a",
                 split_e,
                 true,
                 "",
                 {"#7 bend_dir e20 from n10", "#8 bend_dir e21 from n10", "#9 bend_dir e22 from n11"}},
            });
  // Merging (a, m) and (m, b) into (a, b): read from m it continues from b,
  // read from a it stays at a; the second edge's bend direction goes.
  run_cases([](world& w) { return w.g.new_constraint_bend_direction_on_edge(w.e1, w.m, 7); },
            {{"merge read from the shared node",
              merge_e1_e2,
              true,
              "",
              {"#7 bend_dir e21 from n11", "#8 bend_dir e20 from n12"}}});
  world w;
  constraint c = w.g.new_constraint_bend_direction_on_edge(w.e1, w.a, 7);
  w.g.new_constraint_bend_direction_on_edge(w.e2, w.b, 8);
  // Read from a on e1, the merged edge keeps a: #9 lies on e from n10, and #8 on e2 is deleted.
  EXPECT_TRUE(c->update_after_merge_edges(w.e1, w.e2, w.e));
  EXPECT_EQ(describe_all(w.g),
            (std::vector<std::string>{"#7 bend_dir e21 from n10", "#9 bend_dir e20 from n10"}));
  expect_attachments_consistent(w.g);
}

TEST(ConstraintReactions, SameFaceNodes) {
  // Deleting or splitting an edge only prints a line. Deleting, splitting or merging its own node
  // answers true, with copies on x and y after a split and on y after a merge.
  run_cases([](world& w) { return w.g.new_constraint_same_face_node(w.m, 5, 7); },
            {
                {"del edge", del_edge_e, false, M3(20), {"#7 face n11 label 5"}},
                {"del own node", del_node_m, true, "", {"#7 face n11 label 5"}},
                {"del other node", del_node_a, false, "", {"#7 face n11 label 5"}},
                {"split edge",
                 split_e,
                 false,
                 M4(20, 21, 22, "\nEdges", " cannot be involved in this constraint"),
                 {"#7 face n11 label 5"}},
                {"split own node",
                 split_m,
                 true,
                 "",
                 {"#7 face n11 label 5", "#8 face n13 label 5", "#9 face n14 label 5"}},
                {"split other node", split_x, false, "", {"#7 face n11 label 5"}},
                // The shared node of the merged edges is its node: it goes.
                {"merge edges at its node", merge_e1_e2, true, "", {"#7 face n11 label 5"}},
                {"merge own node", merge_m_x, true, "", {"#7 face n11 label 5", "#8 face n14 label 5"}},
                {"merge as second node", merge_x_m, false, "", {"#7 face n11 label 5"}},
            });
  // a is an end of the merged edges but not the shared node m, so the answer is false.
  run_cases([](world& w) { return w.g.new_constraint_same_face_node(w.a, 5, 7); },
            {{"merge edges elsewhere", merge_e1_e2, false, "", {"#7 face n10 label 5"}}});
  // The second node's same-face constraints go whatever their labels.
  world w;
  constraint c = w.g.new_constraint_same_face_node(w.m, 5, 7);
  w.g.new_constraint_same_face_node(w.x, 6, 8);
  w.g.new_constraint_node_width(w.x, 3.0, 9);
  // Trace: #8, x's same-face with label 6, goes; #9, a width on x, stays; #10 is the new same-face
  // on y with m's label 5.
  EXPECT_TRUE(c->update_after_merge_nodes(w.m, w.x, w.y));
  EXPECT_EQ(describe_all(w.g),
            (std::vector<std::string>{"#7 face n11 label 5", "#9 width n13 =3", "#10 face n14 label 5"}));
}

TEST(ConstraintReactions, SameFaceOrderedNodes) {
  auto amb = [](world& w) {
    // a, m, b also forms the path through e1 and e2, so merge_e1_e2 finds its shared node m in the
    // list.
    return w.g.new_constraint_same_face_ordered_nodes(list<node>{w.a, w.m, w.b}, 7);
  };
  // Splitting a listed node, or merging one given first, rewrites #7 in place and answers false,
  // so no new id appears. A split puts v2 and then v1 where the node stood. A first entry's place
  // is the end, so splitting a gives n11 n12 n14 n13 and merging a with b gives n11 n14.
  run_cases(amb, {
                     {"del edge", del_edge_e, false, M3(20), {"#7 ordered n10 n11 n12"}},
                     {"del node of the list", del_node_b, true, "", {"#7 ordered n10 n11 n12"}},
                     {"del other node", del_node_x, false, "", {"#7 ordered n10 n11 n12"}},
                     {"split edge", split_e, false, "", {"#7 ordered n10 n11 n12"}},
                     // v2 then v1 take m's place.
                     {"split node of the list", split_m, false, "", {"#7 ordered n10 n14 n13 n12"}},
                     {"split other node", split_x, false, "", {"#7 ordered n10 n11 n12"}},
                     {"merge edges at a listed node", merge_e1_e2, true, "", {"#7 ordered n10 n11 n12"}},
                     // m merged with x (not listed) into y: y in m's place.
                     {"merge listed with unlisted", merge_m_x, false, "", {"#7 ordered n10 n14 n12"}},
                     {"merge unlisted with listed", merge_x_m, false, "", {"#7 ordered n10 n11 n12"}},
                 });
  // A first entry's place is the end of the list.
  run_cases(amb, {{"split first node",
                   [](world& w, constraint c) { return c->update_after_split_node(w.a, w.x, w.y); },
                   false,
                   "",
                   {"#7 ordered n11 n12 n14 n13"}},
                  {"merge first and last",
                   [](world& w, constraint c) { return c->update_after_merge_nodes(w.a, w.b, w.y); },
                   false,
                   "",
                   {"#7 ordered n11 n14"}},
                  {"merge first with unlisted",
                   [](world& w, constraint c) { return c->update_after_merge_nodes(w.a, w.x, w.y); },
                   false,
                   "",
                   {"#7 ordered n11 n12 n14"}},
                  {"merge last with first",
                   [](world& w, constraint c) { return c->update_after_merge_nodes(w.b, w.a, w.y); },
                   false,
                   "",
                   {"#7 ordered n11 n14"}}});
  // The only entry is both first and last, so y and then x replace it.
  run_cases([](world& w) { return w.g.new_constraint_same_face_ordered_nodes(list<node>{w.m}, 7); },
            {{"split the only node", split_m, false, "", {"#7 ordered n14 n13"}}});
}

TEST(ConstraintReactions, NodeWidthAndHeight) {
  // Splitting e and merging e1 with e2 print the same three ids, 20, 21 and 22; node events on m
  // answer true.
  run_cases([](world& w) { return w.g.new_constraint_node_width(w.m, 2.5, 7); },
            {
                {"del edge", del_edge_e, false, M3(20), {"#7 width n11 =2.5"}},
                {"del own node", del_node_m, true, "", {"#7 width n11 =2.5"}},
                {"del other node", del_node_a, false, "", {"#7 width n11 =2.5"}},
                {"split edge", split_e, false, M4(20, 21, 22), {"#7 width n11 =2.5"}},
                {"split own node",
                 split_m,
                 true,
                 "",
                 {"#7 width n11 =2.5", "#8 width n13 =2.5", "#9 width n14 =2.5"}},
                {"split other node", split_x, false, "", {"#7 width n11 =2.5"}},
                {"merge edges", merge_e1_e2, false, M4(20, 21, 22), {"#7 width n11 =2.5"}},
                {"merge own node", merge_m_x, true, "", {"#7 width n11 =2.5", "#8 width n14 =2.5"}},
                {"merge as second node", merge_x_m, false, "", {"#7 width n11 =2.5"}},
            });
  // Any edge deletion prints a line, here f's as M3(23), though f does not touch m.
  run_cases(
      [](world& w) { return w.g.new_constraint_node_height(w.m, 4, 7); },
      {
          {"del edge", del_edge_f, false, M3(23), {"#7 height n11 =4"}},
          {"del own node", del_node_m, true, "", {"#7 height n11 =4"}},
          {"split edge", split_e, false, M4(20, 21, 22), {"#7 height n11 =4"}},
          {"split own node", split_m, true, "", {"#7 height n11 =4", "#8 height n13 =4", "#9 height n14 =4"}},
          {"merge edges", merge_e1_e2, false, M4(20, 21, 22, "\nEodes"), {"#7 height n11 =4"}},
          {"merge own node", merge_m_x, true, "", {"#7 height n11 =4", "#8 height n14 =4"}},
      });
  // v1's value wins; v2's constraint of the same kind goes, the other kind stays.
  world w;
  constraint c = w.g.new_constraint_node_width(w.m, 2.5, 7);
  w.g.new_constraint_node_width(w.x, 9, 8);
  w.g.new_constraint_node_height(w.x, 1, 9);
  // Trace: #8, x's width 9, goes; #9, x's height, stays on x; #10 on y takes m's 2.5.
  EXPECT_TRUE(c->update_after_merge_nodes(w.m, w.x, w.y));
  EXPECT_EQ(describe_all(w.g),
            (std::vector<std::string>{"#7 width n11 =2.5", "#9 height n13 =1", "#10 width n14 =2.5"}));
}

TEST(ConstraintReactions, AngleSweepAndEdgeAttachment) {
  using make_fn = std::function<constraint(undi_graph&, node, edge, int)>;
  // Pairs each kind with the word describe prints and a maker taking node, edge and id; both
  // makers store the value 3.
  struct kind {
    const char* name;
    const char* word;
    make_fn make;
  };
  const kind kinds[] = {
      {"angle sweep", "angle",
       [](undi_graph& g, node v, edge e, int k) { return g.new_constraint_angle_sweep(v, e, 3, k); }},
      {"edge attachment", "attach",
       [](undi_graph& g, node v, edge e, int k) {
         return g.new_constraint_edge_attachment_wrt_previous_corner(v, e, 3, k);
       }},
  };
  for (const kind& k : kinds) {
    SCOPED_TRACE(k.name);
    auto on = [&](const std::string& n, const std::string& e) {
      // Builds the expected description with a placeholder for the id, since the same shape
      // appears under several ids.
      return std::string("#") + "%ID% " + k.word + " n" + n + " e" + e + " =3";
    };
    // Swaps the placeholder for an id: with_id(on("12", "20"), 7) gives "#7 angle n12 e20 =3" for
    // the angle kind.
    auto with_id = [](std::string s, int id) { return s.replace(s.find("%ID%"), 4, std::to_string(id)); };
    make_fn make = k.make;
    // Made at b on e, the constraint reacts to both its node and its edge; a split copies it only
    // onto the half that touches b, e22, as #8.
    run_cases(
        [&](world& w) { return make(w.g, w.b, w.e, 7); },
        {
            {"del own edge", del_edge_e, true, "", {with_id(on("12", "20"), 7)}},
            {"del other edge", del_edge_f, false, "", {with_id(on("12", "20"), 7)}},
            {"del own node", del_node_b, true, "", {with_id(on("12", "20"), 7)}},
            {"del other node", del_node_a, false, "", {with_id(on("12", "20"), 7)}},
            // The half at b carries it on.
            {"split own edge", split_e, true, "", {with_id(on("12", "20"), 7), with_id(on("12", "22"), 8)}},
            {"split node", split_m, false, "", {with_id(on("12", "20"), 7)}},
            {"merge nodes", merge_m_x, false, "", {with_id(on("12", "20"), 7)}},
        });
    // Made at a instead, the split copy goes to the half that touches a, e21.
    run_cases([&](world& w) { return make(w.g, w.a, w.e, 7); },
              {{"split own edge at a",
                split_e,
                true,
                "",
                {with_id(on("10", "20"), 7), with_id(on("10", "21"), 8)}}});
    // Merging: kept on the merged edge when its node is an end of it, gone
    // when its node was the shared one; the other edge's constraints stay.
    run_cases(
        [&](world& w) {
          // Id 6 sits at the outer end b of e2 and is left alone; id 7, at the outer end a of e1,
          // is copied onto e as #8.
          make(w.g, w.b, w.e2, 6);
          return make(w.g, w.a, w.e1, 7);
        },
        {{"merge at an outer end",
          merge_e1_e2,
          true,
          "",
          {with_id(on("12", "22"), 6), with_id(on("10", "21"), 7), with_id(on("10", "20"), 8)}}});
    // At m, the shared node, the merge answers true but makes nothing; told as the second edge, it
    // answers false.
    run_cases([&](world& w) { return make(w.g, w.m, w.e1, 7); },
              {{"merge at the shared node", merge_e1_e2, true, "", {with_id(on("11", "21"), 7)}},
               {"merge as the second edge", merge_e2_e1, false, "", {with_id(on("11", "21"), 7)}}});
  }
}

TEST(ConstraintReactions, MinTieingIgnoresEverything) {
  // The constraint holds no element, so each notification answers false and prints nothing.
  run_cases([](world& w) { return w.g.new_constraint_min_tieing(3, 7); },
            {
                {"del edge", del_edge_e, false, "", {"#7 tieing =3"}},
                {"del node", del_node_a, false, "", {"#7 tieing =3"}},
                {"split edge", split_e, false, "", {"#7 tieing =3"}},
                {"split node", split_m, false, "", {"#7 tieing =3"}},
                {"merge edges", merge_e1_e2, false, "", {"#7 tieing =3"}},
                {"merge nodes", merge_m_x, false, "", {"#7 tieing =3"}},
                {"translation",
                 [](world& w, constraint c) {
                   c->update_after_edge_translation(w.e, w.a, w.b, w.f, w.x, w.y);
                   // update_after_edge_translation returns nothing, so the case supplies the
                   // answer false itself.
                   return false;
                 },
                 false,
                 "",
                 {"#7 tieing =3"}},
            });
}

// ------------------------------------------------------------ edge translation

TEST(ConstraintTranslation, MovesEdgeAndEndNode) {
  world w;
  // Six constraints on e or its ends; only the same-face one, on a alone, stays out of the
  // translation.
  w.g.new_constraint_uncrossable_edge(w.e, 1);
  w.g.new_constraint_number_of_bends_on_edge(w.e, 1, 2);
  w.g.new_constraint_bend_direction_on_edge(w.e, w.b, 3);
  w.g.new_constraint_angle_sweep(w.a, w.e, 2, 4);
  w.g.new_constraint_edge_attachment_wrt_previous_corner(w.b, w.e, 5, 5);
  w.g.new_constraint_same_face_node(w.a, 1, 6);
  // e = (a, b) is being replaced by f = (x, y), x standing for a.
  w.g.update_constraints_after_edge_translation(w.e, w.a, w.b, w.f, w.x, w.y);
  // a maps to x and b maps to y: the bend direction from b reads from n14, the angle at a moves to
  // n13 and the attachment at b moves to n14; the same-face on a is untouched.
  EXPECT_EQ(describe_all(w.g),
            (std::vector<std::string>{"#1 uncrossable e23", "#2 bends e23 =1", "#3 bend_dir e23 from n14",
                                      "#4 angle n13 e23 =2", "#5 attach n14 e23 =5", "#6 face n10 label 1"}));
  EXPECT_TRUE(w.g.constraints_on_edge(w.e).empty());
  // a keeps only #6, so the angle sweep has left a's list.
  EXPECT_EQ(w.g.constraints_on_node(w.a).size(), 1);  // only the same-face constraint
  expect_attachments_consistent(w.g);
}

TEST(ConstraintTranslationDeathTest, RefusesInconsistentArguments) {
  struct fatal_case {
    const char* what;
    std::function<void(world&)> run;
    std::string message;
  };
  // Shared tail of the translation messages, which follows the kind's name.
  const std::string tr = "::update_after_edge_translation () : ";
  const std::vector<fatal_case> cases = {
      {"uncrossable, not its edge",
       [](world& w) {
         // Told about f while the constraint holds e.
         w.g.new_constraint_uncrossable_edge(w.e)->update_after_edge_translation(w.f, w.x, w.y, w.e, w.a,
                                                                                 w.b);
       },
       "struct_constraint_uncrossable_edge" + tr + "edge is not involved in constraint"},
      // Kind 0 reports bad ends under the other edge kind's name.
      {"uncrossable, bad ends",
       [](world& w) {
         // a and m are not both ends of e.
         w.g.new_constraint_uncrossable_edge(w.e)->update_after_edge_translation(w.e, w.a, w.m, w.f, w.x,
                                                                                 w.y);
       },
       "struct_constraint_number_of_bends_on_edge" + tr + "invalid nodes or edges"},
      {"bends, bad new ends",
       [](world& w) {
         // The new ends x and a are not the ends of f.
         w.g.new_constraint_number_of_bends_on_edge(w.e, 0)->update_after_edge_translation(w.e, w.a, w.b, w.f,
                                                                                           w.x, w.a);
       },
       "struct_constraint_number_of_bends_on_edge" + tr + "invalid nodes or edges"},
      {"bend direction, not its edge",
       [](world& w) {
         w.g.new_constraint_bend_direction_on_edge(w.e, w.a)->update_after_edge_translation(w.f, w.x, w.y,
                                                                                            w.e, w.a, w.b);
       },
       "struct_constraint_bend_direction_on_edge" + tr + "edge is not involved in constraint"},
      // The start node is neither of the ends named.
      {"bend direction, start not among the ends",
       [](world& w) {
         w.g.new_constraint_bend_direction_on_edge(w.e, w.a)->update_after_edge_translation(w.e, w.b, w.b,
                                                                                            w.f, w.x, w.y);
       },
       "struct_constraint_bend_direction_on_edge" + tr + "constraint does not consistent"},
      {"angle sweep, node not among the ends",
       [](world& w) {
         w.g.new_constraint_angle_sweep(w.a, w.e, 1)
             ->update_after_edge_translation(w.e, w.b, w.b, w.f, w.x, w.y);
       },
       "struct_constraint_angle_sweep" + tr + "the constraint is not consistent"},
      {"edge attachment, bad ends",
       [](world& w) {
         w.g.new_constraint_edge_attachment_wrt_previous_corner(w.a, w.e, 1)
             ->update_after_edge_translation(w.e, w.a, w.b, w.f, w.a, w.y);
       },
       "struct_constraint_edge_attachment_wrt_previous_corner" + tr + "invalid nodes or edges"},
      {"bend direction split, halves that do not meet",
       [](world& w) {
         // e2 and f share no node, so they cannot be halves of e.
         w.g.new_constraint_bend_direction_on_edge(w.e, w.a)->update_after_split_edge(w.e, w.e2, w.f);
       },
       "struct_constraint_bend_direction_on_edge::update_after_split_edge () : invalid edge e1 or e2"},
      {"bend direction merge, edges that do not meet",
       [](world& w) {
         // f and e1 share no node, so they cannot be merged.
         w.g.new_constraint_bend_direction_on_edge(w.f, w.x)->update_after_merge_edges(w.f, w.e1, w.e);
       },
       "struct_constraint_bend_direction_on_edge::update_after_merge_edges () : invalid edge e1 or e2"},
      {"angle sweep split, halves that do not meet",
       [](world& w) { w.g.new_constraint_angle_sweep(w.b, w.e, 1)->update_after_split_edge(w.e, w.e1, w.f); },
       "struct_constraint_angle_sweep::update_after_split_edge () : invalid edge e1 or e2"},
      {"edge attachment split, halves that do not meet",
       [](world& w) {
         w.g.new_constraint_edge_attachment_wrt_previous_corner(w.b, w.e, 1)
             ->update_after_split_edge(w.e, w.e1, w.f);
       },
       "struct_constraint_edge_attachment_wrt_previous_corner::update_after_split_edge () : invalid edge e1 "
       "or e2"},
  };
  for (const fatal_case& fc : cases) {
    SCOPED_TRACE(fc.what);
    // Each world is built inside the death statement, so every case starts from a fresh graph.
    EXPECT_DEATH(
        {
          world w;
          fc.run(w);
        },
        fatal(fc.message));
  }
}

// ------------------------------------------------------------ setters

// Every setter that names an element moves the constraint from the old
// element's list to the new one's; naming the held element again adds no
// second entry, and deleting the moved constraint leaves every list empty.
TEST(ConstraintSetters, MoveTheAttachment) {
  struct setter_case {
    const char* what;
    // make creates one constraint with id 7; move points it at other elements through its setters.
    std::function<constraint(world&)> make;
    std::function<void(world&, constraint)> move;
    std::string after;
  };
  const std::vector<setter_case> cases = {
      {"uncrossable edge", [](world& w) { return w.g.new_constraint_uncrossable_edge(w.e, 7); },
       [](world& w, constraint c) { static_cast<struct_constraint_uncrossable_edge*>(c)->set_edge(w.f); },
       "#7 uncrossable e23"},
      {"number of bends", [](world& w) { return w.g.new_constraint_number_of_bends_on_edge(w.e, 1, 7); },
       [](world& w, constraint c) {
         static_cast<struct_constraint_number_of_bends_on_edge*>(c)->set_edge(w.e2);
       },
       "#7 bends e22 =1"},
      {"bend direction", [](world& w) { return w.g.new_constraint_bend_direction_on_edge(w.e, w.b, 7); },
       [](world& w, constraint c) {
         auto* k = static_cast<struct_constraint_bend_direction_on_edge*>(c);
         k->set_edge(w.e1);
         k->set_start_node(w.m);
       },
       "#7 bend_dir e21 from n11"},
      {"same face", [](world& w) { return w.g.new_constraint_same_face_node(w.a, 2, 7); },
       [](world& w, constraint c) { static_cast<struct_constraint_same_face_nodes*>(c)->set_node(w.x); },
       "#7 face n13 label 2"},
      {"node width", [](world& w) { return w.g.new_constraint_node_width(w.a, 2, 7); },
       [](world& w, constraint c) { static_cast<struct_constraint_node_width*>(c)->set_node(w.y); },
       "#7 width n14 =2"},
      {"node height", [](world& w) { return w.g.new_constraint_node_height(w.a, 3, 7); },
       [](world& w, constraint c) { static_cast<struct_constraint_node_height*>(c)->set_node(w.m); },
       "#7 height n11 =3"},
      {"angle sweep", [](world& w) { return w.g.new_constraint_angle_sweep(w.a, w.e, 1, 7); },
       [](world& w, constraint c) {
         auto* k = static_cast<struct_constraint_angle_sweep*>(c);
         k->set_edge(w.e2);
         k->set_node(w.m);
       },
       "#7 angle n11 e22 =1"},
      {"edge attachment",
       [](world& w) { return w.g.new_constraint_edge_attachment_wrt_previous_corner(w.b, w.e, 4, 7); },
       [](world& w, constraint c) {
         auto* k = static_cast<struct_constraint_edge_attachment_wrt_previous_corner*>(c);
         k->set_node(w.x);
         k->set_edge(w.f);
       },
       "#7 attach n13 e23 =4"},
  };
  for (const setter_case& sc : cases) {
    SCOPED_TRACE(sc.what);
    world w;
    constraint c = sc.make(w);
    sc.move(w, c);
    // Only the setter's change shows: the id and the value stay.
    EXPECT_EQ(describe_all(w.g), std::vector<std::string>{sc.after});
    expect_attachments_consistent(w.g);
    // Repeating the move names elements the constraint already holds, which must add no second
    // entry.
    sc.move(w, c);
    expect_attachments_consistent(w.g);
    // After deletion, no node or edge may still list the constraint.
    w.g.del_constraint(c);
    for (node v : w.g.nodes()) EXPECT_TRUE(w.g.constraint_list_of_node(v).empty()) << w.g.id(v);
    for (edge e : w.g.edges()) EXPECT_TRUE(w.g.constraint_list_of_edge(e).empty()) << w.g.id(e);
  }
}

// ------------------------------------------------------------ creation

TEST(ConstraintCreation, AttachesAndNumbers) {
  world w;
  undi_graph& g = w.g;
  // Without an id, each creation takes the next free one: 0, 1, 2 and 3 for c0, c2, c4 and c7;
  // after the explicit 12, c3 gets 13.
  constraint c0 = g.new_constraint_uncrossable_edge(w.e);
  constraint c2 = g.new_constraint_bend_direction_on_edge(w.e, w.b);
  constraint c4 = g.new_constraint_same_face_ordered_nodes(list<node>{w.a, w.b, w.a});
  constraint c7 = g.new_constraint_angle_sweep(w.a, w.e, 9);  // any code is taken
  constraint c9 = g.new_constraint_min_tieing(4, 12);
  constraint c3 = g.new_constraint_same_face_node(w.m, 1);
  EXPECT_EQ(c0->get_id(), 0);
  EXPECT_EQ(c2->get_id(), 1);
  EXPECT_EQ(c4->get_id(), 2);
  EXPECT_EQ(c7->get_id(), 3);
  EXPECT_EQ(c9->get_id(), 12);
  EXPECT_EQ(c3->get_id(), 13);
  EXPECT_EQ(c7->get_type(), ANGLE_SWEEP);
  EXPECT_EQ(static_cast<struct_constraint_angle_sweep*>(c7)->get_angle(), 9);
  // Lists in order of attachment; a node named twice holds the constraint twice.
  EXPECT_EQ(g.constraints_on_edge(w.e), (list<constraint>{c0, c2, c7}));
  EXPECT_EQ(g.constraints_on_node(w.a), (list<constraint>{c4, c4, c7}));
  EXPECT_EQ(g.constraints_on_node(w.b), (list<constraint>{c2, c4}));
  expect_attachments_consistent(g);

  // get_nodes hands out a copy.
  list<node> L = static_cast<struct_constraint_same_face_ordered_nodes*>(c4)->get_nodes();
  // Clearing L must leave the constraint's three stored entries a, b, a in place.
  L.clear();
  EXPECT_EQ(static_cast<struct_constraint_same_face_ordered_nodes*>(c4)->get_nodes().size(), 3);

  // Deleting detaches from every element.
  g.del_constraint(c4);
  g.del_constraint(c2);
  // Only c7 is left on a: both of c4's entries went with it.
  EXPECT_EQ(g.constraints_on_node(w.a), (list<constraint>{c7}));
  EXPECT_TRUE(g.constraints_on_node(w.b).empty());
  expect_attachments_consistent(g);

  // Makes one same-face constraint per node, in list order, each with label 8 and with ids 14 to
  // 16, following the highest id, 13.
  list<constraint> faces = g.new_constraint_same_face_nodes(list<node>{w.x, w.y, w.a}, 8);
  ASSERT_EQ(faces.size(), 3);
  std::vector<std::string> d;
  for (constraint c : faces) d.push_back(describe(g, c));
  EXPECT_EQ(
      d, (std::vector<std::string>{"#14 face n13 label 8", "#15 face n14 label 8", "#16 face n10 label 8"}));
}

TEST(ConstraintCreation, WidthAndHeightAreOnePerNode) {
  world w;
  undi_graph& g = w.g;
  constraint first = g.new_constraint_node_width(w.a, 10.0);
  // A second width on the same node returns the existing constraint with the new value 12; it was
  // made with id 0 and now holds 1, leaving 0 free.
  constraint again = g.new_constraint_node_width(w.a, 12.0);
  EXPECT_EQ(first, again);
  EXPECT_EQ(first->get_id(), 1);  // renumbered to the next free id
  EXPECT_EQ(g.find_constraint(0), NULL_CONSTRAINT);
  EXPECT_EQ(static_cast<struct_constraint_node_width*>(first)->get_value(), 12.0);
  constraint h = g.new_constraint_node_height(w.a, 3.0);
  // Height is another kind, so it is a separate constraint with id 2, and the count is 2.
  EXPECT_NE(h, first);
  EXPECT_EQ(g.number_of_constraints(), 2);
  // With its own id it keeps it.
  EXPECT_EQ(g.new_constraint_node_height(w.a, 4.0, h->get_id()), h);
  EXPECT_EQ(h->get_id(), 2);
  EXPECT_EQ(static_cast<struct_constraint_node_height*>(h)->get_value(), 4.0);
  expect_attachments_consistent(g);
}

TEST(ConstraintCreationDeathTest, RefusesBadArguments) {
  // The bend value 2 is refused with a message naming it MINIMAL.
  EXPECT_DEATH(
      {
        world w;
        w.g.new_constraint_number_of_bends_on_edge(w.e, 2);
      },
      fatal("undi_graph::new_constraint_number_of_bends_on_edge(e,b,id) : MINIMAL is not a valid value"));
  // m is not an end of e.
  EXPECT_DEATH(
      {
        world w;
        w.g.new_constraint_bend_direction_on_edge(w.e, w.m);
      },
      fatal("undi_graph::new_constraint_bend_direction_on_edge(e,v,id) : invalid pair edge, node"));
  EXPECT_DEATH(
      {
        world w;
        w.g.new_constraint_angle_sweep(w.m, w.e, 1);
      },
      fatal("undi_graph::new_constraint_angle_sweep(v,e,alpha,id) : invalid pair node,edge"));
  EXPECT_DEATH(
      {
        world w;
        w.g.new_constraint_edge_attachment_wrt_previous_corner(w.m, w.e, 1);
      },
      fatal("undi_graph::new_constraint_edge_attachment_wrt_previous_corner(v,e,value,id) : invalid pair "
            "node,edge"));
  // An explicit id already in use is refused, and so is a negative one.
  EXPECT_DEATH(
      {
        world w;
        w.g.new_constraint_min_tieing(1, 3);
        w.g.new_constraint_uncrossable_edge(w.e, 3);
      },
      fatal("undi_graph::assign_id(constraint) : duplicate id."));
  EXPECT_DEATH(
      {
        world w;
        w.g.new_constraint_same_face_node(w.a, 1, -2);
      },
      fatal("undi_graph::assign_id(constraint) : illegal id."));
}

TEST(ConstraintCreation, BendValuesOtherThanMinimalAreKept) {
  world w;
  // Each of these values is stored exactly as given.
  for (int b : {0, 1, 5}) {
    constraint c = w.g.new_constraint_number_of_bends_on_edge(w.e, b);
    EXPECT_EQ(static_cast<struct_constraint_number_of_bends_on_edge*>(c)->get_value(), b);
  }
}

// ------------------------------------------------------------ dispatch through the graph

// Merging through the graph: the first element's constraint wins for kinds
// that delete the second element's constraints of their type.
TEST(ConstraintDispatch, MergeKeepsTheFirstElementsConstraint) {
  world w;
  undi_graph& g = w.g;
  g.new_constraint_uncrossable_edge(w.e1, 1);
  g.new_constraint_uncrossable_edge(w.e2, 2);
  g.new_constraint_number_of_bends_on_edge(w.e2, 0, 3);  // alone on e2: re-created from e2
  g.new_constraint_angle_sweep(w.m, w.e1, 2, 4);         // at the shared node: gone
  g.new_constraint_angle_sweep(w.b, w.e2, 1, 5);         // at b: kept on the merged edge
  g.new_constraint_same_face_node(w.m, 9, 6);
  // e is deleted, so the merged edge e30 is the one joining a and b.
  g.del_edge(w.e);
  edge merged = g.new_edge(w.a, w.b, 30);
  // The dispatcher removes every constraint on e1 and e2 and appends the results: #7 for e1's
  // uncrossable (#2 on e2 goes), #8 for e2's bends and #9 for the angle at b; #4 at m leaves
  // nothing.
  g.update_constraints_after_merge_edges(w.e1, w.e2, merged);
  EXPECT_EQ(describe_all(g), (std::vector<std::string>{"#6 face n11 label 9", "#7 uncrossable e30",
                                                       "#8 bends e30 =0", "#9 angle n12 e30 =1"}));
  expect_attachments_consistent(g);
}

TEST(ConstraintDispatch, NodeMergeAndSplit) {
  world w;
  undi_graph& g = w.g;
  g.new_constraint_node_width(w.a, 1, 1);
  g.new_constraint_node_width(w.b, 2, 2);
  g.new_constraint_node_height(w.b, 3, 3);
  g.new_constraint_same_face_ordered_nodes(list<node>{w.a, w.m, w.b}, 4);
  g.new_constraint_same_face_node(w.b, 1, 5);
  g.new_constraint_same_face_node(w.a, 2, 6);
  node c = g.new_node(40);
  // Ids 7 to 9 follow the highest, 6. In the ordered list both a and b are merged, so both leave
  // and c takes the end, which is a first entry's place.
  g.update_constraints_after_merge_nodes(w.a, w.b, c);
  // a's width wins, b's width goes; b's height moves; the ordered list gets
  // c in a's place; a's label wins over b's.
  EXPECT_EQ(describe_all(g), (std::vector<std::string>{"#4 ordered n11 n40", "#7 width n40 =1",
                                                       "#8 face n40 label 2", "#9 height n40 =3"}));
  EXPECT_TRUE(g.constraints_on_node(w.a).empty());
  EXPECT_TRUE(g.constraints_on_node(w.b).empty());
  expect_attachments_consistent(g);

  node c1 = g.new_node(41), c2 = g.new_node(42);
  // Each constraint on c is re-created on c1 and on c2 with ids 10 to 15; the ordered list puts c2
  // and then c1 where c stood.
  g.update_constraints_after_split_node(c, c1, c2);
  EXPECT_EQ(describe_all(g),
            (std::vector<std::string>{"#4 ordered n11 n42 n41", "#10 width n41 =1", "#11 width n42 =1",
                                      "#12 face n41 label 2", "#13 face n42 label 2", "#14 height n41 =3",
                                      "#15 height n42 =3"}));
  EXPECT_TRUE(g.constraints_on_node(c).empty());
  expect_attachments_consistent(g);
}

TEST(ConstraintDispatch, DeletionsRemoveWhatNamesTheElement) {
  world w;
  undi_graph& g = w.g;
  g.new_constraint_bend_direction_on_edge(w.e, w.a, 1);
  g.new_constraint_angle_sweep(w.b, w.e, 1, 2);
  g.new_constraint_same_face_ordered_nodes(list<node>{w.m, w.a}, 3);
  g.new_constraint_uncrossable_edge(w.e1, 4);
  g.new_constraint_min_tieing(1, 5);
  g.new_constraint_number_of_bends_on_edge(w.f, 1, 6);
  // The start node's notification deletes the bend direction before the
  // node's edges go; the edges' deletions take the rest on them.
  testing::internal::CaptureStdout();
  // Deleting a also takes e and e1: #1 starts at a, #2 lies on e, #3 lists a and #4 lies on e1;
  // the element-free #5 and #6 on f remain, and nothing is printed.
  g.del_node(w.a);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(describe_all(g), (std::vector<std::string>{"#5 tieing =1", "#6 bends e23 =1"}));
  expect_attachments_consistent(g);
}

// ------------------------------------------------------------ replacement by a path

struct path_world {
  world w;
  undi_graph t;  // the graph where e = (a, b) stands as the path a - p - q - b
  node ta, tp, tq, tb;
  edge g1, g2, g3;
  path_world() {
    ta = t.new_node(10);
    tp = t.new_node(30);
    tq = t.new_node(31);
    tb = t.new_node(12);
    // g1 runs from p to a, so the path's first edge is not oriented away from a.
    g1 = t.new_edge(tp, ta, 40);  // first edge given with a as target
    g2 = t.new_edge(tp, tq, 41);
    g3 = t.new_edge(tq, tb, 42);
  }
};

TEST(ConstraintPaths, RecreatedOnThePathInTheTargetGraph) {
  path_world pw;
  undi_graph& g = pw.w.g;
  g.new_constraint_uncrossable_edge(pw.w.e, 1);
  g.new_constraint_number_of_bends_on_edge(pw.w.e, 0, 2);
  g.new_constraint_bend_direction_on_edge(pw.w.e, pw.w.b, 3);
  g.new_constraint_angle_sweep(pw.w.a, pw.w.e, 3, 4);
  g.new_constraint_edge_attachment_wrt_previous_corner(pw.w.b, pw.w.e, 6, 5);
  g.new_constraint_uncrossable_edge(pw.w.f, 6);  // not on e: not copied
  // With id 50 taken, the copies get ids from 51 onward.
  pw.t.new_constraint_min_tieing(0, 50);         // the path's ids continue after 50
  std::vector<std::string> before = describe_all(g);

  // Only the constraints on e are read from g, so f's uncrossable is not copied. Uncrossable and
  // bends go onto every path edge; the bend direction from b runs g3 from n12, g2 from n31 and g1
  // from n30; the angle at a goes to the edge touching a, e40, and the attachment at b to the edge
  // touching b, e42.
  pw.t.update_constraints_on_path_replacing_edge(pw.w.e, g, list<edge>{pw.g1, pw.g2, pw.g3});
  EXPECT_EQ(describe_all(g), before);  // the owner is unchanged
  // The bend direction read from b walks the path from b.
  EXPECT_EQ(describe_all(pw.t),
            (std::vector<std::string>{"#50 tieing =0", "#51 uncrossable e40", "#52 uncrossable e41",
                                      "#53 uncrossable e42", "#54 bends e40 =0", "#55 bends e41 =0",
                                      "#56 bends e42 =0", "#57 bend_dir e42 from n12",
                                      "#58 bend_dir e41 from n31", "#59 bend_dir e40 from n30",
                                      "#60 angle n10 e40 =3", "#61 attach n12 e42 =6"}));
  expect_attachments_consistent(pw.t);
}

TEST(ConstraintPaths, PathGivenFromTheOtherEnd) {
  path_world pw;
  undi_graph& g = pw.w.g;
  g.new_constraint_bend_direction_on_edge(pw.w.e, pw.w.b, 3);
  g.new_constraint_angle_sweep(pw.w.a, pw.w.e, 1, 4);
  // The path given from b's end gives the same result; ids start at 0 because t holds no
  // constraints yet.
  pw.t.update_constraints_on_path_replacing_edge(pw.w.e, g, list<edge>{pw.g3, pw.g2, pw.g1});
  EXPECT_EQ(describe_all(pw.t),
            (std::vector<std::string>{"#0 bend_dir e42 from n12", "#1 bend_dir e41 from n31",
                                      "#2 bend_dir e40 from n30", "#3 angle n10 e40 =1"}));
  // A single edge standing for e.
  undi_graph t2;
  node a2 = t2.new_node(12), b2 = t2.new_node(10);
  edge only = t2.new_edge(a2, b2, 5);
  // Nodes are matched by id, so a2, with id 12, plays b, and b2 plays a.
  t2.update_constraints_on_path_replacing_edge(pw.w.e, g, list<edge>{only});
  EXPECT_EQ(describe_all(t2), (std::vector<std::string>{"#0 bend_dir e5 from n12", "#1 angle n10 e5 =1"}));
}

// ------------------------------------------------------------ copies

TEST(ConstraintCopies, ByIdsIntoAnotherGraph) {
  world w;
  undi_graph& g = w.g;
  g.new_constraint_uncrossable_edge(w.e, 0);
  g.new_constraint_number_of_bends_on_edge(w.e, 1, 1);
  g.new_constraint_bend_direction_on_edge(w.e, w.b, 2);
  g.new_constraint_same_face_node(w.m, 4, 3);
  g.new_constraint_same_face_ordered_nodes(list<node>{w.x, w.m, w.a}, 4);
  g.new_constraint_node_width(w.m, 1.5, 5);
  g.new_constraint_node_height(w.m, 2.5, 6);
  g.new_constraint_angle_sweep(w.a, w.e, 2, 7);
  g.new_constraint_edge_attachment_wrt_previous_corner(w.b, w.e, 3, 8);
  g.new_constraint_min_tieing(4, 9);
  g.new_constraint_same_face_ordered_nodes(list<node>{}, 10);
  g.new_constraint_same_face_ordered_nodes(list<node>{w.y}, 11);

  // h holds a, m and b (same ids) and e, but not x, y or f; it already uses
  // constraint id 5, so the width copy takes the next free id (past 20).
  undi_graph h;
  node ha = h.new_node(10), hm = h.new_node(11), hb = h.new_node(12);
  h.new_edge(ha, hb, 20);
  h.new_constraint_min_tieing(0, 5);
  // Raising the highest id to 20 makes the next free id 21.
  h.rise_max_constraint_id(20);
  (void)hm;
  int made = 0, refused = 0;
  // copy_constraint returns NULL_CONSTRAINT when it refuses. The ordered list x, m, a loses x,
  // which h lacks, and is copied as n11 n10.
  for (constraint c : g.all_constraints()) (h.copy_constraint(c) == NULL_CONSTRAINT ? refused : made)++;
  EXPECT_EQ(made, 10);
  EXPECT_EQ(refused, 2);  // the empty list and the list of y alone
  EXPECT_EQ(describe_all(h),
            (std::vector<std::string>{"#5 tieing =0", "#0 uncrossable e20", "#1 bends e20 =1",
                                      "#2 bend_dir e20 from n12", "#3 face n11 label 4", "#4 ordered n11 n10",
                                      "#21 width n11 =1.5", "#6 height n11 =2.5", "#7 angle n10 e20 =2",
                                      "#8 attach n12 e20 =3", "#9 tieing =4"}));
  expect_attachments_consistent(h);
}

TEST(ConstraintCopies, RefusedWhenTheNodeIsNoEndOfTheEdge) {
  world w;
  constraint c2 = w.g.new_constraint_bend_direction_on_edge(w.e, w.b);
  constraint c7 = w.g.new_constraint_angle_sweep(w.b, w.e, 1);
  constraint c8 = w.g.new_constraint_edge_attachment_wrt_previous_corner(w.a, w.e, 1);
  // In h the edge with id 20 joins the nodes 10 and 11.
  undi_graph h;
  node ha = h.new_node(10), hm = h.new_node(11);
  h.new_node(12);
  h.new_edge(ha, hm, 20);
  // Node 12 is not an end of edge 20 in h, so the bend direction and the angle sweep at b are
  // refused.
  EXPECT_EQ(c2->copy_into(&h), NULL_CONSTRAINT);
  EXPECT_EQ(c7->copy_into(&h), NULL_CONSTRAINT);
  EXPECT_NE(c8->copy_into(&h), NULL_CONSTRAINT);  // a is an end there too
  EXPECT_EQ(h.number_of_constraints(), 1);
}

TEST(ConstraintCopies, GraphCopyKeepsEveryConstraint) {
  world w;
  w.g.new_constraint_bend_direction_on_edge(w.e2, w.m, 3);
  w.g.new_constraint_same_face_ordered_nodes(list<node>{w.b, w.a}, 1);
  w.g.new_constraint_node_width(w.y, 7, 8);
  // The copy constructor carries each constraint with its id and its elements' ids.
  undi_graph copy(w.g);
  EXPECT_EQ(describe_all(copy), describe_all(w.g));
  expect_attachments_consistent(copy);
}

// ------------------------------------------------------------ printed forms

TEST(ConstraintPrint, ExactTexts) {
  world w;
  undi_graph& g = w.g;
  struct print_case {
    constraint c;
    std::string text;
  };
  // Number of bends prints NONE for 0, ANY for 1 and nothing after the colon for 5; angle code 2
  // prints 180 and code 7 prints UNDEFINED.
  const std::vector<print_case> cases = {
      {g.new_constraint_uncrossable_edge(w.e, 3),
       "\n-UNCROSSABLE_EDGE constraint\n constraint number : 3\n on edge number    : 20"},
      {g.new_constraint_number_of_bends_on_edge(w.e, 0, 4),
       "\n-NUMBER_OF_BENDS_ON_EDGE constraint\n constraint number : 4\n on edge number    : 20\n constraint "
       "type   : "
       "NONE"},
      {g.new_constraint_number_of_bends_on_edge(w.e1, 1, 5),
       "\n-NUMBER_OF_BENDS_ON_EDGE constraint\n constraint number : 5\n on edge number    : 21\n constraint "
       "type   : "
       "ANY"},
      {g.new_constraint_number_of_bends_on_edge(w.e2, 5, 6),
       "\n-NUMBER_OF_BENDS_ON_EDGE constraint\n constraint number : 6\n on edge number    : 22\n constraint "
       "type   : "},
      {g.new_constraint_bend_direction_on_edge(w.e, w.b, 7),
       "\n-BEND_DIRECTION_ON_EDGE constraint\n constraint number : 7\n on edge number    : 20\n with start "
       "node   : "
       "12"},
      {g.new_constraint_same_face_node(w.m, -4, 8),
       "\n-SAME_FACE_NODES constraint\n constraint number : 8\n on node number    : 11\n with face label   : "
       "-4"},
      {g.new_constraint_same_face_ordered_nodes(list<node>{w.b, w.a}, 9),
       "\n-SAME_FACE_ORDERED_NODES constraint\n constraint number : 9\n on nodes number   : 12 10 "},
      {g.new_constraint_node_width(w.m, 2.5, 10),
       "\n-NODE_WIDTH constraint\n constraint number : 10\n on node number    : 11\n value             : "
       "2.5"},
      {g.new_constraint_node_height(w.m, 40, 11),
       "\n-NODE_HEIGHT constraint\n constraint number : 11\n on node number    : 11\n value             : "
       "40"},
      {g.new_constraint_angle_sweep(w.a, w.e, 2, 12),
       "\n-ANGLE SWEEP constraint\n constraint number \t      : 12\n angle sweep                 : 180\n to "
       "the right "
       "of edge number : 20\n starting from node          : 10"},
      {g.new_constraint_angle_sweep(w.a, w.e1, 7, 13),
       "\n-ANGLE SWEEP constraint\n constraint number \t      : 13\n angle sweep                 : "
       "UNDEFINED\n to the "
       "right of edge number : 21\n starting from node          : 10"},
      {g.new_constraint_edge_attachment_wrt_previous_corner(w.b, w.e2, 15, 14),
       "\n-EDGE ATTACHMENT WRT PREVIOUS CORNER constraint\n constraint number \t      : 14\n distance of "
       "edge "
       "attachment : 15\n reference edge              : 22\n reference node              : 12"},
      {g.new_constraint_min_tieing(6, 15),
       "\n-MIN TIEING constraint\n constraint number \t      : 15\n minimum tieing value        : 6"},
  };
  std::string all;
  for (const print_case& pc : cases) {
    std::ostringstream os;
    // g.print writes one constraint's text; the loop below calls the constraint's own print
    // instead.
    g.print(pc.c, os);
    EXPECT_EQ(os.str(), pc.text);
    all += pc.text;
  }
  // Codes 0 to 4 print 0 to 360 in steps of 90; cases[9] is the angle sweep with id 12.
  for (int code = 0; code <= 4; ++code) {
    std::ostringstream os;
    static_cast<struct_constraint_angle_sweep*>(cases[9].c)->set_angle(code);
    cases[9].c->print(os);
    const char* deg[] = {"0", "90", "180", "270", "360"};
    EXPECT_NE(os.str().find(std::string("angle sweep                 : ") + deg[code] + "\n"),
              std::string::npos);
  }
  // Restoring code 2 makes its text match the stored one again for print_constraints.
  static_cast<struct_constraint_angle_sweep*>(cases[9].c)->set_angle(2);
  std::ostringstream os;
  // print_constraints writes each constraint's text in turn with nothing between them, so the
  // output equals all.
  g.print_constraints(os);
  EXPECT_EQ(os.str(), all);
}

}  // namespace
