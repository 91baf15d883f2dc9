#pragma once
// Planarization with crossing nodes: the bookkeeping of the chains that
// replace crossed edges, the growth of the planar subgraph (an incremental
// planarity test, and the embeddings of a graph with parallel edges replayed
// step by step), and the dual of an embedded graph along whose shortest
// paths edges are inserted.
//
// Throughout, S is the graph being planarized and T the planarized embedded
// graph being built. Every edge of S stands in T for a chain: one T edge when
// it is not crossed, otherwise segments joined by crossing nodes (marker 3).
// undi_graph::planarize and its core are declared with undi_graph.

#include <ostream>
#include <utility>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "kit/planarity.h"

class crossing_manager {
 public:
  // Sized for the current nodes and edges of S, which must not change while
  // the manager lives; neither graph is owned.
  crossing_manager(undi_graph* S, plan_undi_graph* T);
  crossing_manager(const crossing_manager&) = delete;
  crossing_manager& operator=(const crossing_manager&) = delete;
  ~crossing_manager();

  // The chain of s is the single edge t. O(1).
  void set_corresponding(edge s, edge t);
  // The chain of s is the path L (fatal when empty); its ends are oriented so
  // that "first" lies at the T node of source(s). O(|L|).
  void set_corresponding(edge s, const list<edge>& L);
  void set_corresponding_node(node s, node t);  // O(1)
  // The S edge of a T edge; nil when it belongs to none. O(1) expected.
  edge corresponding_edge_in_S(edge t) const;
  node corresponding_node_in_T(node s) const;  // O(1)
  bool has_chain(edge s) const;                // O(1)
  // The end segment of s's chain at n (an end of s; fatal otherwise). O(1).
  edge get_extremal_edge(edge s, node n) const;
  // Around v in S's rotation, from s backwards to the first edge that has a
  // chain: its end segment at v, the face on its left walked from v's T node
  // (f) and its id. O(deg v).
  void next_extremal_edge(edge s, node v, face& f, int& id) const;
  // Splits the T edge t by a crossing node n (marker 3); e1 is the half at
  // source(t), e2 the half at target(t); f1 and f2 are their left faces
  // walked away from n. t's id stays on e1, or on e2 when e1's other end is a
  // crossing node; both halves join t's chain. O(1) plus t's constraints.
  void split_edge(edge t, node& n, face& f1, edge& e1, face& f2, edge& e2);
  // Diagnostic dump of both maps. O(n + m) of both graphs.
  void print(std::ostream& os) const;

 private:
  undi_graph* S_;
  plan_undi_graph* T_;
  kit::h_map<edge, edge> t_to_s_{NULL_EDGE};
  edge_array<std::pair<edge, edge>> chain_ends_;  // (first, last) per S edge
  node_array<node> node_in_t_;
};

// The planar subgraph grows edge by edge, and whether an edge keeps it planar
// is a property of the graph alone. This keeps a planar rotation system of
// the simple graph underneath (loops and parallel edges change nothing) with
// a face label on every dart, so that most answers come without a test: an
// edge between two components, or between two nodes on a common face, keeps
// the graph planar and is put into that face (of the two faces it makes,
// or the two it joins, the smaller is relabelled). Only an edge whose ends
// share no face of this embedding needs a test: first on neighbourhoods of
// its ends, then on the whole graph, whose embedding is then made anew.
class planar_growth {
 public:
  // The graph over the nodes 0 .. n-1 with these edges; false when it is
  // not planar. O(n + m).
  bool start(int n, const std::vector<std::pair<int, int>>& edges) {
    n_ = n;
    first_.assign(static_cast<std::size_t>(n), -1);
    deg_.assign(static_cast<std::size_t>(n), 0);
    comp_.resize(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) comp_[static_cast<std::size_t>(v)] = v;
    ends_.clear();
    for (const auto& [a, b] : edges) {
      if (a == b || adjacent(a, b)) continue;
      // Degrees and components only; the rotations come from the test.
      ends_.push_back({a, b});
      ++deg_[static_cast<std::size_t>(a)];
      ++deg_[static_cast<std::size_t>(b)];
      unite(a, b);
      // A temporary ring keeps adjacent() right for the edges still to come.
      const int k = static_cast<int>(ends_.size()) - 1;
      link_after_last(2 * k, a);
      link_after_last(2 * k + 1, b);
    }
    return embed();
  }

  // Whether the graph stays planar with the edge (a, b); if so it is added.
  // O(deg a + deg b) plus the relabelling, or O(n + m) for the full test.
  bool add(int a, int b) {
    if (a == b || adjacent(a, b)) return true;
    if (find(a) != find(b)) {
      join_components(a, b);
      return true;
    }
    ++stamp_;
    fit_labels();
    for (int d = first_[static_cast<std::size_t>(a)], k = 0; k < deg_[static_cast<std::size_t>(a)];
         ++k, d = next_[static_cast<std::size_t>(d)])
      seen_[static_cast<std::size_t>(face_[static_cast<std::size_t>(d)])] = stamp_;
    for (int d = first_[static_cast<std::size_t>(b)], k = 0; k < deg_[static_cast<std::size_t>(b)];
         ++k, d = next_[static_cast<std::size_t>(d)]) {
      const int f = face_[static_cast<std::size_t>(d)];
      if (seen_[static_cast<std::size_t>(f)] != stamp_) continue;
      int ya = first_[static_cast<std::size_t>(a)];
      while (face_[static_cast<std::size_t>(ya)] != f) ya = next_[static_cast<std::size_t>(ya)];
      split_face(a, ya, b, d);
      return true;
    }
    if (!planar_with(a, b)) return false;
    ends_.push_back({a, b});
    if (!embed()) error_handler(1, "undi_graph::planarize_incremental : planarity tests disagree");
    ++deg_[static_cast<std::size_t>(a)];
    ++deg_[static_cast<std::size_t>(b)];
    return true;
  }

 private:
  static std::size_t at(int i) { return static_cast<std::size_t>(i); }
  int tail(int d) const { return (d & 1) == 0 ? ends_[at(d >> 1)].first : ends_[at(d >> 1)].second; }
  int find(int v) {
    while (comp_[at(v)] != v) {
      comp_[at(v)] = comp_[at(comp_[at(v)])];
      v = comp_[at(v)];
    }
    return v;
  }
  void unite(int a, int b) { comp_[at(find(a))] = find(b); }
  bool adjacent(int a, int b) const {
    if (deg_[at(b)] < deg_[at(a)]) std::swap(a, b);
    for (int d = first_[at(a)], k = 0; k < deg_[at(a)]; ++k, d = next_[at(d)])
      if (tail(d ^ 1) == b) return true;
    return false;
  }
  void fit_darts() {
    const std::size_t darts = 2 * ends_.size();
    if (next_.size() < darts) {
      next_.resize(darts, -1);
      prev_.resize(darts, -1);
      face_.resize(darts, -1);
    }
  }
  void fit_labels() {
    if (seen_.size() < size_.size()) seen_.resize(size_.size(), 0);
  }
  // The dart d as v's last one (before its first); d is not yet in a ring.
  void link_after_last(int d, int v) {
    fit_darts();
    const int f = first_[at(v)];
    if (f < 0) {
      first_[at(v)] = next_[at(d)] = prev_[at(d)] = d;
      return;
    }
    link_after(d, prev_[at(f)]);
  }
  void link_after(int d, int x) {
    const int y = next_[at(x)];
    next_[at(x)] = d;
    prev_[at(d)] = x;
    next_[at(d)] = y;
    prev_[at(y)] = d;
  }
  int new_label() {
    size_.push_back(0);
    return static_cast<int>(size_.size()) - 1;
  }
  // Labels the face walk through d with f; returns its length.
  int label_walk(int d, int f) {
    int len = 0;
    int x = d;
    do {
      face_[at(x)] = f;
      ++len;
      x = next_[at(x ^ 1)];
    } while (x != d);
    return len;
  }
  // Whether the graph stays planar with the edge (a, b), two nodes of one
  // component. A part of the graph that is not planar with (a, b) settles
  // it, and the faults that stop an edge are mostly near its ends: the test
  // runs on growing neighbourhoods of a and b (breadth-first, four times as
  // many nodes each time), the last of which is the whole component, where
  // the whole graph's kernel is tested. O(n + m), about the size of the
  // neighbourhood that shows a fault.
  bool planar_with(int a, int b) {
    if (local_.size() < at(n_)) local_.resize(at(n_), -1);
    for (std::size_t target = 32;; target *= 4) {
      reached_.clear();
      auto reach = [&](int v) {
        local_[at(v)] = static_cast<int>(reached_.size());
        reached_.push_back(v);
      };
      reach(a);
      reach(b);
      std::size_t head = 0;
      for (; head < reached_.size() && reached_.size() < target; ++head) {
        const int u = reached_[head];
        for (int d = first_[at(u)], k = 0; k < deg_[at(u)]; ++k, d = next_[at(d)]) {
          const int w = tail(d ^ 1);
          if (local_[at(w)] < 0) reach(w);
        }
      }
      // The whole component when the search has nothing left to take.
      bool whole = head == reached_.size();
      if (!whole) {
        whole = true;
        for (std::size_t i = head; i < reached_.size() && whole; ++i) {
          const int u = reached_[i];
          for (int d = first_[at(u)], k = 0; k < deg_[at(u)]; ++k, d = next_[at(d)])
            if (local_[at(tail(d ^ 1))] < 0) {
              whole = false;
              break;
            }
        }
      }
      if (whole) {
        // The kernel of the whole graph, which is small when the graph is
        // little more than a tree.
        for (const int u : reached_) local_[at(u)] = -1;
        ends_.push_back({a, b});
        const bool planar = tester_.planar(n_, ends_);
        ends_.pop_back();
        return planar;
      }
      part_.clear();
      part_.push_back({0, 1});
      for (const int u : reached_)
        for (int d = first_[at(u)], k = 0; k < deg_[at(u)]; ++k, d = next_[at(d)]) {
          const int x = local_[at(u)], y = local_[at(tail(d ^ 1))];
          if (y >= 0 && x < y) part_.push_back({x, y});
        }
      const bool planar = tester_.planar(static_cast<int>(reached_.size()), part_);
      for (const int u : reached_) local_[at(u)] = -1;
      if (!planar) return false;
    }
  }
  // Every rotation from the planarity test's embedding, every face labelled.
  bool embed() {
    kit::graph K;
    std::vector<kit::node> V;
    V.reserve(at(n_));
    for (int v = 0; v < n_; ++v) V.push_back(K.new_node());
    for (const auto& [a, b] : ends_) K.new_edge(V[at(a)], V[at(b)]);
    if (!kit::planar(K, true)) return false;
    fit_darts();
    for (int v = 0; v < n_; ++v) {
      first_[at(v)] = -1;
      for (kit::adj_entry* x = kit::graph::first_entry(V[at(v)]); x != nullptr;
           x = kit::graph::succ_entry(x)) {
        const int k = kit::graph::index(x->e);
        const int d = ends_[at(k)].first == v ? 2 * k : 2 * k + 1;
        link_after_last(d, v);
      }
    }
    size_.clear();
    const std::size_t darts = 2 * ends_.size();
    for (std::size_t d = 0; d < darts; ++d) face_[d] = -1;
    for (std::size_t d = 0; d < darts; ++d)
      if (face_[d] < 0) {
        const int f = new_label();
        size_[at(f)] = label_walk(static_cast<int>(d), f);
      }
    return true;
  }
  // A new edge (a, b) right before the dart ya around a and right before yb
  // around b, both on one face, which it splits in two.
  void split_face(int a, int ya, int b, int yb) {
    const int f = face_[at(ya)];
    const int k = static_cast<int>(ends_.size());
    ends_.push_back({a, b});
    fit_darts();
    ++deg_[at(a)];
    ++deg_[at(b)];
    link_after(2 * k, prev_[at(ya)]);
    link_after(2 * k + 1, prev_[at(yb)]);
    // Both new walks are followed in step; the one that closes first is
    // the smaller and gets the new label.
    int x = 2 * k, y = 2 * k + 1;
    while (true) {
      x = next_[at(x ^ 1)];
      y = next_[at(y ^ 1)];
      if (x == 2 * k || y == 2 * k + 1) break;
    }
    const int g = new_label();
    const int small = x == 2 * k ? 2 * k : 2 * k + 1;
    face_[at(2 * k)] = face_[at(2 * k + 1)] = f;
    size_[at(g)] = label_walk(small, g);
    size_[at(f)] += 2 - size_[at(g)];
  }
  // A bridge between two components, at a corner of each: their faces there
  // become one; the smaller one takes the other's label.
  void join_components(int a, int b) {
    const int fa = first_[at(a)], fb = first_[at(b)];
    int label;
    if (fa < 0 && fb < 0) {
      label = new_label();
    } else if (fa < 0 || fb < 0) {
      label = face_[at(fa < 0 ? fb : fa)];
    } else {
      const int la = face_[at(fa)], lb = face_[at(fb)];
      const bool a_smaller = size_[at(la)] < size_[at(lb)];
      label = a_smaller ? lb : la;
      label_walk(a_smaller ? fa : fb, label);
      size_[at(label)] += size_[at(a_smaller ? la : lb)];
    }
    const int k = static_cast<int>(ends_.size());
    ends_.push_back({a, b});
    fit_darts();
    link_after_last(2 * k, a);
    link_after_last(2 * k + 1, b);
    ++deg_[at(a)];
    ++deg_[at(b)];
    face_[at(2 * k)] = face_[at(2 * k + 1)] = label;
    size_[at(label)] += 2;
    unite(a, b);
  }

  int n_ = 0;
  std::vector<std::pair<int, int>> ends_;  // the simple graph's edges
  std::vector<int> first_, deg_, comp_;    // per node
  std::vector<int> next_, prev_, face_;    // per dart: ring around its tail, face label
  std::vector<int> size_;                  // per label: darts on the face
  std::vector<long long> seen_;
  long long stamp_ = 0;
  std::vector<int> local_, reached_;  // the neighbourhood tested, by node
  std::vector<std::pair<int, int>> part_;
  kit::kernel_planarity tester_;
};

// The rotations that undi_graph::make_planar_embedding gives a graph with
// parallel edges, step after step, without the graph. Such a graph is
// copied (every rotation starting at its edge first in edge order), every
// further edge of a bundle is subdivided, met from the bundle's end first
// in node order and in its rotation order, the planarity test embeds the
// copy, whose node and edge order follow from the subdivisions, and the
// welded edges take the places of their first pieces. So each embedding
// depends on the rotations before it; this runs the same steps on arrays:
// the same graph for the test, the same rotations back. Loops are left to
// the graph itself. O(n + m) per step.
class parallel_embedding_replay {
 public:
  // The nodes, edges (in order) and rotations of E; index is E's node order.
  void start(const undi_graph& E, const node_map<int>& index) {
    n_ = E.number_of_nodes();
    src_.clear();
    tgt_.clear();
    handle_.clear();
    edge_map<int> number;
    for (edge e : E.edges()) {
      number[e] = static_cast<int>(handle_.size());
      handle_.push_back(e);
      src_.push_back(index[E.source(e)]);
      tgt_.push_back(index[E.target(e)]);
    }
    rot_.assign(static_cast<std::size_t>(n_), {});
    for (node v : E.nodes())
      for (edge e : E.adj_edges(v)) rot_[static_cast<std::size_t>(index[v])].push_back(number[e]);
  }
  // The edge x from a to b, appended at both ends as new_edge does.
  void append(edge x, int a, int b) {
    const int k = static_cast<int>(handle_.size());
    handle_.push_back(x);
    src_.push_back(a);
    tgt_.push_back(b);
    rot_[static_cast<std::size_t>(a)].push_back(k);
    rot_[static_cast<std::size_t>(b)].push_back(k);
  }
  // One embedding step; false when the graph is not planar.
  bool embed() {
    const std::size_t m = handle_.size();
    const std::size_t n = static_cast<std::size_t>(n_);
    split_.clear();
    cut_.assign(m, 0);
    seen_from_.assign(n, -1);
    for (std::size_t v = 0; v < n; ++v) {
      const std::vector<int>& r = rot_[v];
      if (r.empty()) continue;
      std::size_t first = 0;
      for (std::size_t i = 1; i < r.size(); ++i)
        if (r[i] < r[first]) first = i;
      for (std::size_t i = 0; i < r.size(); ++i) {
        const int e = r[(first + i) % r.size()];
        // An edge cut at its other end leads to its own new node here.
        if (cut_[static_cast<std::size_t>(e)]) continue;
        const int w = other(e, static_cast<int>(v));
        if (seen_from_[static_cast<std::size_t>(w)] != static_cast<int>(v)) {
          seen_from_[static_cast<std::size_t>(w)] = static_cast<int>(v);
          continue;
        }
        split_.push_back({static_cast<int>(v), e});
        cut_[static_cast<std::size_t>(e)] = 1;
      }
    }
    kit::graph K;
    std::vector<kit::node> V;
    V.reserve(n + split_.size());
    for (std::size_t i = 0; i < n + split_.size(); ++i) V.push_back(K.new_node());
    owner_.clear();  // per edge of K: the edge it stands for
    for (std::size_t e = 0; e < m; ++e) {
      if (cut_[e]) continue;
      K.new_edge(V[static_cast<std::size_t>(src_[e])], V[static_cast<std::size_t>(tgt_[e])]);
      owner_.push_back(static_cast<int>(e));
    }
    for (std::size_t j = 0; j < split_.size(); ++j) {
      const auto [v, e] = split_[j];
      K.new_edge(V[static_cast<std::size_t>(v)], V[n + j]);
      K.new_edge(V[static_cast<std::size_t>(other(e, v))], V[n + j]);
      owner_.push_back(e);
      owner_.push_back(e);
    }
    if (!kit::planar(K, true)) return false;
    for (std::size_t v = 0; v < n; ++v) {
      std::vector<int>& r = rot_[v];
      r.clear();
      for (kit::adj_entry* x = kit::graph::first_entry(V[v]); x != nullptr; x = kit::graph::succ_entry(x))
        r.push_back(owner_[static_cast<std::size_t>(kit::graph::index(x->e))]);
    }
    return true;
  }
  int nodes() const { return n_; }
  // The rotation of the node with index v, as E's edges.
  void rotation(int v, std::vector<edge>& out) const {
    out.clear();
    for (int e : rot_[static_cast<std::size_t>(v)]) out.push_back(handle_[static_cast<std::size_t>(e)]);
  }

 private:
  int other(int e, int v) const {
    const std::size_t k = static_cast<std::size_t>(e);
    return src_[k] == v ? tgt_[k] : src_[k];
  }

  int n_ = 0;
  std::vector<int> src_, tgt_;              // per edge, in E's edge order
  std::vector<edge> handle_;                // per edge: E's edge
  std::vector<std::vector<int>> rot_;       // per node: the rotation, as edges
  std::vector<std::pair<int, int>> split_;  // (bundle end met first, edge)
  std::vector<char> cut_;
  std::vector<int> seen_from_, owner_;
};

// Replaces result by the dual of P: a node per face of P (face-list order,
// carrying the face's id) and, for every edge with two different faces, an
// edge between their nodes carrying the edge's id (P's edge order); an edge
// with the same face on both sides has none. Around a dual node the edges
// follow the reverse of the face's walk, starting at the edge made first.
// The four maps are filled: face -> dual node (built anew on P, keeping its
// default), dual node -> face, edge -> dual edge (nil for none), dual edge
// -> edge. O(n + m) up to the near-constant factor of a union-find over the
// walks.
void dual(const plan_undi_graph& P, plan_undi_graph& result, face_map<node>& face_to_node,
          node_map<face>& node_to_face, edge_map<edge>& edge_to_dual, edge_map<edge>& dual_to_edge);

// The route that a breadth-first search finds in the dual of T (built as
// dual() builds it, less the dual edges of the uncrossable edges) from a new
// node joined to the faces of `from` (in list order) to a new node joined to
// the faces of `to`: the faces it passes through and the T edges it crosses,
// without building the dual. False when `to` cannot be reached. O(total
// size of the faces searched).
bool dual_route(const plan_undi_graph& T, const list<face>& from, const list<face>& to,
                const edge_map<bool>& uncrossable, list<face>& faces, list<edge>& crossed);
