// dime_orth_plan_undi_graph: positions with regular faces (dimensioning
// algorithms 23 to 30) and the posets of the straight chains they rest on.

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_dire_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "_zx4_visibility.h"

bool dime_orth_plan_undi_graph::has_border_steps() const { return number_of_edges() > 0; }

void dime_orth_plan_undi_graph::fold_sides_and_replace_bends(list<node>& bend_nodes) {
  // The folds add fork nodes; only the nodes there were are visited.
  const list<node> before = all_nodes();
  for (node v : before) orth_plan_undi_graph::compress_edges_on_node_sides(v);
  list<edge> pieces;  // the halves of bent edges are of no further use
  orth_plan_undi_graph::replace_bends_with_nodes(bend_nodes, pieces);
}

int dime_orth_plan_undi_graph::init_headings_and_positions_with_regularity(int algorithm) {
  if (!has_border_steps()) {
    init_headings();  // nothing to head or to place
    return 0;
  }
  list<node> bend_nodes;
  fold_sides_and_replace_bends(bend_nodes);
  list<node> added_nodes;
  list<edge> added_edges;
  const int faces_split = orth_plan_undi_graph::regularize_all_faces(added_nodes, added_edges, algorithm);
  init_headings();

  plan_undi_graph vertical_poset;
  plan_undi_graph horizontal_poset;
  node_array<node> to_vertical;
  node_array<node> to_horizontal;
  build_embedded_posets(vertical_poset, horizontal_poset, to_vertical, to_horizontal);
  node_array<int> X(nodes_and_edges(), 0);
  node_array<int> Y(nodes_and_edges(), 0);
  poset_axis(algorithm, vertical_poset, to_vertical, Y);
  poset_axis(algorithm, horizontal_poset, to_horizontal, X);
  for (node v : nodes()) set_position_of_node(v, point(X[v], Y[v]));

  for (edge e : added_edges) mark(e, MARKER_DUMMY);
  for (node v : added_nodes) mark(v, MARKER_DUMMY);
  for (node v : bend_nodes) mark(v, MARKER_BEND_NODE);
  return faces_split;
}

void dime_orth_plan_undi_graph::poset_axis(int algorithm, plan_undi_graph& poset,
                                           const node_array<node>& to_poset, node_array<int>& coordinate) {
  // The longest paths run for both families: they also check that the poset
  // is acyclic and reached from its source.
  dire_graph r(poset);
  edge_array<int> len(r.nodes_and_edges(), 1);
  node_array<int> dist(r.nodes_and_edges(), 0);
  node_array<edge> pred(r.nodes_and_edges(), NULL_EDGE);
  const node s = r.find_source();
  const node t = r.find_sink();
  r.find_longest_path(s, len, dist, pred);

  if (algorithm % 2 != 0) {
    // The source stands for no chain: the chains next to it lie at 0.
    for (node v : nodes()) {
      const int d = dist[r.find_node(poset.id(to_poset[v]))];
      coordinate[v] = d > 0 ? d - 1 : 0;
    }
    return;
  }

  const node S = poset.find_node(r.id(s));
  const node T = poset.find_node(r.id(t));
  if (S == T) {
    for (node v : nodes()) coordinate[v] = 0;
    return;
  }
  // The faces around S, then the first face in face order around T too.
  face_array<int> at_S(poset, 0);
  face_array<int> at_T(poset, 0);
  for (border_step b : poset.adj_border_steps(S)) {
    at_S[poset.owner_face(b)] = 1;
    at_S[poset.owner_face(poset.opposite_border_step(b))] = 1;
  }
  for (border_step b : poset.adj_border_steps(T)) {
    at_T[poset.owner_face(b)] = 1;
    at_T[poset.owner_face(poset.opposite_border_step(b))] = 1;
  }
  face st_face = NULL_FACE;
  for (face f : poset.all_faces())
    if (at_S[f] && at_T[f]) {
      st_face = f;
      break;
    }
  if (st_face == NULL_FACE)
    error_handler(
        1, "dime_orth_plan_undi_graph::init_headings_and_positions_with_regularity : not st-face present");
  const edge st = poset.new_edge(S, T, st_face, AUTO_ID);
  poset.make_directed(st, S);
  // What the st-augmentation added may stretch at no cost.
  edge_array<int> weight(poset.nodes_and_edges(), 1);
  for (edge e : poset.edges())
    if (poset.edge_has_marker(e, MARKER_REGULARIZATION)) weight[e] = 0;
  node_array<visibility_segment> node_seg(poset.nodes_and_edges());
  edge_array<visibility_segment> edge_seg(poset.nodes_and_edges());
  poset.compute_visibility_representation(node_seg, edge_seg, st, true, &weight);
  for (node v : nodes()) coordinate[v] = node_seg[to_poset[v]].fixed - 1;
}

namespace {

// Restores the recorded starts of every edge (undirected where there was
// none), also when a fatal error leaves the posets half built.
class direction_keeper {
 public:
  explicit direction_keeper(undi_graph& g) : g_(g), start_(g.nodes_and_edges(), NULL_NODE) {
    for (edge e : g.edges()) start_[e] = g.start(e);
  }
  direction_keeper(const direction_keeper&) = delete;
  direction_keeper& operator=(const direction_keeper&) = delete;
  ~direction_keeper() {
    for (edge e : g_.edges()) {
      if (start_[e] != NULL_NODE)
        g_.make_directed(e, start_[e]);
      else
        g_.make_undirected(e);
    }
  }

 private:
  undi_graph& g_;
  edge_array<node> start_;
};

}  // namespace

void dime_orth_plan_undi_graph::build_embedded_posets(plan_undi_graph& vertical_poset,
                                                      plan_undi_graph& horizontal_poset,
                                                      node_array<node>& to_vertical,
                                                      node_array<node>& to_horizontal) {
  const direction_keeper keeper(*this);
  for (edge e : edges()) {
    const heading_type h = position_of_node_with_respect_to_edge(e, source(e));
    if (h == NORTH || h == EAST)
      make_directed(e, source(e));
    else if (h == SOUTH || h == WEST)
      make_directed(e, target(e));
    else
      error_handler(1, "dime_orth_plan_undi_graph::build_embedded_posets : internal heading error");
  }
  build_poset(HORIZONTAL, vertical_poset, to_vertical);
  build_poset(VERTICAL, horizontal_poset, to_horizontal);
}

void dime_orth_plan_undi_graph::build_chain_poset(slope_type chain_slope, dire_graph& poset,
                                                  node_array<node>& chain_head) const {
  const std::unique_ptr<upwa_plan_undi_graph> U = contract_chains(chain_slope, true, chain_head);
  poset = *U;
}

namespace {

// The ids of a directed graph's nodes in the order its directed copy's
// topological sort gives, given as dense numbers in node order: out_to from
// out_begin[i] on lists node i's leaving edges in the copy's order. Nodes
// with skip set are left out. When the graph is no st-digraph (or has no
// edge) the order is node order.
void topological_ids(const std::vector<int>& out_begin, const std::vector<int>& out_to, bool has_edges,
                     const std::vector<int>& node_id, const std::vector<char>& skip, std::vector<int>& ids) {
  const std::size_t n = node_id.size();
  auto out_degree = [&](std::size_t i) { return out_begin[i + 1] - out_begin[i]; };
  std::vector<int> in_degree(n, 0);
  for (int w : out_to) ++in_degree[static_cast<std::size_t>(w)];

  // is_st_digraph: no directed cycle (Kahn's method), then one source and
  // one sink, met in node order.
  bool st = has_edges;
  int s = -1;
  if (st) {
    std::vector<int> left = in_degree;
    std::vector<int> ready;
    for (std::size_t i = 0; i < n; ++i)
      if (left[i] == 0) ready.push_back(static_cast<int>(i));
    std::size_t taken = 0;
    while (!ready.empty()) {
      const int v = ready.back();
      ready.pop_back();
      ++taken;
      for (int k = out_begin[v]; k < out_begin[v + 1]; ++k)
        if (--left[static_cast<std::size_t>(out_to[k])] == 0) ready.push_back(out_to[k]);
    }
    st = taken == n;
    int t = -1;
    for (std::size_t i = 0; st && i < n; ++i) {
      if (in_degree[i] == 0) {
        if (s >= 0) st = false;
        s = static_cast<int>(i);
      } else if (out_degree(i) == 0) {
        if (t >= 0) st = false;
        t = static_cast<int>(i);
      }
    }
    st = st && s >= 0 && t >= 0;
  }

  std::vector<int> order;
  order.reserve(n);
  if (st) {
    // dire_graph::topological_sort from s: depth-first along the leaving
    // lists, every node listed in front of those listed before it when it
    // is finished.
    std::vector<char> reached(n, 0);
    std::vector<std::pair<int, int>> stack;  // node, its next leaving slot
    reached[static_cast<std::size_t>(s)] = 1;
    stack.emplace_back(s, out_begin[s]);
    while (!stack.empty()) {
      const int v = stack.back().first;
      const int k = stack.back().second;
      if (k == out_begin[v + 1]) {
        stack.pop_back();
        order.push_back(v);
        continue;
      }
      stack.back().second = k + 1;
      const int w = out_to[k];
      if (!reached[static_cast<std::size_t>(w)]) {
        reached[static_cast<std::size_t>(w)] = 1;
        stack.emplace_back(w, out_begin[w]);
      }
    }
    std::reverse(order.begin(), order.end());
  } else {
    for (std::size_t i = 0; i < n; ++i) order.push_back(static_cast<int>(i));
  }
  ids.clear();
  ids.reserve(order.size());
  for (int i : order)
    if (!skip[static_cast<std::size_t>(i)]) ids.push_back(node_id[static_cast<std::size_t>(i)]);
}

// topological_ids on the poset itself.
void order_of_poset(upwa_plan_undi_graph& P, std::vector<int>& ids) {
  // Dense numbers in node and edge order.
  std::vector<node> V;
  V.reserve(static_cast<std::size_t>(P.number_of_nodes()));
  node_array<int> node_no(P.nodes_and_edges(), -1);
  std::vector<int> node_id;
  std::vector<char> skip;
  for (node v : P.nodes()) {
    node_no[v] = static_cast<int>(V.size());
    V.push_back(v);
    node_id.push_back(P.id(v));
    skip.push_back(P.node_has_marker(v, MARKER_ST_AUGMENTATION) ? 1 : 0);
  }
  edge_array<int> edge_rank(P.nodes_and_edges(), 0);
  int r = 0;
  for (edge e : P.edges()) {
    // The directed copy refuses an undirected edge.
    if (!P.edge_is_directed(e))
      error_handler(1, "dire_graph::dire_graph(undi_graph) : undirected edge found");
    edge_rank[e] = r++;
  }
  const std::size_t n = V.size();
  // The leaving edges of each node as the copy lists them: its rotation,
  // started at its edge first in edge order, read for the edges it starts.
  std::vector<int> out_begin(n + 1, 0);
  std::vector<int> out_to;
  out_to.reserve(static_cast<std::size_t>(P.number_of_edges()));
  std::vector<edge> rotation;
  for (std::size_t i = 0; i < n; ++i) {
    const node v = V[i];
    rotation.clear();
    std::size_t first = 0;
    for (edge e = P.first_adj_edge(v); e != NULL_EDGE; e = P.adj_succ(e, v)) {
      if (!rotation.empty() && edge_rank[e] < edge_rank[rotation[first]]) first = rotation.size();
      rotation.push_back(e);
    }
    out_begin[i] = static_cast<int>(out_to.size());
    for (std::size_t k = 0; k < rotation.size(); ++k) {
      const edge e = rotation[(first + k) % rotation.size()];
      if (P.start(e) == v) out_to.push_back(node_no[P.opposite(v, e)]);
    }
  }
  out_begin[n] = static_cast<int>(out_to.size());
  topological_ids(out_begin, out_to, P.number_of_edges() > 0, node_id, skip, ids);
}

}  // namespace

// The contracted graph is described by its edge ends: every edge end of this
// graph is a slot (2k at the source of edge k, 2k + 1 at its target), and the
// slots of each contracted node form a circle in its rotation order.
struct dime_orth_plan_undi_graph::chain_contraction {
  struct chain {
    int key = 0;
    std::vector<node> nodes;
    std::vector<edge> edges;
    edge low = NULL_EDGE;
    edge high = NULL_EDGE;
    int head = -1;               // the first end slot of the contracted node's rotation
    node marked_as = NULL_NODE;  // the node whose markers the contracted node carries
  };
  // Dense numbers in node and edge order.
  std::vector<node> V;
  node_array<int> node_no;
  std::vector<edge> E;
  edge_array<int> edge_no;
  std::vector<int> ends;                // per edge number: its source's and target's numbers
  std::vector<signed char> start_side;  // per edge number: 0 from its source, 1 from its target, -1 none
  std::vector<chain> chains;
  std::vector<int> chain_of;     // per node number
  std::vector<char> chain_edge;  // per edge number
  std::vector<char> kept;        // per edge number: an edge of the contracted graph
  std::vector<int> next;         // per slot: the next slot of its circle
  std::vector<int> position;     // per slot: its place in its circle from the head
  std::vector<edge> order;       // the contracted graph's edges in its edge order
  std::vector<int> poset_nodes;  // the chains in the contracted graph's node order
};

void dime_orth_plan_undi_graph::chain_poset_order(slope_type chain_slope, std::vector<int>& ids,
                                                  node_array<node>& chain_head) const {
  chain_contraction C;
  contract_chain_rotations(chain_slope, true, C);
  if (!chain_order_of_contraction(C, ids)) {
    const std::unique_ptr<upwa_plan_undi_graph> U = poset_of_contraction(C, chain_head);
    order_of_poset(*U, ids);
  }
  chain_head.init(nodes_and_edges(), NULL_NODE);
  for (node v : C.V)
    chain_head[v] = C.chains[static_cast<std::size_t>(C.chain_of[C.node_no[v]])].nodes.front();
}

bool dime_orth_plan_undi_graph::chain_poset_order_by_replay(slope_type chain_slope,
                                                            std::vector<int>& ids) const {
  chain_contraction C;
  contract_chain_rotations(chain_slope, true, C);
  return chain_order_of_contraction(C, ids);
}

void dime_orth_plan_undi_graph::build_poset(slope_type chain_slope, plan_undi_graph& poset,
                                            node_array<node>& to_poset) {
  node_array<node> chain_head;
  const std::unique_ptr<upwa_plan_undi_graph> U = contract_chains(chain_slope, false, chain_head);
  poset = *U;
  to_poset.init(nodes_and_edges(), NULL_NODE);
  for (node v : nodes()) to_poset[v] = poset.find_node(id(chain_head[v]));
}

std::unique_ptr<upwa_plan_undi_graph> dime_orth_plan_undi_graph::contract_chains(
    slope_type chain_slope, bool by_headings, node_array<node>& chain_head) const {
  chain_contraction C;
  contract_chain_rotations(chain_slope, by_headings, C);
  return poset_of_contraction(C, chain_head);
}

void dime_orth_plan_undi_graph::contract_chain_rotations(slope_type chain_slope, bool by_headings,
                                                         chain_contraction& C) const {
  const heading_type low_heading = chain_slope == HORIZONTAL ? SOUTH : WEST;
  const heading_type high_heading = chain_slope == HORIZONTAL ? NORTH : EAST;

  std::vector<node>& V = C.V;
  std::vector<edge>& E = C.E;
  node_array<int>& node_no = C.node_no;
  edge_array<int>& edge_no = C.edge_no;
  V.reserve(static_cast<std::size_t>(number_of_nodes()));
  node_no.init(nodes_and_edges(), -1);
  for (node v : nodes()) {
    node_no[v] = static_cast<int>(V.size());
    V.push_back(v);
  }
  E.reserve(static_cast<std::size_t>(number_of_edges()));
  edge_no.init(nodes_and_edges(), -1);
  std::vector<int>& ends = C.ends;
  ends.reserve(2 * static_cast<std::size_t>(number_of_edges()));
  for (edge e : edges()) {
    edge_no[e] = static_cast<int>(E.size());
    E.push_back(e);
    ends.push_back(node_no[source(e)]);
    ends.push_back(node_no[target(e)]);
  }
  // The directions: by_headings those build_embedded_posets gives, read off
  // the heading of each edge's step from its source below.
  std::vector<signed char>& start_side = C.start_side;
  start_side.assign(E.size(), -1);
  if (!by_headings)
    for (std::size_t k = 0; k < E.size(); ++k) {
      const node st = start(E[k]);
      if (st != NULL_NODE) start_side[k] = st == source(E[k]) ? 0 : 1;
    }
  // The end of edge k that node number i is (0 its source).
  auto side_at = [&](std::size_t k, int i) { return ends[2 * k] == i ? 0 : 1; };

  using chain = chain_contraction::chain;
  std::vector<chain>& chains = C.chains;
  std::vector<int>& chain_of = C.chain_of;
  std::vector<char>& chain_edge = C.chain_edge;
  chain_of.assign(V.size(), -1);
  chain_edge.assign(E.size(), 0);
  // The first edge leaving each node in each heading, in rotation order (as
  // find_edge_leaving_node_with_heading finds it), from one look at every
  // edge end; the chains are walked on it as chain_including_node walks.
  if (chain_slope != HORIZONTAL && chain_slope != VERTICAL)
    error_handler(1, "dime_orth_plan_undi_graph::chain_including_node : undefined chain slope");
  const heading_type back = chain_slope == HORIZONTAL ? WEST : NORTH;
  const heading_type on = chain_slope == HORIZONTAL ? EAST : SOUTH;
  // Every edge end is a slot (2k at the source of edge k, 2k + 1 at its
  // target); the slots around a node form a circle in rotation order, made
  // in the same look (loops left out: they never stay).
  std::vector<int>& next = C.next;
  next.assign(2 * E.size(), -1);
  std::vector<int> prev(2 * E.size(), -1);
  std::vector<int> first_slot(V.size(), -1);
  std::vector<std::array<edge, 4>> leaving(V.size());
  for (std::size_t i = 0; i < V.size(); ++i) {
    std::array<edge, 4>& L = leaving[i];
    L.fill(NULL_EDGE);
    int first = -1;
    int last = -1;
    for (edge e : node_rec(V[i]).adj_edges) {
      const heading_type h = initial_heading_of_border_step(border_step_moving_along_edge(e, V[i]));
      if (h >= 0 && h < 4 && L[static_cast<std::size_t>(h)] == NULL_EDGE) L[static_cast<std::size_t>(h)] = e;
      const std::size_t k = static_cast<std::size_t>(edge_no[e]);
      if (ends[2 * k] != ends[2 * k + 1]) {
        const int slot = static_cast<int>(2 * k) + side_at(k, static_cast<int>(i));
        if (first < 0)
          first = slot;
        else
          next[static_cast<std::size_t>(last)] = slot, prev[static_cast<std::size_t>(slot)] = last;
        last = slot;
      }
      if (by_headings && side_at(k, static_cast<int>(i)) == 0) {
        if (h == NORTH || h == EAST)
          start_side[k] = 0;
        else if (h == SOUTH || h == WEST)
          start_side[k] = 1;
        else
          error_handler(1, "dime_orth_plan_undi_graph::build_embedded_posets : internal heading error");
      }
    }
    if (first >= 0)
      next[static_cast<std::size_t>(last)] = first, prev[static_cast<std::size_t>(first)] = last;
    first_slot[i] = first;
  }
  auto leaving_edge = [&](node u, heading_type h) {
    return leaving[static_cast<std::size_t>(node_no[u])][static_cast<std::size_t>(h)];
  };
  // The next node of a straight walk from u in heading h; null at a bent edge
  // or none.
  auto along = [&](node u, heading_type h, edge& e) {
    e = leaving_edge(u, h);
    return e == NULL_EDGE || number_of_bends(e) > 0 ? NULL_NODE : opposite(u, e);
  };
  const int limit = number_of_nodes();
  std::vector<node> back_nodes;
  std::vector<edge> back_edges;
  for (node v : V) {
    if (chain_of[node_no[v]] >= 0) continue;
    chain c;
    // Headings that contradict each other could lead a walk round a cycle; a
    // chain never holds more nodes than the graph.
    back_nodes.clear();
    back_edges.clear();
    edge e = NULL_EDGE;
    for (node u = along(v, back, e); u != NULL_NODE; u = along(u, back, e)) {
      if (static_cast<int>(back_nodes.size()) + 1 >= limit)
        error_handler(1, "dime_orth_plan_undi_graph::chain_including_node : straight chain closes on itself");
      back_nodes.push_back(u);
      back_edges.push_back(e);
    }
    c.nodes.assign(back_nodes.rbegin(), back_nodes.rend());
    c.edges.assign(back_edges.rbegin(), back_edges.rend());
    c.nodes.push_back(v);
    for (node u = along(v, on, e); u != NULL_NODE; u = along(u, on, e)) {
      if (static_cast<int>(c.nodes.size()) >= limit)
        error_handler(1, "dime_orth_plan_undi_graph::chain_including_node : straight chain closes on itself");
      c.nodes.push_back(u);
      c.edges.push_back(e);
    }
    for (node u : c.nodes) {
      chain_of[node_no[u]] = static_cast<int>(chains.size());
      if (c.low == NULL_EDGE) c.low = leaving_edge(u, low_heading);
      if (c.high == NULL_EDGE) c.high = leaving_edge(u, high_heading);
    }
    for (edge ce : c.edges) chain_edge[edge_no[ce]] = 1;
    c.key = id(c.nodes.front());
    c.marked_as = c.nodes.front();
    chains.push_back(std::move(c));
  }
  auto chain_at = [&](node v) { return chain_of[node_no[v]]; };
  // Contracting a chain deletes every other edge between two of its nodes
  // (each becomes parallel to a contracted edge at some point).
  std::vector<char>& kept = C.kept;
  kept.assign(E.size(), 0);
  for (std::size_t k = 0; k < E.size(); ++k)
    kept[k] = !chain_edge[k] && chain_of[static_cast<std::size_t>(ends[2 * k])] !=
                                    chain_of[static_cast<std::size_t>(ends[2 * k + 1])];

  // Contracting an edge joins the circles of its ends cut open at it: the
  // rotation of the new node is the source's edges after the edge, then the
  // target's, which needs two cuts and one splice per edge.
  auto slot_at = [&](edge e, node v) {
    const int k = edge_no[e];
    return 2 * k + side_at(static_cast<std::size_t>(k), node_no[v]);
  };
  // Takes slot k out of its circle; the slot after it, -1 when it was alone.
  auto cut = [&](int k) {
    const int n = next[k];
    const int p = prev[k];
    if (n == k) return -1;
    next[p] = n;
    prev[n] = p;
    return n;
  };
  // An edge between two nodes of one chain goes with the contraction: its
  // ends leave their circles first. Such nodes lie on contracted chains,
  // whose circles start where the contraction puts them, so no first slot
  // of an uncontracted node is lost.
  for (std::size_t k = 0; k < E.size(); ++k) {
    if (chain_edge[k] || kept[k] || ends[2 * k] == ends[2 * k + 1]) continue;
    cut(static_cast<int>(2 * k));
    cut(static_cast<int>(2 * k + 1));
  }
  // The circle from h1 on, then the one from h2 on.
  auto splice = [&](int h1, int h2) {
    if (h1 < 0) return h2;
    if (h2 < 0) return h1;
    const int t1 = prev[h1];
    const int t2 = prev[h2];
    next[t1] = h2;
    prev[h2] = t1;
    next[t2] = h1;
    prev[h1] = t2;
    return h1;
  };
  for (chain& c : chains) {
    if (c.edges.empty()) {
      c.head = first_slot[node_no[c.nodes.front()]];
      continue;
    }
    int head = -1;
    for (std::size_t i = 0; i < c.edges.size(); ++i) {
      const edge e = c.edges[i];
      const node done = c.nodes[i];  // already in the contracted part
      const node more = c.nodes[i + 1];
      const int after_done = cut(slot_at(e, done));
      const int after_more = cut(slot_at(e, more));
      const bool from_done = side_at(static_cast<std::size_t>(edge_no[e]), node_no[done]) == 0;
      head = from_done ? splice(after_done, after_more) : splice(after_more, after_done);
      // The new node copies the target's markers, the source's when the
      // target is a split node.
      const node s = from_done ? c.marked_as : more;
      const node t = from_done ? more : c.marked_as;
      c.marked_as = node_has_marker(t, MARKER_NODE_SPLIT) ? s : t;
    }
    c.head = head;
  }

  // Each contraction re-creates the edges of the new node in its rotation
  // order, so an edge ends up where the last contraction at its ends put it;
  // edges between uncontracted nodes keep their place ahead of them all.
  std::vector<int> last_move(E.size(), -1);
  std::vector<edge> moves;
  std::vector<int>& position = C.position;
  position.assign(2 * E.size(), -1);
  for (const chain& c : chains) {
    if (c.head < 0) continue;
    int at = 0;
    int k = c.head;
    do {
      position[k] = at++;
      if (!c.edges.empty()) {
        last_move[k / 2] = static_cast<int>(moves.size());
        moves.push_back(E[k / 2]);
      }
      k = next[k];
    } while (k != c.head);
  }
  std::vector<edge>& order = C.order;
  order.reserve(E.size());
  for (edge e : E)
    if (kept[edge_no[e]] && last_move[edge_no[e]] < 0) order.push_back(e);
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (last_move[edge_no[moves[i]]] == static_cast<int>(i)) order.push_back(moves[i]);

  // Uncontracted nodes in node order, then the contracted chains in chain order.
  for (node v : V)
    if (chains[static_cast<std::size_t>(chain_at(v))].edges.empty()) C.poset_nodes.push_back(chain_at(v));
  for (std::size_t c = 0; c < chains.size(); ++c)
    if (!chains[c].edges.empty()) C.poset_nodes.push_back(static_cast<int>(c));
}

std::unique_ptr<upwa_plan_undi_graph> dime_orth_plan_undi_graph::poset_of_contraction(
    const chain_contraction& C, node_array<node>& chain_head) const {
  const std::vector<chain_contraction::chain>& chains = C.chains;
  auto chain_at = [&](node v) { return C.chain_of[C.node_no[v]]; };
  auto slot_at = [&](edge e, node v) { return 2 * C.edge_no[e] + (source(e) == v ? 0 : 1); };
  auto start_of = [&](edge e) {
    const int side = C.start_side[static_cast<std::size_t>(C.edge_no[e])];
    return side < 0 ? NULL_NODE : side == 0 ? source(e) : target(e);
  };

  // The contracted graph: its nodes as poset_nodes lists them; edges in
  // C.order, each placed after the nearest edge before it in the rotation
  // already there.
  undi_graph G;
  std::vector<node> image(chains.size(), NULL_NODE);
  for (int c : C.poset_nodes) {
    const chain_contraction::chain& ch = chains[static_cast<std::size_t>(c)];
    image[static_cast<std::size_t>(c)] = G.new_node(ch.key);
    G.mark(image[static_cast<std::size_t>(c)], markers(ch.marked_as));
  }
  std::vector<std::map<int, edge>> placed(chains.size());
  auto place_after = [&](int c, int pos) {
    const std::map<int, edge>& M = placed[static_cast<std::size_t>(c)];
    if (M.empty()) return NULL_EDGE;
    auto it = M.lower_bound(pos);
    if (it == M.begin()) return M.rbegin()->second;  // cyclically before
    return std::prev(it)->second;
  };
  for (edge e : C.order) {
    const int ca = chain_at(source(e));
    const int cb = chain_at(target(e));
    const int pa = C.position[static_cast<std::size_t>(slot_at(e, source(e)))];
    const int pb = C.position[static_cast<std::size_t>(slot_at(e, target(e)))];
    const edge ra = place_after(ca, pa);
    const edge rb = place_after(cb, pb);
    const node a = image[static_cast<std::size_t>(ca)];
    const node b = image[static_cast<std::size_t>(cb)];
    edge g = NULL_EDGE;
    if (ra != NULL_EDGE && rb != NULL_EDGE) {
      g = G.new_edge(a, ra, b, rb, id(e), 0);
    } else if (ra != NULL_EDGE) {
      g = G.new_edge(a, ra, b, id(e), 0);
    } else if (rb != NULL_EDGE) {
      g = G.new_edge(b, rb, a, id(e), 0);
      G.set_source(g, a);
    } else {
      g = G.new_edge(a, b, id(e));
    }
    placed[static_cast<std::size_t>(ca)][pa] = g;
    placed[static_cast<std::size_t>(cb)][pb] = g;
    G.mark(g, markers(e));
    const node st = start_of(e);
    if (st != NULL_NODE) G.make_directed(g, st == source(e) ? a : b);
  }

  plan_undi_graph P;
  P.steal_from(G, 0, true);
  // A source's big angle lies after its high edge, a sink's before its low
  // edge; a chain without such an edge (a poset of one chain) has none.
  node_array<edge> big(P.nodes_and_edges(), NULL_EDGE);
  for (node w : P.nodes()) {
    const chain_contraction::chain& c = chains[static_cast<std::size_t>(chain_at(find_node(P.id(w))))];
    if (P.in_degree(w) == 0) {
      if (c.high != NULL_EDGE) big[w] = P.find_edge(id(c.high));
    } else if (P.out_degree(w) == 0) {
      if (c.low != NULL_EDGE) big[w] = P.find_edge(id(c.low));
    }
  }
  // P is taken over, not copied: G was built edge by edge with every edge
  // placed after one already there, so each rotation starts at the node's
  // edge first in edge order, just where a copy would start it.
  auto U = std::make_unique<upwa_plan_undi_graph>(std::move(P), big);
  if (U->number_of_edges() > 0) {
    node s = NULL_NODE;
    node t = NULL_NODE;
    for (edge e : U->make_st_digraph(s, t)) U->mark(e, MARKER_REGULARIZATION);
  }
  chain_head.init(nodes_and_edges(), NULL_NODE);
  for (node v : C.V) chain_head[v] = chains[static_cast<std::size_t>(chain_at(v))].nodes.front();
  return U;
}

bool dime_orth_plan_undi_graph::chain_order_of_contraction(const chain_contraction& C,
                                                           std::vector<int>& ids) const {
  const int m0 = static_cast<int>(C.order.size());
  const int n0 = static_cast<int>(C.poset_nodes.size());
  if (m0 == 0) return false;
  std::vector<int> node_of_chain(C.chains.size(), -1);
  for (int i = 0; i < n0; ++i)
    node_of_chain[static_cast<std::size_t>(C.poset_nodes[static_cast<std::size_t>(i)])] = i;
  auto poset_node = [&](int i) {
    return node_of_chain[static_cast<std::size_t>(C.chain_of[static_cast<std::size_t>(i)])];
  };

  // Edge r of the contracted graph (its place in its edge order) has the
  // slots 2r at the end that is source(e) here and 2r + 1 at the other one;
  // edges made later follow in the order they are made, so the smaller slot
  // always belongs to the edge first in edge order. Per slot: its node, its
  // neighbours in the node's rotation, and whether the edge leaves there. A
  // step of a face walk is named by the slot it leaves; the next step
  // leaves the far end by the slot after it in the rotation there.
  std::vector<int> node_of(2 * static_cast<std::size_t>(m0));
  std::vector<int> nxt(2 * static_cast<std::size_t>(m0));
  std::vector<int> prv(2 * static_cast<std::size_t>(m0));
  std::vector<char> out(2 * static_cast<std::size_t>(m0));
  std::vector<int> rank(C.E.size(), -1);
  for (int r = 0; r < m0; ++r)
    rank[static_cast<std::size_t>(C.edge_no[C.order[static_cast<std::size_t>(r)]])] = r;
  auto slot_of = [&](int k) { return 2 * rank[static_cast<std::size_t>(k / 2)] + (k & 1); };
  for (int r = 0; r < m0; ++r) {
    const edge e = C.order[static_cast<std::size_t>(r)];
    const std::size_t k = static_cast<std::size_t>(C.edge_no[e]);
    const int side = C.start_side[k];
    if (side < 0) return false;  // the poset refuses an undirected edge
    const std::size_t a = 2 * static_cast<std::size_t>(r);
    node_of[a] = poset_node(C.ends[2 * k]);
    node_of[a + 1] = poset_node(C.ends[2 * k + 1]);
    out[a] = side == 0 ? 1 : 0;
    out[a + 1] = out[a] ? 0 : 1;
    for (int end = 0; end < 2; ++end) {
      const int after = slot_of(C.next[2 * k + static_cast<std::size_t>(end)]);
      nxt[a + static_cast<std::size_t>(end)] = after;
      prv[static_cast<std::size_t>(after)] = static_cast<int>(a) + end;
    }
  }
  auto next_step = [&](int s) { return nxt[static_cast<std::size_t>(s ^ 1)]; };

  // Per node: degrees and the start of its rotation (its edge first in edge
  // order); every node must have an edge and the graph be connected.
  std::vector<int> indeg(static_cast<std::size_t>(n0), 0);
  std::vector<int> outdeg(static_cast<std::size_t>(n0), 0);
  std::vector<int> first(static_cast<std::size_t>(n0), -1);
  std::vector<int> root(static_cast<std::size_t>(n0));
  for (int v = 0; v < n0; ++v) root[static_cast<std::size_t>(v)] = v;
  auto find_root = [&](int v) {
    while (root[static_cast<std::size_t>(v)] != v)
      v = root[static_cast<std::size_t>(v)] =
          root[static_cast<std::size_t>(root[static_cast<std::size_t>(v)])];
    return v;
  };
  for (int k = 0; k < 2 * m0; ++k) {
    const std::size_t v = static_cast<std::size_t>(node_of[static_cast<std::size_t>(k)]);
    if (first[v] < 0) first[v] = k;
    ++(out[static_cast<std::size_t>(k)] ? outdeg : indeg)[v];
    if (k & 1)
      root[static_cast<std::size_t>(find_root(node_of[static_cast<std::size_t>(k)]))] =
          find_root(node_of[static_cast<std::size_t>(k - 1)]);
  }
  for (int v = 0; v < n0; ++v)
    if (first[static_cast<std::size_t>(v)] < 0 || find_root(v) != find_root(0)) return false;

  // Every internal node a candidate: its entering edges one run of its rotation.
  for (int v = 0; v < n0; ++v) {
    const std::size_t i = static_cast<std::size_t>(v);
    if (indeg[i] == 0 || outdeg[i] == 0 || indeg[i] + outdeg[i] < 4) continue;
    int switches = 0;
    int k = first[i];
    do {
      if (out[static_cast<std::size_t>(k)] != out[static_cast<std::size_t>(nxt[static_cast<std::size_t>(k)])])
        ++switches;
      k = nxt[static_cast<std::size_t>(k)];
    } while (k != first[i]);
    if (switches > 2) return false;
  }

  // The big angles: a source's lies after its high edge, a sink's before its
  // low edge; without one, after the source's first leaving edge in its
  // rotation, before the sink's first entering one. cand holds that slot.
  std::vector<int> cand(static_cast<std::size_t>(n0), -1);
  for (int v = 0; v < n0; ++v) {
    const std::size_t i = static_cast<std::size_t>(v);
    const bool source_node = indeg[i] == 0;
    if (!source_node && outdeg[i] != 0) continue;
    const chain_contraction::chain& c = C.chains[static_cast<std::size_t>(C.poset_nodes[i])];
    const edge b = source_node ? c.high : c.low;
    if (b != NULL_EDGE && C.kept[static_cast<std::size_t>(C.edge_no[b])]) {
      const int a = 2 * rank[static_cast<std::size_t>(C.edge_no[b])];
      cand[i] = node_of[static_cast<std::size_t>(a)] == v ? a : a + 1;
    } else {
      int k = first[i];
      while (out[static_cast<std::size_t>(k)] != (source_node ? 1 : 0)) k = nxt[static_cast<std::size_t>(k)];
      cand[i] = k;
    }
  }
  // Whether the corner after slot a (at its node, before the next slot
  // there) is the node's big angle.
  auto is_big = [&](int a) {
    const std::size_t v = static_cast<std::size_t>(node_of[static_cast<std::size_t>(a)]);
    if (indeg[v] != 0 && outdeg[v] != 0) return false;
    if (indeg[v] + outdeg[v] == 1) return true;
    return indeg[v] == 0 ? a == cand[v] : nxt[static_cast<std::size_t>(a)] == cand[v];
  };
  auto is_switch = [&](int a) {
    return out[static_cast<std::size_t>(a)] ==
           out[static_cast<std::size_t>(nxt[static_cast<std::size_t>(a)])];
  };

  // The faces as the poset builds them: nodes in node order, each rotation
  // from its start; a face's walk starts at its first step met so.
  std::vector<int> head;
  {
    std::vector<int> face_of(2 * static_cast<std::size_t>(m0), -1);
    long long walked = 0;
    for (int v = 0; v < n0; ++v) {
      const int k0 = first[static_cast<std::size_t>(v)];
      int k = k0;
      do {
        if (face_of[static_cast<std::size_t>(k)] < 0) {
          const int f = static_cast<int>(head.size());
          head.push_back(k);
          int s = k;
          do {
            if (++walked > 2LL * m0) return false;
            face_of[static_cast<std::size_t>(s)] = f;
            s = next_step(s);
          } while (face_of[static_cast<std::size_t>(s)] < 0);
          if (s != k) return false;
        }
        k = nxt[static_cast<std::size_t>(k)];
      } while (k != k0);
    }
    if (static_cast<int>(head.size()) != m0 - n0 + 2) return false;
  }

  // The external face: the first with one big angle more than half its
  // switches; every face must then hold as many as it should.
  const int faces = static_cast<int>(head.size());
  std::vector<int> big_count(static_cast<std::size_t>(faces), 0);
  std::vector<int> switch_count(static_cast<std::size_t>(faces), 0);
  int ext = -1;
  for (int f = 0; f < faces; ++f) {
    int s = head[static_cast<std::size_t>(f)];
    do {
      const int a = s ^ 1;
      if (is_switch(a)) ++switch_count[static_cast<std::size_t>(f)];
      const std::size_t w = static_cast<std::size_t>(node_of[static_cast<std::size_t>(a)]);
      // Counted as big_angle_nodes_of_face counts.
      if (indeg[w] == 0 ? a == cand[w] : (outdeg[w] == 0 && nxt[static_cast<std::size_t>(a)] == cand[w]))
        ++big_count[static_cast<std::size_t>(f)];
      s = next_step(s);
    } while (s != head[static_cast<std::size_t>(f)]);
    if (ext < 0 &&
        big_count[static_cast<std::size_t>(f)] == switch_count[static_cast<std::size_t>(f)] / 2 + 1)
      ext = f;
  }
  for (int f = 0; f < faces; ++f)
    if (big_count[static_cast<std::size_t>(f)] !=
        switch_count[static_cast<std::size_t>(f)] / 2 + (f == ext ? 2 : 0) - 1)
      return false;

  // A new edge from v to w across the face walked from h, where
  // plan_undi_graph::new_edge(v, w, f) puts it: after the last departure
  // from v before the first arrival at w, walking from the face's first
  // step that leaves v. Returns the edge's slot at v (the one at w is one
  // more), -1 when the poset would refuse; h becomes the first step of the
  // face on the edge's right moving from v.
  int edges_made = m0;
  auto new_slots = [&](int v, int w) {
    const int a = 2 * edges_made++;
    node_of.push_back(v);
    node_of.push_back(w);
    nxt.push_back(-1);
    nxt.push_back(-1);
    prv.push_back(-1);
    prv.push_back(-1);
    out.push_back(1);
    out.push_back(0);
    return a;
  };
  auto insert_after = [&](int k, int at) {
    const int n = nxt[static_cast<std::size_t>(at)];
    nxt[static_cast<std::size_t>(at)] = k;
    prv[static_cast<std::size_t>(k)] = at;
    nxt[static_cast<std::size_t>(k)] = n;
    prv[static_cast<std::size_t>(n)] = k;
  };
  auto replace = [&](int k, int by) {
    const int p = prv[static_cast<std::size_t>(k)];
    const int n = nxt[static_cast<std::size_t>(k)];
    if (n == k) {
      nxt[static_cast<std::size_t>(by)] = prv[static_cast<std::size_t>(by)] = by;
    } else {
      nxt[static_cast<std::size_t>(p)] = by;
      prv[static_cast<std::size_t>(by)] = p;
      nxt[static_cast<std::size_t>(by)] = n;
      prv[static_cast<std::size_t>(n)] = by;
    }
    nxt[static_cast<std::size_t>(k)] = prv[static_cast<std::size_t>(k)] = -1;  // k is gone
  };
  // Directs the edge of slot a (made by new_slots) from the end at slot
  // a + from and counts it in the degrees.
  auto direct = [&](int a, int from) {
    out[static_cast<std::size_t>(a)] = from == 0 ? 1 : 0;
    out[static_cast<std::size_t>(a + 1)] = from == 0 ? 0 : 1;
    ++outdeg[static_cast<std::size_t>(node_of[static_cast<std::size_t>(a + from)])];
    ++indeg[static_cast<std::size_t>(node_of[static_cast<std::size_t>(a + 1 - from)])];
  };
  auto new_edge_in_face = [&](int v, int w, int& h) {
    if (v == w) return -1;
    int s = h;
    int from = -1;
    do {
      if (node_of[static_cast<std::size_t>(s)] == v) {
        from = s;
        break;
      }
      s = next_step(s);
    } while (s != h);
    if (from < 0) return -1;
    int leave = -1;
    int arrive = -1;
    s = from;
    do {
      if (node_of[static_cast<std::size_t>(s)] == v) leave = s;
      if (node_of[static_cast<std::size_t>(s ^ 1)] == w) {
        arrive = s;
        break;
      }
      s = next_step(s);
    } while (s != from);
    if (arrive < 0) return -1;
    const int at_v = prv[static_cast<std::size_t>(leave)];
    const int at_w = arrive ^ 1;
    h = nxt[static_cast<std::size_t>(at_w)];
    const int a = new_slots(v, w);
    insert_after(a, at_v);
    insert_after(a + 1, at_w);
    return a;
  };
  // Splits the edge of slot a (a at its source) by a new node, as
  // plan_undi_graph::new_node(e) does: the half at the source first, then
  // the half at the target, each in the place of e's end there, the new
  // node's rotation the two in that order. Returns the new half's first slot.
  int nodes_made = n0;
  auto split = [&](int a) {
    const int u = nodes_made++;
    indeg.push_back(1);
    outdeg.push_back(1);
    const int s = node_of[static_cast<std::size_t>(a)];
    const int t = node_of[static_cast<std::size_t>(a + 1)];
    const bool forward = out[static_cast<std::size_t>(a)] != 0;
    const int e1 = new_slots(s, u);
    const int e2 = new_slots(u, t);
    replace(a, e1);
    replace(a + 1, e2 + 1);
    nxt[static_cast<std::size_t>(e1 + 1)] = prv[static_cast<std::size_t>(e1 + 1)] = e2;
    nxt[static_cast<std::size_t>(e2)] = prv[static_cast<std::size_t>(e2)] = e1 + 1;
    out[static_cast<std::size_t>(e1)] = out[static_cast<std::size_t>(e2)] = forward ? 1 : 0;
    out[static_cast<std::size_t>(e1 + 1)] = out[static_cast<std::size_t>(e2 + 1)] = forward ? 0 : 1;
    return e1;
  };

  // saturate_face, on the face walked from h: the switches in walking order
  // (node, whether its big angle), a big one followed by two small ones
  // joined by an edge from the small one's node to a source or from a sink.
  std::vector<int> L_node;
  std::vector<char> L_big;
  std::vector<int> L_next;
  std::vector<int> L_prev;
  auto saturate = [&](int& h) {
    L_node.clear();
    L_big.clear();
    int s = h;
    do {
      const int a = s ^ 1;
      if (is_switch(a)) {
        L_node.push_back(node_of[static_cast<std::size_t>(a)]);
        L_big.push_back(is_big(a) ? 1 : 0);
      }
      s = next_step(s);
    } while (s != h);
    const int count = static_cast<int>(L_node.size());
    L_next.resize(static_cast<std::size_t>(count));
    L_prev.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      L_next[static_cast<std::size_t>(i)] = i + 1 < count ? i + 1 : -1;
      L_prev[static_cast<std::size_t>(i)] = i - 1;
    }
    int L_first = count > 0 ? 0 : -1;
    int L_size = count;
    auto cyclic_succ = [&](int x) {
      const int y = L_next[static_cast<std::size_t>(x)];
      return y >= 0 ? y : L_first;
    };
    auto erase = [&](int x) {
      const int p = L_prev[static_cast<std::size_t>(x)];
      const int n = L_next[static_cast<std::size_t>(x)];
      if (p >= 0)
        L_next[static_cast<std::size_t>(p)] = n;
      else
        L_first = n;
      if (n >= 0) L_prev[static_cast<std::size_t>(n)] = p;
      --L_size;
    };
    int from = -1;
    for (;;) {
      int x = -1;
      if (L_size >= 3) {
        for (int i = from < 0 ? L_first : from; i >= 0; i = L_next[static_cast<std::size_t>(i)]) {
          if (!L_big[static_cast<std::size_t>(i)]) continue;
          const int j = cyclic_succ(i);
          if (!L_big[static_cast<std::size_t>(j)] && !L_big[static_cast<std::size_t>(cyclic_succ(j))]) {
            x = i;
            break;
          }
        }
      }
      if (x < 0) return true;
      const int y = cyclic_succ(x);
      const int z = cyclic_succ(y);
      const int xv = L_node[static_cast<std::size_t>(x)];
      const int zv = L_node[static_cast<std::size_t>(z)];
      const bool from_source = indeg[static_cast<std::size_t>(xv)] == 0;
      const int a = new_edge_in_face(xv, zv, h);
      if (a < 0) return false;
      direct(a, from_source ? 1 : 0);
      const int before = L_prev[static_cast<std::size_t>(x)];
      from = before < 0
                 ? -1
                 : (L_prev[static_cast<std::size_t>(before)] >= 0 ? L_prev[static_cast<std::size_t>(before)]
                                                                  : before);
      if (from == y) from = -1;
      erase(x);
      erase(y);
    }
  };
  for (int f = 0; f < faces; ++f)
    if (f != ext && !saturate(head[static_cast<std::size_t>(f)])) return false;
  int h = head[static_cast<std::size_t>(ext)];
  if (!saturate(h)) return false;

  // make_st_digraph on the external face: from a big sink (the first after
  // a big source), its big sources S and sinks T in walking order; an edge
  // from the last sink to the first source split twice, into a new source
  // and a new sink, and the new source joined to the other sources, the
  // other sinks to the new sink.
  int steps = 0;
  {
    int s = h;
    do {
      ++steps;
      s = next_step(s);
    } while (s != h);
  }
  auto big_after = [&](int s) { return is_big(s ^ 1); };
  auto stop_is_source = [&](int s) {
    return indeg[static_cast<std::size_t>(node_of[static_cast<std::size_t>(s ^ 1)])] == 0;
  };
  auto stop_is_sink = [&](int s) {
    return outdeg[static_cast<std::size_t>(node_of[static_cast<std::size_t>(s ^ 1)])] == 0;
  };
  int s = h;
  int walked = 0;
  while (!big_after(s)) {
    if (++walked == steps) return false;
    s = next_step(s);
  }
  const bool wants_sink = stop_is_source(s);
  walked = 0;
  do {
    if (++walked > steps) return false;
    s = next_step(s);
  } while (!(big_after(s) && (wants_sink ? stop_is_sink(s) : stop_is_source(s))));
  std::vector<int> S;
  std::vector<int> T;
  int t = s;
  do {
    if (big_after(t)) (stop_is_source(t) ? S : T).push_back(node_of[static_cast<std::size_t>(t ^ 1)]);
    t = next_step(t);
  } while (t != s);
  if (S.empty() || T.empty()) return false;
  const int joined = new_edge_in_face(T.back(), S.front(), h);
  if (joined < 0) return false;
  direct(joined, 0);
  const int s1 = nodes_made;
  const int to_y = split(joined);  // the new source's half at the last sink
  const int t1 = nodes_made;
  const int from_y = split(to_y);
  // The half between the new nodes is turned to leave the new source.
  const int middle = from_y + 2;
  out[static_cast<std::size_t>(middle)] = 0;
  out[static_cast<std::size_t>(middle + 1)] = 1;
  ++indeg[static_cast<std::size_t>(t1)];
  --outdeg[static_cast<std::size_t>(t1)];
  ++outdeg[static_cast<std::size_t>(s1)];
  --indeg[static_cast<std::size_t>(s1)];
  for (std::size_t i = 1; i < S.size(); ++i) {
    const int a = new_edge_in_face(s1, S[i], h);
    if (a < 0) return false;
    direct(a, 0);
  }
  for (std::size_t i = T.size() - 1; i-- > 0;) {
    const int a = new_edge_in_face(T[i], t1, h);
    if (a < 0) return false;
    direct(a, 0);
  }
  // The new source and sink take their big angles on the face left outside.
  {
    bool has_s1 = false;
    bool has_t1 = false;
    int k = h;
    do {
      has_s1 = has_s1 || node_of[static_cast<std::size_t>(k)] == s1;
      has_t1 = has_t1 || node_of[static_cast<std::size_t>(k)] == t1;
      k = next_step(k);
    } while (k != h);
    if (!has_s1 || !has_t1) return false;
  }

  // The leaving lists of the directed copy: each rotation from its edge
  // first in edge order, which is its smallest slot.
  const int n = nodes_made;
  std::vector<int> start_slot(first.begin(), first.end());
  start_slot.resize(static_cast<std::size_t>(n), -1);
  for (int k = 2 * m0; k < 2 * edges_made; ++k) {
    const std::size_t v = static_cast<std::size_t>(node_of[static_cast<std::size_t>(k)]);
    if (static_cast<int>(v) >= n0 && start_slot[v] < 0 && nxt[static_cast<std::size_t>(k)] >= 0)
      start_slot[v] = k;
  }
  std::vector<int> out_begin(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> out_to;
  out_to.reserve(static_cast<std::size_t>(edges_made));
  for (int v = 0; v < n; ++v) {
    out_begin[static_cast<std::size_t>(v)] = static_cast<int>(out_to.size());
    const int k0 = start_slot[static_cast<std::size_t>(v)];
    int k = k0;
    do {
      if (out[static_cast<std::size_t>(k)]) out_to.push_back(node_of[static_cast<std::size_t>(k ^ 1)]);
      k = nxt[static_cast<std::size_t>(k)];
    } while (k != k0);
  }
  out_begin[static_cast<std::size_t>(n)] = static_cast<int>(out_to.size());
  std::vector<int> node_id(static_cast<std::size_t>(n), 0);
  std::vector<char> skip(static_cast<std::size_t>(n), 1);
  for (int v = 0; v < n0; ++v) {
    const chain_contraction::chain& c =
        C.chains[static_cast<std::size_t>(C.poset_nodes[static_cast<std::size_t>(v)])];
    node_id[static_cast<std::size_t>(v)] = c.key;
    skip[static_cast<std::size_t>(v)] = node_has_marker(c.marked_as, MARKER_ST_AUGMENTATION) ? 1 : 0;
  }
  topological_ids(out_begin, out_to, true, node_id, skip, ids);
  return true;
}
