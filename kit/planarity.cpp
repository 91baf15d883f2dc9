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

// The walkdown below replaces the one of this Boost release line; another
// release may have changed the members it uses or fixed the same faults.
#if BOOST_VERSION < 107400 || BOOST_VERSION > 108199
#error "kit/planarity.cpp: check the walkdown replacement against this Boost release"
#endif

namespace kit {

namespace {

using bgraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                     boost::property<boost::edge_index_t, int>>;
using bedge = boost::graph_traits<bgraph>::edge_descriptor;

// The vertex index map handed to the test. It is a type of this file only, so
// that the test's instantiation, whose walkdown is replaced below, cannot be
// shared with any other user of Boost's planarity test.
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
//
// Original code: Copyright (c) Aaron Windsor 2007. Distributed under the
// Boost Software License, Version 1.0. (See accompanying file
// kit/LICENSE_1_0.txt or copy at http://www.boost.org/LICENSE_1_0.txt)
namespace boost {

template <>
bool kit::tester::walkdown(vertex_t v) {
  vertex_t w = graph_traits<kit::bgraph>::null_vertex();  // the other end of the edge being embedded

  while (!pertinent_roots[v]->empty()) {
    face_handle_t root_face_handle = pertinent_roots[v]->front();
    face_handle_t curr_face_handle = root_face_handle;
    pertinent_roots[v]->pop_front();

    merge_stack.clear();

    while (true) {
      face_vertex_iterator<>::type first_face_itr, second_face_itr, face_end;
      vertex_t first_side_vertex = graph_traits<kit::bgraph>::null_vertex();
      vertex_t second_side_vertex = graph_traits<kit::bgraph>::null_vertex();
      vertex_t first_tail, second_tail;

      first_tail = second_tail = curr_face_handle.get_anchor();
      first_face_itr = face_vertex_iterator<>::type(curr_face_handle, face_handles, first_side());
      second_face_itr = face_vertex_iterator<>::type(curr_face_handle, face_handles, second_side());

      for (; first_face_itr != face_end; ++first_face_itr) {
        vertex_t face_vertex(*first_face_itr);
        if (pertinent(face_vertex, v) || externally_active(face_vertex, v)) {
          first_side_vertex = face_vertex;
          second_side_vertex = face_vertex;
          break;
        }
        first_tail = face_vertex;
      }

      if (first_side_vertex == graph_traits<kit::bgraph>::null_vertex() ||
          first_side_vertex == curr_face_handle.get_anchor())
        break;

      const bool first_internally_active = internally_active(first_side_vertex, v);
      if (!first_internally_active) {
        for (; second_face_itr != face_end; ++second_face_itr) {
          vertex_t face_vertex(*second_face_itr);
          if (pertinent(face_vertex, v) || externally_active(face_vertex, v)) {
            second_side_vertex = face_vertex;
            break;
          }
          second_tail = face_vertex;
        }
      }

      vertex_t chosen;
      bool chose_first_upper_path;
      if (first_internally_active) {
        chosen = first_side_vertex;
        chose_first_upper_path = true;
      } else if (internally_active(second_side_vertex, v)) {
        chosen = second_side_vertex;
        chose_first_upper_path = false;
      } else if (pertinent(first_side_vertex, v)) {
        chosen = first_side_vertex;
        chose_first_upper_path = true;
      } else if (pertinent(second_side_vertex, v)) {
        chosen = second_side_vertex;
        chose_first_upper_path = false;
      } else {
        // Both sides stop here. A pertinent vertex further down this face
        // keeps its back edge unembedded, which the check after the loop
        // reports; otherwise set the short-circuit edges and go on with the
        // next pertinent root.
        if (first_side_vertex == second_side_vertex) {
          if (first_tail != v) {
            vertex_t first = face_handles[first_tail].first_vertex();
            vertex_t second = face_handles[first_tail].second_vertex();
            boost::tie(first_side_vertex, first_tail) =
                make_tuple(first_tail, first == first_side_vertex ? second : first);
          } else if (second_tail != v) {
            vertex_t first = face_handles[second_tail].first_vertex();
            vertex_t second = face_handles[second_tail].second_vertex();
            boost::tie(second_side_vertex, second_tail) =
                make_tuple(second_tail, first == second_side_vertex ? second : first);
          } else
            break;
        }

        canonical_dfs_child[first_side_vertex] = canonical_dfs_child[root_face_handle.first_vertex()];
        canonical_dfs_child[second_side_vertex] = canonical_dfs_child[root_face_handle.second_vertex()];
        root_face_handle.set_first_vertex(first_side_vertex);
        root_face_handle.set_second_vertex(second_side_vertex);

        if (face_handles[first_side_vertex].first_vertex() == first_tail)
          face_handles[first_side_vertex].set_first_vertex(v);
        else
          face_handles[first_side_vertex].set_second_vertex(v);

        if (face_handles[second_side_vertex].first_vertex() == second_tail)
          face_handles[second_side_vertex].set_first_vertex(v);
        else
          face_handles[second_side_vertex].set_second_vertex(v);

        break;
      }

      // When we unwind the stack, we need to know which direction we came
      // down from on the top face handle.
      bool chose_first_lower_path =
          (chose_first_upper_path && face_handles[chosen].first_vertex() == first_tail) ||
          (!chose_first_upper_path && face_handles[chosen].first_vertex() == second_tail);

      // If there's a backedge at the chosen vertex, embed it now.
      if (backedge_flag[chosen] == dfs_number[v]) {
        w = chosen;

        backedge_flag[chosen] = num_vertices(g) + 1;

        for (edge_t e : backedges[chosen]) {
          if (chose_first_lower_path)
            face_handles[chosen].push_first(e, g);
          else
            face_handles[chosen].push_second(e, g);
        }
      } else {
        merge_stack.push_back(make_tuple(chosen, chose_first_upper_path, chose_first_lower_path));
        curr_face_handle = *pertinent_roots[chosen]->begin();
        continue;
      }

      // Unwind the merge stack to the root, merging all bicomps.
      bool bottom_path_follows_first;
      bool top_path_follows_first;
      bool next_bottom_follows_first = chose_first_upper_path;

      vertex_t merge_point = chosen;

      while (!merge_stack.empty()) {
        bottom_path_follows_first = next_bottom_follows_first;
        boost::tie(merge_point, next_bottom_follows_first, top_path_follows_first) = merge_stack.back();
        merge_stack.pop_back();

        face_handle_t top_handle(face_handles[merge_point]);
        face_handle_t bottom_handle(*pertinent_roots[merge_point]->begin());

        vertex_t bottom_dfs_child =
            canonical_dfs_child[pertinent_roots[merge_point]->begin()->first_vertex()];

        remove_vertex_from_separated_dfs_child_list(
            canonical_dfs_child[pertinent_roots[merge_point]->begin()->first_vertex()]);

        pertinent_roots[merge_point]->pop_front();

        if (top_path_follows_first && bottom_path_follows_first) {
          bottom_handle.flip();
          top_handle.glue_first_to_second(bottom_handle);
        } else if (!top_path_follows_first && bottom_path_follows_first) {
          flipped[bottom_dfs_child] = true;
          top_handle.glue_second_to_first(bottom_handle);
        } else if (top_path_follows_first && !bottom_path_follows_first) {
          flipped[bottom_dfs_child] = true;
          top_handle.glue_first_to_second(bottom_handle);
        } else {
          bottom_handle.flip();
          top_handle.glue_second_to_first(bottom_handle);
        }
      }

      // Finally, embed all edges (v, w) at their upper end points.
      canonical_dfs_child[w] = canonical_dfs_child[root_face_handle.first_vertex()];

      for (edge_t e : backedges[chosen]) {
        if (next_bottom_follows_first)
          root_face_handle.push_first(e, g);
        else
          root_face_handle.push_second(e, g);
      }

      backedges[chosen].clear();
      curr_face_handle = root_face_handle;
    }
  }

  // The walkup flagged every w with a back edge (v, w) to a descendant; the
  // flag is cleared when the edge is embedded.
  out_edge_iterator_t oi, oi_end;
  for (boost::tie(oi, oi_end) = out_edges(v, g); oi != oi_end; ++oi) {
    vertex_t s = source(*oi, g), t = target(*oi, g);
    vertex_t x = s == v ? t : s;
    if (x != v && dfs_number[x] > dfs_number[v] && backedge_flag[x] == dfs_number[v]) return false;
  }
  return true;
}

}  // namespace boost

namespace kit {

bool planar(graph& g, bool embed) {
  const auto n = static_cast<std::size_t>(g.number_of_nodes());
  const auto m = static_cast<std::size_t>(g.number_of_edges());

  // Nodes numbered in node order, and the ends of every edge by number, in
  // edge order: the graph itself is read once, the rest works on arrays.
  std::vector<node> nodes;
  std::vector<edge> edges;
  std::vector<int> src, tgt;
  nodes.reserve(n);
  edges.reserve(m);
  src.reserve(m);
  tgt.reserve(m);
  {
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

  // The test runs on the simple graph underneath: one edge per bundle of
  // parallel edges, no loops. Bundles and loops go back in afterwards, which
  // keeps the embedding planar and makes the result independent of how the
  // test would place them.
  //
  // Bundles are found from the lower-numbered end of each edge: the edges
  // that one node has to one higher-numbered neighbour form one bundle.
  std::vector<int> bundle_of(m, -1);
  int bundles = 0;
  {
    std::vector<int> at(n + 1, 0);
    for (std::size_t k = 0; k < m; ++k)
      if (src[k] != tgt[k]) ++at[static_cast<std::size_t>(std::min(src[k], tgt[k])) + 1];
    for (std::size_t i = 0; i < n; ++i) at[i + 1] += at[i];
    std::vector<int> by_lower(static_cast<std::size_t>(at[n]));
    {
      std::vector<int> next(at.begin(), at.end() - 1);
      for (std::size_t k = 0; k < m; ++k)
        if (src[k] != tgt[k])
          by_lower[static_cast<std::size_t>(next[static_cast<std::size_t>(std::min(src[k], tgt[k]))]++)] =
              static_cast<int>(k);
    }
    std::vector<int> seen_from(n, -1), bundle_to(n);
    for (std::size_t i = 0; i < n; ++i)
      for (int x = at[i]; x < at[i + 1]; ++x) {
        const auto k = static_cast<std::size_t>(by_lower[static_cast<std::size_t>(x)]);
        const auto j = static_cast<std::size_t>(std::max(src[k], tgt[k]));
        if (seen_from[j] != static_cast<int>(i)) {
          seen_from[j] = static_cast<int>(i);
          bundle_to[j] = bundles++;
        }
        bundle_of[k] = bundle_to[j];
      }
  }

  // The test sees the bundles in the order of their first edges, and every
  // bundle's edges in edge order, one way and the other way apart.
  const auto nb = static_cast<std::size_t>(bundles);
  std::vector<int> first_end(nb, -1), forward(nb, 0), backward(nb, 0);
  std::vector<int> loops_at(n + 1, 0);
  bgraph bg(n);
  for (std::size_t k = 0; k < m; ++k) {
    const int b = bundle_of[k];
    if (b < 0) {
      ++loops_at[static_cast<std::size_t>(src[k]) + 1];
      continue;
    }
    const auto ub = static_cast<std::size_t>(b);
    if (first_end[ub] < 0) {
      first_end[ub] = src[k];
      boost::add_edge(static_cast<std::size_t>(src[k]), static_cast<std::size_t>(tgt[k]), b, bg);
    }
    ++(src[k] == first_end[ub] ? forward : backward)[ub];
  }

  std::vector<std::vector<bedge>> rotation;
  {
    struct recording {
      bool before = record_rotations;
      explicit recording(bool on) { record_rotations = on; }
      ~recording() { record_rotations = before; }
    } r(embed);
    tester test(bg, vertex_ids());
    if (!test.is_planar()) return false;
    if (!embed) return true;
    rotation.resize(n);
    test.make_edge_permutation(rotation.begin());
  }

  // Every bundle's edges as they stand around its first end: the k-th edge
  // one way next to the k-th edge the other way, as graph::make_bidirected
  // pairs them. The k-th forward edge has k forward and min(k, backward)
  // backward edges before it; the k-th backward edge min(k + 1, forward) and
  // k. Loops are kept per node in edge order.
  std::vector<int> start(nb + 1, 0);
  for (std::size_t b = 0; b < nb; ++b) start[b + 1] = start[b] + forward[b] + backward[b];
  for (std::size_t i = 0; i < n; ++i) loops_at[i + 1] += loops_at[i];
  std::vector<edge> in_bundle(static_cast<std::size_t>(start[nb]));
  std::vector<edge> loops(static_cast<std::size_t>(loops_at[n]));
  {
    std::vector<int> fk(nb, 0), bk(nb, 0);
    std::vector<int> lk(loops_at.begin(), loops_at.end() - 1);
    for (std::size_t k = 0; k < m; ++k) {
      const int b = bundle_of[k];
      if (b < 0) {
        loops[static_cast<std::size_t>(lk[static_cast<std::size_t>(src[k])]++)] = edges[k];
        continue;
      }
      const auto ub = static_cast<std::size_t>(b);
      int at;
      if (src[k] == first_end[ub]) {
        const int r = fk[ub]++;
        at = r + std::min(r, backward[ub]);
      } else {
        const int r = bk[ub]++;
        at = std::min(r + 1, forward[ub]) + r;
      }
      in_bundle[static_cast<std::size_t>(start[ub] + at)] = edges[k];
    }
  }

  std::vector<adj_entry*> order;
  for (std::size_t i = 0; i < n; ++i) {
    node v = nodes[i];
    order.clear();
    order.reserve(static_cast<std::size_t>(g.degree(v)));
    // A loop goes in as two neighbouring entries, enclosing nothing.
    for (int k = loops_at[i]; k < loops_at[i + 1]; ++k) {
      edge e = loops[static_cast<std::size_t>(k)];
      order.push_back(&e->adj[0]);
      order.push_back(&e->adj[1]);
    }
    for (const bedge& be : rotation[i]) {
      const auto b = static_cast<std::size_t>(boost::get(boost::edge_index, bg, be));
      const auto first = in_bundle.begin() + start[b], last = in_bundle.begin() + start[b + 1];
      if (first_end[b] == static_cast<int>(i)) {
        for (auto it = first; it != last; ++it) order.push_back(graph::entry_at(*it, v));
      } else {
        for (auto it = last; it != first;) order.push_back(graph::entry_at(*--it, v));
      }
    }
    g.set_adjacency_order(v, order);
  }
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
