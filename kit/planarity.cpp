#include "kit/planarity.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>
#include <boost/graph/graph_traits.hpp>
#include <boost/property_map/property_map.hpp>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

using bgraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                                     boost::property<boost::vertex_index_t, int>,
                                     boost::property<boost::edge_index_t, int>>;
using bedge = boost::graph_traits<bgraph>::edge_descriptor;

// The edges between one pair of distinct nodes, in the order in which they
// stand, as nested curves, around the bundle's first end; around the other
// end they stand in the reverse order. An edge and the reverse edge it is
// paired with are kept next to each other, so that the out-edges alone of a
// bidirected graph still describe one embedding (each end keeps only its own
// half of every pair, and the halves sit in the same place).
struct bundle {
  node first_end;
  std::vector<edge> forward;   // first_end -> other end, edge order
  std::vector<edge> backward;  // other end -> first_end, edge order
  std::vector<edge> order;     // filled from the two above
};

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

  // The test runs on the simple graph underneath: one edge per bundle of
  // parallel edges, no loops. Bundles and loops go back in afterwards, which
  // keeps the embedding planar and makes the result independent of how the
  // test would place them.
  std::vector<bundle> bundles;
  std::unordered_map<long long, int> bundle_of;  // (lower id, higher id) -> bundle
  bundle_of.reserve(static_cast<std::size_t>(g.number_of_edges()));
  std::vector<std::vector<edge>> loops(static_cast<std::size_t>(n));
  bgraph bg(static_cast<std::size_t>(n));
  for (edge e : g.all_edges()) {
    int s = vid[graph::source(e)], t = vid[graph::target(e)];
    if (s == t) {
      loops[static_cast<std::size_t>(s)].push_back(e);
      continue;
    }
    int lo = s < t ? s : t, hi = s < t ? t : s;
    long long key = (static_cast<long long>(lo) << 32) | static_cast<long long>(hi);
    auto ins = bundle_of.try_emplace(key, static_cast<int>(bundles.size()));
    if (ins.second) {
      bundles.push_back(bundle{graph::source(e), {}, {}, {}});
      auto r = boost::add_edge(static_cast<std::size_t>(s), static_cast<std::size_t>(t), bg);
      boost::put(boost::edge_index, bg, r.first, ins.first->second);
    }
    bundle& b = bundles[static_cast<std::size_t>(ins.first->second)];
    (graph::source(e) == b.first_end ? b.forward : b.backward).push_back(e);
  }
  if (!embed) return boost::boyer_myrvold_planarity_test(bg);

  std::vector<std::vector<bedge>> rotation(static_cast<std::size_t>(n));
  auto emb = boost::make_iterator_property_map(rotation.begin(), boost::get(boost::vertex_index, bg));
  bool is_planar = boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = bg,
                                                       boost::boyer_myrvold_params::embedding = emb);
  if (!is_planar) return false;

  // The k-th edge one way is paired with the k-th edge the other way, as
  // graph::make_bidirected pairs them.
  for (bundle& b : bundles) {
    std::size_t k = 0;
    for (; k < b.forward.size() || k < b.backward.size(); ++k) {
      if (k < b.forward.size()) b.order.push_back(b.forward[k]);
      if (k < b.backward.size()) b.order.push_back(b.backward[k]);
    }
    std::vector<edge>().swap(b.forward);
    std::vector<edge>().swap(b.backward);
  }

  std::vector<adj_entry*> order;
  for (int i = 0; i < n; ++i) {
    node v = nodes[static_cast<std::size_t>(i)];
    order.clear();
    order.reserve(static_cast<std::size_t>(g.degree(v)));
    // A loop goes in as two neighbouring entries, enclosing nothing.
    for (edge e : loops[static_cast<std::size_t>(i)]) {
      order.push_back(&e->adj[0]);
      order.push_back(&e->adj[1]);
    }
    for (const bedge& be : rotation[static_cast<std::size_t>(i)]) {
      const bundle& b = bundles[static_cast<std::size_t>(boost::get(boost::edge_index, bg, be))];
      if (b.first_end == v) {
        for (auto it = b.order.begin(); it != b.order.end(); ++it) order.push_back(graph::entry_at(*it, v));
      } else {
        for (auto it = b.order.rbegin(); it != b.order.rend(); ++it) order.push_back(graph::entry_at(*it, v));
      }
    }
    g.set_adjacency_order(v, order);
  }
  return true;
}

}  // namespace kit
