#include "_zx4_tree.h"
#include "builders.h"
#include "graph_state.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kgl_test::make_graph;

using kgl_test::ids;

std::vector<int> son_ids(const tree& t, node v) {
  std::vector<int> r;
  for (node w = t.first_son(v); w != NULL_NODE; w = t.son_succ(w, v)) r.push_back(t.id(w));
  return r;
}

// Checks what every rooted tree must satisfy: each non-root node's father
// edge joins it to a node one level up, the sons of every node are exactly
// the nodes whose father edge leads to it, and the son counts add up.
void expect_rooted_tree(const tree& t) {
  ASSERT_NE(t.root(), NULL_NODE);
  EXPECT_EQ(t.father_edge(t.root()), NULL_EDGE);
  EXPECT_EQ(t.level(t.root()), 0);
  int sons = 0;
  for (node v : t.nodes()) {
    const int k = t.number_of_sons(v);
    sons += k;
    int seen = 0;
    for (node w = t.first_son(v); w != NULL_NODE; w = t.son_succ(w, v)) {
      EXPECT_EQ(t.father(w), v);
      EXPECT_EQ(t.level(w), t.level(v) + 1);
      EXPECT_EQ(t.father_of_edge(t.father_edge(w)), v);
      ++seen;
    }
    EXPECT_EQ(seen, k);
    if (v != t.root()) {
      EXPECT_EQ(t.degree(v), k + 1);
    }
  }
  EXPECT_EQ(sons, t.number_of_nodes() - 1);
}

TEST(Tree, DefaultTreeIsASingleRoot) {
  tree t;
  ASSERT_EQ(t.number_of_nodes(), 1);
  EXPECT_EQ(t.root(), t.first_node());
  EXPECT_EQ(t.level(t.root()), 0);
  EXPECT_EQ(t.first_son_edge(t.root()), NULL_EDGE);
  EXPECT_EQ(t.last_son_edge(t.root()), NULL_EDGE);
  EXPECT_EQ(t.number_of_sons(t.root()), 0);
  EXPECT_EQ(t.father(t.root()), NULL_NODE);
  EXPECT_EQ(t.deepest_level(NULL_NODE, 0), 0);
}

TEST(Tree, RootSonsAreItsEdgesInRotationOrder) {
  // Star centred at 0 whose rotation is 2, 3, 1 (edge 1 first).
  undi_graph g;
  node c = g.new_node(0), a = g.new_node(1), b = g.new_node(2), d = g.new_node(3);
  edge e0 = g.new_edge(c, a, 10);
  edge e1 = g.new_edge(c, e0, b, 11, kit::before);
  g.new_edge(c, e0, d, 12, kit::before);
  (void)e1;
  // Stolen rather than copied: a copy starts each rotation at its first
  // copied edge, which would hide the difference between the two orders.
  tree t;
  t.steal_from(g, c);
  const node r = t.root();
  EXPECT_EQ(t.id(r), 0);
  EXPECT_EQ(son_ids(t, r), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(t.id(t.first_son(r)), 2);
  EXPECT_EQ(t.id(t.last_son(r)), 1);
  EXPECT_EQ(t.son_succ(t.last_son(r), r), NULL_NODE);
  EXPECT_EQ(t.son_pred(t.first_son(r), r), NULL_NODE);
  EXPECT_EQ(t.id(t.son_pred(t.last_son(r), r)), 3);
  // Leaves have only their father edge.
  for (node w = t.first_son(r); w != NULL_NODE; w = t.son_succ(w, r)) {
    EXPECT_EQ(t.first_son_edge(w), NULL_EDGE);
    EXPECT_EQ(t.last_son_edge(w), NULL_EDGE);
    EXPECT_EQ(t.number_of_sons(w), 0);
  }
  expect_rooted_tree(t);
}

TEST(Tree, SonsOfAnInnerNodeFollowItsFatherEdgeCyclically) {
  // Node 1 has rotation: e(1,2), e(1,0) [father], e(1,3), e(1,4).
  undi_graph g;
  std::vector<node> v;
  for (int i = 0; i < 5; ++i) v.push_back(g.new_node(i));
  edge a = g.new_edge(v[1], v[2], 0);
  edge f = g.new_edge(v[1], a, v[0], 1, kit::after);
  edge b = g.new_edge(v[1], f, v[3], 2, kit::after);
  g.new_edge(v[1], b, v[4], 3, kit::after);
  tree t(g, v[0]);
  const node n1 = t.find_node(1);
  EXPECT_EQ(t.id(t.father_edge(n1)), 1);
  EXPECT_EQ(son_ids(t, n1), (std::vector<int>{3, 4, 2}));
  EXPECT_EQ(t.id(t.first_son_edge(n1)), 2);
  EXPECT_EQ(t.id(t.last_son_edge(n1)), 0);
  EXPECT_EQ(t.son_edge_succ(t.last_son_edge(n1), n1), NULL_EDGE);
  EXPECT_EQ(t.son_edge_pred(t.first_son_edge(n1), n1), NULL_EDGE);
  EXPECT_EQ(t.number_of_sons(n1), 3);
  expect_rooted_tree(t);
}

TEST(Tree, PathRootedInTheMiddle) {
  undi_graph g = make_graph(3, {{0, 1}, {1, 2}});
  tree t(g, g.find_node(1));
  EXPECT_EQ(t.id(t.root()), 1);
  EXPECT_EQ(t.level(t.find_node(1)), 0);
  EXPECT_EQ(t.level(t.find_node(0)), 1);
  EXPECT_EQ(t.level(t.find_node(2)), 1);
  EXPECT_EQ(son_ids(t, t.root()), (std::vector<int>{0, 2}));
  // Copies keep the ids of the graph.
  for (edge e : t.edges()) EXPECT_NE(g.find_edge(t.id(e)), NULL_EDGE);
}

TEST(Tree, NewSonsGrowInCreationOrder) {
  tree t;
  const node r = t.root();
  node a = t.new_son(r);
  node b = t.new_son(r, 7, 9);
  EXPECT_EQ(t.id(b), 7);
  EXPECT_EQ(t.id(t.father_edge(b)), 9);
  EXPECT_EQ(t.level(a), 1);
  EXPECT_EQ(t.level(b), 1);
  EXPECT_EQ(t.first_son(r), a);
  EXPECT_EQ(t.son_succ(a, r), b);
  node c = t.new_son(a);
  EXPECT_EQ(t.level(c), 2);
  EXPECT_EQ(t.first_son(a), c);
  node d = t.new_son(a);
  EXPECT_EQ(t.son_succ(c, a), d);
  // Positional sons: before c and after d.
  node x = t.new_son(a, c, AUTO_ID, AUTO_ID, 1);
  node y = t.new_son(a, d, AUTO_ID, AUTO_ID, 0);
  std::vector<int> expect{t.id(x), t.id(c), t.id(d), t.id(y)};
  EXPECT_EQ(son_ids(t, a), expect);
  EXPECT_EQ(t.level(y), 2);
  expect_rooted_tree(t);
}

// The tree of the visit tests: 0 -> (1 -> (3, 4), 2 -> (5 -> 6)).
tree sample_tree() {
  tree t;
  const node r = t.root();
  node n1 = t.new_son(r, 1, AUTO_ID);
  node n2 = t.new_son(r, 2, AUTO_ID);
  t.new_son(n1, 3, AUTO_ID);
  t.new_son(n1, 4, AUTO_ID);
  node n5 = t.new_son(n2, 5, AUTO_ID);
  t.new_son(n5, 6, AUTO_ID);
  return t;
}

// A son whose edge would be refused (an id in use, an illegal id, none left,
// a reference son of another father) is refused before its node is made:
// the tree is as it was, and a valid son goes on from there.
TEST(Tree, RefusedSonLeavesTheTreeAsItWas) {
  struct row {
    const char* name;
    int max_edge_id;  // raised to this first, -1: as built
    std::function<void(tree&)> call;
    std::string message;
  };
  const std::vector<row> rows = {
      {"edge id in use", -1, [](tree& t) { t.new_son(t.find_node(1), 50, 0); },
       "undi_graph::assign_id(edge) : duplicate id."},
      {"illegal edge id", -1, [](tree& t) { t.new_son(t.find_node(1), 50, -3); },
       "undi_graph::assign_id(edge) : illegal id."},
      {"no edge id left", INT_MAX, [](tree& t) { t.new_son(t.find_node(1)); },
       "undi_graph::assign_id(edge) : no free id left."},
      {"beside a son, edge id in use", -1,
       [](tree& t) { t.new_son(t.find_node(1), t.find_node(3), 50, 0, 0); },
       "undi_graph::assign_id(edge) : duplicate id."},
      {"beside a son of another father", -1,
       [](tree& t) { t.new_son(t.find_node(1), t.find_node(5), 50, 60, 0); },
       "undi_graph::pos_of_edge_in_adj_edges_of_node : invalid (node,edge) pair"},
  };
  kgl_test::throwing_handler thrower;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tree t = sample_tree();
    if (r.max_edge_id >= 0) t.rise_max_edge_id(r.max_edge_id);
    const std::string before = kgl_test::base_graph_state(t);
    EXPECT_EQ(kgl_test::fatal_message_of([&] { r.call(t); }), r.message);
    EXPECT_EQ(kgl_test::base_graph_state(t), before);
    expect_rooted_tree(t);
    // A valid son afterwards.
    EXPECT_EQ(kgl_test::fatal_message_of([&] { t.new_son(t.find_node(1), 50, 70); }), "no fatal error");
    expect_rooted_tree(t);
  }
}

// A new son comes after the last son, right before the father edge around
// its father, whether or not the father edge comes first in the father's
// list (after re-rooting it often does not), and at the end at the root.
TEST(Tree, NewSonGoesRightBeforeTheFatherEdge) {
  for (int root_id : {0, 1, 4, 5, 6}) {
    SCOPED_TRACE(root_id);
    tree t = sample_tree();
    t.make_root(t.find_node(root_id));
    std::vector<node> old_nodes;
    for (node v : t.nodes()) old_nodes.push_back(v);
    for (node v : old_nodes) {
      const edge fe = t.father_edge(v);
      std::vector<int> sons = son_ids(t, v);
      std::vector<edge> rotation;
      for (edge e = t.first_adj_edge(v); e != NULL_EDGE; e = t.adj_succ(e, v)) rotation.push_back(e);
      const node w = t.new_son(v);
      const edge we = t.father_edge(w);
      sons.push_back(t.id(w));
      EXPECT_EQ(son_ids(t, v), sons);
      // The rotation is the old one with the new edge in its place.
      auto at = fe == NULL_EDGE ? rotation.end() : std::find(rotation.begin(), rotation.end(), fe);
      if (at == rotation.begin()) at = rotation.end();
      rotation.insert(at, we);
      std::vector<edge> now;
      for (edge e = t.first_adj_edge(v); e != NULL_EDGE; e = t.adj_succ(e, v)) now.push_back(e);
      EXPECT_EQ(now, rotation);
      EXPECT_EQ(t.level(w), t.level(v) + 1);
    }
    expect_rooted_tree(t);
  }
}

TEST(Tree, VisitsListTheSubtreeInTheirOrders) {
  tree t = sample_tree();
  ASSERT_EQ(t.id(t.root()), 0);
  struct visit_case {
    const char* name;
    int (tree::*visit)(node_array<int>&, list<node>&, node, int) const;
    int start;  // -1: the root through nil
    int level;
    std::vector<int> order;
    int deepest;
  };
  const visit_case cases[] = {
      {"bfs", &tree::breadth_first_visit, -1, 0, {0, 1, 2, 3, 4, 5, 6}, 3},
      {"pre", &tree::pre_order_visit, -1, 0, {0, 1, 3, 4, 2, 5, 6}, 3},
      {"post", &tree::post_order_visit, -1, 0, {3, 4, 1, 6, 5, 2, 0}, 3},
      {"bfs sub", &tree::breadth_first_visit, 2, 10, {2, 5, 6}, 12},
      {"pre sub", &tree::pre_order_visit, 1, 5, {1, 3, 4}, 6},
      {"post leaf", &tree::post_order_visit, 6, 4, {6}, 4},
  };
  for (const visit_case& c : cases) {
    node_array<int> levels(t.nodes_and_edges(), -1);
    list<node> order;
    order.append(t.find_node(4));  // appended to, never emptied
    const node s = c.start < 0 ? NULL_NODE : t.find_node(c.start);
    const int deepest = (t.*c.visit)(levels, order, s, c.level);
    std::vector<int> expect{4};
    expect.insert(expect.end(), c.order.begin(), c.order.end());
    EXPECT_EQ(ids(t, order), expect) << c.name;
    EXPECT_EQ(deepest, c.deepest) << c.name;
    const node s0 = s == NULL_NODE ? t.root() : s;
    EXPECT_EQ(levels[s0], c.level) << c.name;
    for (node v : t.nodes()) {
      if (levels[v] != -1 && v != s0) {
        EXPECT_EQ(levels[v], levels[t.father(v)] + 1) << c.name;
      }
    }
  }
  EXPECT_EQ(t.deepest_level(NULL_NODE, 0), 3);
  EXPECT_EQ(t.deepest_level(t.find_node(1), 2), 3);
}

TEST(Tree, DeepPathIsVisitedWithoutRecursion) {
  // Deep enough to overflow the call stack of a recursive walk under ASan.
  const int n = 60000;
  tree t;
  node v = t.root();
  for (int i = 1; i < n; ++i) v = t.new_son(v);
  node_array<int> levels(t.nodes_and_edges(), 0);
  list<node> pre, post;
  EXPECT_EQ(t.pre_order_visit(levels, pre, NULL_NODE, 0), n - 1);
  EXPECT_EQ(t.post_order_visit(levels, post, NULL_NODE, 0), n - 1);
  EXPECT_EQ(pre.front(), t.root());
  EXPECT_EQ(post.front(), v);
  t.make_root(v);
  EXPECT_EQ(t.level(t.first_node()), n - 1);
}

TEST(Tree, MakeRootMovesFatherEdgesAndLevels) {
  tree t = sample_tree();
  const node n6 = t.find_node(6);
  t.make_root(n6);
  EXPECT_EQ(t.root(), n6);
  expect_rooted_tree(t);
  EXPECT_EQ(t.level(t.find_node(0)), 3);
  EXPECT_EQ(t.level(t.find_node(3)), 5);
  EXPECT_EQ(t.father(t.find_node(2)), t.find_node(5));
  // Levels from set_levels below a node only.
  t.set_levels(t.find_node(1), 100);
  EXPECT_EQ(t.level(t.find_node(1)), 100);
  EXPECT_EQ(t.level(t.find_node(3)), 101);
  EXPECT_EQ(t.level(t.find_node(0)), 3);
}

TEST(Tree, DelSubtree) {
  {
    tree t = sample_tree();
    t.del_subtree(t.find_node(2));
    EXPECT_EQ(t.number_of_nodes(), 4);
    EXPECT_EQ(t.number_of_edges(), 3);
    EXPECT_EQ(t.find_node(5), NULL_NODE);
    EXPECT_EQ(son_ids(t, t.root()), (std::vector<int>{1}));
    expect_rooted_tree(t);
  }
  {
    tree t = sample_tree();
    t.del_subtree(t.find_node(4));
    EXPECT_EQ(t.number_of_nodes(), 6);
    EXPECT_EQ(son_ids(t, t.find_node(1)), (std::vector<int>{3}));
  }
  {
    tree t = sample_tree();
    t.del_subtree(t.root());
    EXPECT_EQ(t.number_of_nodes(), 1);
    EXPECT_EQ(t.number_of_edges(), 0);
    EXPECT_EQ(t.id(t.root()), 0);
    EXPECT_EQ(t.number_of_sons(t.root()), 0);
  }
}

TEST(Tree, CopiesAndAssignmentsKeepRootFatherEdgesAndLevels) {
  tree t = sample_tree();
  t.make_root(t.find_node(5));
  t.set_level(t.find_node(3), 42);  // a level that make_root would not give
  tree c(t);
  EXPECT_EQ(c.id(c.root()), 5);
  EXPECT_EQ(c.level(c.find_node(3)), 42);
  for (node v : t.nodes()) {
    node w = c.find_node(t.id(v));
    ASSERT_NE(w, NULL_NODE);
    if (t.father_edge(v) == NULL_EDGE) {
      EXPECT_EQ(c.father_edge(w), NULL_EDGE);
    } else {
      EXPECT_EQ(c.id(c.father_edge(w)), t.id(t.father_edge(v)));
    }
  }
  // The copy is independent of its source.
  c.new_son(c.root());
  EXPECT_EQ(t.number_of_nodes(), 7);
  EXPECT_EQ(c.number_of_nodes(), 8);

  // Assignment from a plain graph roots at the graph's first node.
  undi_graph g = make_graph(4, {{3, 2}, {2, 1}, {1, 0}});
  c = g;
  EXPECT_EQ(c.id(c.root()), 0);
  EXPECT_EQ(c.level(c.find_node(3)), 3);
  expect_rooted_tree(c);
}

TEST(Tree, StealAndShareStructures) {
  undi_graph g = make_graph(4, {{0, 1}, {0, 2}, {2, 3}});
  node v2 = g.find_node(2);
  tree t;
  t.steal_from(g, v2);
  EXPECT_EQ(g.number_of_nodes(), 0);
  EXPECT_EQ(t.number_of_nodes(), 4);
  EXPECT_EQ(t.root(), v2);
  expect_rooted_tree(t);

  tree s;
  s.share_structures_of(t);
  EXPECT_EQ(s.root(), t.root());
  s.new_son(s.root(), 50, 50);
  EXPECT_NE(t.find_node(50), NULL_NODE);
  EXPECT_EQ(t.level(t.find_node(50)), 1);
  t.forget_structures();
  EXPECT_EQ(t.number_of_nodes(), 0);
  EXPECT_EQ(s.number_of_nodes(), 5);
  expect_rooted_tree(s);

  s.clear();
  EXPECT_EQ(s.number_of_nodes(), 0);
  EXPECT_EQ(s.root(), NULL_NODE);
}

TEST(Tree, SharedRecordsOutliveTheFirstHolder) {
  tree s;
  std::weak_ptr<tree::record_map> seen;
  {
    tree t(make_graph(3, {{0, 1}, {1, 2}}), NULL_NODE);
    s.share_structures_of(t);
    node r;
    std::shared_ptr<tree::record_map> m;
    t.get_internal_structures(r, m);
    seen = m;
    EXPECT_EQ(r, s.root());
  }
  EXPECT_FALSE(seen.expired());
  expect_rooted_tree(s);
  EXPECT_EQ(s.level(s.find_node(2)), 2);

  // A map handed over by set_internal_structures is the map itself.
  {
    tree u;
    u.undi_graph::share_structures_of(s);
    node r;
    std::shared_ptr<tree::record_map> m;
    s.get_internal_structures(r, m);
    u.set_internal_structures(r, std::move(m));
    EXPECT_EQ(u.root(), s.root());
    u.set_level(u.find_node(2), 7);
    EXPECT_EQ(s.level(s.find_node(2)), 7);
  }
  EXPECT_EQ(s.level(s.find_node(2)), 7);

  s.forget_structures();  // the last holder lets go: the map is freed
  EXPECT_TRUE(seen.expired());
  EXPECT_EQ(s.root(), NULL_NODE);
}

TEST(Tree, PrintWritesFathersNodesAndSons) {
  tree t;
  t.new_son(t.root(), 1, AUTO_ID);
  t.new_son(t.root(), 2, AUTO_ID);
  std::ostringstream os;
  t.print(os);
  EXPECT_EQ(os.str(), "\n(R)-[(0)]-(1) (2) \n(0)-[(1)]-\n(0)-[(2)]-\n");
}

TEST(TreeDeathTest, GraphsThatAreNoTreesAreRefused) {
  const std::string ctor = "tree::tree (const undi_graph&) : undi_graph is not acyclic or connected";
  const std::string assign =
      "tree::tree operator=(const undi_graph&) : undi_graph is not acyclic or connected";
  undi_graph cycle = make_graph(3, {{0, 1}, {1, 2}, {2, 0}});
  undi_graph two = make_graph(4, {{0, 1}, {2, 3}});
  undi_graph parallel = make_graph(2, {{0, 1}, {0, 1}});
  undi_graph empty;
  EXPECT_DEATH(tree(cycle, cycle.first_node()), fatal(ctor));
  EXPECT_DEATH(tree(two, two.first_node()), fatal(ctor));
  EXPECT_DEATH(tree(parallel, parallel.first_node()), fatal(ctor));
  EXPECT_DEATH(
      {
        tree t;
        t = two;
      },
      fatal(assign));
  EXPECT_DEATH(
      {
        tree t;
        t.steal_from(cycle, cycle.first_node());
      },
      fatal(ctor));
  EXPECT_DEATH(
      {
        tree t;
        t = empty;
      },
      fatal(assign));
}

}  // namespace

namespace {

// Every node's id, father id, level and son ids, in node order.
std::string shape(const tree& t) {
  std::ostringstream os;
  for (node v : t.nodes()) {
    os << t.id(v) << ":" << (t.father(v) == NULL_NODE ? -1 : t.id(t.father(v))) << "/" << t.level(v) << "[";
    for (int s : son_ids(t, v)) os << s << ",";
    os << "] ";
  }
  return os.str();
}

TEST(Tree, ReservedRoomChangesNoSonOrRecord) {
  // Room for fewer, as many and more sons than come, taken on a tree that
  // has sons already: the records there stay, and the sons placed after and
  // before others come out as without the room.
  auto grow = [](tree& t, int reserve) {
    const node r = t.root();
    const node a = t.new_son(r);
    const node b = t.new_son(r);
    t.new_son(a);
    const std::string before = shape(t);
    if (reserve >= 0) t.reserve_sons(reserve);
    EXPECT_EQ(shape(t), before);
    node last = b;
    for (int k = 0; k < 20; ++k) {
      const node u = k % 3 == 0 ? t.new_son(r, a, AUTO_ID, AUTO_ID, k % 2) : t.new_son(last);
      if (k % 4 == 1) last = u;
    }
  };
  tree plain;
  grow(plain, -1);
  expect_rooted_tree(plain);
  for (int room : {0, 5, 20, 1000}) {
    SCOPED_TRACE("room " + std::to_string(room));
    tree t;
    grow(t, room);
    expect_rooted_tree(t);
    EXPECT_EQ(shape(t), shape(plain));
    EXPECT_EQ(t.get_max_node_id(), plain.get_max_node_id());
    EXPECT_EQ(t.get_max_edge_id(), plain.get_max_edge_id());
  }
}

}  // namespace
