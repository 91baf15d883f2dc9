#include "kit/planarity.h"

#include <algorithm>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/graph_traits.hpp>
#include <boost/graph/planar_detail/boyer_myrvold_impl.hpp>
#include <boost/property_map/property_map.hpp>
#include <boost/version.hpp>
#include <cstddef>
#include <list>
#include <utility>
#include <vector>

#include "kit/error.h"
#include "kit/maps.h"

namespace kit {

namespace {

using bgraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                     boost::property<boost::edge_index_t, int>>;
using bedge = boost::graph_traits<bgraph>::edge_descriptor;

// The vertex index map handed to the test. It is a type of this file only, so
// that the test's instantiation, whose walkdown is replaced below (on the
// Boost releases it is written for), cannot be shared with any other user of
// Boost's planarity test.
struct vertex_ids : boost::typed_identity_property_map<std::size_t> {};

// How the test keeps the rotation of every vertex while it runs. Boost's
// default, recursive_lazy_list, reads the rotations back (and frees them) by
// recursion as deep as the number of edges pushed at one vertex, which
// overflows an 8 MiB stack at a vertex of degree about 1.5 * 10^5; its std_list copies
// every list it appends. This one is a std::list that splices: a bicomp
// root's list is never read again once it has been glued to its parent, and
// it is reversed at most once before, so the storage costs O(n + m) in all.
// It records only while record_rotations is set, so that the test alone
// shares the instantiation (and the walkdown below) without building lists.
struct spliced_list : boost::graph::detail::store_embedding {};
thread_local bool record_rotations = false;

using tester =
    boost::boyer_myrvold_impl<bgraph, vertex_ids, boost::graph::detail::no_old_handles, spliced_list>;

}  // namespace

}  // namespace kit

namespace boost {
namespace graph {
namespace detail {

template <class Edge>
struct edge_list_storage<kit::spliced_list, Edge> {
  using type = std::list<Edge>;
  type value;

  void push_back(Edge e) {
    if (kit::record_rotations) value.push_back(e);
  }
  void push_front(Edge e) {
    if (kit::record_rotations) value.push_front(e);
  }
  void reverse() { value.reverse(); }
  void concat_front(edge_list_storage& other) { value.splice(value.begin(), other.value); }
  void concat_back(edge_list_storage& other) { value.splice(value.end(), other.value); }
  template <class OutputIterator>
  void get_list(OutputIterator out) {
    std::copy(value.begin(), value.end(), out);
  }
};

}  // namespace detail
}  // namespace graph
}  // namespace boost

// Boost.Graph's boyer_myrvold_impl::walkdown, changed in two places that make
// the released one take quadratic time (about 10^2 s for a 1000 x 1000 grid,
// hours for a fan of 10^6 nodes):
//
//  - When both sides of a bicomp stop at externally active vertices, the
//    released walkdown looks for a pertinent vertex along the whole lower
//    external face between them to detect non-planarity; that path stays on
//    the external face and is walked again and again. Instead, a back edge
//    (v, w) left unembedded after the walkdown of v is what shows the graph
//    non-planar (Boyer and Myrvold's criterion), checked once per back edge.
//  - After every embedded back edge it walks the second side of the root's
//    bicomp from the root again, though the vertex found there is only used
//    when the first side's vertex is not internally active; inactive vertices
//    piling up on the second side made that walk long every time. The second
//    side is now walked only when it is needed.
//
// Both leave the embedding and the answer unchanged; they only drop walks.
// The steps are the members of walkdown_steps below; the test keeps its
// state in private members, which its walkdown hands over to them.
//
// Those members are the ones of Boost 1.74 through 1.91, whose planar_detail
// headers and boyer_myrvold_planar_test.hpp are the same; another release
// may have changed them or fixed the same faults. So the replacement is
// compiled for those releases only, and with any other the test runs
// Boost's own walkdown: the same answers and embeddings, in quadratic time
// on some graphs. The CMake build decides instead of the release number
// (KGL_BOOST_WALKDOWN: 0 for the replacement, 1 for Boost's own); it takes
// Boost's own also where the replacement does not compile against the
// Boost headers found, and when asked to.
//
// Original code: Copyright (c) Aaron Windsor 2007. Distributed under the
// Boost Software License, Version 1.0. (See accompanying file
// kit/LICENSE_1_0.txt or copy at http://www.boost.org/LICENSE_1_0.txt)
#if defined(KGL_BOOST_WALKDOWN) ? !KGL_BOOST_WALKDOWN : (BOOST_VERSION >= 107400 && BOOST_VERSION < 109200)
namespace kit {

namespace {

using vertex = boost::graph_traits<bgraph>::vertex_descriptor;
using face_handle =
    boost::graph::detail::face_handle<bgraph, boost::graph::detail::no_old_handles, spliced_list>;
template <class T>
using vertex_map = boost::iterator_property_map<typename std::vector<T>::iterator, vertex_ids>;
// Walks one side of a bicomp's external face, the side given to its
// constructor.
using face_vertex_iterator = boost::face_iterator<bgraph, vertex_map<face_handle>, vertex, boost::single_side,
                                                  boost::lead_visitor, boost::current_iteration>;
const vertex no_vertex = boost::graph_traits<bgraph>::null_vertex();

// The parts of the test's state that a walkdown reads and changes: its
// property maps (copies that write through to the test's vectors, as Boost
// passes them around), its merge stack, and its edit of the separated child
// lists.
struct walkdown_state {
  tester& test;
  void (tester::*unlink_separated_child)(vertex);
  const bgraph& g;
  vertex_map<std::size_t> dfs_number;
  vertex_map<std::size_t> low_point;
  vertex_map<std::size_t> least_ancestor;
  vertex_map<std::size_t> backedge_flag;
  vertex_map<std::vector<bedge>> backedges;
  vertex_map<boost::shared_ptr<std::list<face_handle>>> pertinent_roots;
  vertex_map<boost::shared_ptr<std::list<vertex>>> separated_dfs_child_list;
  vertex_map<face_handle> face_handles;
  vertex_map<vertex> canonical_dfs_child;
  vertex_map<bool> flipped;
  std::vector<boost::tuple<vertex, bool, bool>>& merge_stack;
};

// The walkdown of one vertex v (Boyer and Myrvold): from each pertinent
// child bicomp root of v, walk down the external faces to the vertices with
// back edges to v, embed those edges and merge the bicomps passed on the way.
class walkdown_steps {
 public:
  walkdown_steps(const walkdown_state& s, vertex v) : s_(s), v_(v), dfs_v_(s_.dfs_number[v]) {}

  // False when a back edge from v to a descendant could not be embedded:
  // the graph is not planar.
  bool run() {
    while (!s_.pertinent_roots[v_]->empty()) {
      face_handle root = s_.pertinent_roots[v_]->front();
      s_.pertinent_roots[v_]->pop_front();
      s_.merge_stack.clear();
      embed_below(root);
    }
    return !back_edge_left_out();
  }

 private:
  // Where a walk along one side of a bicomp's external face stops: the first
  // vertex that is pertinent or externally active (none when the walk comes
  // round), and the vertex walked just before it.
  struct side_stop {
    vertex at;
    vertex tail;
  };

  // The definitions of the test: w is pertinent when it has a back edge to v
  // or roots a bicomp that leads to one; externally active when it or a
  // separated child bicomp has a back edge to a proper ancestor of v.
  bool pertinent(vertex w) const { return s_.backedge_flag[w] == dfs_v_ || !s_.pertinent_roots[w]->empty(); }
  bool externally_active(vertex w) const {
    const auto& children = s_.separated_dfs_child_list[w];
    return s_.least_ancestor[w] < dfs_v_ || (!children->empty() && s_.low_point[children->front()] < dfs_v_);
  }
  bool internally_active(vertex w) const { return pertinent(w) && !externally_active(w); }

  // One bicomp root after the other, down to a vertex with back edges to v
  // and back up to the root, until the root's bicomp has no pertinent
  // vertex left on its external face.
  void embed_below(face_handle& root) {
    face_handle at = root;
    while (true) {
      const vertex anchor = at.get_anchor();
      const side_stop first = walk_side<boost::first_side>(at);
      if (first.at == no_vertex || first.at == anchor) return;
      const bool first_internally_active = internally_active(first.at);
      side_stop second{first.at, anchor};
      if (!first_internally_active) {
        second = walk_side<boost::second_side>(at);
        if (second.at == no_vertex) second.at = first.at;
      }
      vertex chosen;
      bool upper_first;
      if (!choose(first, second, first_internally_active, chosen, upper_first)) {
        short_circuit(root, first, second);
        return;
      }
      // Which way the walk came down onto the chosen vertex's own face handle.
      const bool lower_first =
          s_.face_handles[chosen].first_vertex() == (upper_first ? first.tail : second.tail);
      if (s_.backedge_flag[chosen] != dfs_v_) {
        // No back edge here: the chosen vertex roots a pertinent bicomp below.
        s_.merge_stack.push_back(boost::make_tuple(chosen, upper_first, lower_first));
        at = *s_.pertinent_roots[chosen]->begin();
        continue;
      }
      embed_at_lower_end(chosen, lower_first);
      const bool root_side_first = merge_bicomps(upper_first);
      embed_at_upper_end(root, chosen, root_side_first);
      at = root;
    }
  }

  template <class Side>
  side_stop walk_side(const face_handle& h) const {
    side_stop stop{no_vertex, h.get_anchor()};
    const face_vertex_iterator end;
    for (face_vertex_iterator it(h, s_.face_handles, Side()); it != end; ++it) {
      const vertex w = *it;
      if (pertinent(w) || externally_active(w)) {
        stop.at = w;
        return stop;
      }
      stop.tail = w;
    }
    return stop;
  }

  // The vertex to go on with: an internally active one first (the first
  // side's before the second's), then a pertinent one. None when both sides
  // stop at externally active vertices that are not pertinent.
  bool choose(const side_stop& first, const side_stop& second, bool first_internally_active, vertex& chosen,
              bool& upper_first) const {
    if (first_internally_active) {
      chosen = first.at;
      upper_first = true;
    } else if (internally_active(second.at)) {
      chosen = second.at;
      upper_first = false;
    } else if (pertinent(first.at)) {
      chosen = first.at;
      upper_first = true;
    } else if (pertinent(second.at)) {
      chosen = second.at;
      upper_first = false;
    } else {
      return false;
    }
    return true;
  }

  // Both sides stop here. A pertinent vertex further down this face keeps
  // its back edge unembedded, which the check after the walkdown reports;
  // otherwise the root's face handle and those of the two stops skip the
  // inactive vertices between them, so that no later walk passes them again.
  void short_circuit(face_handle& root, side_stop first, side_stop second) {
    if (first.at == second.at) {
      if (first.tail != v_)
        step_back(first);
      else if (second.tail != v_)
        step_back(second);
      else
        return;
    }
    s_.canonical_dfs_child[first.at] = s_.canonical_dfs_child[root.first_vertex()];
    s_.canonical_dfs_child[second.at] = s_.canonical_dfs_child[root.second_vertex()];
    root.set_first_vertex(first.at);
    root.set_second_vertex(second.at);
    link_to_v(first);
    link_to_v(second);
  }
  // The stop moves one vertex back, onto its tail.
  void step_back(side_stop& stop) const {
    const face_handle& h = s_.face_handles[stop.tail];
    const vertex before = h.first_vertex() == stop.at ? h.second_vertex() : h.first_vertex();
    stop.at = stop.tail;
    stop.tail = before;
  }
  // The stop's face handle leads to v where it led to the tail.
  void link_to_v(const side_stop& stop) {
    face_handle& h = s_.face_handles[stop.at];
    if (h.first_vertex() == stop.tail)
      h.set_first_vertex(v_);
    else
      h.set_second_vertex(v_);
  }

  // The back edges (v, chosen) at their lower end; they count as embedded.
  void embed_at_lower_end(vertex chosen, bool lower_first) {
    s_.backedge_flag[chosen] = boost::num_vertices(s_.g) + 1;
    for (const bedge& e : s_.backedges[chosen]) {
      if (lower_first)
        s_.face_handles[chosen].push_first(e, s_.g);
      else
        s_.face_handles[chosen].push_second(e, s_.g);
    }
  }

  // Unwinds the merge stack up to the root, gluing every bicomp passed on
  // the way down to its parent (flipped where the walk came in on the other
  // side). Answers on which side of the root's handle the walk arrives.
  bool merge_bicomps(bool upper_first) {
    bool next_bottom_follows_first = upper_first;
    while (!s_.merge_stack.empty()) {
      const bool bottom_path_follows_first = next_bottom_follows_first;
      vertex merge_point;
      bool top_path_follows_first;
      boost::tie(merge_point, next_bottom_follows_first, top_path_follows_first) = s_.merge_stack.back();
      s_.merge_stack.pop_back();

      std::list<face_handle>& roots = *s_.pertinent_roots[merge_point];
      face_handle top_handle(s_.face_handles[merge_point]);
      face_handle bottom_handle(roots.front());
      const vertex bottom_dfs_child = s_.canonical_dfs_child[roots.front().first_vertex()];
      (s_.test.*s_.unlink_separated_child)(bottom_dfs_child);
      roots.pop_front();

      if (top_path_follows_first == bottom_path_follows_first)
        bottom_handle.flip();
      else
        s_.flipped[bottom_dfs_child] = true;
      if (top_path_follows_first)
        top_handle.glue_first_to_second(bottom_handle);
      else
        top_handle.glue_second_to_first(bottom_handle);
    }
    return next_bottom_follows_first;
  }

  // The back edges (v, chosen) at their upper end, on the root's handle.
  void embed_at_upper_end(face_handle& root, vertex chosen, bool root_side_first) {
    s_.canonical_dfs_child[chosen] = s_.canonical_dfs_child[root.first_vertex()];
    for (const bedge& e : s_.backedges[chosen]) {
      if (root_side_first)
        root.push_first(e, s_.g);
      else
        root.push_second(e, s_.g);
    }
    s_.backedges[chosen].clear();
  }

  // The walkup flagged every w with a back edge (v, w) to a descendant; the
  // flag is cleared when the edge is embedded.
  bool back_edge_left_out() const {
    boost::graph_traits<bgraph>::out_edge_iterator oi, oi_end;
    for (boost::tie(oi, oi_end) = boost::out_edges(v_, s_.g); oi != oi_end; ++oi) {
      const vertex a = boost::source(*oi, s_.g), b = boost::target(*oi, s_.g);
      const vertex x = a == v_ ? b : a;
      if (x != v_ && s_.dfs_number[x] > dfs_v_ && s_.backedge_flag[x] == dfs_v_) return true;
    }
    return false;
  }

  walkdown_state s_;
  const vertex v_;
  const std::size_t dfs_v_;
};

}  // namespace

}  // namespace kit

namespace boost {

template <>
bool kit::tester::walkdown(vertex_t v) {
  const kit::walkdown_state state{*this,
                                  &kit::tester::remove_vertex_from_separated_dfs_child_list,
                                  g,
                                  dfs_number,
                                  low_point,
                                  least_ancestor,
                                  backedge_flag,
                                  backedges,
                                  pertinent_roots,
                                  separated_dfs_child_list,
                                  face_handles,
                                  canonical_dfs_child,
                                  flipped,
                                  merge_stack};
  return kit::walkdown_steps(state, v).run();
}

}  // namespace boost
#endif

namespace kit {

namespace {

// The graph as arrays: nodes numbered in node order, and the ends of every
// edge by number, in edge order. The graph itself is read once; the rest
// works on these.
struct numbered_graph {
  std::vector<node> nodes;
  std::vector<edge> edges;
  std::vector<int> src, tgt;

  explicit numbered_graph(const graph& g) {
    const auto n = static_cast<std::size_t>(g.number_of_nodes());
    const auto m = static_cast<std::size_t>(g.number_of_edges());
    nodes.reserve(n);
    edges.reserve(m);
    src.reserve(m);
    tgt.reserve(m);
    node_array<int> number(g, -1);
    for (node v : g.all_nodes()) {
      number[v] = static_cast<int>(nodes.size());
      nodes.push_back(v);
    }
    for (edge e : g.all_edges()) {
      edges.push_back(e);
      src.push_back(number[graph::source(e)]);
      tgt.push_back(number[graph::target(e)]);
    }
  }
  std::size_t n() const { return nodes.size(); }
  std::size_t m() const { return edges.size(); }
  static std::size_t at(int i) { return static_cast<std::size_t>(i); }
};

// The simple graph underneath a multigraph: one edge per bundle of parallel
// edges, no loops. Bundles and loops go back in after the test, which keeps
// the embedding planar and makes the result independent of how the test
// would place them.
struct bundled_graph {
  std::vector<int> bundle_of;  // per edge; -1 for a loop
  // Per bundle: the end its first edge leaves, and how many of its edges
  // leave that end (forward) or the other (backward).
  std::vector<int> first_end, forward, backward;
  std::vector<int> loops_at;  // per node i, the loops at nodes before i (n + 1 entries)
  bgraph simple;

  explicit bundled_graph(const numbered_graph& G) : simple(G.n()) {
    find_bundles(G);
    add_bundle_edges(G);
  }
  std::size_t bundles() const { return first_end.size(); }

 private:
  // Bundles are found from the lower-numbered end of each edge: the edges
  // that one node has to one higher-numbered neighbour form one bundle.
  // Numbered in the order of the lower ends, by counting sort.
  void find_bundles(const numbered_graph& G) {
    const std::size_t n = G.n(), m = G.m();
    auto lower = [&](std::size_t k) { return numbered_graph::at(std::min(G.src[k], G.tgt[k])); };
    bundle_of.assign(m, -1);
    std::vector<int> at(n + 1, 0);
    for (std::size_t k = 0; k < m; ++k)
      if (G.src[k] != G.tgt[k]) ++at[lower(k) + 1];
    for (std::size_t i = 0; i < n; ++i) at[i + 1] += at[i];
    std::vector<int> by_lower(static_cast<std::size_t>(at[n]));
    {
      std::vector<int> next(at.begin(), at.end() - 1);
      for (std::size_t k = 0; k < m; ++k)
        if (G.src[k] != G.tgt[k]) by_lower[numbered_graph::at(next[lower(k)]++)] = static_cast<int>(k);
    }
    int bundles = 0;
    std::vector<int> seen_from(n, -1), bundle_to(n);
    for (std::size_t i = 0; i < n; ++i)
      for (int x = at[i]; x < at[i + 1]; ++x) {
        const auto k = numbered_graph::at(by_lower[numbered_graph::at(x)]);
        const auto j = numbered_graph::at(std::max(G.src[k], G.tgt[k]));
        if (seen_from[j] != static_cast<int>(i)) {
          seen_from[j] = static_cast<int>(i);
          bundle_to[j] = bundles++;
        }
        bundle_of[k] = bundle_to[j];
      }
    const auto nb = static_cast<std::size_t>(bundles);
    first_end.assign(nb, -1);
    forward.assign(nb, 0);
    backward.assign(nb, 0);
  }

  // The test sees the bundles in the order of their first edges, and every
  // bundle's edges are counted one way and the other way apart; loops are
  // counted per node.
  void add_bundle_edges(const numbered_graph& G) {
    loops_at.assign(G.n() + 1, 0);
    for (std::size_t k = 0; k < G.m(); ++k) {
      const int b = bundle_of[k];
      if (b < 0) {
        ++loops_at[numbered_graph::at(G.src[k]) + 1];
        continue;
      }
      const auto ub = numbered_graph::at(b);
      if (first_end[ub] < 0) {
        first_end[ub] = G.src[k];
        boost::add_edge(numbered_graph::at(G.src[k]), numbered_graph::at(G.tgt[k]), b, simple);
      }
      ++(G.src[k] == first_end[ub] ? forward : backward)[ub];
    }
    for (std::size_t i = 0; i < G.n(); ++i) loops_at[i + 1] += loops_at[i];
  }
};

// Runs the test on the simple graph; when it is planar and embed is set,
// rotation gets every vertex's edges in the cyclic order of the embedding.
bool test_simple_graph(const bgraph& simple, bool embed, std::vector<std::vector<bedge>>& rotation) {
  struct recording {
    bool before = record_rotations;
    explicit recording(bool on) { record_rotations = on; }
    ~recording() { record_rotations = before; }
  } r(embed);
  tester test(simple, vertex_ids());
  if (!test.is_planar()) return false;
  if (embed) {
    rotation.resize(boost::num_vertices(simple));
    test.make_edge_permutation(rotation.begin());
  }
  return true;
}

// Every bundle's edges as they stand around its first end, and every node's
// loops in edge order.
struct bundle_orders {
  std::vector<int> start;  // per bundle, where its edges begin in in_bundle (bundles + 1 entries)
  std::vector<edge> in_bundle;
  std::vector<edge> loops;  // by node, as bundled_graph::loops_at counts them

  // The k-th edge one way stands next to the k-th edge the other way, as
  // graph::make_bidirected pairs them: the k-th forward edge has k forward
  // and min(k, backward) backward edges before it; the k-th backward edge
  // min(k + 1, forward) and k.
  bundle_orders(const numbered_graph& G, const bundled_graph& B) {
    const std::size_t nb = B.bundles();
    start.assign(nb + 1, 0);
    for (std::size_t b = 0; b < nb; ++b) start[b + 1] = start[b] + B.forward[b] + B.backward[b];
    in_bundle.resize(numbered_graph::at(start[nb]));
    loops.resize(numbered_graph::at(B.loops_at[G.n()]));
    std::vector<int> fk(nb, 0), bk(nb, 0);
    std::vector<int> lk(B.loops_at.begin(), B.loops_at.end() - 1);
    for (std::size_t k = 0; k < G.m(); ++k) {
      const int b = B.bundle_of[k];
      if (b < 0) {
        loops[numbered_graph::at(lk[numbered_graph::at(G.src[k])]++)] = G.edges[k];
        continue;
      }
      const auto ub = numbered_graph::at(b);
      int at;
      if (G.src[k] == B.first_end[ub]) {
        const int r = fk[ub]++;
        at = r + std::min(r, B.backward[ub]);
      } else {
        const int r = bk[ub]++;
        at = std::min(r + 1, B.forward[ub]) + r;
      }
      in_bundle[numbered_graph::at(start[ub] + at)] = G.edges[k];
    }
  }
};

// Every node's ring in the order of the embedding: its loops first, as two
// neighbouring entries enclosing nothing, then each bundle in the place the
// test gave its edge, in order around the bundle's first end and reversed
// around the other.
void install_rotations(graph& g, const numbered_graph& G, const bundled_graph& B, const bundle_orders& O,
                       const std::vector<std::vector<bedge>>& rotation) {
  std::vector<adj_entry*> order;
  for (std::size_t i = 0; i < G.n(); ++i) {
    const node v = G.nodes[i];
    order.clear();
    order.reserve(static_cast<std::size_t>(g.degree(v)));
    for (int k = B.loops_at[i]; k < B.loops_at[i + 1]; ++k) {
      const edge e = O.loops[numbered_graph::at(k)];
      order.push_back(&e->adj[0]);
      order.push_back(&e->adj[1]);
    }
    for (const bedge& be : rotation[i]) {
      const auto b = numbered_graph::at(boost::get(boost::edge_index, B.simple, be));
      const auto first = O.in_bundle.begin() + O.start[b], last = O.in_bundle.begin() + O.start[b + 1];
      if (B.first_end[b] == static_cast<int>(i)) {
        for (auto it = first; it != last; ++it) order.push_back(graph::entry_at(*it, v));
      } else {
        for (auto it = last; it != first;) order.push_back(graph::entry_at(*--it, v));
      }
    }
    g.set_adjacency_order(v, order);
  }
}

}  // namespace

bool planar(graph& g, bool embed) {
  const numbered_graph G(g);
  const bundled_graph B(G);
  std::vector<std::vector<bedge>> rotation;
  if (!test_simple_graph(B.simple, embed, rotation)) return false;
  if (!embed) return true;
  install_rotations(g, G, B, bundle_orders(G, B), rotation);
  return true;
}

// ---------------------------------------------------------------- kernel_planarity

bool kernel_planarity::planar(int n, const std::vector<std::pair<int, int>>& edges) {
  if (n < 0) error_handler(1, "kit::kernel_planarity::planar : negative number of nodes");
  for (const auto& [a, b] : edges)
    if (a < 0 || a >= n || b < 0 || b >= n)
      error_handler(1, "kit::kernel_planarity::planar : edge end out of range");
  const std::size_t N = static_cast<std::size_t>(n);
  ends_.assign(edges.begin(), edges.end());
  alive_.assign(ends_.size(), 1);
  adj_.resize(std::max(adj_.size(), N));
  for (std::size_t v = 0; v < N; ++v) adj_[v].clear();
  deg_.assign(N, 0);
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const auto [a, b] = ends_[i];
    if (a == b) {
      alive_[i] = 0;
      continue;
    }
    adj_[static_cast<std::size_t>(a)].push_back(static_cast<int>(i));
    adj_[static_cast<std::size_t>(b)].push_back(static_cast<int>(i));
    ++deg_[static_cast<std::size_t>(a)];
    ++deg_[static_cast<std::size_t>(b)];
  }
  gone_.assign(N, 0);
  queue_.clear();
  for (int v = 0; v < n; ++v)
    if (deg_[static_cast<std::size_t>(v)] <= 2) queue_.push_back(v);
  while (!queue_.empty()) {
    const int v = queue_.back();
    queue_.pop_back();
    const std::size_t sv = static_cast<std::size_t>(v);
    if (gone_[sv] || deg_[sv] > 2) continue;
    // The entries of edges gone since are dropped on the way, so that every
    // entry is read a bounded number of times.
    int live[2] = {-1, -1};
    int k = 0;
    std::vector<int>& A = adj_[sv];
    std::size_t keep = 0;
    for (int e : A)
      if (alive_[static_cast<std::size_t>(e)]) {
        A[keep++] = e;
        if (k < 2) live[k] = e;
        ++k;
      }
    A.resize(keep);
    gone_[sv] = 1;
    if (k == 0) continue;
    if (k == 1) {
      const int w = other(live[0], v);
      alive_[static_cast<std::size_t>(live[0])] = 0;
      lower(w, 1);
      continue;
    }
    const int a = other(live[0], v), b = other(live[1], v);
    alive_[static_cast<std::size_t>(live[0])] = 0;
    alive_[static_cast<std::size_t>(live[1])] = 0;
    if (a == b) {
      // The two edges close a loop at a, which goes.
      lower(a, 2);
      continue;
    }
    alive_.push_back(1);
    ends_.push_back({a, b});
    const int e = static_cast<int>(ends_.size()) - 1;
    adj_[static_cast<std::size_t>(a)].push_back(e);
    adj_[static_cast<std::size_t>(b)].push_back(e);
  }
  graph K;
  node_of_.assign(N, nullptr);
  for (std::size_t v = 0; v < N; ++v)
    if (!gone_[v]) node_of_[v] = K.new_node();
  for (std::size_t i = 0; i < ends_.size(); ++i)
    if (alive_[i])
      K.new_edge(node_of_[static_cast<std::size_t>(ends_[i].first)],
                 node_of_[static_cast<std::size_t>(ends_[i].second)]);
  return kit::planar(K, false);
}

int kernel_planarity::other(int e, int v) const {
  const auto [a, b] = ends_[static_cast<std::size_t>(e)];
  return a == v ? b : a;
}

void kernel_planarity::lower(int w, int by) {
  int& d = deg_[static_cast<std::size_t>(w)];
  d -= by;
  if (d <= 2) queue_.push_back(w);
}

}  // namespace kit
