// plan_undi_graph: the directed dual used for visibility, visibility
// representations and their vertical compaction.

#include "_zx4_visibility.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "_zx4_dire_graph.h"
#include "_zx4_flow_graph_network.h"
#include "_zx4_min_cost_flow.h"

namespace {

bool holds_face(const plan_undi_graph& g, face f) {
  if (f == NULL_FACE) return false;
  for (face h : g.all_faces())
    if (h == f) return true;
  return false;
}

// Marks the edges of one longest s-t path (found in a directed copy from
// e_st's start, walked back from its stop); answers their number.
int mark_longest_path(const plan_undi_graph& g, edge e_st, edge_array<bool>& on_path) {
  dire_graph paths(g);
  const node ps = paths.find_node(g.id(g.start(e_st)));
  const node pt = paths.find_node(g.id(g.stop(e_st)));
  edge_array<int> one(paths.nodes_and_edges(), 1);
  node_array<int> dist(paths.nodes_and_edges(), 0);
  node_array<edge> pred(paths.nodes_and_edges(), NULL_EDGE);
  paths.find_longest_path(ps, one, dist, pred);
  on_path.init(g.nodes_and_edges(), false);
  int L = 0;
  for (node v = pt; v != ps && L < g.number_of_nodes(); v = paths.start(pred[v])) {
    if (pred[v] == NULL_EDGE)
      error_handler(1, "plan_undi_graph::find_vertical_lengths : t not reached from s");
    on_path[g.find_edge(paths.id(pred[v]))] = true;
    ++L;
  }
  return L;
}

// What find_vertical_lengths gives, from any flow of least cost rather than
// the flow graph's own: the same weighted total, lengths that may differ
// where several flows cost as much. A weight of INT_MAX keeps its edge at
// length 1, as the flow graph's infinite cost does.
void least_cost_vertical_lengths(const plan_undi_graph& g, edge_array<int>& length, edge e_st,
                                 const edge_array<int>& weights) {
  if (g.number_of_nodes() == 2) {
    for (edge e : g.edges()) length[e] = 1;
    return;
  }
  edge_array<bool> on_path;
  const int L = mark_longest_path(g, e_st, on_path);
  for (edge e : g.edges())
    if (e != e_st && weights[e] < 0)
      error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : found a negative cost");

  // One unit of flow crossing an edge from its left face to its right face
  // is one unit of its length: conservation at a face makes the two sides of
  // the face equally long.
  const node s = g.start(e_st);
  face_array<int> face_at(g, -1);
  int faces = 0;
  for (face f : g.all_faces()) face_at[f] = faces++;
  std::vector<long long> balance(static_cast<std::size_t>(faces), 0);
  balance[static_cast<std::size_t>(face_at[g.right_face_moving_along_edge(e_st, s)])] = L;
  balance[static_cast<std::size_t>(face_at[g.left_face_moving_along_edge(e_st, s)])] = -L;
  std::vector<mcf::arc> arcs;
  arcs.reserve(static_cast<std::size_t>(g.number_of_edges()));
  edge_array<int> arc_of(g.nodes_and_edges(), -1);
  for (edge e : g.edges()) {
    if (e == e_st) continue;
    const int from = face_at[g.left_face_moving_along_edge(e, g.start(e))];
    const int to = face_at[g.right_face_moving_along_edge(e, g.start(e))];
    const int w = weights[e];
    arc_of[e] = static_cast<int>(arcs.size());
    arcs.push_back({from, to, 1, on_path[e] || w == INT_MAX ? 1 : mcf::unbounded, w});
  }
  const mcf::solution flow = mcf::solve(faces, arcs, balance);
  if (flow.status != mcf::outcome::optimal)
    error_handler(1, "plan_undi_graph::find_vertical_lengths : no flow feasibility");
  for (edge e : g.edges())
    length[e] = e == e_st ? L : static_cast<int>(flow.flow[static_cast<std::size_t>(arc_of[e])]);
}

// What the levels, the dual's levels and the vertical lengths rest on: every
// edge directed (an undirected edge has no start to take a level from), one
// source s, one sink t, no directed cycle, and e_st the edge from s to t.
// Refused before anything is read of the graph's faces or written to the
// caller's arrays, the message prefixed by who. Kahn's order from s reaches
// every node exactly when no cycle is left. O(n + m).
void require_st_oriented(const plan_undi_graph& g, edge e_st, const char* who) {
  for (edge e : g.edges())
    if (!g.edge_is_directed(e)) error_handler(1, std::string(who) + " : graph is not st-oriented");
  node_array<int> entering(g.nodes_and_edges(), 0);
  node_array<bool> leaves(g.nodes_and_edges(), false);
  for (edge e : g.edges()) {
    ++entering[g.stop(e)];
    leaves[g.start(e)] = true;
  }
  node s = NULL_NODE, t = NULL_NODE;
  int sources = 0, sinks = 0;
  for (node v : g.nodes()) {
    if (entering[v] == 0) {
      s = v;
      ++sources;
    }
    if (!leaves[v]) {
      t = v;
      ++sinks;
    }
  }
  if (sources != 1 || sinks != 1) error_handler(1, std::string(who) + " : graph is not st-oriented");
  std::vector<node> ready{s};
  int ordered = 0;
  while (!ready.empty()) {
    const node v = ready.back();
    ready.pop_back();
    ++ordered;
    for (edge e : g.adj_edges(v))
      if (g.start(e) == v && g.stop(e) != v && --entering[g.stop(e)] == 0) ready.push_back(g.stop(e));
  }
  if (ordered != g.number_of_nodes()) error_handler(1, std::string(who) + " : graph is not st-oriented");
  if (e_st == NULL_EDGE || g.start(e_st) != s || g.stop(e_st) != t)
    error_handler(1, std::string(who) + " : e_st is not the edge from the source to the sink");
}

// find_vertical_lengths for a graph known to be st-oriented with e_st from s
// to t.
void vertical_lengths(const plan_undi_graph& g, edge_array<int>& length, edge e_st,
                      edge_array<int>* weights) {
  if (g.number_of_nodes() == 2) {
    for (edge e : g.edges()) length[e] = 1;
    return;
  }
  edge_array<int> unit;
  if (weights == nullptr) {
    unit.init(g.nodes_and_edges(), 1);
    weights = &unit;
  }

  // The longest s-t path; its edges keep length 1.
  const node s = g.start(e_st);
  edge_array<bool> on_path;
  const int L = mark_longest_path(g, e_st, on_path);

  // One unit of flow crossing an edge from its left face to its right face
  // is one unit of its length: conservation at a face makes the two sides of
  // the face equally long. The network is laid out as a flow graph of it
  // would hold it (faces in face-list order with their ids, an arc per edge
  // in edge order), which fixes the flow, and so the lengths, that come out.
  flow_graph_network net;
  face_array<int> face_at(g, -1);
  for (face f : g.all_faces()) face_at[f] = net.new_node(g.id(f), 0);
  net.balance[static_cast<std::size_t>(face_at[g.right_face_moving_along_edge(e_st, s)])] = L;
  net.balance[static_cast<std::size_t>(face_at[g.left_face_moving_along_edge(e_st, s)])] = -L;
  edge_array<int> arc_of(g.nodes_and_edges(), -1);
  for (edge e : g.edges()) {
    if (e == e_st) continue;
    const int from = face_at[g.left_face_moving_along_edge(e, g.start(e))];
    const int to = face_at[g.right_face_moving_along_edge(e, g.start(e))];
    arc_of[e] = net.new_arc(from, to, 1, on_path[e] ? 1 : mcf::unbounded, (*weights)[e]);
  }
  std::vector<long long> flow;
  if (!flow_graph_min_cost_flow(net, flow))
    error_handler(1, "plan_undi_graph::find_vertical_lengths : no flow feasibility");

  for (edge e : g.edges())
    length[e] = e == e_st ? L : static_cast<int>(flow[static_cast<std::size_t>(arc_of[e])]);
}

// Steps 2 to 6 of the visibility computation, for a graph already known to be
// biconnected with every edge directed.
void fill_visibility(plan_undi_graph& g, node_array<visibility_segment>& node_seg,
                     edge_array<visibility_segment>& edge_seg, edge e_st, bool compact,
                     edge_array<int>* weights, bool any_least_cost = false) {
  edge_array<int> unit;
  if (weights == nullptr) {
    unit.init(g.nodes_and_edges(), 1);
    weights = &unit;
  }

  plan_undi_graph dual;
  face_map<node> face_node(g, NULL_NODE);
  g.make_dual_for_visibility(dual, e_st, face_node);

  node_array<int> level(g.nodes_and_edges(), 0);
  g.longest_path_levels(level);
  node_array<int> dual_level(dual.nodes_and_edges(), 0);
  dual.longest_path_levels(dual_level);

  // An edge's column is the level of the face on its left: the faces between
  // the leftmost and the rightmost edge at a node lie under its row.
  auto column = [&](edge e) {
    return dual_level[face_node.get(g.left_face_moving_along_edge(e, g.start(e)))];
  };

  for (edge e : g.edges()) {
    visibility_segment& s = edge_seg[e];
    s.low = level[g.start(e)];
    s.high = level[g.stop(e)];
    s.fixed = column(e);
  }
  for (node v : g.nodes()) {
    visibility_segment& s = node_seg[v];
    s.fixed = level[v];
    bool first = true;
    for (edge e : g.adj_edges(v)) {
      const int x = edge_seg[e].fixed;
      if (first) {
        s.low = s.high = x;
        first = false;
      } else {
        s.low = std::min(s.low, x);
        s.high = std::max(s.high, x);
      }
    }
  }

  if (!compact) return;

  edge_array<int> length(g.nodes_and_edges(), 0);
  if (any_least_cost)
    least_cost_vertical_lengths(g, length, e_st, *weights);
  else
    vertical_lengths(g, length, e_st, weights);

  dire_graph order_graph(g);
  node_array<bool> reached(order_graph.nodes_and_edges(), false);
  list<node> order;
  order_graph.topological_sort(order_graph.find_node(g.id(g.start(e_st))), reached, order);

  // The lengths agree on both sides of every face, so any entering edge
  // gives the same row; the first one is taken.
  node_array<int> y(g.nodes_and_edges(), 0);
  for (node copy : order) {
    const node v = g.find_node(order_graph.id(copy));
    const edge first_in = g.first_in_edge(v);
    const int row = first_in == NULL_EDGE ? 0 : y[g.start(first_in)] + length[first_in];
    y[v] = row;
    node_seg[v].fixed = row;
    for (edge e : g.in_edges(v)) {
      edge_seg[e].low = y[g.start(e)];
      edge_seg[e].high = row;
    }
  }
}

}  // namespace

void plan_undi_graph::make_dual_for_visibility(plan_undi_graph& result, edge e_st,
                                               face_map<node>& face_node) {
  undi_graph dual;
  face_node.init(*this, face_node.default_value());
  for (face f : all_faces()) face_node[f] = dual.new_node(AUTO_ID);
  edge_map<node> edge_node(nodes_and_edges(), NULL_NODE);
  for (edge e : edges()) edge_node[e] = dual.new_node(AUTO_ID);

  // A pair of faces is one number from their indices; both orders are
  // recorded.
  std::unordered_set<long long> met;
  const long long bound = face_index_bound();
  auto key = [&](face a, face b) { return index(a) * bound + index(b); };
  edge_map<bool> kept(nodes_and_edges(), false);

  for (face f : all_faces()) {
    const node fn = face_node[f];
    const list<edge>& around = f->edges;
    for (list_item it = around.last(); it != nullptr; it = around.pred(it)) {
      const edge e = around[it];
      const face g = adj_face(f, e);
      if (g == f) continue;
      const node en = edge_node[e];
      const edge d = dual.new_edge(fn, en, AUTO_ID);
      if (edge_is_directed(e)) {
        dual.make_directed(d, left_face_moving_along_edge(e, start(e)) == f ? fn : en);
        if (e == e_st) dual.reverse(d);
      }
      if (met.insert(key(f, g)).second) {
        met.insert(key(g, f));
        kept[e] = true;
      }
    }
  }

  for (edge e : edges()) {
    if (kept[e])
      dual.weld_edges_at_node(edge_node[e]);
    else
      dual.del_node(edge_node[e]);
  }
  result.steal_from(dual, 0, true);
}

void plan_undi_graph::make_dual_for_visibility(plan_undi_graph& result, face_map<node>& face_node) {
  make_dual_for_visibility(result, first_edge(), face_node);
}

void plan_undi_graph::compute_visibility_representation(node_array<visibility_segment>& node_seg,
                                                        edge_array<visibility_segment>& edge_seg, edge e_st,
                                                        bool compact, edge_array<int>* weights) {
  if (!is_biconnected())
    error_handler(1, "plan_undi_graph::compute_visibility_representation : graph is not biconnected");
  require_st_oriented(*this, e_st, "plan_undi_graph::compute_visibility_representation");
  fill_visibility(*this, node_seg, edge_seg, e_st, compact, weights);
}

void plan_undi_graph::compute_visibility_representation(node_array<visibility_segment>& node_seg,
                                                        edge_array<visibility_segment>& edge_seg, face f,
                                                        bool compact, edge_array<int>* weights) {
  if (!is_biconnected()) error_handler(1, "plan_undi_graph::graph is not biconnected");
  if (!holds_face(*this, f))
    error_handler(1, "plan_undi_graph::compute_visibility_representation : invalid face");

  // The caller's directions come back however the computation ends.
  struct direction_restorer {
    plan_undi_graph& g;
    std::vector<std::pair<edge, node>> starts;
    ~direction_restorer() {
      for (const auto& [e, v] : starts) {
        if (v == NULL_NODE)
          g.make_undirected(e);
        else
          g.make_directed(e, v);
      }
    }
  } restore{*this, {}};
  restore.starts.reserve(static_cast<std::size_t>(number_of_edges()));
  for (edge e : edges()) restore.starts.emplace_back(e, start(e));

  const border_step b = first_border_step(f);
  const edge e_st = owner_edge(b);
  make_st_orientation(start_node(b), stop_node(b));
  fill_visibility(*this, node_seg, edge_seg, e_st, compact, weights);
}

void plan_undi_graph::find_vertical_lengths(edge_array<int>& length, edge e_st, edge_array<int>* weights) {
  require_st_oriented(*this, e_st, "plan_undi_graph::find_vertical_lengths");
  vertical_lengths(*this, length, e_st, weights);
}

void compute_least_cost_visibility_representation(plan_undi_graph& g,
                                                  node_array<visibility_segment>& node_seg,
                                                  edge_array<visibility_segment>& edge_seg, edge e_st,
                                                  edge_array<int>* weights) {
  if (!g.is_biconnected())
    error_handler(1, "plan_undi_graph::compute_visibility_representation : graph is not biconnected");
  require_st_oriented(g, e_st, "plan_undi_graph::compute_visibility_representation");
  fill_visibility(g, node_seg, edge_seg, e_st, true, weights, true);
}
