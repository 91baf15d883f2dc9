#include "kit/planarity.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>
#include <boost/graph/graph_traits.hpp>
#include <boost/property_map/property_map.hpp>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {
using bgraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                                     boost::property<boost::vertex_index_t, int>,
                                     boost::property<boost::edge_index_t, int>>;
using bedge = boost::graph_traits<bgraph>::edge_descriptor;
}  // namespace

bool planar(graph& g, bool embed) {
  const int n = g.number_of_nodes();
  std::unordered_map<node, int> vid;
  vid.reserve(static_cast<std::size_t>(n));
  std::vector<node> nodes;
  nodes.reserve(static_cast<std::size_t>(n));
  for (node v : g.all_nodes()) {
    vid[v] = static_cast<int>(nodes.size());
    nodes.push_back(v);
  }
  bgraph bg(static_cast<std::size_t>(n));
  std::vector<edge> edges;
  edges.reserve(static_cast<std::size_t>(g.number_of_edges()));
  for (edge e : g.all_edges()) {
    auto r = boost::add_edge(static_cast<std::size_t>(vid[graph::source(e)]),
                             static_cast<std::size_t>(vid[graph::target(e)]), bg);
    boost::put(boost::edge_index, bg, r.first, static_cast<int>(edges.size()));
    edges.push_back(e);
  }
  if (!embed) return boost::boyer_myrvold_planarity_test(bg);

  std::vector<std::vector<bedge>> rotation(static_cast<std::size_t>(n));
  auto emb = boost::make_iterator_property_map(rotation.begin(), boost::get(boost::vertex_index, bg));
  bool is_planar = boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = bg,
                                                       boost::boyer_myrvold_params::embedding = emb);
  if (!is_planar) return false;

  std::vector<adj_entry*> order;
  for (int i = 0; i < n; ++i) {
    node v = nodes[static_cast<std::size_t>(i)];
    order.clear();
    for (const bedge& be : rotation[static_cast<std::size_t>(i)]) {
      edge e = edges[static_cast<std::size_t>(boost::get(boost::edge_index, bg, be))];
      if (graph::source(e) == graph::target(e)) {
        // A loop stands twice: its first appearance takes the first entry.
        bool first_seen = false;
        for (adj_entry* a : order)
          if (a->e == e) first_seen = true;
        order.push_back(&e->adj[first_seen ? 1 : 0]);
      } else {
        order.push_back(graph::entry_at(e, v));
      }
    }
    g.set_adjacency_order(v, order);
  }
  return true;
}

}  // namespace kit
