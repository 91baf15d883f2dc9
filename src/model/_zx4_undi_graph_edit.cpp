// Compound edits of undi_graph: node splits, edge contractions, welds,
// subdivision of multiple edges, degree reduction and replacement of an edge
// by a path.
//
// Each edit tells the constraints of the elements involved what happened
// before it deletes anything: first the change itself (translation, split,
// merge), then the deletions of the elements that go.

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <vector>

#include "_zx4_undi_graph.h"

namespace {

const int kSplitMarker = MARKER_NODE_SPLIT;
const int kMultipleEdgeMarker = MARKER_MULTIPLE_EDGE_SPLIT;

// Makes edge f again with its end v replaced by the new node x and deletes f.
// The new edge stands right after f in the rotation of the other end w, so
// that it holds f's place there once f is gone, and last around x; it takes
// f's id, markers, orientation (x where v was) and direction, and f's
// constraints follow it. A loop at v becomes a loop at x: making it between
// v and x would leave an edge at the node that is about to go.
edge move_edge_end(undi_graph& g, edge f, node v, node x) {
  const node w = g.opposite(v, f);
  const bool loop = w == v;
  const int k = g.id(f);
  const bool v_was_source = g.source(f) == v;
  const node st = g.start(f);
  edge h = loop ? g.new_edge(x, x, AUTO_ID) : g.new_edge(w, f, x, AUTO_ID, 0);
  g.mark(h, g.markers(f));
  const node w1 = loop ? x : w;
  if (!loop) g.set_source(h, v_was_source ? x : w);
  if (st != nullptr) g.make_directed(h, st == v ? x : w1);
  g.update_constraints_after_edge_translation(f, v, w, h, x, w1);
  g.del_edge(f);
  g.assign_id(h, k);
  return h;
}

// Raises what the count-th of count new elements of a kind would raise when
// they all take AUTO_ID, before the first one is made; without a look at
// the ids while plenty are left. O(1), or O(count) near the end of the ids.
void check_auto_node_ids(undi_graph& g, undi_graph::new_id_check& ids, int count) {
  if (g.get_max_node_id() <= INT_MAX - count) return;
  for (int i = 0; i < count; ++i) ids.node_id(AUTO_ID);
}
void check_auto_edge_ids(undi_graph& g, undi_graph::new_id_check& ids, int count) {
  if (g.get_max_edge_id() <= INT_MAX - count) return;
  for (int i = 0; i < count; ++i) ids.edge_id(AUTO_ID);
}

// The constraints of the path p of G2 and of its nodes are copied into g
// each once, in the order copy_constraints_of_path takes them, each keeping
// its id where g does not use it yet: fatal as the first copy that finds no
// id would be, before anything changes. O(constraints of p)
void refuse_short_of_constraint_ids_for_copies(const undi_graph& g, const list<edge>& p,
                                               const undi_graph& G2) {
  std::unordered_set<constraint> handled;
  std::vector<constraint> order;
  auto take = [&](const list<constraint>& L) {
    for (constraint c : L)
      if (handled.insert(c).second) order.push_back(c);
  };
  std::vector<node> path_nodes;
  std::unordered_set<node> met;
  for (edge e : p)
    for (node v : {G2.source(e), G2.target(e)})
      if (met.insert(v).second) path_nodes.push_back(v);
  for (edge e : p) take(G2.constraints_on_edge(e));
  for (node v : path_nodes) take(G2.constraints_on_node(v));
  if (order.empty() || g.get_max_constraint_id() <= INT_MAX - static_cast<long long>(order.size())) return;
  // The ids the copies take, as assign_id hands them out.
  std::unordered_set<int> taken;
  int max_id = g.get_max_constraint_id();
  for (constraint c : order) {
    const int k = c->get_id();
    if (g.find_constraint(k) == NULL_CONSTRAINT && taken.insert(k).second) {
      max_id = std::max(max_id, k);
    } else {
      if (max_id == INT_MAX) error_handler(1, "undi_graph::assign_id(constraint) : no free id left.");
      taken.insert(++max_id);
    }
  }
}

// The edge whose start the welded edge of v takes, read off e1 and then e2.
node weld_start(const undi_graph& g, node v, edge e1, node v1, edge e2, node v2) {
  if (g.edge_is_directed(e1)) return g.stop(e1) == v ? v1 : v2;
  if (g.edge_is_directed(e2)) return g.start(e2) == v ? v1 : v2;
  return nullptr;
}

}  // namespace

void undi_graph::check_auto_ids(long long nodes, long long edges, long long constraints) const {
  auto short_of = [](long long needed, int max_id) {
    return needed > 0 && needed > static_cast<long long>(INT_MAX) - max_id;
  };
  if (short_of(nodes, s_->max_node_id)) error_handler(1, "undi_graph::assign_id(node) : no free id left.");
  if (short_of(edges, s_->max_edge_id)) error_handler(1, "undi_graph::assign_id(edge) : no free id left.");
  if (short_of(constraints, s_->max_constraint_id))
    error_handler(1, "undi_graph::assign_id(constraint) : no free id left.");
}

void undi_graph::rise_max_ids_to(const undi_graph& g) {
  rise_max_node_id(g.get_max_node_id());
  rise_max_edge_id(g.get_max_edge_id());
  rise_max_constraint_id(g.get_max_constraint_id());
}

edge undi_graph::split_node(node v, edge e1, edge e2) {
  // Both look-ups fail fatally for an edge not at v, before anything changes.
  pos_of_edge_in_adj_edges_of_node(e1, v);
  const edge stop = cyclic_adj_succ(e2, v);
  // Two nodes, then an edge per edge moved (each takes a fresh id before it
  // gets its old one back) and the joining edge: all ids are checked first.
  {
    new_id_check ids(*this);
    check_auto_node_ids(*this, ids, 2);
    check_auto_edge_ids(*this, ids, degree(v) + 1);
  }
  check_auto_ids(0, 0, constraints_made_by_split(v));

  node x1 = new_node(AUTO_ID);
  node x2 = new_node(AUTO_ID);
  for (node x : {x1, x2}) {
    mark(x, markers(v));
    node_rec(x).in_edges_valid = node_rec(v).in_edges_valid;
    node_rec(x).out_edges_valid = node_rec(v).out_edges_valid;
  }

  // Moving an edge places nothing around v, so the successor taken before
  // the move is the one that follows it once it is gone.
  for (edge cur = e1; cur != stop;) {
    edge next = cyclic_adj_succ(cur, v);
    move_edge_end(*this, cur, v, x1);
    cur = next;
  }
  for (edge cur = degree(v) > 0 ? stop : nullptr; cur != nullptr;) {
    edge next = degree(v) >= 2 ? cyclic_adj_succ(cur, v) : nullptr;
    move_edge_end(*this, cur, v, x2);
    cur = next;
  }

  update_constraints_after_split_node(v, x1, x2);
  del_node(v);

  edge e = new_edge(x1, x2, AUTO_ID);
  make_directed(e, x1);
  mark(e, kSplitMarker);
  mark(x2, kSplitMarker);
  return e;
}

node undi_graph::contract_edge(edge e) {
  const node s = source(e), t = target(e);
  // Merging a node with itself has no meaning: its constraints would be told
  // twice and the node deleted twice.
  if (s == t) error_handler(1, "undi_graph::contract_edge : edge is a loop");
  // One node, then an edge per edge moved (each takes a fresh id before it
  // gets its old one back): all ids are checked first. The edges joining s
  // and t go, the others move.
  {
    new_id_check ids(*this);
    check_auto_node_ids(*this, ids, 1);
    const int at_most = degree(s) + degree(t);
    if (get_max_edge_id() > INT_MAX - at_most) {
      int moved = 0;
      for (edge f : node_rec(s).adj_edges) moved += opposite(s, f) != t;
      for (edge f : node_rec(t).adj_edges) moved += opposite(t, f) != s;
      check_auto_edge_ids(*this, ids, moved);
    }
  }
  check_auto_ids(0, 0, constraints_made_by_merge(s, t));

  node x = new_node(AUTO_ID);
  mark(x, node_has_marker(t, kSplitMarker) ? markers(s) : markers(t));
  node_rec(x).in_edges_valid = node_rec(s).in_edges_valid && node_rec(t).in_edges_valid;
  node_rec(x).out_edges_valid = node_rec(s).out_edges_valid && node_rec(t).out_edges_valid;

  // Every edge of `from` after e, in rotation order: twins of e go, the
  // others move to x (which thus lists them in this order).
  auto absorb = [&](node from, node other) {
    for (edge cur = cyclic_adj_succ(e, from); cur != e;) {
      edge next = cyclic_adj_succ(cur, from);
      if (opposite(from, cur) == other)
        del_edge(cur);
      else
        move_edge_end(*this, cur, from, x);
      cur = next;
    }
  };
  absorb(s, t);
  absorb(t, s);

  update_constraints_after_merge_nodes(s, t, x);
  del_node(s);  // e goes with s
  del_node(t);
  return x;
}

list<node> undi_graph::contract_split_edges() {
  list<int> split_ids;
  for (edge e : edges())
    if (edge_has_marker(e, kSplitMarker)) split_ids.append(id(e));

  // Each contraction checks its own ids, but a later one may find none left
  // once the earlier ones are done: near the end of the ids the contractions
  // run first on a copy that hands out the same ids. One makes a node and
  // moves at most every edge (each taking a fresh id first), and merges at
  // most every constraint.
  const long long k = split_ids.size();
  if (k > 0 && (get_max_node_id() > INT_MAX - k || get_max_edge_id() > INT_MAX - k * number_of_edges() ||
                get_max_constraint_id() > INT_MAX - k * number_of_constraints())) {
    undi_graph trial(*this);
    trial.rise_max_ids_to(*this);
    trial.contract_edges_with_ids(split_ids);
  }
  return contract_edges_with_ids(split_ids);
}

list<node> undi_graph::contract_edges_with_ids(const list<int>& split_ids) {
  list<node> result;
  for (int k : split_ids) {
    // Contracting re-creates the edges around the contracted one under their
    // old ids, so each is looked up again; one that was parallel to an edge
    // contracted before has gone with it.
    edge e = find_edge(k);
    if (e == nullptr) continue;
    const int keep = std::min(id(source(e)), id(target(e)));
    node x = contract_edge(e);
    assign_id(x, keep);
    result.append(x);
  }
  return result;
}

edge undi_graph::weld_edges_at_node(node v) {
  if (degree(v) != 2) error_handler(1, "undi_graph::weld_edges_at_node : no two degree node");
  const edge e1 = first_adj_edge(v), e2 = last_adj_edge(v);
  const node v1 = opposite(v, e1), v2 = opposite(v, e2);
  // A loop and another edge are three edge ends at v; the welded edge would
  // end at v itself and go with it. (Two loops are refused by new_edge.)
  if ((v1 == v) != (v2 == v)) error_handler(1, "undi_graph::weld_edges_at_node : no two degree node");
  const int k1 = id(e1), k2 = id(e2);
  const node from = weld_start(*this, v, e1, v1, e2, v2);
  check_auto_ids(0, 1, constraints_made_by_merge(e1, e2));

  edge e = new_edge(v1, e1, v2, e2, AUTO_ID, 0);
  if (from != nullptr) make_directed(e, from);
  for (int m : markers(e1)) mark(e, m);

  update_constraints_after_merge_edges(e1, e2, e);
  del_node(v);  // with e1 and e2
  assign_id(e, std::min(k1, k2));
  return e;
}

list<node> undi_graph::split_multiple_edges() {
  list<node> result;
  // seen_from[w] == v: an edge from v to w has been met in v's round. One map
  // for all rounds keeps the work linear.
  node_map<node> seen_from(platform_graph(), nullptr);
  // Each subdivision makes a node and two edges with fresh ids; near the end
  // of the ids they are counted and checked before the first one. A pair of
  // nodes is subdivided when the first of them comes, all its edges but
  // one; so are a node's loops but one.
  if (get_max_node_id() > INT_MAX - number_of_edges() ||
      get_max_edge_id() > INT_MAX - 2 * number_of_edges() ||
      get_max_constraint_id() > INT_MAX - 2LL * number_of_constraints()) {
    int subdivisions = 0;
    long long constraints_made = 0;
    node_map<bool> done(platform_graph(), false);
    for (node v : nodes()) {
      for (edge e : node_rec(v).adj_edges) {
        const node w = opposite(v, e);
        if (done[w] && w != v) continue;
        if (seen_from[w] == v) {
          ++subdivisions;
          constraints_made += constraints_made_by_split(e);
        } else {
          seen_from[w] = v;
        }
      }
      done[v] = true;
    }
    for (node v : nodes()) seen_from[v] = nullptr;
    new_id_check ids(*this);
    for (int i = 0; i < subdivisions; ++i) {
      ids.node_id(AUTO_ID);
      ids.edge_id(AUTO_ID);
      ids.edge_id(AUTO_ID);
    }
    check_auto_ids(0, 0, constraints_made);
  }
  list<node> originals = all_nodes();
  for (node v : originals) {
    list<edge> around = adj_edges(v);
    for (edge e : around) {
      const node w = opposite(v, e);
      if (seen_from[w] != v) {
        seen_from[w] = v;
        continue;
      }
      const int k = id(e);
      node x = new_node(AUTO_ID);
      edge f1 = new_edge(v, e, x, AUTO_ID, 0);
      edge f2 = new_edge(w, e, x, AUTO_ID, 0);
      mark(f1, markers(e));
      mark(f2, markers(e));
      if (start(e) == v) {
        make_directed(f1, v);
        make_directed(f2, x);
      } else if (start(e) == w) {
        make_directed(f1, x);
        make_directed(f2, w);
      }
      update_constraints_after_split_edge(e, f1, f2);
      del_edge(e);
      assign_id(f1, k);
      result.append(x);
      mark(x, kMultipleEdgeMarker);
    }
  }
  return result;
}

int undi_graph::reduce_degree(int bound) {
  kit::node_pq pq(platform_graph());
  for (node v : nodes())
    if (degree(v) > bound) pq.insert(v, -degree(v));

  int deleted = 0;
  while (!pq.empty()) {
    node v = pq.del_min();
    // The platform's own order of v's edges, all of them, whether or not the
    // platform graph is in directed mode (where its walk yields out-edges only).
    edge f = nullptr;
    int best = -1;
    for (edge a : kit::graph::adj_range{&v->ring, v, false}) {
      int d = degree(opposite(v, a));
      if (f == nullptr || d > best) {
        f = a;
        best = d;
      }
    }
    // Only a bound below 0 lets a node without edges in.
    if (f == nullptr) continue;
    node u = opposite(v, f);
    del_edge(f);
    ++deleted;
    if (u != v && pq.member(u)) pq.del(u);
    if (degree(v) > bound) pq.insert(v, -degree(v));
    if (u != v && degree(u) > bound) pq.insert(u, -degree(u));
  }
  return deleted;
}

list<edge> replace_edge_of_undi_graph(undi_graph& G, edge e, list<int> node_ids, list<int> edge_ids) {
  // A path needs both ends.
  if (node_ids.size() < 2) error_handler(1, "replace_edge_of_undi_graph : invalid edge");
  const int h = node_ids.front();
  node u, z;
  if (G.id(G.source(e)) == h) {
    u = G.source(e);
    z = G.target(e);
  } else if (G.id(G.target(e)) == h) {
    u = G.target(e);
    z = G.source(e);
  } else {
    error_handler(1, "replace_edge_of_undi_graph : invalid edge");
  }

  list_item next_id = edge_ids.first();
  auto take_edge_id = [&]() {
    if (next_id == nullptr) return AUTO_ID;
    int k = edge_ids[next_id];
    next_id = edge_ids.succ(next_id);
    return k;
  };

  const list_item first = node_ids.first(), second = node_ids.succ(first), last = node_ids.last();
  // Every id is checked, in the order of making, before the first element
  // is made. A single edge is the first change itself, and its own checks
  // come first (an edge from a node to itself is refused before its id).
  if (second != last) {
    undi_graph::new_id_check ids(G);
    list_item k = edge_ids.first();
    for (list_item it = second; it != nullptr; it = node_ids.succ(it)) {
      if (it != last) ids.node_id(node_ids[it]);
      ids.edge_id(k == nullptr ? AUTO_ID : edge_ids[k]);
      if (k != nullptr) k = edge_ids.succ(k);
    }
  }

  list<edge> result;
  node c = u;
  edge q = e;
  for (list_item it = second; it != nullptr; it = node_ids.succ(it)) {
    node x = nullptr;
    edge f;
    if (it == last) {
      f = G.new_edge(c, q, z, e, take_edge_id(), 0);
    } else if (it == second) {
      x = G.new_node(node_ids[it]);
      f = G.new_edge(c, q, x, take_edge_id(), 0);
    } else {
      x = G.new_node(node_ids[it]);
      f = G.new_edge(c, x, take_edge_id());
    }
    result.append(f);
    q = f;
    if (x != nullptr) c = x;
  }
  G.del_edge(e);
  return result;
}

list<edge> undi_graph::replace_edge_with_path_of_graph(edge e, list<edge> p, undi_graph& G2) {
  const char* const invalid = "undi_graph::replace_edge_with_path_of_graph : invalid path or edge";
  if (p.empty()) error_handler(1, invalid);
  const edge f1 = p.front(), fk = p.back();
  auto is_end_of = [&](node a, edge f) {
    int k = id(a);
    return G2.id(G2.source(f)) == k || G2.id(G2.target(f)) == k;
  };
  node u;
  if (is_end_of(source(e), f1))
    u = source(e);
  else if (is_end_of(target(e), f1))
    u = target(e);
  else
    error_handler(1, invalid);
  const node z = opposite(u, e);
  if (!is_end_of(z, fk)) error_handler(1, invalid);

  auto take_over = [&](edge g, edge f) {
    if (G2.edge_is_directed(f)) make_directed(g, find_node(G2.id(G2.start(f))));
    for (int m : G2.markers(f)) mark(g, m);
  };

  refuse_short_of_constraint_ids_for_copies(*this, p, G2);
  // Every id of the path is checked, in the order of making, before the
  // first element is made; a single edge checks its own.
  if (p.size() > 1) {
    new_id_check ids(*this);
    node c2 = G2.find_node(id(u));
    for (list_item it : p.items()) {
      const edge f = p[it];
      c2 = G2.opposite(c2, f);
      if (it != p.last()) ids.node_id(G2.id(c2));
      ids.edge_id(G2.id(f));
    }
  }

  list<edge> result;
  if (p.size() == 1) {
    edge g = new_edge(u, e, z, e, G2.id(f1), 0);
    take_over(g, f1);
    result.append(g);
  } else {
    node c = u;
    node c2 = G2.find_node(id(u));
    for (list_item it : p.items()) {
      const edge f = p[it];
      const node y2 = G2.opposite(c2, f);
      node x;
      edge g;
      if (it == p.first()) {
        x = new_node(G2.id(y2));
        g = new_edge(u, e, x, G2.id(f), 0);
      } else if (it == p.last()) {
        x = z;
        g = new_edge(z, e, c, G2.id(f), 0);
      } else {
        x = new_node(G2.id(y2));
        g = new_edge(c, x, G2.id(f));
      }
      result.append(g);
      take_over(g, f);
      c = x;
      c2 = y2;
    }
  }
  copy_constraints_of_path(p, G2);
  del_edge(e);
  return result;
}

int undi_graph::number_of_unmarked_nodes() const {
  int n = 0;
  for (node v : nodes())
    if (node_rec(v).extras.markers().empty()) ++n;
  return n;
}
