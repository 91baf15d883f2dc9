// draw_undi_graph: joining the edges through auxiliary nodes (bend, fork and
// crossing nodes) into edges with bends, and the reverse for crossings.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <unordered_set>

#include "_zx4_draw_tolerances.h"
#include "_zx4_draw_undi_graph.h"

namespace {

// Degree with a loop counted at both of its ends.
int full_degree(const undi_graph& g, node v) {
  int d = 0;
  for (edge e : g.adj_edges(v)) d += g.source(e) == g.target(e) ? 2 : 1;
  return d;
}

bool carries_one_of(const undi_graph& g, node v, const list<int>* L) {
  if (L == nullptr) return false;
  for (int m : *L)
    if (g.node_has_marker(v, m)) return true;
  return false;
}

// The bends of the edge that replaces a (from wa to v) and b (from v to wb):
// a's bends, a's anchor point at v, v's centre where the path turns there,
// b's anchor point at v, b's bends. Anchor points on the centre add nothing.
list<point> joined_bends(const draw_undi_graph& D, edge a, edge b, node v) {
  const node wa = D.opposite(v, a), wb = D.opposite(v, b);
  const point c = D.center(v);
  list<point> Ba = D.bends(a, wa);
  list<point> Bb = D.bends(b, v);
  const point pa = Ba.empty() ? D.anchor_point(a, wa) : Ba.back();
  const point pb = Bb.empty() ? D.anchor_point(b, wb) : Bb.front();
  const point qa = D.anchor_point(a, v), qb = D.anchor_point(b, v);
  const double theta = std::fabs(segment(c, pa).angle() - segment(c, pb).angle());
  const bool straight = std::fabs(theta - kit::pi) <= STRAIGHT_ANGLE_TOLERANCE;
  list<point> J;
  J.conc(Ba);
  if (qa.distance(c) != 0) J.append(qa);
  if (!straight) J.append(c);
  if (qb.distance(c) != 0) J.append(qb);
  J.conc(Bb);
  return J;
}

}  // namespace

// ---------------------------------------------------------------- two-degree nodes

edge draw_undi_graph::remove_two_degree_node(node v, const list<int>* L) {
  if (full_degree(*this, v) != 2) error_handler(1, "draw_undi_graph::remove_two_degree_node : invalid node");
  const edge a = first_adj_edge(v), b = last_adj_edge(v);
  const node wa = opposite(v, a), wb = opposite(v, b);
  const list<point> J = joined_bends(*this, a, b, v);
  check_auto_ids(0, 1, constraints_made_by_merge(a, b));
  // Two edges to one neighbour become a loop there, which has no place beside
  // given edges.
  const edge g = wa == wb ? new_edge(wa, wb, J, AUTO_ID) : new_edge(wa, a, wb, b, J, AUTO_ID, 0);
  set_anchor_source(g, anchor(a, wa));
  set_anchor_target(g, anchor(b, wb));
  mark(g, markers(a));
  update_constraints_after_merge_edges(a, b, g);

  bool directed = false;
  if (!carries_one_of(*this, wa, L) && edge_is_directed(a)) {
    make_directed(g, start(a) == wa ? wa : wb);
    directed = true;
  }
  if (!directed && edge_is_directed(b)) make_directed(g, start(b) == wb ? wb : wa);

  const int id_g = std::min(id(a), id(b));
  del_node(v);
  assign_id(g, id_g);
  return g;
}

// ---------------------------------------------------------------- cross nodes

namespace {

// The constraints that the two joins at the crossing node v pass on (its
// edges in rotation order, opposite edges joined).
long long constraints_made_by_joins_at(const draw_undi_graph& D, node v) {
  edge e[4];
  e[0] = D.first_adj_edge(v);
  for (int i = 1; i < 4; ++i) e[i] = D.cyclic_adj_succ(e[i - 1], v);
  return static_cast<long long>(D.constraints_made_by_merge(e[0], e[2])) +
         D.constraints_made_by_merge(e[1], e[3]);
}

void refuse_unless_cross_node(const draw_undi_graph& D, node v) {
  if (!D.node_has_marker(v, MARKER_CROSSING_NODE))
    error_handler(1, "draw_undi_graph::remove_cross_node : invalid cross-node");
  if (full_degree(D, v) != 4)
    error_handler(1, "draw_undi_graph::remove_cross_node : cross-node of degree other than 4");
}

}  // namespace

void draw_undi_graph::remove_cross_node(node v) {
  refuse_unless_cross_node(*this, v);
  // Two joined edges, each with a new id before it takes its old one back,
  // and the constraints the joins pass on.
  check_auto_ids(0, 2, constraints_made_by_joins_at(*this, v));
  edge e[4];
  e[0] = first_adj_edge(v);
  for (int i = 1; i < 4; ++i) e[i] = cyclic_adj_succ(e[i - 1], v);
  node w[4];
  for (int i = 0; i < 4; ++i) w[i] = opposite(v, e[i]);
  const list<point> J13 = joined_bends(*this, e[0], e[2], v);
  const list<point> J24 = joined_bends(*this, e[1], e[3], v);

  auto join = [&](int i, int j, const list<point>& J) {
    const edge g =
        w[i] == w[j] ? new_edge(w[i], w[j], J, AUTO_ID) : new_edge(w[i], e[i], w[j], e[j], J, AUTO_ID, 0);
    set_anchor_source(g, anchor(e[i], w[i]));
    set_anchor_target(g, anchor(e[j], w[j]));
    return g;
  };
  const edge g13 = join(0, 2, J13);
  const edge g24 = join(1, 3, J24);
  mark(g13, markers(e[0]));
  mark(g24, markers(e[1]));
  update_constraints_after_merge_edges(e[0], e[2], g13);
  update_constraints_after_merge_edges(e[1], e[3], g24);
  // Only the first edge of each pair passes its direction on.
  if (edge_is_directed(e[0])) make_directed(g13, start(e[0]) == w[0] ? w[0] : w[2]);
  if (edge_is_directed(e[1])) make_directed(g24, start(e[1]) == w[1] ? w[1] : w[3]);

  const int id13 = std::min(id(e[0]), id(e[2])), id24 = std::min(id(e[1]), id(e[3]));
  del_node(v);
  assign_id(g13, id13);
  assign_id(g24, id24);
}

void draw_undi_graph::remove_cross_nodes(list<node> L) {
  // Every node is checked before the first goes: removing a crossing node
  // changes neither the marker nor the degree of another, so a node refused
  // here is the first one the removals would have stopped at. A node listed
  // again would be gone by its second turn.
  std::unordered_set<node> listed;
  listed.reserve(static_cast<std::size_t>(L.size()));
  for (node v : L) {
    if (!listed.insert(v).second) error_handler(1, "draw_undi_graph::remove_cross_nodes : node listed twice");
    refuse_unless_cross_node(*this, v);
  }
  long long joined = 0;
  for (node v : L) joined += constraints_made_by_joins_at(*this, v);
  check_auto_ids(0, 2LL * L.size(), joined);
  for (node v : L) remove_cross_node(v);
}

kit::set<point> draw_undi_graph::remove_cross_nodes() {
  const list<node> L = nodes_with_marker(MARKER_CROSSING_NODE);
  kit::set<point> S;
  for (node v : L) S.insert(center(v));
  remove_cross_nodes(L);
  return S;
}

namespace {

// The bends of e divided at p: before and after the first segment of its
// polyline (walked from the source) that passes within POINT_TOLERANCE of p; nothing
// when no segment does. A bend on p is not kept twice.
void divide_bends(const draw_undi_graph& D, edge e, point p, list<point>& first, list<point>& second) {
  const list<point> B = D.bends(e);
  point prev = D.center(D.source(e));
  bool found = false;
  for (const point& b : B) {
    if (!found && segment(prev, b).distance(p) < POINT_TOLERANCE) found = true;
    (found ? second : first).append(b);
    prev = b;
  }
  if (!found) {
    if (segment(prev, D.center(D.target(e))).distance(p) >= POINT_TOLERANCE) first.clear();
  } else if (second.front() == p) {
    second.pop();
  }
}

}  // namespace

node draw_undi_graph::new_cross_node(edge e1, edge e2, point p) {
  if (e1 == e2) error_handler(1, "draw_undi_graph::new_cross_node : the two edges are one");
  // The node and four halves, two of which take their edges' ids back, and
  // the constraints the edges pass on to their halves.
  check_auto_ids(1, 4, static_cast<long long>(constraints_made_by_split(e1)) + constraints_made_by_split(e2));
  list<point> first1, second1, first2, second2;
  divide_bends(*this, e1, p, first1, second1);
  divide_bends(*this, e2, p, first2, second2);
  const int id1 = id(e1), id2 = id(e2);
  const node n = new_node(p, AUTO_ID);
  const edge h1 = new_edge(source(e1), n, first1, AUTO_ID);
  mark(h1, markers(e1));
  const edge h2 = new_edge(source(e2), n, first2, AUTO_ID);
  mark(h2, markers(e2));
  const edge h3 = new_edge(n, target(e1), second1, AUTO_ID);
  mark(h3, markers(e1));
  const edge h4 = new_edge(n, target(e2), second2, AUTO_ID);
  mark(h4, markers(e2));
  update_constraints_after_split_edge(e1, h1, h3);
  update_constraints_after_split_edge(e2, h2, h4);

  auto pass_on = [&](edge e, edge h_in, edge h_out) {
    if (!edge_is_directed(e)) return;
    if (start(e) == source(e)) {
      make_directed(h_in, source(e));
      make_directed(h_out, n);
    } else {
      make_directed(h_in, n);
      make_directed(h_out, target(e));
    }
  };
  pass_on(e1, h1, h3);
  pass_on(e2, h2, h4);
  set_anchor_source(h1, anchor_source(e1));
  set_anchor_target(h3, anchor_target(e1));
  set_anchor_source(h2, anchor_source(e2));
  set_anchor_target(h4, anchor_target(e2));

  del_edge(e1);
  del_edge(e2);
  assign_id(h1, id1);
  assign_id(h2, id2);
  reembed_edges_at_node(n);
  mark(n, MARKER_CROSSING_NODE);
  return n;
}

list<node> draw_undi_graph::planarize() {
  const list<point> P = crossings();
  // Each crossing makes a node and four edges. Where the ids left may not
  // do for all of them, the crossing nodes are made on a copy first (which
  // hands out the same ids): one that lacks an id is refused there, before
  // this drawing changes.
  // (A split edge leaves at most two copies of each constraint.)
  const long long k = P.size();
  if (get_max_node_id() > INT_MAX - k || get_max_edge_id() > INT_MAX - 4 * k ||
      get_max_constraint_id() > INT_MAX - id_count_product(4 * k, number_of_constraints())) {
    draw_undi_graph trial(*this);
    trial.rise_max_ids_to(*this);
    trial.new_cross_nodes_at(P);
  }
  return new_cross_nodes_at(P);
}

list<node> draw_undi_graph::new_cross_nodes_at(const list<point>& P) {
  list<node> made;
  for (const point& p : P) {
    // Searched on the drawing as the earlier splits left it: a point that
    // fewer than two edges still pass is no crossing any more.
    edge found[2] = {NULL_EDGE, NULL_EDGE};
    int k = 0;
    for (edge e : edges()) {
      if (!edge_contains_point(e, p)) continue;
      found[k++] = e;
      if (k == 2) break;
    }
    if (k == 2) made.append(new_cross_node(found[0], found[1], p));
  }
  return made;
}
