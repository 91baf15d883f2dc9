// The graph section format of undi_graph (writing, reading, round trips and
// malformed input), its printing modes and the check of its adjacency records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "_zx4_undi_graph.h"
#include "test_support.h"

namespace {

// ---------------------------------------------------------------- helpers

using kgl_test::fatal_error;
using kgl_test::rotation_ids;
using kgl_test::throwing_handler;

// Writes g's section into a string and returns the text; a false return from the writer is only
// recorded as a test failure, so the caller still gets whatever text was produced.
std::string section_of(const undi_graph& g) {
  std::ostringstream os;
  EXPECT_TRUE(g.append_section_to_fstream(os));
  return os.str();
}

// Wraps the text in a string stream and reads one section from it into g. Reading replaces g's
// content, and malformed text goes to the fatal error handler, which either ends the process
// (death tests) or throws (with a throwing_handler in scope).
void read_from(undi_graph& g, const std::string& text) {
  std::istringstream is(text);
  g.read_section_from_fstream(is);
}

using kgl_test::ids;

// Node ids in g's own node order, which the read-back check compares exactly, not as a set.
std::vector<int> node_ids(const undi_graph& g) {
  std::vector<int> r;
  for (node v : g.nodes()) r.push_back(g.id(v));
  return r;
}

// Edge ids in g's edge list order, which after a read is the order of first appearance in the
// section.
std::vector<int> edge_ids(const undi_graph& g) {
  std::vector<int> r;
  for (edge e : g.edges()) r.push_back(g.id(e));
  return r;
}

// The same cyclic sequence, whatever element comes first.
bool cyclically_equal(const std::vector<int>& a, const std::vector<int>& b) {
  // Sequences of different lengths never match, and two empty rotations (isolated nodes) count as
  // equal.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  // Tries every rotation of b against a. For a = {1, 9, 2} and b = {2, 1, 9}, shift 0 fails at
  // once, and shift 1 pairs a[0]=1 with b[1]=1, a[1]=9 with b[2]=9 and a[2]=2 with b[0]=2, so the
  // result is true.
  for (std::size_t shift = 0; shift < b.size(); ++shift) {
    bool same = true;
    for (std::size_t i = 0; i < a.size() && same; ++i) same = a[i] == b[(i + shift) % b.size()];
    if (same) return true;
  }
  return false;
}

// Edge ids in the order in which the section of g mentions them first.
std::vector<int> first_appearance_order(const undi_graph& g) {
  // The set removes repeats, so an edge listed at both of its ends, or a loop that appears more
  // than once in a rotation, counts only where it is met first. Nodes are walked in g's node
  // order, which is the order the writer uses.
  std::vector<int> r;
  std::unordered_set<int> seen;
  for (node v : g.nodes())
    for (int id : rotation_ids(g, v))
      if (seen.insert(id).second) r.push_back(id);
  return r;
}

// Starts from -1 so that an empty list gives -1, the max id an empty graph reports.
int max_or_minus_one(const std::vector<int>& v) {
  int m = -1;
  for (int x : v) m = std::max(m, x);
  return m;
}

// What a graph read from the section of g must be: g's node ids in g's node
// order, every edge with the same ends and direction, the same cyclic order
// around every node, the edges in order of first appearance, no markers and no
// constraints, max ids the largest ids present.
void expect_read_back_equal(const undi_graph& g, undi_graph& h) {
  // The ASSERTs on node ids and the edge count end this helper early when they fail, because every
  // lookup below assumes that both graphs hold the same elements.
  EXPECT_TRUE(h.internal_consistency_check());
  ASSERT_EQ(node_ids(h), node_ids(g));
  ASSERT_EQ(h.number_of_edges(), g.number_of_edges());
  // h's edge order must follow the order in which the section first mentions each edge, not g's
  // own edge order.
  EXPECT_EQ(edge_ids(h), first_appearance_order(g));
  EXPECT_EQ(h.get_max_node_id(), max_or_minus_one(node_ids(g)));
  EXPECT_EQ(h.get_max_edge_id(), max_or_minus_one(edge_ids(g)));
  EXPECT_EQ(h.number_of_constraints(), 0);
  EXPECT_EQ(h.get_max_constraint_id(), -1);

  for (edge e : g.edges()) {
    edge f = h.find_edge(g.id(e));
    ASSERT_NE(f, nullptr) << "edge " << g.id(e);
    int gs = g.id(g.source(e)), gt = g.id(g.target(e));
    int hs = h.id(h.source(f)), ht = h.id(h.target(f));
    // The two ends are compared as an unordered pair, because the reader may make either end the
    // source, depending on where it places the edge.
    EXPECT_TRUE((gs == hs && gt == ht) || (gs == ht && gt == hs)) << "edge " << g.id(e);
    EXPECT_EQ(h.edge_is_directed(f), g.edge_is_directed(e)) << "edge " << g.id(e);
    // The start is compared only when both edges are directed; a mismatch in directedness has
    // already been reported just above.
    if (g.edge_is_directed(e) && h.edge_is_directed(f)) {
      EXPECT_EQ(h.id(h.start(f)), g.id(g.start(e))) << "edge " << g.id(e);
    }
    EXPECT_TRUE(h.markers(f).empty());
  }
  for (node v : g.nodes()) {
    node w = h.find_node(g.id(v));
    ASSERT_NE(w, nullptr);
    // Rotations are compared up to a cyclic shift, because the reader may begin a rotation at a
    // different edge.
    EXPECT_TRUE(cyclically_equal(rotation_ids(g, v), rotation_ids(h, w))) << "node " << g.id(v);
    EXPECT_TRUE(h.markers(w).empty());
    // The entering and leaving lists follow the rotation from its first edge.
    std::vector<int> in, out;
    // A directed loop at w has w as both start and stop, so it goes into both lists; undirected
    // edges go into neither.
    for (edge f : h.adj_edges(w)) {
      if (!h.edge_is_directed(f)) continue;
      if (h.start(f) == w) out.push_back(h.id(f));
      if (h.stop(f) == w) in.push_back(h.id(f));
    }
    // in_edges and out_edges must hold exactly the directed edges of the rotation, in rotation
    // order.
    EXPECT_EQ(ids(h, h.in_edges(w)), in) << "node " << g.id(v);
    EXPECT_EQ(ids(h, h.out_edges(w)), out) << "node " << g.id(v);
  }
}

// Every node in node order as "id(" its rotation ")", each edge as its id and
// its mark at that node ("->" leaving, "<-" entering, "--" undirected).
std::string describe(const undi_graph& g) {
  // For the two-node example graph this gives "0(5<-) 1(5->)": node 0 sees edge 5 entering and
  // node 1 sees it leaving. Nodes are separated by one space and edges inside the brackets by one
  // space.
  std::string r;
  for (node v : g.nodes()) {
    if (!r.empty()) r += " ";
    r += std::to_string(g.id(v)) + "(";
    bool first = true;
    for (edge e : g.adj_edges(v)) {
      if (!first) r += " ";
      first = false;
      node s = g.start(e);
      // A null start means an undirected edge, marked "--". Otherwise the mark depends on whether
      // this node is the start, so a directed loop shows "->".
      r += std::to_string(g.id(e)) + (s == nullptr ? "--" : s == v ? "->" : "<-");
    }
    r += ")";
  }
  return r;
}

// Turns any handle into a const void*, so the stream always prints it through the pointer overload
// as an address.
const void* h(const void* p) { return p; }

// Everything observable of g, handles included, as text: equal texts mean an
// untouched graph.
std::string full_state(undi_graph& g) {
  // Prints addresses as well as ids, so a read that rebuilt elements with the same ids would still
  // show up as a change. The find_* results check the id maps, the platform adjacency is listed
  // apart from the rotation, and print_constraints adds the contents of the constraints.
  std::ostringstream os;
  os << "max ids " << g.get_max_node_id() << " " << g.get_max_edge_id() << " " << g.get_max_constraint_id();
  for (node v : g.nodes()) {
    os << "\nnode " << h(v) << " id " << g.id(v) << " found " << h(g.find_node(g.id(v))) << " markers";
    for (int m : g.markers(v)) os << " " << m;
    os << " rotation";
    for (edge e : g.adj_edges(v)) os << " " << h(e);
    os << " platform";
    for (edge e : g.nodes_and_edges().adj(v)) os << " " << h(e);
    os << " in";
    for (edge e : g.in_edges(v)) os << " " << h(e);
    os << " out";
    for (edge e : g.out_edges(v)) os << " " << h(e);
    os << " constraints";
    for (constraint c : g.constraints_on_node(v)) os << " " << h(c);
  }
  for (edge e : g.edges()) {
    os << "\nedge " << h(e) << " id " << g.id(e) << " found " << h(g.find_edge(g.id(e))) << " ends "
       << h(g.source(e)) << " " << h(g.target(e)) << " start " << h(g.start(e)) << " markers";
    for (int m : g.markers(e)) os << " " << m;
    os << " constraints";
    for (constraint c : g.constraints_on_edge(e)) os << " " << h(c);
  }
  os << "\nconstraints";
  for (constraint c : g.all_constraints())
    os << " " << h(c) << ":" << g.id(c) << ":" << h(g.find_constraint(g.id(c)));
  os << "\n";
  g.print_constraints(os);
  return os.str();
}

// ---------------------------------------------------------------- graphs of the round-trip table

struct named_graph {
  // Shown through SCOPED_TRACE, so that a failure names the graph that caused it.
  const char* name;
  // Fills a fresh, empty graph; the same builder runs again whenever a test needs a new copy.
  std::function<void(undi_graph&)> build;
};

// A graph with every kind of awkwardness: explicit sparse ids, rotations built
// by positional insertion (so that the edge order differs from every
// rotation), parallel edges, loops in the middle of rotations, directions both
// ways and directed loops. Deterministic for a seed.
void random_graph(undi_graph& g, unsigned seed, int n, int m) {
  // All random choices come from this one engine, drawn in a fixed order, so the graph depends
  // only on the seed and the sizes.
  std::mt19937 rng(seed);
  std::vector<node> V;
  std::vector<int> node_id_pool;
  // The i-th id is 3i, 3i+1 or 3i+2, so ids are distinct and leave gaps. For example, i = 2 gives
  // 6, 7 or 8. The shuffle then makes the node order differ from the id order.
  for (int i = 0; i < n; ++i) node_id_pool.push_back(3 * i + static_cast<int>(rng() % 3));
  std::shuffle(node_id_pool.begin(), node_id_pool.end(), rng);
  for (int id : node_id_pool) V.push_back(g.new_node(id));
  // Edge ids start at 1000 and grow by 1 to 4 each time, so they stay distinct and sparse.
  int next_edge_id = 1000;
  for (int k = 0; k < m; ++k) {
    node a = V[rng() % V.size()];
    // About one draw in ten makes b equal to a, giving a loop.
    node b = rng() % 10 == 0 ? a : V[rng() % V.size()];
    int id = next_edge_id;
    next_edge_id += 1 + static_cast<int>(rng() % 4);
    edge e;
    int dir = static_cast<int>(rng() % 2);
    // Loops, and edges at a node that has no edges yet, use plain new_edge, because positional
    // insertion needs an existing edge at a to serve as the reference.
    if (a == b || g.degree(a) == 0) {
      e = g.new_edge(a, b, id);
    } else {
      list<edge> La = g.adj_edges(a);
      edge ea = La.contents(La.first());
      // Steps forward from a's first edge a random 0 to size-1 times, so that any edge of a's
      // rotation can become the reference.
      for (int s = static_cast<int>(rng() % La.size()); s > 0; --s) ea = g.adj_succ(ea, a);
      // Half the time, when b already has edges, a reference edge is chosen at b as well.
      // Otherwise only a's position is given.
      if (g.degree(b) > 0 && rng() % 2 == 0) {
        list<edge> Lb = g.adj_edges(b);
        edge eb = Lb.contents(Lb.first());
        for (int s = static_cast<int>(rng() % Lb.size()); s > 0; --s) eb = g.adj_succ(eb, b);
        e = g.new_edge(a, ea, b, eb, id, dir);
      } else {
        e = g.new_edge(a, ea, b, id, dir);
      }
    }
    // One third of the edges are directed from a, one third from b, and one third stay undirected.
    // For a loop, the first two cases direct it from the same node.
    switch (rng() % 3) {
      case 0:
        g.make_directed(e, a);
        break;
      case 1:
        g.make_directed(e, b);
        break;
      default:
        break;
    }
    // About a quarter of the edges get a marker, which the section must not carry.
    if (rng() % 4 == 0) g.mark(e, 36);
  }
}

const std::vector<named_graph>& round_trip_graphs() {
  // Built once on first use and shared by the round-trip, glued-tag and consistency tests.
  static const std::vector<named_graph> table = {
      {"empty", [](undi_graph&) {}},
      {"one node", [](undi_graph& g) { g.new_node(4); }},
      {"isolated nodes with gaps",
       [](undi_graph& g) {
         g.new_node(9);
         g.new_node(0);
         g.new_node(5);
       }},
      {"one edge directed against its source",
       [](undi_graph& g) {
         node a = g.new_node(0), b = g.new_node(1);
         // The edge is directed from b, its target, so the writer marks it "<-" at node 0 and "->"
         // at node 1, as the exact text test shows.
         g.make_directed(g.new_edge(a, b, 5), b);
       }},
      {"triangle",
       [](undi_graph& g) {
         node a = g.new_node(), b = g.new_node(), c = g.new_node();
         g.new_edge(a, b);
         // Edge b-c is directed from its source and edge c-a from its target, so both cases of the
         // mark appear.
         g.make_directed(g.new_edge(b, c), b);
         g.make_directed(g.new_edge(c, a), a);
       }},
      {"three parallel edges with mixed directions",
       [](undi_graph& g) {
         node a = g.new_node(1), b = g.new_node(2);
         edge e1 = g.new_edge(a, b, 10);
         // e2 is placed next to e1 at a with flag 1, and e3 next to b's last edge with flag 0, so
         // the three parallel edges do not follow creation order in the two rotations.
         edge e2 = g.new_edge(a, e1, b, 11, 1);
         edge e3 = g.new_edge(b, g.last_adj_edge(b), a, 12, 0);
         // e1 and e3 are directed from a, while e2 stays undirected.
         g.make_directed(e1, a);
         g.make_directed(e3, a);
         (void)e2;
       }},
      {"lone loop",
       [](undi_graph& g) {
         node a = g.new_node(3);
         g.new_edge(a, a, 8);
       }},
      {"directed loop on an edge",
       [](undi_graph& g) {
         node a = g.new_node(0), b = g.new_node(1);
         // The directed loop comes before edge a-b in a's rotation.
         g.make_directed(g.new_edge(a, a, 0), a);
         g.new_edge(a, b, 1);
       }},
      {"loops in the middle of a rotation",
       [](undi_graph& g) {
         node a = g.new_node(0), b = g.new_node(1), c = g.new_node(2), d = g.new_node(3);
         edge ab = g.new_edge(a, b, 0);
         g.new_edge(a, a, 1);
         g.new_edge(a, a, 2);
         edge ac = g.new_edge(a, c, 3);
         g.new_edge(a, ab, d, 4, 0);  // d between ab and the first loop
         g.new_edge(a, ac, b, 5, 1);  // parallel to ab, before ac
         // ac is directed from c, its target.
         g.make_directed(ac, c);
       }},
      {"hub listed last, edges met in reverse",
       [](undi_graph& g) {
         // The edges reach the hub in the reverse of its rotation, so that
         // most of them are placed at a node that already has two edges.
         std::vector<node> leaves;
         // Leaf i gets node id i; the hub gets 100 and is created last, so it is written last.
         for (int i = 0; i < 12; ++i) leaves.push_back(g.new_node(i));
         node hub = g.new_node(100);
         for (int i = 11; i >= 0; --i) {
           // Edge ids run from 39 (i = 11) up to 50 (i = 0), so the id order is the reverse of the
           // creation order.
           edge e = g.new_edge(leaves[i], hub, 50 - i);
           // Leaves 0, 3, 6 and 9 have their edges directed from the hub; the other eight stay
           // undirected.
           if (i % 3 == 0) g.make_directed(e, hub);
         }
       }},
      {"node whose first edge comes last in the section",
       [](undi_graph& g) {
         node p = g.new_node(0), q = g.new_node(1), r = g.new_node(2);
         // Edge 7 is created first, so it begins q's rotation. Node p, written first, lists edges
         // 8 and 9, which makes 7 the last edge the reader meets.
         g.new_edge(r, q, 7);
         g.new_edge(p, q, 8);
         // Edge 9 is placed next to q's last edge with flag 1, which gives q a second edge
         // parallel to edge 8.
         g.new_edge(q, g.last_adj_edge(q), p, 9, 1);
       }},
      {"random 30/90", [](undi_graph& g) { random_graph(g, 1, 30, 90); }},
      {"random 8/40 dense", [](undi_graph& g) { random_graph(g, 2, 8, 40); }},
      {"random 200/500", [](undi_graph& g) { random_graph(g, 3, 200, 500); }},
  };
  return table;
}

// ---------------------------------------------------------------- writing: exact text

TEST(UndiSectionWrite, ExampleGraphExactText) {
  // Each node block holds the node id and then one line per rotation edge: its id and its mark at
  // that node. Tabs and newlines set the layout, and no newline follows the closing tag.
  undi_graph g;
  node a = g.new_node(0), b = g.new_node(1);
  g.make_directed(g.new_edge(a, b, 5), b);
  EXPECT_EQ(section_of(g),
            "\n<UNDISECTION>\n\t<NODELIST>"
            "\n\t\t<NODE>\n\t\t\t0\n\t\t\t<EDGE> 5 <-\n\t\t</NODE>"
            "\n\t\t<NODE>\n\t\t\t1\n\t\t\t<EDGE> 5 ->\n\t\t</NODE>"
            "\n\t</NODELIST>\n</UNDISECTION>");

  undi_graph h;
  // When read back, edge 5 is first met at node 0, which becomes its source, while the "->" at
  // node 1 makes node 1 its start.
  read_from(h, section_of(g));
  ASSERT_EQ(node_ids(h), (std::vector<int>{0, 1}));
  edge e = h.find_edge(5);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(h.source(e), h.find_node(0));
  EXPECT_EQ(h.start(e), h.find_node(1));
  EXPECT_EQ(h.stop(e), h.find_node(0));
}

TEST(UndiSectionWrite, EmptyGraphIsTheFourTags) {
  undi_graph g;
  // With no nodes, only the opening and closing tags of the section and the node list remain.
  EXPECT_EQ(section_of(g), "\n<UNDISECTION>\n\t<NODELIST>\n\t</NODELIST>\n</UNDISECTION>");
  undi_graph h;
  // h holds a node beforehand; after the read both max ids are back at -1, so reading replaces
  // rather than adds.
  h.new_node();
  read_from(h, section_of(g));
  EXPECT_EQ(h.number_of_nodes(), 0);
  EXPECT_EQ(h.get_max_node_id(), -1);
  EXPECT_EQ(h.get_max_edge_id(), -1);
}

TEST(UndiSectionWrite, LoopIsWrittenOnceWithItsMark) {
  undi_graph g;
  node a = g.new_node(2);
  edge l = g.new_edge(a, a, 4);
  g.new_edge(a, g.new_node(3), 6);
  g.make_directed(l, a);
  // The loop appears once in node 2's block, marked "->" because it is directed from node 2. Edge
  // 6 is undirected and is marked "--" at both ends.
  EXPECT_EQ(section_of(g),
            "\n<UNDISECTION>\n\t<NODELIST>"
            "\n\t\t<NODE>\n\t\t\t2\n\t\t\t<EDGE> 4 ->\n\t\t\t<EDGE> 6 --\n\t\t</NODE>"
            "\n\t\t<NODE>\n\t\t\t3\n\t\t\t<EDGE> 6 --\n\t\t</NODE>"
            "\n\t</NODELIST>\n</UNDISECTION>");
}

TEST(UndiSectionWrite, FailingStreamIsReported) {
  undi_graph g;
  g.new_edge(g.new_node(), g.new_node());
  std::ostringstream os;
  // badbit is set before any writing, so the writer must report false rather than throw or claim
  // success.
  os.setstate(std::ios::badbit);
  EXPECT_FALSE(g.append_section_to_fstream(os));
}

TEST(UndiSectionWrite, WriteToFullDeviceIsReported) {
  // /dev/full accepts the open but fails every write with no space left, so only the failure of
  // the write itself can make write() return false. The test is skipped where the device is
  // missing.
  if (!std::ifstream("/dev/full").good()) GTEST_SKIP() << "no /dev/full";
  undi_graph g;
  g.new_edge(g.new_node(), g.new_node());
  EXPECT_FALSE(g.write("/dev/full"));
}

// ---------------------------------------------------------------- files

TEST(UndiSectionFile, WriteAndReadThroughAFile) {
  undi_graph g;
  random_graph(g, 7, 20, 50);
  // The file name is appended directly to TempDir(), which ends with a separator.
  std::string path = ::testing::TempDir() + "undi_graph_io_test_section.txt";
  ASSERT_TRUE(g.write(path));
  undi_graph h;
  ASSERT_TRUE(h.read(path));
  expect_read_back_equal(g, h);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, section_of(g));  // nothing follows the section end
  // Removes the temporary file, so repeated runs start without it.
  std::remove(path.c_str());
}

TEST(UndiSectionFile, UnopenableFilesGiveFalse) {
  undi_graph g;
  g.new_node(3);
  // The directory in the path does not exist, so both opens fail and both calls return false
  // without touching the graph.
  EXPECT_FALSE(g.write(::testing::TempDir() + "no_such_dir_undi_io/x/section.txt"));
  EXPECT_FALSE(g.read(::testing::TempDir() + "no_such_dir_undi_io/section.txt"));
  EXPECT_EQ(node_ids(g), std::vector<int>{3});  // unchanged
}

// ---------------------------------------------------------------- round trips

TEST(UndiSectionRoundTrip, TableOfGraphs) {
  for (const named_graph& t : round_trip_graphs()) {
    SCOPED_TRACE(t.name);
    undi_graph g;
    t.build(g);
    ASSERT_TRUE(g.internal_consistency_check());
    undi_graph h;
    // h starts with a marked node 77, so the checks for equal node ids and empty markers prove
    // that the read replaced everything.
    h.new_node(77);  // replaced entirely
    h.mark(h.first_node(), 3);
    read_from(h, section_of(g));
    expect_read_back_equal(g, h);
    // A second round trip keeps the graph as well.
    undi_graph k;
    // Reading h's own output again must keep the graph; h's edges are already in first-appearance
    // order, so the second trip starts from a graph shaped like a read result.
    read_from(k, section_of(h));
    expect_read_back_equal(h, k);
  }
}

TEST(UndiSectionRoundTrip, MarkersAreNotPartOfTheFormat) {
  undi_graph g;
  node a = g.new_node(0), b = g.new_node(1);
  g.mark(a, 3);
  // One marker on a node and one on an edge: neither may survive the trip.
  g.mark(g.new_edge(a, b, 0), 44);
  undi_graph h;
  read_from(h, section_of(g));
  EXPECT_TRUE(h.markers(h.find_node(0)).empty());
  EXPECT_TRUE(h.markers(h.find_edge(0)).empty());
}

// A graph that carries a constraint of every kind and markers on its elements.
void graph_with_every_constraint_kind(undi_graph& g) {
  // Builds one constraint of each of the ten kinds, in the order of their type codes, next to
  // markers on a node and an edge.
  node a = g.new_node(0), b = g.new_node(1), c = g.new_node(2);
  edge ab = g.new_edge(a, b, 0), bc = g.new_edge(b, c, 1), ca = g.new_edge(c, a, 2);
  g.make_directed(bc, c);
  g.mark(a, 1);
  g.mark(ab, 44);
  g.new_constraint_uncrossable_edge(ab);
  g.new_constraint_number_of_bends_on_edge(bc, 0);
  g.new_constraint_bend_direction_on_edge(ca, a);
  g.new_constraint_same_face_node(b, 3);
  list<node> ordered;
  ordered.append(c);
  ordered.append(a);
  g.new_constraint_same_face_ordered_nodes(ordered);
  // The width and height are given as non-integers and both land on node a.
  g.new_constraint_node_width(a, 10.5);
  g.new_constraint_node_height(a, 4.0);
  g.new_constraint_angle_sweep(b, bc, 2);
  g.new_constraint_edge_attachment_wrt_previous_corner(c, ca, 7);
  // The printing test shows the order of the arguments: min_tieing(3, 2) prints the value 3 and
  // the constraint number 2. This constraint therefore has id 20, which is looked up later.
  g.new_constraint_min_tieing(3, 20);
}

TEST(UndiSectionRoundTrip, ConstraintsOfEveryKindAreNotPartOfTheFormat) {
  undi_graph g;
  graph_with_every_constraint_kind(g);
  std::vector<int> kinds;
  for (constraint c : g.all_constraints()) kinds.push_back(g.type_of_constraint(c));
  // The type codes 0 to 9 come back in creation order, one per call above, so no kind is missing
  // from the graph.
  ASSERT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // The section is the same as that of the bare graph.
  undi_graph bare;
  node a = bare.new_node(0), b = bare.new_node(1), c = bare.new_node(2);
  bare.new_edge(a, b, 0);
  bare.make_directed(bare.new_edge(b, c, 1), c);
  bare.new_edge(c, a, 2);
  // The same text as the bare triangle with the same direction, so neither constraints nor markers
  // leave any trace in the section.
  EXPECT_EQ(section_of(g), section_of(bare));

  undi_graph h;
  read_from(h, section_of(g));
  expect_read_back_equal(g, h);

  // Reading into the constrained graph replaces its constraints with the rest.
  read_from(g, section_of(bare));
  EXPECT_EQ(g.number_of_constraints(), 0);
  EXPECT_EQ(g.find_constraint(20), nullptr);
  EXPECT_EQ(g.get_max_constraint_id(), -1);
  expect_read_back_equal(bare, g);
}

TEST(UndiSectionRoundTrip, StreamStopsRightAfterTheSection) {
  undi_graph g;
  random_graph(g, 11, 6, 10);
  undi_graph g2;
  g2.new_edge(g2.new_node(40), g2.new_node(41), 3);
  // Two sections back to back, then a further tag: each read must stop right after its own closing
  // tag and leave the next one in the stream.
  std::istringstream is(section_of(g) + section_of(g2) + "\n<DRAWSECTION> rest");
  undi_graph h, h2;
  h.read_section_from_fstream(is);
  h2.read_section_from_fstream(is);
  std::string next;
  is >> next;
  EXPECT_EQ(next, "<DRAWSECTION>");
  expect_read_back_equal(g, h);
  expect_read_back_equal(g2, h2);
}

// ---------------------------------------------------------------- reading hand-written sections

TEST(UndiSectionRead, SourceIsTheSecondNodeWhenOnlyItHasTwoEdges) {
  // x and y reach q before e, which is first met at p: p has no edge yet and
  // q two, so e is placed at q and q becomes its source.
  undi_graph h;
  read_from(h,
            "<UNDISECTION> <NODELIST>"
            " <NODE> 0 <EDGE> 1 -- <EDGE> 2 -- </NODE>"
            " <NODE> 1 <EDGE> 3 <- </NODE>"
            " <NODE> 2 <EDGE> 2 -- <EDGE> 1 -- <EDGE> 3 -> </NODE>"
            " </NODELIST> </UNDISECTION>");
  ASSERT_TRUE(h.internal_consistency_check());
  edge e = h.find_edge(3);
  EXPECT_EQ(h.source(e), h.find_node(2));
  EXPECT_EQ(h.target(e), h.find_node(1));
  EXPECT_EQ(h.start(e), h.find_node(2));
  // Rotation of node 2 from the edge created first there (1): 1, 3, 2.
  EXPECT_EQ(rotation_ids(h, h.find_node(2)), (std::vector<int>{1, 3, 2}));
  // Edges are created in order of first appearance: 1 and 2 at node 0, then 3.
  EXPECT_EQ(edge_ids(h), (std::vector<int>{1, 2, 3}));
  // Edge 1 is met first at node 0 while no node has any edge, so node 0 keeps it as source.
  EXPECT_EQ(h.source(h.find_edge(1)), h.find_node(0));
}

// Turns every "</NODE>" into "whatever" and every newline or tab into runs of spaces, CR, LF and
// VT. The reader must treat any white space as a separator and any word in the closing position as
// a closing word.
TEST(UndiSectionRead, AnyWhiteSpaceAndAnyClosingWords) {
  undi_graph g;
  random_graph(g, 5, 10, 25);
  std::string text = section_of(g);
  std::string loose;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 7, "</NODE>") == 0) {
      loose += "whatever";
      // Skips the other six characters of "</NODE>"; the loop's own increment skips the seventh.
      i += 6;
    } else if (text[i] == '\n' || text[i] == '\t') {
      // The replacement alternates with the parity of the index, so both kinds of run occur.
      loose += (i % 2 == 0) ? "  " : "\r\n\v ";
    } else {
      loose += text[i];
    }
  }
  // Makes sure that the replacement happened, so the test cannot pass on unchanged text.
  ASSERT_NE(loose.find("whatever"), std::string::npos);
  undi_graph h;
  read_from(h, loose);
  expect_read_back_equal(g, h);
  undi_graph h2;
  // "x" and "y" close the two nodes, "end" closes the node list and "also-end" closes the section.
  read_from(h2, "<UNDISECTION> <NODELIST> <NODE> 1 x <NODE> 2 y end also-end");
  EXPECT_EQ(node_ids(h2), (std::vector<int>{1, 2}));
}

TEST(UndiSectionRead, LaterStartMarkWinsAndOtherMarksSetNothing) {
  undi_graph h;
  read_from(h,
            "<UNDISECTION> <NODELIST>"
            " <NODE> 0 <EDGE> 5 -> <EDGE> 6 ?? </NODE>"
            " <NODE> 1 <EDGE> 5 -> <EDGE> 6 <- </NODE>"
            " </NODELIST> </UNDISECTION>");
  // Both nodes mark edge 5 "->", and the later one, node 1, becomes the start.
  EXPECT_EQ(h.start(h.find_edge(5)), h.find_node(1));
  EXPECT_FALSE(h.edge_is_directed(h.find_edge(6)));
}

TEST(UndiSectionRead, LoopListedOnceAtItsNode) {
  undi_graph h;
  read_from(h,
            "<UNDISECTION> <NODELIST>"
            " <NODE> 4 <EDGE> 1 -- <EDGE> 9 -> <EDGE> 2 -- <EDGE> 3 -- </NODE>"
            " <NODE> 5 <EDGE> 3 -- <EDGE> 2 -- <EDGE> 1 -- </NODE>"
            " </NODELIST> </UNDISECTION>");
  // The loop is listed once, between edges 1 and 2, and ends up with node 4 as both ends and as
  // start.
  ASSERT_TRUE(h.internal_consistency_check());
  edge l = h.find_edge(9);
  node v = h.find_node(4);
  EXPECT_EQ(h.source(l), v);
  EXPECT_EQ(h.target(l), v);
  EXPECT_EQ(h.start(l), v);
  // Degree and rotation both count the loop once here, giving 4 for edges 1, 9, 2 and 3.
  EXPECT_EQ(h.degree(v), 4);
  EXPECT_EQ(rotation_ids(h, v), (std::vector<int>{1, 9, 2, 3}));
}

TEST(UndiSectionRead, LargeHubMetInReverse) {
  // Every edge but the first two is placed at a node that already has two
  // or more edges, each one before all those placed so far.
  const int n = 3000;
  std::string text = "<UNDISECTION> <NODELIST>";
  // Leaves are written from n-1 down to 0, and each lists its single edge, with the same id, as
  // "->", so every leaf starts its edge.
  for (int i = n - 1; i >= 0; --i)
    text += " <NODE> " + std::to_string(i) + " <EDGE> " + std::to_string(i) + " -> </NODE>";
  text += " <NODE> " + std::to_string(n);
  // The hub lists edges 0 to n-1 last; by then each edge already exists at its leaf.
  for (int i = 0; i < n; ++i) text += " <EDGE> " + std::to_string(i) + " <-";  // "<-" sets nothing
  text += " </NODE> </NODELIST> </UNDISECTION>";
  undi_graph h;
  read_from(h, text);
  ASSERT_TRUE(h.internal_consistency_check());
  ASSERT_EQ(h.number_of_nodes(), n + 1);
  std::vector<int> expected;
  // The hub's rotation begins with edge n-1, the first one created, then follows the hub's own
  // listing 0, 1, ..., n-2.
  expected.push_back(n - 1);
  for (int i = 0; i < n - 1; ++i) expected.push_back(i);
  EXPECT_EQ(rotation_ids(h, h.find_node(n)), expected);
  // All n edges enter the hub, because every leaf marked its edge "->".
  EXPECT_EQ(h.in_degree(h.find_node(n)), n);
}

// ---------------------------------------------------------------- malformed sections

struct bad_section {
  // Shown through SCOPED_TRACE.
  const char* what;
  std::string text;
  // The exact text the fatal error handler must receive.
  std::string message;
};

// The common prefix of the reader's own messages. The missing start tags report with their own
// prefix, and the id checks report from assign_id, as the table spells out.
const std::string kReader = "undi_graph::read_section_from_fstream : ";
const std::string kHead = "<UNDISECTION> <NODELIST> ";

std::vector<bad_section> bad_sections() {
  // Covers missing start tags, sections cut after each kind of token, ids that are not ints
  // (99999999999 is above the int range, and -2147483649 is one below INT_MIN), the reserved id
  // -1, ids below -1, duplicate node ids, an edge listed at three nodes and an edge listed twice
  // at one node.
  return {
      {"empty input", "", "draw_undi_graph::read_section_from_fstream : UNDISECTION not found"},
      {"other first token", "<NODELIST> <UNDISECTION>",
       "draw_undi_graph::read_section_from_fstream : UNDISECTION not found"},
      {"lower-case tag", "<undisection> <NODELIST>",
       "draw_undi_graph::read_section_from_fstream : UNDISECTION not found"},
      {"only the start tag", "<UNDISECTION>",
       "draw_undi_graph::read_section_from_fstream : NODELIST not found"},
      {"node before node list", "<UNDISECTION> <NODE> 0",
       "draw_undi_graph::read_section_from_fstream : NODELIST not found"},
      {"ends after the node list tag", kHead, kReader + "section ends too early"},
      {"ends after a node tag", kHead + "<NODE>", kReader + "section ends too early"},
      {"ends after a node id", kHead + "<NODE> 3", kReader + "section ends too early"},
      {"ends after an edge tag", kHead + "<NODE> 3 <EDGE>", kReader + "section ends too early"},
      {"ends after an edge id", kHead + "<NODE> 3 <EDGE> 4", kReader + "section ends too early"},
      {"ends after a mark", kHead + "<NODE> 3 <EDGE> 4 --", kReader + "section ends too early"},
      {"ends after the node end", kHead + "<NODE> 3 </NODE>", kReader + "section ends too early"},
      {"no section end tag", kHead + "<NODE> 3 </NODE> </NODELIST>", kReader + "section ends too early"},
      {"word as node id", kHead + "<NODE> three </NODE> </NODELIST> </UNDISECTION>",
       kReader + "node id is not an int"},
      {"number glued to a word", kHead + "<NODE> 12abc </NODE> </NODELIST> </UNDISECTION>",
       kReader + "node id is not an int"},
      {"node id out of range", kHead + "<NODE> 99999999999 </NODE> </NODELIST> </UNDISECTION>",
       kReader + "node id is not an int"},
      {"sign alone", kHead + "<NODE> - </NODE> </NODELIST> </UNDISECTION>",
       kReader + "node id is not an int"},
      {"word as edge id", kHead + "<NODE> 1 <EDGE> x -- </NODE> </NODELIST> </UNDISECTION>",
       kReader + "edge id is not an int"},
      {"edge id out of range", kHead + "<NODE> 1 <EDGE> -2147483649 -- </NODE> </NODELIST> </UNDISECTION>",
       kReader + "edge id is not an int"},
      {"node id -1", kHead + "<NODE> -1 </NODE> </NODELIST> </UNDISECTION>",
       kReader + "node id -1 is reserved"},
      {"node id below -1", kHead + "<NODE> -7 </NODE> </NODELIST> </UNDISECTION>",
       "undi_graph::assign_id(node) : illegal id."},
      {"duplicate node id",
       kHead + "<NODE> 4 </NODE> <NODE> 2 </NODE> <NODE> 4 </NODE> </NODELIST> </UNDISECTION>",
       "undi_graph::assign_id(node) : duplicate id."},
      {"edge id -1", kHead + "<NODE> 1 <EDGE> -1 -- </NODE> </NODELIST> </UNDISECTION>",
       kReader + "edge id -1 is reserved"},
      {"edge id below -1", kHead + "<NODE> 1 <EDGE> -2 -- </NODE> </NODELIST> </UNDISECTION>",
       "undi_graph::assign_id(edge) : illegal id."},
      {"edge id three times",
       kHead + "<NODE> 1 <EDGE> 8 -- </NODE> <NODE> 2 <EDGE> 8 -- </NODE> <NODE> 3 <EDGE> 8 -- </NODE> "
               "</NODELIST> </UNDISECTION>",
       kReader + "edge id listed more than twice"},
      {"edge id twice at one node",
       kHead + "<NODE> 1 <EDGE> 8 -- <EDGE> 8 -- </NODE> </NODELIST> </UNDISECTION>",
       kReader + "edge id listed twice at one node"},
  };
}

TEST(UndiSectionReadDeathTest, MalformedSectionsEndInTheirMessage) {
  for (const bad_section& b : bad_sections()) {
    // Each case runs in its own death-test child, so a fresh graph is built there.
    SCOPED_TRACE(b.what);
    EXPECT_DEATH(
        {
          undi_graph g;
          read_from(g, b.text);
        },
        fatal(b.message));
  }
}

// The same table with a throwing handler: the message arrives whole, and the
// graph survives the unwinding (it is destroyed cleanly afterwards).
TEST(UndiSectionRead, MalformedSectionsThrowThroughAThrowingHandler) {
  // While guard lives, fatal errors arrive as fatal_error exceptions instead of ending the
  // process, so every case can run in this one process.
  throwing_handler guard;
  for (const bad_section& b : bad_sections()) {
    SCOPED_TRACE(b.what);
    undi_graph g;
    // g holds node 1, so there is something for the read to keep or replace when it fails.
    g.new_node(1);
    // The message must arrive whole, and g must then be destroyed without trouble once the
    // exception has passed through the reader.
    EXPECT_EQ(kgl_test::fatal_message_of([&] { read_from(g, b.text); }), b.message);
  }
}

// ---------------------------------------------------------------- glued tags, missing tags, stray words

// Nodes, edges, loops, directions both ways, markers, constraints of every
// kind and ids with gaps.
void graph_worth_keeping(undi_graph& g) {
  // Adds to the constrained triangle a node 17 with a directed loop 30, an edge 31 to node 0
  // carrying two markers, an edge 40 from node 2, and constraints on node 17 and on the loop.
  graph_with_every_constraint_kind(g);
  node a = g.find_node(0), c = g.find_node(2);
  node d = g.new_node(17);
  edge l = g.new_edge(d, d, 30);
  g.make_directed(l, d);
  // Edge 31 is placed next to a's first edge with flag 0 and directed from d, its target.
  edge ad = g.new_edge(a, g.first_adj_edge(a), d, 31, 0);
  g.make_directed(ad, d);
  g.mark(ad, 5);
  g.mark(ad, 6);
  g.mark(d, 2);
  g.new_edge(c, g.last_adj_edge(c), d, 40, 1);
  g.new_constraint_same_face_node(d, 3);
  // Gives the loop's constraint the id 60, which later checks look up after a successful read.
  g.new_constraint_uncrossable_edge(l, 60);
}

// A section as text, and either the graph read from it (describe()) with the
// rest of the stream after the section, or the exact fatal message.
struct section_case {
  // Shown through SCOPED_TRACE.
  const char* what;
  std::string text;
  // Compared with describe() of the graph read from the section.
  std::string graph;  // empty: the read fails
  // What must remain unread in the stream after a successful read.
  std::string rest;
  // Empty when the read succeeds; otherwise the exact fatal message.
  std::string message;
};

std::vector<section_case> section_cases() {
  // The closing tags shared by most cases.
  const std::string end = "</NODELIST> </UNDISECTION>";
  // The cases show that a '<' always starts a new token, so "5<-" splits into an id and a mark,
  // while "5->" stays one word and is refused as an id. A closing word is any word except one that
  // starts like a tag, and text after the section's closing word stays in the stream.
  return {
      // Tags meeting without white space come apart and read as written.
      {"node end glued to the next node",
       kHead + "<NODE> 0 <EDGE> 5 <- </NODE><NODE> 1 <EDGE> 5 -> </NODE> " + end, "0(5<-) 1(5->)", "", ""},
      {"no white space next to any tag",
       "<UNDISECTION><NODELIST><NODE>0<EDGE>5 --<EDGE>6 <-</NODE><NODE>1<EDGE>6 -><EDGE>5 --</NODE>"
       "</NODELIST></UNDISECTION>",
       "0(5-- 6<-) 1(5-- 6->)", "", ""},
      {"marks glued to the tags around them",
       kHead + "<NODE> 0 <EDGE> 5 --<EDGE> 7 -></NODE> <NODE> 1 <EDGE> 7 <-<EDGE> 5 --</NODE> " + end,
       "0(5-- 7->) 1(5-- 7<-)", "", ""},
      {"mark <- glued to its edge id",
       kHead + "<NODE> 0 <EDGE> 5<- </NODE> <NODE> 1 <EDGE> 5 -> </NODE> " + end, "0(5<-) 1(5->)", "", ""},
      {"mark -> glued to its edge id", kHead + "<NODE> 0 <EDGE> 5-> </NODE> " + end, "", "",
       kReader + "edge id is not an int"},
      {"node list end glued to the section end", kHead + "<NODE> 3 </NODE></NODELIST></UNDISECTION>", "3()",
       "", ""},
      {"section end glued to the next section",
       kHead + "<NODE> 3 </NODE> </NODELIST></UNDISECTION><DRAWSECTION> 1", "3()", "<DRAWSECTION> 1", ""},
      {"text after the section stays in the stream",
       kHead + "<NODE> 3 </NODE> " + end + "\n  </UNDISECTION> x", "3()", "\n  </UNDISECTION> x", ""},
      // Ids only name elements: the largest ones size nothing.
      {"ids at the top of the int range",
       kHead + "<NODE> 2147483647 <EDGE> 2147483647 -> <EDGE> 0 -- </NODE> <NODE> 0 <EDGE> 0 -- " +
           "<EDGE> 2147483647 <- </NODE> " + end,
       "2147483647(2147483647-> 0--) 0(2147483647<- 0--)", "", ""},
      // Closing words may be any word, glued or not, unless it is a tag.
      {"other closing words glued to tags", kHead + "<NODE> 1 x<NODE> 2 y</NODELIST> z", "1() 2()", "", ""},
      {"closing tags of other names", kHead + "<NODE> 1 </EDGE> </LIST> </SECTION> more", "1()", " more", ""},
      {"word glued after a node end", kHead + "<NODE> 1 </NODE>x <NODE> 2 </NODE> " + end, "", "",
       kReader + "found <NODE> where the section should end"},
      // Missing tags and stray words end the reading loudly.
      {"node end missing before the next node",
       kHead + "<NODE> 1 <EDGE> 5 -- <NODE> 2 <EDGE> 5 -- </NODE> " + end, "", "",
       kReader + "found <NODE> where node 1 should end"},
      {"node end missing before the node list end", kHead + "<NODE> 1 " + end, "", "",
       kReader + "found </NODELIST> where node 1 should end"},
      {"node end missing before the section end", kHead + "<NODE> 7 </UNDISECTION>", "", "",
       kReader + "found </UNDISECTION> where node 7 should end"},
      {"node list end missing", kHead + "<NODE> 1 </NODE> </UNDISECTION>", "", "",
       kReader + "found </UNDISECTION> where the node list should end"},
      {"node list end missing in an empty section", kHead + "</UNDISECTION>", "", "",
       kReader + "found </UNDISECTION> where the node list should end"},
      {"node list opened twice", kHead + "<NODE> 1 </NODE> <NODELIST>", "", "",
       kReader + "found <NODELIST> where the node list should end"},
      {"section end missing before the next section", kHead + "<NODE> 1 </NODE> </NODELIST> <DRAWSECTION>",
       "", "", kReader + "found <DRAWSECTION> where the section should end"},
      {"node list closed twice", kHead + "<NODE> 1 </NODE> </NODELIST> </NODELIST> </UNDISECTION>", "", "",
       kReader + "found </NODELIST> where the section should end"},
      {"word before the edges of a node", kHead + "<NODE> 1 junk <EDGE> 5 -- </NODE> " + end, "", "",
       kReader + "found <EDGE> where the node list should end"},
      {"word after an edge", kHead + "<NODE> 1 <EDGE> 5 -> junk </NODE> <NODE> 2 <EDGE> 5 -- </NODE> " + end,
       "", "", kReader + "found </NODE> where the node list should end"},
      {"word between two nodes", kHead + "<NODE> 1 </NODE> junk <NODE> 2 </NODE> " + end, "", "",
       kReader + "found <NODE> where the section should end"},
      {"edge tag missing", kHead + "<NODE> 1 <EDGE> 5 -- 6 -- </NODE> " + end, "", "",
       kReader + "found </NODE> where the section should end"},
      {"mark missing before the node end", kHead + "<NODE> 1 <EDGE> 5 </NODE> " + end, "", "",
       kReader + "found </NODE> where the direction mark of edge 5 should be"},
      {"mark missing before the next edge", kHead + "<NODE> 1 <EDGE> 5 <EDGE> 6 -- </NODE> " + end, "", "",
       kReader + "found <EDGE> where the direction mark of edge 5 should be"},
      {"node id glued to a word", kHead + "<NODE> 1x </NODE> " + end, "", "",
       kReader + "node id is not an int"},
      {"section cut inside an edge tag", kHead + "<NODE> 1 <EDG", "", "",
       kReader + "found <EDG where node 1 should end"},
      {"section cut inside the last tag", kHead + "<NODE> 1 </NODE> </NODELIST> </UNDI", "", "",
       kReader + "found </UNDI where the section should end"},
      {"section cut inside a node end", kHead + "<NODE> 1 </NODE", "", "",
       kReader + "found </NODE where node 1 should end"},
      {"closing word that starts like a tag", kHead + "<NODE> 1 </NODE> <end </UNDISECTION>", "", "",
       kReader + "found <end where the node list should end"},
  };
}

// clear() drops the eof or fail bits the read may have set, so the unread characters can still be
// taken from the buffer.
std::string rest_of(std::istream& is) {
  is.clear();
  return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

// g holds node 40 beforehand. A successful read must match the expected graph and rest, while a
// failed one must throw the exact message and leave "40()".
TEST(UndiSectionRead, GluedMissingAndStrayTags) {
  throwing_handler guard;
  for (const section_case& c : section_cases()) {
    SCOPED_TRACE(c.what);
    undi_graph g;
    g.new_node(40);
    std::istringstream is(c.text);
    try {
      g.read_section_from_fstream(is);
      EXPECT_TRUE(c.message.empty()) << "no fatal error";
      EXPECT_EQ(describe(g), c.graph);
      EXPECT_EQ(rest_of(is), c.rest);
      EXPECT_TRUE(g.internal_consistency_check());
    } catch (const fatal_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(describe(g), "40()");
    }
  }
}

// Without any white space next to a tag, every section of the round-trip
// table reads as written.
TEST(UndiSectionRead, SectionsWithoutWhiteSpaceAroundTagsReadTheSame) {
  // Rebuilds every table section with no white space around any tag; the reader must still give
  // the same graph.
  for (const named_graph& t : round_trip_graphs()) {
    SCOPED_TRACE(t.name);
    undi_graph g;
    t.build(g);
    std::string text = section_of(g), glued;
    for (std::size_t i = 0; i < text.size(); ++i) {
      bool blank = text[i] == ' ' || text[i] == '\n' || text[i] == '\t';
      // Drops a blank when the next character opens a tag or when the text kept so far ends with
      // '>'. This removes blanks on both sides of a tag but keeps the one between an edge id and
      // its mark.
      bool next_to_tag =
          (i + 1 < text.size() && text[i + 1] == '<') || (!glued.empty() && glued.back() == '>');
      if (!(blank && next_to_tag)) glued += text[i];
    }
    // Checks that the gluing left no blank after any '>'.
    ASSERT_EQ(glued.find("> "), std::string::npos);
    undi_graph h;
    // "<NEXT>" follows the closing tag directly and must be left unread.
    std::istringstream is(glued + "<NEXT>");
    h.read_section_from_fstream(is);
    expect_read_back_equal(g, h);
    EXPECT_EQ(rest_of(is), "<NEXT>");
  }
}

// Every section cut short fails, wherever the cut falls, and leaves the graph
// that was to be replaced as it was.
TEST(UndiSectionRead, EverySectionCutShortFails) {
  // Every proper prefix of a valid section, from empty up to one character short, must throw, and
  // g must keep its full state, addresses included. Only the whole text then replaces g.
  throwing_handler guard;
  undi_graph source;
  random_graph(source, 4, 6, 12);
  const std::string text = section_of(source);
  undi_graph g;
  graph_worth_keeping(g);
  const std::string before = full_state(g);
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    SCOPED_TRACE(text.substr(0, cut));
    EXPECT_THROW(read_from(g, text.substr(0, cut)), fatal_error);
    ASSERT_EQ(full_state(g), before);
  }
  read_from(g, text);
  expect_read_back_equal(source, g);
}

TEST(UndiSectionReadDeathTest, GluedMissingAndStrayTagsEndInTheirMessage) {
  for (const section_case& c : section_cases()) {
    if (c.message.empty()) continue;
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          undi_graph g;
          read_from(g, c.text);
        },
        fatal(c.message));
  }
}

// ---------------------------------------------------------------- a failed read changes nothing

TEST(UndiSectionRead, FailedReadLeavesTheGraphAsItWas) {
  throwing_handler guard;
  undi_graph g;
  graph_worth_keeping(g);
  ASSERT_TRUE(g.internal_consistency_check());
  const std::string before = full_state(g);
  const std::string section_before = section_of(g);

  std::vector<std::string> broken;
  for (const bad_section& b : bad_sections()) broken.push_back(b.text);
  for (const section_case& c : section_cases())
    if (!c.message.empty()) broken.push_back(c.text);
  // Sections that fail late: after every node and edge has been created.
  broken.push_back(kHead + "<NODE> 0 <EDGE> 1 -- </NODE> <NODE> 1 <EDGE> 1 -> </NODE> </NODELIST> <X>");
  // The section without its last three characters, so the closing tag is cut after every node and
  // edge has been read.
  broken.push_back(section_of(g).substr(0, section_before.size() - 3));

  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    EXPECT_THROW(read_from(g, text), fatal_error);
    EXPECT_EQ(full_state(g), before);
    EXPECT_TRUE(g.internal_consistency_check());
  }

  // The constraints still belong to this graph: deleting their elements
  // reaches them, and a copy carries them.
  undi_graph copy(g);
  EXPECT_EQ(section_of(copy), section_before);
  EXPECT_EQ(copy.number_of_constraints(), g.number_of_constraints());
  int constraints = g.number_of_constraints();
  // The loop on node 17 carries a constraint, so deleting the node must lower the count, which
  // shows that the constraints are still tied to this graph's elements.
  ASSERT_FALSE(g.constraints_on_edge(g.find_edge(30)).empty());
  g.del_node(g.find_node(17));
  EXPECT_LT(g.number_of_constraints(), constraints);
  EXPECT_TRUE(g.internal_consistency_check());
}

TEST(UndiSectionRead, SuccessfulReadReplacesTheGraphFully) {
  undi_graph source;
  random_graph(source, 21, 12, 30);
  const std::string text = section_of(source);
  std::string path = ::testing::TempDir() + "undi_graph_io_test_replace.txt";
  {
    std::ofstream out(path);
    out << text << "\n\n";  // white space after the section is fine
  }
  for (bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "from a file" : "from a stream");
    undi_graph g;
    graph_worth_keeping(g);
    // An extra node and edge with ids that the source lacks must be gone after the read.
    g.new_node(5000);
    g.new_edge(g.find_node(5000), g.find_node(0), 6000);
    // With the in/out list refresh switched off beforehand, the read must still produce the in and
    // out lists that expect_read_back_equal checks.
    g.disable_in_out_lists_refresh();
    if (from_file) {
      ASSERT_TRUE(g.read(path));
    } else {
      read_from(g, text);
    }
    expect_read_back_equal(source, g);  // max ids, no markers, no constraints
    EXPECT_EQ(g.find_node(5000), nullptr);
    EXPECT_EQ(g.find_edge(6000), nullptr);
    // Constraint 60 of graph_worth_keeping must be gone as well.
    EXPECT_EQ(g.find_constraint(60), nullptr);
  }
  std::remove(path.c_str());
}

// A section file must hold the section and nothing else.
TEST(UndiSectionFile, FileReadToItsEndOrNotAtAll) {
  throwing_handler guard;
  const std::string section =
      kHead + "<NODE> 1 <EDGE> 4 -> </NODE> <NODE> 2 <EDGE> 4 <- </NODE> " + "</NODELIST> </UNDISECTION>";
  // A text for the file and, when it is not empty, the exact message that read() must raise.
  struct file_case {
    const char* what;
    std::string text;
    std::string message;  // empty: read
  };
  // read() must consume the whole file. Trailing white space is accepted, and any other trailing
  // text raises read's own message. Cutting 20 characters removes 20 of the 26 in "</NODELIST>
  // </UNDISECTION>" and leaves "</NODE", the first six characters of "</NODELIST>".
  const std::vector<file_case> cases = {
      {"the section alone", section, ""},
      {"white space after the section", section + " \n\t\r\n", ""},
      {"a word after the section", section + "\nx", "undi_graph::read : text after the section end"},
      {"a second section", section + section, "undi_graph::read : text after the section end"},
      {"a word glued to the section end", section + "x", "undi_graph::read : text after the section end"},
      {"a closing tag too many", section + " </UNDISECTION>",
       "undi_graph::read : text after the section end"},
      {"a node after the node list", kHead + "<NODE> 1 </NODE> </NODELIST> end <NODE> 2 </NODE>",
       "undi_graph::read : text after the section end"},
      {"cut after a tag", section.substr(0, section.rfind(" </UNDISECTION>")),
       kReader + "section ends too early"},
      {"cut inside a tag", section.substr(0, section.size() - 20),
       kReader + "found </NODE where the node list should end"},
      {"empty", "", "draw_undi_graph::read_section_from_fstream : UNDISECTION not found"},
  };
  std::string path = ::testing::TempDir() + "undi_graph_io_test_file_case.txt";
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Binary mode writes the bytes as given, including the CR characters of the white-space
      // case.
      std::ofstream out(path, std::ios::binary);
      out << c.text;
    }
    undi_graph g;
    graph_worth_keeping(g);
    const std::string before = full_state(g);
    try {
      EXPECT_TRUE(g.read(path));
      EXPECT_TRUE(c.message.empty()) << "no fatal error";
      EXPECT_EQ(describe(g), "1(4->) 2(4<-)");
    } catch (const fatal_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      // A failing file read must leave the full state, addresses included, as it was.
      EXPECT_EQ(full_state(g), before);
    }
  }
  std::remove(path.c_str());
}

// Whatever the global locale or the stream's own, ids are written as plain
// decimal digits: a locale that groups digits would write "1,234", which the
// reader refuses as an id.
TEST(UndiSectionFile, LocalesDoNotReachTheText) {
  undi_graph g;
  node a = g.new_node(1234);
  node b = g.new_node(56789);
  g.make_directed(g.new_edge(a, b, 1000000), b);
  const std::string expected =
      "\n<UNDISECTION>\n\t<NODELIST>\n\t\t<NODE>\n\t\t\t1234\n\t\t\t<EDGE> 1000000 <-\n\t\t</NODE>"
      "\n\t\t<NODE>\n\t\t\t56789\n\t\t\t<EDGE> 1000000 ->\n\t\t</NODE>\n\t</NODELIST>\n</UNDISECTION>";
  // Sets the global locale to one that groups digits while grouping lives, and the stream gets the
  // same locale as well; neither may change the written text.
  kgl_test::global_locale grouping(kgl_test::digit_grouping_locale());
  std::ostringstream os;
  os.imbue(kgl_test::digit_grouping_locale());
  EXPECT_TRUE(g.append_section_to_fstream(os));
  EXPECT_EQ(os.str(), expected);

  const std::string path = ::testing::TempDir() + "undi_graph_io_test_locale.txt";
  // write() opens its own file stream under the grouping global locale, and the file must hold the
  // same plain digits.
  ASSERT_TRUE(g.write(path));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), expected);
  undi_graph h;
  ASSERT_TRUE(h.read(path));
  expect_read_back_equal(g, h);
  std::remove(path.c_str());
}

// A read that fails in the file or in the stream's buffer ends in the error
// handler (a folder in false), the graph stays as it was, and a caller's
// stream that asks for exceptions raises none of its own.
TEST(UndiSectionFile, ReadErrorsGoThroughTheErrorHandler) {
  throwing_handler guard;
  undi_graph g;
  graph_worth_keeping(g);
  const std::string before = full_state(g);
  const std::string cannot_read = kReader + "the text cannot be read (";

  // Reading a directory must return false quietly; a fatal error there would throw under the guard
  // and fail the test.
  EXPECT_FALSE(g.read(::testing::TempDir()));
  EXPECT_EQ(full_state(g), before);
  // /proc/self/mem opens but its reads fail, which must go through the handler with a message that
  // begins with cannot_read.
  if (std::ifstream("/proc/self/mem").is_open()) {
    const std::string raised = kgl_test::fatal_message_of([&] { g.read("/proc/self/mem"); });
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(raised.rfind(cannot_read, 0), 0u) << raised;
    EXPECT_EQ(full_state(g), before);
  }

  undi_graph source;
  random_graph(source, 5, 6, 9);
  const std::string text = section_of(source);
  // The buffer yields a prefix of the text and then fails with the given message, whether the cut
  // falls at the start, inside a tag, in the middle or after the whole section. The reader must
  // report the buffer's message in parentheses and leave the stream bad.
  for (std::size_t cut : {std::size_t{0}, std::size_t{30}, text.size() / 2, text.size()}) {
    SCOPED_TRACE(cut);
    kgl_test::failing_buffer buffer(text.substr(0, cut), "disk on fire");
    std::istream is(&buffer);
    EXPECT_EQ(kgl_test::fatal_message_of([&] { g.read_section_from_fstream(is); }),
              cannot_read + "disk on fire)");
    EXPECT_TRUE(is.bad());
    EXPECT_EQ(full_state(g), before);
  }

  const std::ios::iostate all = std::ios::badbit | std::ios::failbit | std::ios::eofbit;
  // A caller's stream that asks for exceptions on failbit or on every bit must not throw on a good
  // read.
  for (std::ios::iostate mask : {std::ios::failbit, all}) {
    SCOPED_TRACE(mask);
    std::istringstream good(text);
    good.exceptions(mask);
    undi_graph h;
    EXPECT_NO_THROW(h.read_section_from_fstream(good));
    expect_read_back_equal(source, h);
    // The mask comes back but for the state bits the reading left set.
    EXPECT_EQ(good.exceptions(), mask & ~good.rdstate());

    // The last 15 characters are exactly "\n</UNDISECTION>", so the cut leaves a section without
    // its closing tag, which must still be reported through the handler.
    std::istringstream cut(text.substr(0, text.size() - 15));
    cut.exceptions(mask);
    EXPECT_EQ(kgl_test::fatal_message_of([&] { g.read_section_from_fstream(cut); }),
              kReader + "section ends too early");
    EXPECT_EQ(full_state(g), before);
  }
}

TEST(UndiSectionFileDeathTest, TextAfterTheSectionEndsInItsMessage) {
  std::string path = ::testing::TempDir() + "undi_graph_io_test_trailing.txt";
  {
    std::ofstream out(path);
    // The extra closing tag after the section must make read() fail.
    out << kHead << "</NODELIST> </UNDISECTION> </UNDISECTION>";
  }
  EXPECT_DEATH(
      {
        undi_graph g;
        g.read(path);
      },
      fatal("undi_graph::read : text after the section end"));
  std::remove(path.c_str());
}

// ---------------------------------------------------------------- printing

TEST(UndiGraphPrint, NodeAndEdge) {
  undi_graph g;
  node v = g.new_node(3);
  edge e = g.new_edge(v, g.new_node(5), 7);
  std::ostringstream os;
  // A node prints as its id in brackets and an edge as its id between dashes. The overloads
  // without a stream write to standard output.
  g.print(v, os);
  g.print(e, os);
  EXPECT_EQ(os.str(), "(3)-7-");
  testing::internal::CaptureStdout();
  g.print(v);
  g.print(e);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(3)-7-");
}

TEST(UndiGraphPrint, ModeOneEdgeLines) {
  undi_graph g;
  node v3 = g.new_node(3), v5 = g.new_node(5);
  edge e7 = g.new_edge(v3, v5, 7);
  edge e8 = g.new_edge(v5, v3, 8);  // source 5, directed from 3
  g.make_directed(e7, v3);
  g.make_directed(e8, v3);
  g.new_edge(v5, v3, 9);
  std::ostringstream os;
  // Mode 1 prints one line per edge in edge order: a directed edge from its start, like
  // "(3)-8->(5)" even though 5 is its source, and an undirected one from source to target.
  g.print(1, os);
  EXPECT_EQ(os.str(), "\n(3)-7->(5)\n(3)-8->(5)\n(5)-9-(3)\n");
}

TEST(UndiGraphPrint, ModeZeroFollowsThePlatformAdjacency) {
  undi_graph g;
  node a = g.new_node(0), b = g.new_node(1), c = g.new_node(2);
  g.new_edge(a, b, 0);
  g.new_edge(a, c, 1);
  g.new_edge(c, c, 2);  // the platform's edge walk shows a loop once
  std::ostringstream os;
  g.print(0, os);
  // Mode 0 lists the neighbours of each node after " : ", each followed by a space.
  EXPECT_EQ(os.str(), "\n(0) : (1) (2) \n(1) : (0) \n(2) : (0) (2) \n");
}

TEST(UndiGraphPrint, ModeFourRotationsDirectionsAndConstraintList) {
  undi_graph g;
  node a = g.new_node(0), b = g.new_node(1), c = g.new_node(2);
  g.make_directed(g.new_edge(a, b, 0), a);
  g.new_edge(b, c, 1);
  g.make_directed(g.new_edge(c, a, 2), a);
  g.make_directed(g.new_edge(c, c, 3), c);
  std::ostringstream os;
  testing::internal::CaptureStdout();
  // Mode 4 prints each rotation with "-id->" for leaving, "<-id-" for entering and "-id-" for
  // undirected edges. It shows the directed loop once and then appends the constraint list, while
  // standard output gets a single newline.
  g.print(4, os);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(os.str(),
            "\n(0) : -0->(1) -2->(2) \n(1) : <-0-(0) -1-(2) \n(2) : -1-(1) <-2-(0) -3->(2) \n"
            "\nconstraint list : ");
  EXPECT_EQ(out, "\n");
}

TEST(UndiGraphPrint, ModeFourEndsWithTheConstraintsOfEveryKind) {
  undi_graph g;
  graph_with_every_constraint_kind(g);
  std::ostringstream constraints;
  // The constraint text is taken from print_constraints and must follow the list header verbatim.
  g.print_constraints(constraints);
  ASSERT_FALSE(constraints.str().empty());
  std::ostringstream os;
  testing::internal::CaptureStdout();
  g.print(4, os);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n");
  EXPECT_EQ(os.str(),
            "\n(0) : -0-(1) -2-(2) \n(1) : -0-(0) <-1-(2) \n(2) : -1->(1) -2-(0) \n"
            "\nconstraint list : " +
                constraints.str());
}

TEST(UndiGraphPrint, ModeFourWithOneConstraintExactText) {
  undi_graph g;
  g.new_node(6);
  // Value 3 and constraint number 2, as the expected text shows.
  g.new_constraint_min_tieing(3, 2);
  std::ostringstream os;
  testing::internal::CaptureStdout();
  g.print(4, os);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(os.str(),
            "\n(6) : \n\nconstraint list : "
            "\n-MIN TIEING constraint\n constraint number \t      : 2\n minimum tieing value        : 3");
}

TEST(UndiGraphPrint, OtherModesPrintNothing) {
  undi_graph g;
  g.new_edge(g.new_node(), g.new_node());
  // Modes other than 0, 1 and 4 write to neither standard output nor the stream.
  for (int mode : {-1, 2, 3, 5, 100}) {
    std::ostringstream os;
    testing::internal::CaptureStdout();
    g.print(mode, os);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(os.str(), "") << "mode " << mode;
  }
}

// ---------------------------------------------------------------- consistency check

// Reaches the records to break them on purpose.
class breakable_graph : public undi_graph {
 public:
  using undi_graph::edge_rec;
  using undi_graph::node_rec;
};

// Every table graph, and a copy of it, must pass the record check.
TEST(UndiGraphConsistency, HoldsAfterEveryKindOfConstruction) {
  for (const named_graph& t : round_trip_graphs()) {
    SCOPED_TRACE(t.name);
    undi_graph g;
    t.build(g);
    EXPECT_TRUE(g.internal_consistency_check());
    undi_graph copy(g);
    EXPECT_TRUE(copy.internal_consistency_check());
  }
}

struct broken_case {
  const char* what;
  // Breaks g and returns the edge and node the report names, and the two
  // positions it prints (null when the report has none).
  std::function<void(breakable_graph&, edge&, node&, list_item&, list_item&)> brk;
  std::string message;
  // "v" selects the line that names a node; "source" or "target" select the position line about
  // that list.
  std::string detail;  // the line after the edge line, with %V %P %S placeholders
};

// Formats an address the same way the report prints it.
std::string ptr(const void* p) {
  std::ostringstream os;
  os << p;
  return os.str();
}

std::vector<broken_case> broken_cases() {
  return {
      {"foreign edge in a rotation",
       [](breakable_graph& g, edge& e, node& v, list_item&, list_item&) {
         node a = g.new_node(0), b = g.new_node(1), c = g.new_node(2);
         g.new_edge(a, b, 0);
         e = g.new_edge(b, c, 1);
         v = a;
         // Appends edge b-c to a's record list, so a's rotation holds an edge that has neither end
         // at a.
         g.node_rec(a).adj_edges.append(e);
       },
       "undi_graph::internal_consistency_check : edge with invalid source or target", "v"},
      {"wrong position at the source",
       [](breakable_graph& g, edge& e, node&, list_item& here, list_item& stored) {
         node a = g.new_node(0), b = g.new_node(1);
         e = g.new_edge(a, b, 0);
         edge f = g.new_edge(a, b, 1);
         here = g.edge_rec(e).pos_in_source_adj_edges;
         stored = g.edge_rec(f).pos_in_source_adj_edges;
         // e's source position now points at f's element; the true position is kept in here so
         // that the case can be mended.
         g.edge_rec(e).pos_in_source_adj_edges = stored;
       },
       "undi_graph::internal_consistency_check : edge with invalid position in source list", "source"},
      {"wrong position at the target",
       [](breakable_graph& g, edge& e, node&, list_item& here, list_item& stored) {
         node a = g.new_node(0), b = g.new_node(1);
         e = g.new_edge(a, b, 0);
         edge f = g.new_edge(a, b, 1);
         here = g.edge_rec(e).pos_in_target_adj_edges;
         stored = g.edge_rec(f).pos_in_target_adj_edges;
         g.edge_rec(e).pos_in_target_adj_edges = stored;
       },
       "undi_graph::internal_consistency_check : edge with invalid position in target list", "target"},
      {"loop whose target position is lost",
       [](breakable_graph& g, edge& e, node&, list_item& here, list_item& stored) {
         node a = g.new_node(0);
         g.new_edge(a, g.new_node(1), 0);
         e = g.new_edge(a, a, 1);
         here = g.edge_rec(e).pos_in_target_adj_edges;
         // The loop's target position is set to null and the true one is kept for mending.
         stored = nullptr;
         g.edge_rec(e).pos_in_target_adj_edges = stored;
       },
       "undi_graph::internal_consistency_check : edge with invalid position in target list", "target"},
  };
}

TEST(UndiGraphConsistencyDeathTest, BrokenRecordsEndInTheirMessage) {
  for (const broken_case& b : broken_cases()) {
    SCOPED_TRACE(b.what);
    // The graph is built and broken inside the death-test child, so the parent process never holds
    // broken records.
    auto run = [&b] {
      breakable_graph g;
      edge e = nullptr;
      node v = nullptr;
      list_item here = nullptr;
      list_item stored = nullptr;
      b.brk(g, e, v, here, stored);
      g.internal_consistency_check();
    };
    EXPECT_DEATH(run(), fatal(b.message));
  }
}

TEST(UndiGraphConsistency, BrokenRecordsAreReportedOnStandardOutput) {
  throwing_handler guard;
  for (const broken_case& b : broken_cases()) {
    SCOPED_TRACE(b.what);
    breakable_graph g;
    edge e = nullptr;
    node v = nullptr;
    list_item here = nullptr, stored = nullptr;
    b.brk(g, e, v, here, stored);
    // The report on standard output names e by address and id, followed by the line chosen by the
    // detail field.
    std::string expected = "\nINTERNAL ERROR: \n  edge e=" + ptr(e) + " with id=" + std::to_string(g.id(e));
    if (b.detail == "v")
      expected +=
          "\n  should have node v=" + ptr(v) + " with id=" + std::to_string(g.id(v)) + " as extremal node";
    else
      expected += "\n  should have position=" + ptr(here) + " instead of position=" + ptr(stored) +
                  " in its " + b.detail + " adj_edge list";
    testing::internal::CaptureStdout();
    EXPECT_EQ(kgl_test::fatal_message_of([&] { g.internal_consistency_check(); }), b.message);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    // Mend the records so that the graph ends cleanly.
    if (b.detail == "v") g.node_rec(v).adj_edges.pop_back();
    if (b.detail == "source") g.edge_rec(e).pos_in_source_adj_edges = here;
    if (b.detail == "target") g.edge_rec(e).pos_in_target_adj_edges = here;
    EXPECT_TRUE(g.internal_consistency_check());
  }
}

}  // namespace
