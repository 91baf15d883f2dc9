// dime_orth_plan_undi_graph: positions from the chains of a graph whose faces
// are cut into rectangles first (dimensioning algorithms 19 to 22).

#include <climits>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_dire_graph.h"
#include "_zx4_flow_dire_graph.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_min_cost_flow.h"

void dime_orth_plan_undi_graph::init_headings_and_positions(int algorithm) {
  if (!has_border_steps()) {
    init_headings();  // nothing to head or to place
    return;
  }
  list<node> bend_nodes;
  fold_sides_and_replace_bends(bend_nodes);
  list<node> added_nodes;
  list<edge> added_edges;
  orth_plan_undi_graph::make_faces_rectangular(added_nodes, added_edges);
  init_headings();
  node_array<int> X(nodes_and_edges(), 0);
  node_array<int> Y(nodes_and_edges(), 0);
  chain_axis(algorithm, HORIZONTAL, Y);
  chain_axis(algorithm, VERTICAL, X);
  for (node v : nodes()) set_position_of_node(v, point(X[v], Y[v]));

  for (edge e : added_edges) mark(e, MARKER_DUMMY);
  for (node v : added_nodes) mark(v, MARKER_DUMMY);
  for (node v : bend_nodes) mark(v, MARKER_BEND_NODE);
}

void dime_orth_plan_undi_graph::chain_axis(int algorithm, slope_type chain_slope,
                                           node_array<int>& coordinate) {
  const slope_type ordering = opposite_slope(chain_slope);
  const heading_type forward = chain_slope == HORIZONTAL ? NORTH : EAST;

  // One chain-graph node per maximal straight chain of the chain slope.
  dire_graph C;
  C.clear();
  node_array<node> chain_of(nodes_and_edges(), NULL_NODE);
  for (node v : nodes()) {
    if (chain_of[v] != NULL_NODE) continue;
    const node c = C.new_node();
    for (node u : chain_including_node(v, chain_slope)) chain_of[u] = c;
  }
  if (C.number_of_nodes() <= 1) {
    for (node v : nodes()) coordinate[v] = 0;
    return;
  }

  // One edge per ordered pair of chains joined by ordering edges, with the
  // id of the first of them.
  std::unordered_set<std::uint64_t> joined;
  for (edge e : edges()) {
    if (slope_of_edge(e) != ordering) continue;
    border_step s = border_step_moving_along_edge(e, source(e));
    if (initial_heading_of_border_step(s) != forward) s = opposite_border_step(s);
    const node a = chain_of[start_node(s)];
    const node b = chain_of[stop_node(s)];
    if (a == b) error_handler(1, "dime_orth_plan_undi_graph::init_headings_and_positions : malformed graph");
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(C.id(a))) << 32) |
                              static_cast<std::uint32_t>(C.id(b));
    if (joined.insert(key).second) C.new_edge(a, b, id(e));
  }

  edge_array<int> len(C.nodes_and_edges(), 1);
  node_array<int> dist(C.nodes_and_edges(), 0);
  node_array<edge> pred(C.nodes_and_edges(), NULL_EDGE);
  const node src = C.find_source();
  C.find_longest_path(src, len, dist, pred);
  for (node v : nodes()) coordinate[v] = dist[chain_of[v]];
  if (dime_by_longest_paths(algorithm)) return;

  // The edges of one longest path get length 1; the flow stretches the rest.
  // The network is the one build_orthogonal_flow_network makes, laid out as
  // arrays: S = 0, T = 1, then the internal faces in face order. Any flow of
  // least cost will do, so the fast engine solves it; the flow graph's own
  // method would search the whole network once per unit of supply.
  edge_array<bool> on_path(nodes_and_edges(), false);
  long long path_count = 0;
  for (node u = C.find_sink(); u != src && pred[u] != NULL_EDGE; u = C.opposite(u, pred[u])) {
    on_path[find_edge(C.id(pred[u]))] = true;
    ++path_count;
  }
  const face ext = external_face();
  face_array<int> face_node(*this, -1);
  int network_nodes = 2;
  for (face f : all_faces())
    if (f != ext) face_node[f] = network_nodes++;
  std::vector<long long> balance(static_cast<std::size_t>(network_nodes), 0);
  balance[0] = path_count;
  balance[1] = -path_count;
  std::vector<mcf::arc> arcs;
  edge_array<int> arc_of(nodes_and_edges(), -1);
  for (edge e : edges()) {
    if (slope_of_edge(e) != ordering) continue;
    const border_step s = border_step_moving_along_edge(e, source(e));
    const heading_type h = initial_heading_of_border_step(s);
    face low = NULL_FACE;
    face high = NULL_FACE;
    if (h == (ordering == HORIZONTAL ? EAST : SOUTH)) {
      low = owner_face(s);
      high = owner_face(opposite_border_step(s));
    } else if (h == (ordering == HORIZONTAL ? WEST : NORTH)) {
      low = owner_face(opposite_border_step(s));
      high = owner_face(s);
    } else {
      error_handler(1, "dime_orth_plan_undi_graph::build_orthogonal_flow_network : invalid heading");
    }
    arc_of[e] = static_cast<int>(arcs.size());
    arcs.push_back({low == ext ? 0 : face_node[low], high == ext ? 1 : face_node[high], 1,
                    on_path[e] ? 1 : mcf::unbounded, edge_has_marker(e, MARKER_DUMMY) ? 0 : 1});
  }
  const mcf::solution flow = mcf::solve(network_nodes, arcs, balance);
  // Without a flow the longest-path coordinates stay.
  if (flow.status != mcf::outcome::optimal) return;

  node_array<bool> reached(C.nodes_and_edges(), false);
  list<node> order;
  C.topological_sort(src, reached, order);
  node_array<int> value(C.nodes_and_edges(), 0);
  for (node u : order)
    for (edge ce : C.out_edges(u))
      value[C.opposite(u, ce)] =
          value[u] + static_cast<int>(flow.flow[static_cast<std::size_t>(arc_of[find_edge(C.id(ce))])]);
  for (node v : nodes()) coordinate[v] = value[chain_of[v]];
}

void dime_orth_plan_undi_graph::build_orthogonal_flow_network(flow_dire_graph& F, edge_map<edge>& arc_of,
                                                              const list<edge>& path_edges,
                                                              slope_type slope) {
  F.clear();
  arc_of.init(nodes_and_edges(), NULL_EDGE);
  const node S = F.new_node();
  const node T = F.new_node();
  F.set_balance(S, path_edges.size());
  F.set_balance(T, -path_edges.size());
  const face ext = external_face();
  face_array<node> face_node(*this, NULL_NODE);
  for (face f : all_faces())
    if (f != ext) face_node[f] = F.new_node();
  if (slope != HORIZONTAL && slope != VERTICAL) return;

  for (edge e : edges()) {
    if (slope_of_edge(e) != slope) continue;
    const border_step s = border_step_moving_along_edge(e, source(e));
    const heading_type h = initial_heading_of_border_step(s);
    // A step has its face on its right: below an edge heading east, west of
    // one heading south.
    face low = NULL_FACE;
    face high = NULL_FACE;
    if (h == (slope == HORIZONTAL ? EAST : SOUTH)) {
      low = owner_face(s);
      high = owner_face(opposite_border_step(s));
    } else if (h == (slope == HORIZONTAL ? WEST : NORTH)) {
      low = owner_face(opposite_border_step(s));
      high = owner_face(s);
    } else {
      error_handler(1, "dime_orth_plan_undi_graph::build_orthogonal_flow_network : invalid heading");
    }
    const node tail = low == ext ? S : face_node[low];
    const node head = high == ext ? T : face_node[high];
    const edge arc = F.new_edge(tail, head, id(e));
    F.set_edge_info(arc, INT_MAX, 1, edge_has_marker(e, MARKER_DUMMY) ? 0 : 1, 0);
    arc_of[e] = arc;
  }
  for (edge e : path_edges) F.set_upper_capacity(arc_of[e], 1);
}
