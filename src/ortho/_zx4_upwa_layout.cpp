// upwa_plan_undi_graph: the layouts that choose the big angles.

#include <climits>
#include <cstddef>
#include <vector>

#include "_zx4_SPQR_search.h"
#include "_zx4_SPQR_tree.h"
#include "_zx4_constraint_kinds.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_min_cost_flow.h"
#include "_zx4_upwa_plan_undi_graph.h"

int upwa_plan_undi_graph::run_layout_algorithm(bool err) {
  update_constraint_internal_structures();
  int result = 0;
  switch (r_->algorithm) {
    case UPWA_FIXED_EMBEDDING:
      result = optimal_upwa_for_fixed_embedding();
      break;
    case UPWA_ALL_EMBEDDINGS:
      result = slow_upward();
      break;
    default:
      break;
  }
  if (result == INT_MAX && err)
    error_handler(1, "upwa_plan_undi_graph::apply_layout_algorithm : no flow feasibility");
  r_->cost = result;
  return result;
}

int upwa_plan_undi_graph::optimal_upwa_for_fixed_embedding() { return make_upward(); }

namespace {

// What one unit of flow across an edge costs: the pair of switches that
// realises a bend on an upward edge.
constexpr int upward_bend_pair_cost = 2;

// The node from which each edge may be crossed, as its BEND_DIRECTION_ON_EDGE
// constraint gives it; none where any way will do. Two different nodes for
// one edge are fatal.
edge_map<node> bend_directions(const upwa_plan_undi_graph& U) {
  edge_map<node> bend_dir(U.nodes_and_edges(), NULL_NODE);
  for (constraint c : U.all_constraints()) {
    if (U.type_of_constraint(c) != BEND_DIRECTION_ON_EDGE) continue;
    const auto* k = static_cast<const struct_constraint_bend_direction_on_edge*>(c);
    node& d = bend_dir[k->get_edge()];
    if (d != NULL_NODE && d != k->get_start_node())
      error_handler(1,
                    "orth_plan_undi_graph::optimal_orth_for_fixed_embedding : constraint collision on edge");
    d = k->get_start_node();
  }
  return bend_dir;
}

// An arc of the upward network and what its flow means.
struct upward_arc {
  node v;  // the source or sink whose big angle goes to `to`; none for a face-to-face arc
  face from;
  face to;
};

// The flow network of make_upward: the sources and sinks (one unit each:
// its big angle), then the faces (demand: their capacities), then the arcs
// face by face: from each source or sink on the face, and to each face
// across an edge that may bend when crossed from this side, free when one
// such edge bends for nothing.
struct upward_network {
  std::vector<mcf::arc> arcs;
  std::vector<upward_arc> meaning;
  std::vector<long long> balance;

  upward_network(const upwa_plan_undi_graph& U, const edge_map<node>& bend_dir) {
    node_array<int> node_at(U.nodes_and_edges(), -1);
    for (node v : U.nodes())
      if (U.is_extremal(v)) {
        node_at[v] = static_cast<int>(balance.size());
        balance.push_back(1);
      }
    face_array<int> face_at(U, -1);
    for (face f : U.all_faces()) {
      face_at[f] = static_cast<int>(balance.size());
      balance.push_back(-U.face_capacity(f));
    }
    // Per walk of a face: the nodes already joined to it and the arc to each
    // neighbouring face, both stamped with the walk's face index.
    node_array<int> met_in(U.nodes_and_edges(), -1);
    face_array<int> arc_walk(U, -1);
    face_array<int> arc_to(U, -1);
    for (face f : U.all_faces()) {
      const int walk = upwa_plan_undi_graph::index(f);
      for (border_step s : f->border_steps) {
        const node v = U.start_node(s);
        const edge e = U.owner_edge(s);
        if (U.is_extremal(v) && met_in[v] != walk) {
          met_in[v] = walk;
          arcs.push_back({node_at[v], face_at[f], 0, mcf::unbounded, 0});
          meaning.push_back({v, NULL_FACE, f});
        }
        const int b = U.bend_constraint_of_edge(e);
        if (b == NONE || (bend_dir[e] != NULL_NODE && bend_dir[e] != v)) continue;
        const face g = U.left_face_moving_along_edge(e, v);
        if (arc_walk[g] != walk) {
          arc_walk[g] = walk;
          arc_to[g] = static_cast<int>(arcs.size());
          arcs.push_back({face_at[f], face_at[g], 0, mcf::unbounded, b == ANY ? 0 : upward_bend_pair_cost});
          meaning.push_back({NULL_NODE, f, g});
        } else if (b == ANY) {
          arcs[static_cast<std::size_t>(arc_to[g])].cost = 0;
        }
      }
    }
  }
};

// The edge that flow from f1 to f2 crosses, among those the arc was made
// for (bends allowed, and read from an end that sees f1 on the right when a
// direction is fixed): the first whose bends are free when the arc costs
// nothing, the first with bends at a cost otherwise, else the last of them.
edge edge_to_cross(const upwa_plan_undi_graph& U, const edge_map<node>& bend_dir, face f1, face f2,
                   bool free_arc) {
  const int wanted = free_arc ? ANY : MINIMAL;
  edge pick = NULL_EDGE, last = NULL_EDGE;
  for (edge e : U.edges_between_faces(f1, f2)) {
    const int b = U.bend_constraint_of_edge(e);
    if (b == NONE) continue;
    const node d = bend_dir[e];
    if (d != NULL_NODE && U.right_face_moving_along_edge(e, d) != f1) continue;
    last = e;
    if (pick == NULL_EDGE && b == wanted) pick = e;
  }
  if (pick == NULL_EDGE) pick = last;
  if (pick == NULL_EDGE)
    error_handler(1, "upwa_plan_undi_graph::make_upward : no edge between faces for a bend");
  return pick;
}

// k units of flow across e into face f: k pairs of switches, each pair
// splitting the middle piece of the one before. The pieces share e's bend
// value; a bend direction passes to the pieces so that each is still
// crossed from the same side.
void split_by_bend_pairs(upwa_plan_undi_graph& U, edge_map<node>& bend_dir, edge e, long long k, face f) {
  for (long long unit = 0; unit < k; ++unit) {
    const int e_id = U.id(e);
    const int b = U.bend_constraint_of_edge(e);
    const node dir = bend_dir[e];
    const node x1 = U.new_node(e, AUTO_ID);
    U.assign_id(U.last_adj_edge(x1), e_id);
    const node x2 = U.new_node(U.first_adj_edge(x1), AUTO_ID);
    edge mid = NULL_EDGE;
    for (edge h : U.undi_graph::adj_edges(x2))
      if (U.opposite(x2, h) == x1) mid = h;
    U.reverse(mid);
    edge ea = NULL_EDGE, eb = NULL_EDGE;
    for (edge h : U.undi_graph::adj_edges(x1))
      if (h != mid) ea = h;
    for (edge h : U.undi_graph::adj_edges(x2))
      if (h != mid) eb = h;
    const node a_end = U.opposite(x1, ea), b_end = U.opposite(x2, eb);
    if (dir == NULL_NODE) {
      bend_dir[ea] = bend_dir[mid] = bend_dir[eb] = NULL_NODE;
    } else if (dir == a_end) {
      bend_dir[ea] = a_end;
      bend_dir[mid] = x1;
      bend_dir[eb] = x2;
    } else if (dir == b_end) {
      bend_dir[ea] = x1;
      bend_dir[mid] = x2;
      bend_dir[eb] = b_end;
    } else {
      error_handler(1,
                    "upwa_plan_undi_graph::optimal_upwa_for_fixed_embedding_with_constraints : bend_dir_node "
                    "inconsistency");
    }
    U.set_bend_constraint_of_edge(ea, b);
    U.set_bend_constraint_of_edge(mid, b);
    U.set_bend_constraint_of_edge(eb, b);
    U.mark(x1, MARKER_UPWARD_BEND);
    U.mark(x2, MARKER_UPWARD_BEND);
    U.mark(mid, MARKER_UPWARD_BEND);
    U.make_big_angle(x1, f);
    U.make_big_angle(x2, f);
    e = mid;
  }
}

}  // namespace

int upwa_plan_undi_graph::make_upward() {
  if (!is_candidate()) error_handler(1, "upwa_plan_undi_graph::make_upward : no candidate embedding");
  edge_map<node> bend_dir = bend_directions(*this);
  const upward_network N(*this, bend_dir);
  const mcf::solution sol = mcf::solve(static_cast<int>(N.balance.size()), N.arcs, N.balance);
  if (sol.status != mcf::outcome::optimal) return INT_MAX;

  // Each unit of flow across an edge is a pair of new nodes, each splitting
  // an edge into two new ones: their ids are there before the first change.
  long long pairs = 0;
  for (std::size_t a = 0; a < N.arcs.size(); ++a)
    if (sol.flow[a] > 0 && N.meaning[a].v == NULL_NODE) pairs += sol.flow[a];
  if (pairs > 0) check_auto_ids(2 * pairs, 4 * pairs);

  for (std::size_t a = 0; a < N.arcs.size(); ++a) {
    const long long k = sol.flow[a];
    if (k <= 0) continue;
    const upward_arc& m = N.meaning[a];
    if (m.v != NULL_NODE) {
      make_big_angle(m.v, m.to);
      continue;
    }
    const edge e = edge_to_cross(*this, bend_dir, m.from, m.to, N.arcs[a].cost == 0);
    split_by_bend_pairs(*this, bend_dir, e, k, m.to);
  }
  return static_cast<int>(sol.cost);
}

// ---------------------------------------------------------------- over all embeddings

int upwa_plan_undi_graph::search_all_embeddings(plan_undi_graph& q, plan_undi_graph& s, face& s_ext) {
  // P nodes permute blocks of edges leaving either pole rather than single
  // edges, so that every candidate keeps each pole's entering and leaving
  // edges in runs of their own.
  SPQR_tree T(q, NULL_EDGE, true);
  return T.find_optimal_embedding(s, s_ext, SPQR_default_search_parameters, UPWA_ALL_EMBEDDINGS, nullptr);
}

int upwa_plan_undi_graph::slow_upward() {
  undi_graph g(*this);
  g.expand_mixed_nodes();
  if (!g.make_planar_embedding())
    error_handler(1, "upwa_plan_undi_graph::slow_upward : no found a candidate planar embedding");
  for (edge e : g.all_edges())
    if (g.edge_has_marker(e, MARKER_NODE_SPLIT)) g.new_constraint_number_of_bends_on_edge(e, 0, AUTO_ID);
  plan_undi_graph q(g, 0, true);
  plan_undi_graph s;
  face s_ext = NULL_FACE;
  if (search_all_embeddings(q, s, s_ext) == INT_MAX) return INT_MAX;
  return finish_slow_upward(g, q, s, s_ext);
}

int upwa_plan_undi_graph::finish_slow_upward(undi_graph& g, const plan_undi_graph& q,
                                             const plan_undi_graph& s, face s_ext) {
  // An edge of the external face that is no split edge, read from an end
  // that is no split node, fixes that face through every later rebuild.
  int edge_id = -1, node_id = -1;
  bool on_right = true;
  for (edge es : s.adj_edges(s_ext, NULL_NODE)) {
    const edge eq = q.find_edge(s.id(es));
    if (eq == NULL_EDGE || q.edge_has_marker(eq, MARKER_NODE_SPLIT)) continue;
    node end = NULL_NODE;
    for (node x : {q.source(eq), q.target(eq)})
      if (end == NULL_NODE && !q.node_has_marker(x, MARKER_NODE_SPLIT)) end = x;
    if (end == NULL_NODE) continue;
    edge_id = s.id(es);
    node_id = q.id(end);
    const node vs = s.find_node(node_id);
    if (s.right_face_moving_along_edge(es, vs) == s_ext)
      on_right = true;
    else if (s.left_face_moving_along_edge(es, vs) == s_ext)
      on_right = false;
    else
      error_handler(1, "upwa_plan_undi_graph::slow_upward : invalid edge or node for face");
    break;
  }
  if (edge_id < 0)
    error_handler(1,
                  "upwa_plan_undi_graph::slow_upward : no edge of the external face lies outside the node "
                  "splits");

  g.make_embedding_as(s);
  g.contract_split_edges();
  const plan_undi_graph r(g, 0, true);
  plan_undi_graph::make_embedding_as(r);
  const edge e = find_edge(edge_id);
  const node v = find_node(node_id);
  r_->ext_face = on_right ? right_face_moving_along_edge(e, v) : left_face_moving_along_edge(e, v);
  reset_candidates();
  return make_upward();
}
