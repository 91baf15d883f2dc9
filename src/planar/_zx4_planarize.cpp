// Planarization with crossing nodes: constraints to gadgets and back
// (undi_graph::planarize), the planar subgraph and the insertion of the other
// edges along shortest dual paths (undi_graph::planarize_incremental), the
// chain bookkeeping (crossing_manager) and the dual of an embedded graph.

#include "_zx4_planarize.h"

#include <algorithm>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "kit/planarity.h"

namespace {

bool is_bridge(const plan_undi_graph& P, edge e) {
  const node s = P.source(e);
  return P.right_face_moving_along_edge(e, s) == P.left_face_moving_along_edge(e, s);
}

// The chain through e's edge f: from each end, while the end is a joint, on
// to the edge opposite around it. The target side is put in front, the
// source side appended. A walk that comes back to f (joints in a closed
// ring) stops there.
template <class Joint>
list<edge> chain_through(const undi_graph& G, edge f, Joint&& is_joint) {
  list<edge> L;
  if (f == NULL_EDGE) return L;
  L.append(f);
  edge cur = f;
  for (node v = G.source(f); is_joint(v);) {
    cur = G.cyclic_adj_succ(G.cyclic_adj_succ(cur, v), v);
    if (cur == f) return L;
    L.append(cur);
    v = G.opposite(v, cur);
  }
  cur = f;
  for (node v = G.target(f); is_joint(v);) {
    cur = G.cyclic_adj_succ(G.cyclic_adj_succ(cur, v), v);
    if (cur == f) return L;
    L.push(cur);
    v = G.opposite(v, cur);
  }
  return L;
}

// A crossed dual edge whose edge of T is gone. The route crosses every edge
// of T at most once, and a split keeps the edge's id on one of its halves,
// so the edges crossed later are all still there: this stops only on an
// embedding whose faces do not match its edges.
[[noreturn]] void no_primal_edge() {
  std::cout << "no primal edge to split\n";
  std::cout.flush();
  error_handler(1, "undi_graph::planarize_incremental : no primal edge to split");
}

}  // namespace

// ---------------------------------------------------------------- crossing_manager

crossing_manager::crossing_manager(undi_graph* S, plan_undi_graph* T)
    : S_(S),
      T_(T),
      chain_ends_(S->nodes_and_edges(), std::pair<edge, edge>(NULL_EDGE, NULL_EDGE)),
      node_in_t_(S->nodes_and_edges(), NULL_NODE) {}

crossing_manager::~crossing_manager() = default;

void crossing_manager::set_corresponding(edge s, edge t) {
  chain_ends_[s] = {t, t};
  t_to_s_[t] = s;
}

void crossing_manager::set_corresponding(edge s, const list<edge>& L) {
  if (L.empty()) error_handler(1, "crossing_manager::set_corresponding called with an empty list");
  if (L.size() == 1) {
    set_corresponding(s, L.front());
    return;
  }
  for (edge t : L) t_to_s_[t] = s;
  if (T_->node_belongs_to_edge(node_in_t_[S_->source(s)], L.front()))
    chain_ends_[s] = {L.front(), L.back()};
  else
    chain_ends_[s] = {L.back(), L.front()};
}

void crossing_manager::set_corresponding_node(node s, node t) { node_in_t_[s] = t; }

edge crossing_manager::corresponding_edge_in_S(edge t) const { return t_to_s_.get(t); }

node crossing_manager::corresponding_node_in_T(node s) const { return node_in_t_[s]; }

bool crossing_manager::has_chain(edge s) const { return chain_ends_[s].first != NULL_EDGE; }

edge crossing_manager::get_extremal_edge(edge s, node n) const {
  if (n == S_->source(s)) return chain_ends_[s].first;
  if (n == S_->target(s)) return chain_ends_[s].second;
  error_handler(1, "crossing_manager::get_extremal_edge  n is not incident to e");
  return NULL_EDGE;
}

void crossing_manager::next_extremal_edge(edge s, node v, face& f, int& id) const {
  // Every node lies on a placed edge while the core runs, so the walk finds
  // one before it comes round; the test keeps a misuse from looping.
  edge x = s;
  do {
    x = S_->cyclic_adj_pred(x, v);
  } while (!has_chain(x) && x != s);
  if (!has_chain(x))
    error_handler(1, "crossing_manager::next_extremal_edge : no placed edge around the node");
  const edge t = get_extremal_edge(x, v);
  f = T_->left_face_moving_along_edge(t, node_in_t_[v]);
  id = T_->id(t);
}

void crossing_manager::split_edge(edge t, node& n, face& f1, edge& e1, face& f2, edge& e2) {
  const int old_id = T_->id(t);
  const edge s = t_to_s_.get(t);
  // Read before the split: t's handle is gone afterwards.
  const bool was_first = s != NULL_EDGE && chain_ends_[s].first == t;
  const bool was_last = s != NULL_EDGE && chain_ends_[s].second == t;
  t_to_s_.undefine(t);

  n = T_->new_node(t, AUTO_ID);
  T_->mark(n, MARKER_CROSSING_NODE);
  e1 = T_->first_adj_edge(n);
  e2 = T_->last_adj_edge(n);
  // The id stays next to an end that is not a crossing node, so that the
  // piece carrying it always touches an original node or the chain's end.
  if (T_->node_has_marker(T_->opposite(n, e1), MARKER_CROSSING_NODE))
    T_->assign_id(e2, old_id);
  else
    T_->assign_id(e1, old_id);

  if (s != NULL_EDGE) {
    std::pair<edge, edge>& ends = chain_ends_[s];
    if (was_first) ends.first = T_->node_belongs_to_edge(node_in_t_[S_->source(s)], e1) ? e1 : e2;
    if (was_last) ends.second = T_->node_belongs_to_edge(node_in_t_[S_->target(s)], e1) ? e1 : e2;
    t_to_s_[e1] = s;
    t_to_s_[e2] = s;
  }
  f1 = T_->left_face_moving_along_edge(e1, n);
  f2 = T_->left_face_moving_along_edge(e2, n);
}

void crossing_manager::print(std::ostream& os) const {
  os << " ------------ crossing manager dump ------------" << '\n' << "---S to T:" << '\n';
  for (edge s : S_->edges()) {
    const std::pair<edge, edge>& ends = chain_ends_[s];
    os << S_->id(s) << " src: " << (ends.first != NULL_EDGE ? T_->id(ends.first) : -1)
       << " trg: " << (ends.second != NULL_EDGE ? T_->id(ends.second) : -1) << '\n';
  }
  os << "---T to S:" << '\n';
  for (edge t : T_->edges()) {
    const edge s = t_to_s_.get(t);
    if (s != NULL_EDGE)
      os << T_->id(t) << "   " << S_->id(s) << '\n';
    else
      os << T_->id(t) << "   no edge in S" << '\n';
  }
  os << "---nodes from S to T:" << '\n';
  for (node v : S_->nodes()) {
    const node t = node_in_t_[v];
    if (t != NULL_NODE)
      os << S_->id(v) << "   " << T_->id(t) << '\n';
    else
      os << S_->id(v) << "   no edge in T" << '\n';
  }
}

// ---------------------------------------------------------------- dual

void dual(const plan_undi_graph& P, plan_undi_graph& result, face_map<node>& face_to_node,
          node_map<face>& node_to_face, edge_map<edge>& edge_to_dual, edge_map<edge>& dual_to_edge) {
  const kit::graph& G = P.nodes_and_edges();

  // Every step gets a slot; the slots of a face are consecutive in walk order.
  face_array<int> base(P, 0);  // first slot of each face
  border_step_array<int> slot_of(P, -1);
  std::vector<edge> slot_edge;
  std::vector<face> slot_face;
  for (face f : P.all_faces()) {
    base[f] = static_cast<int>(slot_edge.size());
    for (border_step s : f->border_steps) {
      slot_of[s] = static_cast<int>(slot_edge.size());
      slot_edge.push_back(P.owner_edge(s));
      slot_face.push_back(f);
    }
  }
  auto next_slot = [&](int i) {
    const face f = slot_face[static_cast<std::size_t>(i)];
    return i + 1 < base[f] + P.degree(f, true) ? i + 1 : base[f];
  };

  // The reference of an edge's dual edge at a face is the next step forward
  // on the walk whose edge got its dual edge earlier (edge order). Walking
  // for it could cost a face's length per edge; instead the edges are taken
  // back in reverse order, and each step, once its edge is taken back, is
  // unioned with its successor: the root of a slot is then the next step
  // forward whose edge comes earlier.
  const std::size_t slots = slot_edge.size();
  std::vector<int> parent(slots);
  face_array<int> placed(P, 0);  // dual edges at the face so far
  for (std::size_t i = 0; i < slots; ++i) {
    const edge e = slot_edge[i];
    if (is_bridge(P, e)) {
      parent[i] = next_slot(static_cast<int>(i));
    } else {
      parent[i] = static_cast<int>(i);
      ++placed[slot_face[i]];
    }
  }
  auto find = [&](int x) {
    while (parent[static_cast<std::size_t>(x)] != x) {
      int& p = parent[static_cast<std::size_t>(x)];
      p = parent[static_cast<std::size_t>(p)];
      x = p;
    }
    return x;
  };
  edge_array<edge> ref_right(G, NULL_EDGE), ref_left(G, NULL_EDGE);
  for (edge e = P.last_edge(); e != NULL_EDGE; e = P.pred_edge(e)) {
    if (is_bridge(P, e)) continue;
    for (int side = 0; side < 2; ++side) {
      const int i = slot_of[P.border_step_moving_along_edge(e, side == 0 ? P.source(e) : P.target(e))];
      const face f = slot_face[static_cast<std::size_t>(i)];
      parent[static_cast<std::size_t>(i)] = next_slot(i);
      --placed[f];
      // With fewer than two dual edges at the node every place is the same.
      if (placed[f] >= 2)
        (side == 0 ? ref_right : ref_left)[e] = slot_edge[static_cast<std::size_t>(find(i))];
    }
  }

  undi_graph D;
  face_array<node> node_of(P, NULL_NODE);
  for (face f : P.all_faces()) node_of[f] = D.new_node(P.id(f));
  edge_array<edge> dual_of(G, NULL_EDGE);
  for (edge e : P.edges()) {
    if (is_bridge(P, e)) continue;
    const node s = P.source(e);
    const node a = node_of[P.right_face_moving_along_edge(e, s)];
    const node b = node_of[P.left_face_moving_along_edge(e, s)];
    const edge xr = ref_right[e] != NULL_EDGE ? dual_of[ref_right[e]] : NULL_EDGE;
    const edge xl = ref_left[e] != NULL_EDGE ? dual_of[ref_left[e]] : NULL_EDGE;
    edge d;
    if (xr != NULL_EDGE && xl != NULL_EDGE)
      d = D.new_edge(a, xr, b, xl, P.id(e), kit::after);
    else if (xl != NULL_EDGE)
      d = D.new_edge(b, xl, a, P.id(e), kit::after);
    else if (xr != NULL_EDGE)
      d = D.new_edge(a, xr, b, P.id(e), kit::after);
    else
      d = D.new_edge(a, b, P.id(e));
    dual_of[e] = d;
  }

  result = D;
  face_to_node.init(P, face_to_node.default_value());
  for (face f : P.all_faces()) {
    const node x = result.find_node(P.id(f));
    face_to_node[f] = x;
    node_to_face[x] = f;
  }
  for (edge e : P.edges()) {
    edge_to_dual[e] = NULL_EDGE;
    if (dual_of[e] == NULL_EDGE) continue;
    const edge d = result.find_edge(P.id(e));
    edge_to_dual[e] = d;
    dual_to_edge[d] = e;
  }
}

namespace {

// The breadth-first search of dual_route, with its work space kept between
// searches on one graph, indexed by face index: the tables stay as small as
// the number of faces the graph has made.
class route_finder {
 public:
  bool find(const plan_undi_graph& T, const list<face>& from, const list<face>& to,
            const edge_map<bool>& uncrossable, list<face>& faces, list<edge>& crossed) {
    // A search from a node joined to `from` reaches the node joined to `to`
    // from the first face of `to` that it takes from its queue, which is the
    // first one it puts there: the search stops as soon as it meets one.
    // Around a face it meets the dual edges in the order the dual has them:
    // the reverse of the walk, starting at the edge made first, which is the
    // non-bridge edge earliest in T's edge order (the platform numbers edges
    // in creation order).
    ++stamp_;
    fit(T.face_index_bound());
    for (face f : to) goal_[slot(T, f)] = stamp_;
    queue_.clear();
    for (face f : from)
      if (visit(T, f, NULL_FACE, NULL_EDGE)) return trace(T, f, faces, crossed);
    for (std::size_t head = 0; head < queue_.size(); ++head) {
      const face f = queue_[head];
      around_.clear();
      std::size_t first = 0;
      int first_index = INT_MAX;
      for (border_step s : f->border_steps) {
        const edge x = T.owner_edge(s);
        const face g = T.adj_face(f, x);
        if (g == f) continue;  // a bridge has no dual edge
        const int i = kit::graph::index(x);
        if (i < first_index) {
          first_index = i;
          first = around_.size();
        }
        around_.push_back({x, g});
      }
      const std::size_t k = around_.size();
      for (std::size_t j = 0; j < k; ++j) {
        const std::pair<edge, face>& a = around_[(first + k - j) % k];
        if (!uncrossable[a.first] && visit(T, a.second, f, a.first))
          return trace(T, a.second, faces, crossed);
      }
    }
    return false;
  }

 private:
  static std::size_t slot(const plan_undi_graph& T, face f) { return static_cast<std::size_t>(T.index(f)); }
  void fit(int bound) {
    const std::size_t n = static_cast<std::size_t>(bound);
    if (seen_.size() >= n) return;
    seen_.resize(n, 0);
    goal_.resize(n, 0);
    father_.resize(n, NULL_FACE);
    via_.resize(n, NULL_EDGE);
  }
  // Reaches g unless it was reached before; true when g ends the search.
  bool visit(const plan_undi_graph& T, face g, face father, edge via) {
    const std::size_t k = slot(T, g);
    if (seen_[k] == stamp_) return false;
    seen_[k] = stamp_;
    father_[k] = father;
    via_[k] = via;
    queue_.push_back(g);
    return goal_[k] == stamp_;
  }
  bool trace(const plan_undi_graph& T, face f, list<face>& faces, list<edge>& crossed) const {
    for (face g = f; g != NULL_FACE;) {
      const std::size_t k = slot(T, g);
      faces.push(g);
      if (via_[k] != NULL_EDGE) crossed.push(via_[k]);
      g = father_[k];
    }
    return true;
  }

  long long stamp_ = 0;
  std::vector<long long> seen_, goal_;
  std::vector<face> father_;
  std::vector<edge> via_;
  std::vector<face> queue_;
  std::vector<std::pair<edge, face>> around_;
};

}  // namespace

void plan_undi_graph::dual(plan_undi_graph& result, face_map<node>& face_to_node,
                           node_map<face>& node_to_face, edge_map<edge>& edge_to_dual,
                           edge_map<edge>& dual_to_edge) const {
  ::dual(*this, result, face_to_node, node_to_face, edge_to_dual, dual_to_edge);
}

bool dual_route(const plan_undi_graph& T, const list<face>& from, const list<face>& to,
                const edge_map<bool>& uncrossable, list<face>& faces, list<edge>& crossed) {
  route_finder r;
  return r.find(T, from, to, uncrossable, faces, crossed);
}

// ---------------------------------------------------------------- the core

namespace {

// Everything one run of the core works on.
struct insertion_context {
  undi_graph& R;
  plan_undi_graph& T;
  crossing_manager& cm;
  const edge_map<bool>& uncrossable;
  int option;
  route_finder finder;
};

int first_entering_edge_id(const plan_undi_graph& T, node v, face f) {
  const list<edge> L = T.face_edges_entering_node(v, f);
  if (L.empty()) error_handler(1, "undi_graph::planarize_incremental : node is not on the face");
  return T.id(L.front());
}

void give_segment_attributes(insertion_context& c, edge e, edge seg, node from_s_side, node to_t_side,
                             bool directed_from_s, bool directed_from_t) {
  c.T.mark(seg, c.R.markers(e));
  if (directed_from_s)
    c.T.make_directed(seg, from_s_side);
  else if (directed_from_t)
    c.T.make_directed(seg, to_t_side);
}

// Inserts the R edge e into T along a shortest path of T's dual. False when
// the uncrossable edges leave no path.
bool insert_edge(insertion_context& c, edge e) {
  undi_graph& R = c.R;
  plan_undi_graph& T = c.T;
  crossing_manager& cm = c.cm;
  const node s = R.source(e), t = R.target(e);
  const node Ts = cm.corresponding_node_in_T(s), Tt = cm.corresponding_node_in_T(t);
  const bool from_s = R.start(e) == s;
  const bool from_t = R.start(e) == t;

  list<face> from, to;
  face fs = NULL_FACE, ft = NULL_FACE;
  int ref_s = -1, ref_t = -1;
  if (c.option == 0) {
    from = T.adj_faces(Ts);
    to = T.adj_faces(Tt);
  } else {
    cm.next_extremal_edge(e, s, fs, ref_s);
    cm.next_extremal_edge(e, t, ft, ref_t);
    from.append(fs);
    to.append(ft);
  }
  list<face> faces;
  list<edge> crossed_edges;
  if (!c.finder.find(T, from, to, c.uncrossable, faces, crossed_edges)) return false;
  // The crossed edges are found again by id: splitting one of them leaves
  // the others in place, but handles are not trusted across edits.
  std::vector<int> crossed;
  crossed.reserve(static_cast<std::size_t>(crossed_edges.size()));
  for (edge x : crossed_edges) crossed.push_back(T.id(x));

  const face F0 = faces.front();
  const int R0 = c.option == 0 ? first_entering_edge_id(T, Ts, F0) : ref_s;
  face cur_face = F0;
  node cur_node = Ts;
  int cur_ref = R0;
  list<edge> chain;

  for (int pid : crossed) {
    const edge p = T.find_edge(pid);
    if (p == NULL_EDGE) no_primal_edge();
    node n;
    face f1, f2;
    edge e1, e2;
    cm.split_edge(p, n, f1, e1, f2, e2);
    const bool first_is_near = f1 == cur_face;
    const int near_id = T.id(first_is_near ? e1 : e2);
    const int far_id = T.id(first_is_near ? e2 : e1);
    // At the first crossing the split may have replaced the reference edge
    // at Ts. Later on the segment starts at a crossing node, where a
    // reference at Ts would be meaningless.
    if (cur_ref == R0 && cur_node == Ts) {
      if (c.option == 0) {
        cur_ref = first_entering_edge_id(T, Ts, F0);
      } else {
        face unused;
        cm.next_extremal_edge(e, s, unused, cur_ref);
      }
    }
    const edge seg = T.new_edge(cur_node, T.find_edge(cur_ref), n, T.find_edge(near_id), AUTO_ID);
    give_segment_attributes(c, e, seg, cur_node, n, from_s, from_t);
    chain.append(seg);
    const edge far = T.find_edge(far_id);
    cur_face = T.left_face_moving_along_edge(far, n);
    cur_node = n;
    cur_ref = far_id;
  }

  if (c.option == 1) {
    face unused;
    cm.next_extremal_edge(e, t, unused, ref_t);
  } else {
    ref_t = first_entering_edge_id(T, Tt, cur_face);
  }
  const edge last = T.new_edge(cur_node, T.find_edge(cur_ref), Tt, T.find_edge(ref_t), R.id(e));
  give_segment_attributes(c, e, last, cur_node, Tt, from_s, from_t);
  chain.append(last);

  cm.set_corresponding(e, chain);
  T.update_constraints_on_path_replacing_edge(e, R, chain);
  return true;
}

// The planar subgraph grows edge by edge, and whether an edge keeps it planar
// is a property of the graph alone. This keeps a planar rotation system of
// the simple graph underneath (loops and parallel edges change nothing) with
// a face label on every dart, so that most answers come without a test: an
// edge between two components, or between two nodes on a common face, keeps
// the graph planar and is put into that face (the smaller of the two faces
// it makes is relabelled, O(log m) amortized per dart). Only an edge whose
// ends share no face of this embedding needs the full test, and when it
// stays the embedding is made anew by the test.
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

// Whether E holds an edge between a and b already (a loop when a == b).
bool joined(const undi_graph& E, node a, node b) {
  if (E.degree(b) < E.degree(a)) std::swap(a, b);
  for (edge x : E.adj_edges(a))
    if (E.opposite(a, x) == b) return true;
  return false;
}

// Whether two edges of E join the same two nodes (two loops at one node
// count): the embedding of such a graph depends on the rotation it starts
// from.
bool has_parallel_edges(const undi_graph& E) {
  node_array<node> met_around(E.nodes_and_edges(), NULL_NODE);
  for (node v : E.nodes())
    for (edge x : E.adj_edges(v)) {
      const node w = E.opposite(v, x);
      if (met_around[w] == v) return true;
      met_around[w] = v;
    }
  return false;
}

// A copy in E of the R edge r: the same ends (by id) and id; finish_readd
// then gives it r's direction and markers.
edge readd(undi_graph& E, const undi_graph& R, edge r) {
  return E.new_edge(E.find_node(R.id(R.source(r))), E.find_node(R.id(R.target(r))), R.id(r));
}

void finish_readd(undi_graph& E, const undi_graph& R, edge r, edge x) {
  if (R.edge_is_directed(r)) E.make_directed(x, E.find_node(R.id(R.start(r))));
  E.mark(x, R.markers(r));
}

}  // namespace

bool undi_graph::planarize_incremental(list<edge> U, list<edge> C, int option) {
  undi_graph E(*this);
  const int M = get_max_edge_id();

  // The planar subgraph to start from, and the edges still to place.
  list<edge> rest;
  if (U.empty()) {
    list<edge> tree;
    spanning_tree(tree, rest, first_node());
    for (edge r : rest) E.del_edge(E.find_edge(id(r)));
  } else if (option == 1) {
    return false;
  } else {
    std::unordered_set<int> kept;
    for (edge u : U) kept.insert(id(u));
    for (edge x : E.all_edges()) {
      if (kept.count(E.id(x)) != 0) continue;
      rest.append(find_edge(E.id(x)));
      E.del_edge(x);
    }
  }

  list<edge> O;  // to be inserted with crossings
  if (option == 0) {
    if (U.empty()) {
      for (int i = 0; i < 3 && !rest.empty(); ++i) {
        const edge r = rest.pop();
        finish_readd(E, *this, r, readd(E, *this, r));
      }
    }
    node_map<int> index_in_e;
    int n_e = 0;
    for (node v : E.nodes()) index_in_e[v] = n_e++;
    std::vector<std::pair<int, int>> start;
    for (edge x : E.edges()) start.push_back({index_in_e[E.source(x)], index_in_e[E.target(x)]});
    planar_growth growth;
    if (!growth.start(n_e, start)) return false;
    // The planarity test's embedding of a graph without parallel edges
    // depends on its node and edge order alone, not on the rotation it starts
    // from: E is embedded once, after its last edge, as it would be after
    // every edge. With parallel edges it depends on the rotation, and from
    // the first of them on every edge kept is followed by an embedding, on
    // arrays (replay) unless the graph has loops.
    bool has_loops = false;
    for (edge x : edges())
      if (source(x) == target(x)) has_loops = true;
    bool every_edge = false;
    parallel_embedding_replay replay;
    auto begin_every_edge = [&] {
      every_edge = true;
      if (!E.make_planar_embedding())
        error_handler(1, "undi_graph::planarize_incremental : planarity tests disagree");
      if (!has_loops) replay.start(E, index_in_e);
    };
    if (has_parallel_edges(E)) begin_every_edge();
    while (!rest.empty()) {
      const edge r = rest.pop();
      const node a = E.find_node(id(source(r))), b = E.find_node(id(target(r)));
      if (!growth.add(index_in_e[a], index_in_e[b])) {
        O.append(r);
        continue;
      }
      if (!every_edge && joined(E, a, b)) begin_every_edge();
      const edge x = readd(E, *this, r);
      if (every_edge) {
        bool planar;
        if (has_loops) {
          planar = E.make_planar_embedding();
        } else {
          replay.append(x, index_in_e[a], index_in_e[b]);
          planar = replay.embed();
        }
        if (!planar) error_handler(1, "undi_graph::planarize_incremental : planarity tests disagree");
      }
      finish_readd(E, *this, r, x);
    }
    if (!every_edge) {
      if (!E.make_planar_embedding())
        error_handler(1, "undi_graph::planarize_incremental : planarity tests disagree");
    } else if (!has_loops) {
      std::vector<edge> order;
      int v_index = 0;
      for (node v : E.nodes()) {
        replay.rotation(v_index++, order);
        E.install_rotation(v, order);
        E.node_rec(v).in_edges_valid = false;
        E.node_rec(v).out_edges_valid = false;
      }
    }
  } else {
    O = rest;
  }

  // The gadgets' cycles only steered the planar subgraph.
  for (edge x : C) {
    const edge y = E.find_edge(id(x));
    if (y != NULL_EDGE) E.del_edge(y);
  }

  plan_undi_graph T(E, 0, true);
  crossing_manager cm(this, &T);
  for (edge x : T.edges()) cm.set_corresponding(find_edge(T.id(x)), x);
  for (node v : nodes()) cm.set_corresponding_node(v, T.find_node(id(v)));
  // New segments take ids above every id this graph gave, the deleted cycle
  // edges' included.
  T.rise_max_edge_id(std::max(M, T.get_max_edge_id()));

  edge_map<bool> uncrossable(T.nodes_and_edges(), false);
  for (edge u : U) {
    const edge x = T.find_edge(id(u));
    if (x != NULL_EDGE) uncrossable[x] = true;
  }

  insertion_context ctx{*this, T, cm, uncrossable, option, {}};
  for (edge e : O)
    if (!insert_edge(ctx, e)) return false;

  *this = T;
  return true;
}

// ---------------------------------------------------------------- planarize

list<edge> undi_graph::edge_chain_with_marker(edge e, const undi_graph& g) const {
  return chain_through(*this, find_edge(g.id(e)),
                       [this](node v) { return node_has_marker(v, MARKER_CROSSING_NODE); });
}

int undi_graph::planarize(int option) {
  if (number_of_edges() < 1) error_handler(1, "undi_graph::planarize() number_of_edges < 1 not allowed");
  if (option != 0 && option != 1) error_handler(1, "undi_graph::planarize(): unknown planarization option");

  undi_graph R(*this);
  list<edge> U, C;
  std::unordered_map<int, list<node>> nodes_of_label;
  std::vector<int> labels;

  // Stars with uncrossable spokes keep their leaves on the faces around the
  // centre; for an ordered list a cycle through the leaves fixes the centre's
  // rotation to the list order while the planar subgraph is chosen.
  auto star = [&R, &U](const list<node>& L) {
    const node c = R.new_node(L, AUTO_ID);
    R.mark(c, MARKER_GADGET_NODE);
    for (edge x : R.adj_edges(c)) {
      R.mark(x, MARKER_GADGET_EDGE);
      U.append(x);
    }
  };
  const list<constraint> all = R.all_constraints();
  for (constraint c : all) {
    switch (R.type_of_constraint(c)) {
      case UNCROSSABLE_EDGE:
        U.append(static_cast<struct_constraint_uncrossable_edge*>(c)->get_edge());
        break;
      case SAME_FACE_NODES: {
        auto* k = static_cast<struct_constraint_same_face_nodes*>(c);
        auto [it, fresh] = nodes_of_label.try_emplace(k->get_face_label());
        if (fresh) labels.push_back(k->get_face_label());
        it->second.append(k->get_node());
        break;
      }
      case SAME_FACE_ORDERED_NODES: {
        const list<node> L = static_cast<struct_constraint_same_face_ordered_nodes*>(c)->get_nodes();
        // An empty list asks for nothing; its star would be a lone node.
        if (L.empty()) break;
        star(L);
        std::cout << "\nbuilding planarization gadget for nodes : ";
        node p = L.back();
        for (node u : L) {
          std::cout << R.id(u) << " ";
          const edge x = R.new_edge(p, u, AUTO_ID);
          R.mark(x, MARKER_GADGET_EDGE);
          U.append(x);
          C.append(x);
          p = u;
        }
        std::cout << "\n";
        break;
      }
      default:
        break;
    }
  }
  R.del_all_constraints();
  for (int label : labels) star(nodes_of_label[label]);

  if (!R.planarize_incremental(U, C, option)) return INT_MAX;

  for (edge x : R.all_edges())
    if (R.edge_has_marker(x, MARKER_GADGET_EDGE)) R.del_edge(x);
  for (node v : R.all_nodes())
    if (R.node_has_marker(v, MARKER_GADGET_NODE)) R.del_node(v);

  for (constraint c : all_constraints()) R.copy_constraint(c);

  // The chains are followed through the crossing nodes made now only: a
  // graph planarized before keeps its own crossing nodes as ordinary ends.
  auto is_new_crossing = [this, &R](node v) {
    return R.node_has_marker(v, MARKER_CROSSING_NODE) && find_node(R.id(v)) == NULL_NODE;
  };
  for (edge e : edges()) {
    const list<edge> P = chain_through(R, R.find_edge(id(e)), is_new_crossing);
    if (P.size() < 2) continue;
    for (edge x : P) {
      const list<constraint> on = R.constraints_on_edge(x);
      for (constraint k : on) R.del_constraint(k);
    }
    R.update_constraints_on_path_replacing_edge(e, *this, P);
  }

  int crossings = 0;
  for (node v : R.nodes())
    if (find_node(R.id(v)) == NULL_NODE) ++crossings;
  *this = R;
  return crossings;
}
