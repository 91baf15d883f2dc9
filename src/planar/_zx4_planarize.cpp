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
