// Room reserved ahead in the base graph and the embedded graph: nothing a
// query sees changes, before or after the graph grows into it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "builders.h"

namespace {

// Ids, rotations and directions of every node, then each id looked up.
std::string dump(const undi_graph& g) {
  std::ostringstream os;
  g.print(4, os);
  os << "|" << g.get_max_node_id() << " " << g.get_max_edge_id();
  for (node v : g.nodes()) os << " " << (g.find_node(g.id(v)) == v);
  for (edge e : g.edges()) os << " " << (g.find_edge(g.id(e)) == e);
  return os.str();
}

// The base graph's dump and every face walk.
std::string dump(const plan_undi_graph& g) {
  std::ostringstream os;
  os << dump(static_cast<const undi_graph&>(g));
  for (face f : g.all_faces()) {
    os << "\n f" << g.id(f) << ":";
    for (border_step s : g.border_steps(f))
      os << " " << g.id(g.start_node(s)) << "/" << g.id(g.owner_edge(s));
  }
  return os.str();
}

// Room asked for on a graph whose ids and indices have gaps (elements
// deleted), before it grows by new nodes and edges; -1 asks for none.
const int rooms[] = {-1, 0, 3, 40, 5000};

TEST(GraphReserve, BaseGraphGrowsAsWithoutTheRoom) {
  std::vector<std::string> got;
  for (int room : rooms) {
    SCOPED_TRACE("room " + std::to_string(room));
    undi_graph g = kgl_test::make_graph(8, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {4, 5}, {5, 6}, {6, 7}});
    g.del_node(g.find_node(5));
    g.del_edge(g.find_edge(3));
    const std::string before = dump(g);
    if (room >= 0) g.reserve(room, room);
    EXPECT_EQ(dump(g), before);
    std::vector<node> made;
    for (int k = 0; k < 12; ++k) made.push_back(g.new_node(k % 2 == 0 ? AUTO_ID : 100 + k));
    for (int k = 0; k < 12; ++k) {
      const node a = made[static_cast<std::size_t>(k)];
      const node b = k % 3 == 0 ? g.find_node(0) : made[static_cast<std::size_t>((k + 5) % 12)];
      if (k % 2 == 0 || g.first_adj_edge(b) == NULL_EDGE)
        g.new_edge(a, b);
      else
        g.new_edge(b, g.first_adj_edge(b), a, AUTO_ID, kit::before);
    }
    got.push_back(dump(g));
  }
  for (std::size_t k = 1; k < got.size(); ++k) EXPECT_EQ(got[k], got[0]) << "room " << rooms[k];
}

TEST(GraphReserve, EmbeddedGraphGrowsAsWithoutTheRoom) {
  std::vector<std::string> got;
  for (int room : rooms) {
    SCOPED_TRACE("room " + std::to_string(room));
    plan_undi_graph P = kgl_test::random_biconnected(30, 40, 3);
    const std::string before = dump(P);
    if (room >= 0) P.reserve(room, room);
    EXPECT_EQ(dump(P), before);
    // New nodes on edges (each edge split in two), faces kept.
    std::vector<edge> old;
    for (edge e : P.edges()) old.push_back(e);
    for (std::size_t k = 0; k < old.size(); k += 3) P.new_node(old[k], AUTO_ID);
    got.push_back(dump(P));
  }
  for (std::size_t k = 1; k < got.size(); ++k) EXPECT_EQ(got[k], got[0]) << "room " << rooms[k];
}

}  // namespace
