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
#include "_zx4_layout_algorithms.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "_zx4_upward_augmentation.h"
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

  if (dime_by_longest_paths(algorithm)) {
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

// A directed graph given as dense numbers: out_to from out_begin[i] on
// lists node i's leaving edges (by their far ends) in order.
//
// Its one source, when it is an st-digraph as dire_graph::is_st_digraph
// tells: no directed cycle (Kahn's method), then one source and one sink,
// met in node order; -1 otherwise.
int source_of_st_digraph(const std::vector<int>& out_begin, const std::vector<int>& out_to) {
  const std::size_t n = out_begin.size() - 1;
  std::vector<int> in_degree(n, 0);
  for (int w : out_to) ++in_degree[static_cast<std::size_t>(w)];
  std::vector<int> left = in_degree;
  std::vector<int> ready;
  for (std::size_t i = 0; i < n; ++i)
    if (left[i] == 0) ready.push_back(static_cast<int>(i));
  std::size_t taken = 0;
  while (!ready.empty()) {
    const int v = ready.back();
    ready.pop_back();
    ++taken;
    for (int k = out_begin[static_cast<std::size_t>(v)]; k < out_begin[static_cast<std::size_t>(v) + 1]; ++k)
      if (--left[static_cast<std::size_t>(out_to[static_cast<std::size_t>(k)])] == 0)
        ready.push_back(out_to[static_cast<std::size_t>(k)]);
  }
  if (taken != n) return -1;
  int s = -1;
  int t = -1;
  for (std::size_t i = 0; i < n; ++i) {
    if (in_degree[i] == 0) {
      if (s >= 0) return -1;
      s = static_cast<int>(i);
    } else if (out_begin[i + 1] == out_begin[i]) {
      if (t >= 0) return -1;
      t = static_cast<int>(i);
    }
  }
  return t >= 0 ? s : -1;
}

// dire_graph::topological_sort from s: depth-first along the leaving lists,
// every node listed in front of those listed before it when it is finished.
// It walks arrays, not kit::dfs over a graph: the replay builds no graph,
// and the poset built when the replay gives up is read into the same arrays
// so that both roads take one walk.
void topological_order(const std::vector<int>& out_begin, const std::vector<int>& out_to, int s,
                       std::vector<int>& order) {
  const std::size_t n = out_begin.size() - 1;
  std::vector<char> reached(n, 0);
  std::vector<std::pair<int, int>> stack;  // node, its next leaving slot
  reached[static_cast<std::size_t>(s)] = 1;
  stack.emplace_back(s, out_begin[static_cast<std::size_t>(s)]);
  while (!stack.empty()) {
    const int v = stack.back().first;
    const int k = stack.back().second;
    if (k == out_begin[static_cast<std::size_t>(v) + 1]) {
      stack.pop_back();
      order.push_back(v);
      continue;
    }
    stack.back().second = k + 1;
    const int w = out_to[static_cast<std::size_t>(k)];
    if (!reached[static_cast<std::size_t>(w)]) {
      reached[static_cast<std::size_t>(w)] = 1;
      stack.emplace_back(w, out_begin[static_cast<std::size_t>(w)]);
    }
  }
  std::reverse(order.begin(), order.end());
}

// The ids of the graph's nodes in the order its directed copy's topological
// sort gives, leaving out the nodes with skip set. When the graph is no
// st-digraph (or has no edge) the order is node order.
void topological_ids(const std::vector<int>& out_begin, const std::vector<int>& out_to, bool has_edges,
                     const std::vector<int>& node_id, const std::vector<char>& skip, std::vector<int>& ids) {
  const std::size_t n = node_id.size();
  std::vector<int> order;
  order.reserve(n);
  const int s = has_edges ? source_of_st_digraph(out_begin, out_to) : -1;
  if (s >= 0) {
    topological_order(out_begin, out_to, s, order);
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

// The replay of the chain poset's making on plain arrays (below).
class replayed_poset;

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

  // What the contraction needs of the rotations and drops afterwards.
  static constexpr std::size_t headings = 4;  // NORTH to WEST
  struct circles {
    std::vector<int> prev;        // per slot: the slot before it in its circle
    std::vector<int> first_slot;  // per node number: its first slot, -1 for none
    // Per node number and heading: the first edge leaving the node so.
    std::vector<std::array<edge, headings>> leaving;
  };

  // The end of edge number k that node number i is: 0 its source, 1 its target.
  int side_at(std::size_t k, int i) const { return ends[2 * k] == i ? 0 : 1; }
  // The slot of edge e at its end v.
  int slot_at(edge e, node v) const {
    const int k = edge_no[e];
    return 2 * k + side_at(static_cast<std::size_t>(k), node_no[v]);
  }

  // The steps of contract_chain_rotations, in the order it takes them.
  void number_elements(const dime_orth_plan_undi_graph& D);
  void read_starts(const dime_orth_plan_undi_graph& D);
  void read_rotations(const dime_orth_plan_undi_graph& D, bool by_headings, circles& w);
  void walk_chains(const dime_orth_plan_undi_graph& D, slope_type chain_slope, const circles& w);
  void keep_edges_between_chains();
  void cut_edges_within_chains(circles& w);
  void join_circles_along_chains(const dime_orth_plan_undi_graph& D, circles& w);
  void order_edges_as_contracted();
  void order_poset_nodes();

  // Takes slot k out of its circle; the slot after it, -1 when it was alone.
  int cut(circles& w, int k) {
    const int n = next[static_cast<std::size_t>(k)];
    const int p = w.prev[static_cast<std::size_t>(k)];
    if (n == k) return -1;
    next[static_cast<std::size_t>(p)] = n;
    w.prev[static_cast<std::size_t>(n)] = p;
    return n;
  }
  // Joins the circle from h1 on and the one from h2 on into one circle that
  // runs from h1 and then through h2's; either may be -1 (none).
  int splice(circles& w, int h1, int h2) {
    if (h1 < 0) return h2;
    if (h2 < 0) return h1;
    const int t1 = w.prev[static_cast<std::size_t>(h1)];
    const int t2 = w.prev[static_cast<std::size_t>(h2)];
    next[static_cast<std::size_t>(t1)] = h2;
    w.prev[static_cast<std::size_t>(h2)] = t1;
    next[static_cast<std::size_t>(t2)] = h1;
    w.prev[static_cast<std::size_t>(h1)] = t2;
    return h1;
  }

  // The replay of the poset's making (chain_order_of_contraction): its slots
  // and hints from this contraction, and the ids and skips of its nodes.
  bool load_replay(replayed_poset& P) const;
  void replay_node_ids(const dime_orth_plan_undi_graph& D, std::vector<int>& node_id,
                       std::vector<char>& skip) const;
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
  if (chain_slope != HORIZONTAL && chain_slope != VERTICAL)
    error_handler(1, "dime_orth_plan_undi_graph::chain_including_node : undefined chain slope");
  chain_contraction::circles w;
  C.number_elements(*this);
  // The directions: by_headings those build_embedded_posets gives, read off
  // the heading of each edge's step from its source with the rotations.
  C.start_side.assign(C.E.size(), -1);
  if (!by_headings) C.read_starts(*this);
  C.read_rotations(*this, by_headings, w);
  C.walk_chains(*this, chain_slope, w);
  C.keep_edges_between_chains();
  C.cut_edges_within_chains(w);
  C.join_circles_along_chains(*this, w);
  C.order_edges_as_contracted();
  C.order_poset_nodes();
}

void dime_orth_plan_undi_graph::chain_contraction::number_elements(const dime_orth_plan_undi_graph& D) {
  V.reserve(static_cast<std::size_t>(D.number_of_nodes()));
  node_no.init(D.nodes_and_edges(), -1);
  for (node v : D.nodes()) {
    node_no[v] = static_cast<int>(V.size());
    V.push_back(v);
  }
  E.reserve(static_cast<std::size_t>(D.number_of_edges()));
  edge_no.init(D.nodes_and_edges(), -1);
  ends.reserve(2 * static_cast<std::size_t>(D.number_of_edges()));
  for (edge e : D.edges()) {
    edge_no[e] = static_cast<int>(E.size());
    E.push_back(e);
    ends.push_back(node_no[D.source(e)]);
    ends.push_back(node_no[D.target(e)]);
  }
}

void dime_orth_plan_undi_graph::chain_contraction::read_starts(const dime_orth_plan_undi_graph& D) {
  for (std::size_t k = 0; k < E.size(); ++k) {
    const node st = D.start(E[k]);
    if (st != NULL_NODE) start_side[k] = st == D.source(E[k]) ? 0 : 1;
  }
}

// One look at every edge end: the first edge leaving each node in each
// heading, in rotation order (as find_edge_leaving_node_with_heading finds
// it); the circle of every node's slots in rotation order (loops left out:
// they never stay); by_headings, each edge's start.
void dime_orth_plan_undi_graph::chain_contraction::read_rotations(const dime_orth_plan_undi_graph& D,
                                                                  bool by_headings, circles& w) {
  next.assign(2 * E.size(), -1);
  w.prev.assign(2 * E.size(), -1);
  w.first_slot.assign(V.size(), -1);
  w.leaving.resize(V.size());
  for (std::size_t i = 0; i < V.size(); ++i) {
    std::array<edge, headings>& L = w.leaving[i];
    L.fill(NULL_EDGE);
    int first = -1;
    int last = -1;
    for (edge e : D.node_rec(V[i]).adj_edges) {
      const heading_type h = D.initial_heading_of_border_step(D.border_step_moving_along_edge(e, V[i]));
      if (h >= NORTH && h <= WEST && L[static_cast<std::size_t>(h)] == NULL_EDGE)
        L[static_cast<std::size_t>(h)] = e;
      const std::size_t k = static_cast<std::size_t>(edge_no[e]);
      const int side = side_at(k, static_cast<int>(i));
      if (ends[2 * k] != ends[2 * k + 1]) {
        const int slot = static_cast<int>(2 * k) + side;
        if (first < 0) {
          first = slot;
        } else {
          next[static_cast<std::size_t>(last)] = slot;
          w.prev[static_cast<std::size_t>(slot)] = last;
        }
        last = slot;
      }
      if (by_headings && side == 0) {
        if (h == NORTH || h == EAST)
          start_side[k] = 0;
        else if (h == SOUTH || h == WEST)
          start_side[k] = 1;
        else
          error_handler(1, "dime_orth_plan_undi_graph::build_embedded_posets : internal heading error");
      }
    }
    if (first >= 0) {
      next[static_cast<std::size_t>(last)] = first;
      w.prev[static_cast<std::size_t>(first)] = last;
    }
    w.first_slot[i] = first;
  }
}

// The maximal straight chains of chain_slope, walked as chain_including_node
// walks them, in the order of their first node met in node order; each with
// its first edges leaving low (south or west) and high (north or east).
void dime_orth_plan_undi_graph::chain_contraction::walk_chains(const dime_orth_plan_undi_graph& D,
                                                               slope_type chain_slope, const circles& w) {
  const heading_type low_heading = chain_slope == HORIZONTAL ? SOUTH : WEST;
  const heading_type high_heading = chain_slope == HORIZONTAL ? NORTH : EAST;
  const heading_type back = chain_slope == HORIZONTAL ? WEST : NORTH;
  const heading_type on = chain_slope == HORIZONTAL ? EAST : SOUTH;
  chain_of.assign(V.size(), -1);
  chain_edge.assign(E.size(), 0);
  auto leaving_edge = [&](node u, heading_type h) {
    return w.leaving[static_cast<std::size_t>(node_no[u])][static_cast<std::size_t>(h)];
  };
  // The next node of a straight walk from u in heading h; null at a bent edge
  // or none.
  auto along = [&](node u, heading_type h, edge& e) {
    e = leaving_edge(u, h);
    return e == NULL_EDGE || D.number_of_bends(e) > 0 ? NULL_NODE : D.opposite(u, e);
  };
  // Headings that contradict each other could lead a walk round a cycle; a
  // chain never holds more nodes than the graph.
  const int limit = D.number_of_nodes();
  std::vector<node> back_nodes;
  std::vector<edge> back_edges;
  for (node v : V) {
    if (chain_of[static_cast<std::size_t>(node_no[v])] >= 0) continue;
    chain c;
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
      chain_of[static_cast<std::size_t>(node_no[u])] = static_cast<int>(chains.size());
      if (c.low == NULL_EDGE) c.low = leaving_edge(u, low_heading);
      if (c.high == NULL_EDGE) c.high = leaving_edge(u, high_heading);
    }
    for (edge ce : c.edges) chain_edge[static_cast<std::size_t>(edge_no[ce])] = 1;
    c.key = D.id(c.nodes.front());
    c.marked_as = c.nodes.front();
    chains.push_back(std::move(c));
  }
}

// Contracting a chain deletes every other edge between two of its nodes
// (each becomes parallel to a contracted edge at some point).
void dime_orth_plan_undi_graph::chain_contraction::keep_edges_between_chains() {
  kept.assign(E.size(), 0);
  for (std::size_t k = 0; k < E.size(); ++k)
    kept[k] = !chain_edge[k] && chain_of[static_cast<std::size_t>(ends[2 * k])] !=
                                    chain_of[static_cast<std::size_t>(ends[2 * k + 1])];
}

// An edge between two nodes of one chain goes with the contraction: its ends
// leave their circles first. Such nodes lie on contracted chains, whose
// circles start where the contraction puts them, so no first slot of an
// uncontracted node is lost.
void dime_orth_plan_undi_graph::chain_contraction::cut_edges_within_chains(circles& w) {
  for (std::size_t k = 0; k < E.size(); ++k) {
    if (chain_edge[k] || kept[k] || ends[2 * k] == ends[2 * k + 1]) continue;
    cut(w, static_cast<int>(2 * k));
    cut(w, static_cast<int>(2 * k + 1));
  }
}

// Contracting an edge joins the circles of its ends cut open at it: the
// rotation of the new node is the source's edges after the edge, then the
// target's, which needs two cuts and one splice per edge. The new node
// copies the target's markers, the source's when the target is a split node.
void dime_orth_plan_undi_graph::chain_contraction::join_circles_along_chains(
    const dime_orth_plan_undi_graph& D, circles& w) {
  for (chain& c : chains) {
    if (c.edges.empty()) {
      c.head = w.first_slot[static_cast<std::size_t>(node_no[c.nodes.front()])];
      continue;
    }
    int head = -1;
    for (std::size_t i = 0; i < c.edges.size(); ++i) {
      const edge e = c.edges[i];
      const node done = c.nodes[i];  // already in the contracted part
      const node more = c.nodes[i + 1];
      const int after_done = cut(w, slot_at(e, done));
      const int after_more = cut(w, slot_at(e, more));
      const bool from_done = side_at(static_cast<std::size_t>(edge_no[e]), node_no[done]) == 0;
      head = from_done ? splice(w, after_done, after_more) : splice(w, after_more, after_done);
      const node s = from_done ? c.marked_as : more;
      const node t = from_done ? more : c.marked_as;
      c.marked_as = D.node_has_marker(t, MARKER_NODE_SPLIT) ? s : t;
    }
    c.head = head;
  }
}

// Each contraction re-creates the edges of the new node in its rotation
// order, so an edge ends up where the last contraction at its ends put it;
// edges between uncontracted nodes keep their place ahead of them all. The
// slots' places in their circles come with it.
void dime_orth_plan_undi_graph::chain_contraction::order_edges_as_contracted() {
  std::vector<int> last_move(E.size(), -1);
  std::vector<edge> moves;
  position.assign(2 * E.size(), -1);
  for (const chain& c : chains) {
    if (c.head < 0) continue;
    int at = 0;
    int k = c.head;
    do {
      position[static_cast<std::size_t>(k)] = at++;
      if (!c.edges.empty()) {
        last_move[static_cast<std::size_t>(k / 2)] = static_cast<int>(moves.size());
        moves.push_back(E[static_cast<std::size_t>(k / 2)]);
      }
      k = next[static_cast<std::size_t>(k)];
    } while (k != c.head);
  }
  order.reserve(E.size());
  for (edge e : E)
    if (kept[static_cast<std::size_t>(edge_no[e])] && last_move[static_cast<std::size_t>(edge_no[e])] < 0)
      order.push_back(e);
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (last_move[static_cast<std::size_t>(edge_no[moves[i]])] == static_cast<int>(i))
      order.push_back(moves[i]);
}

// Uncontracted nodes in node order, then the contracted chains in chain order.
void dime_orth_plan_undi_graph::chain_contraction::order_poset_nodes() {
  for (node v : V) {
    const int c = chain_of[static_cast<std::size_t>(node_no[v])];
    if (chains[static_cast<std::size_t>(c)].edges.empty()) poset_nodes.push_back(c);
  }
  for (std::size_t c = 0; c < chains.size(); ++c)
    if (!chains[c].edges.empty()) poset_nodes.push_back(static_cast<int>(c));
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

namespace {

// The upward poset that poset_of_contraction builds, replayed on the edge
// ends of the contracted graph, so that its order can be read without
// building it. Edge r of the contracted graph (its place in that graph's
// edge order) has the slots 2r at one end and 2r + 1 at the other; edges
// made later follow in the order they are made, so the smaller slot always
// belongs to the edge first in edge order. Per slot: its node, its
// neighbours in the node's rotation, and whether the edge leaves there. A
// step of a face walk is named by the slot it leaves; the next step leaves
// the far end by the slot after it in the rotation there. Every step
// declines (false) where the poset would refuse or would not come out as an
// upward st-digraph.
class replayed_poset {
 public:
  replayed_poset(int nodes, int edges)
      : n0_(nodes),
        m0_(edges),
        nodes_made_(nodes),
        edges_made_(edges),
        node_of_(2 * static_cast<std::size_t>(edges)),
        nxt_(2 * static_cast<std::size_t>(edges)),
        prv_(2 * static_cast<std::size_t>(edges)),
        out_(2 * static_cast<std::size_t>(edges)),
        after_high_(static_cast<std::size_t>(nodes), -1),
        before_low_(static_cast<std::size_t>(nodes), -1) {}

  // Edge r joins node a (slot 2r) to node b (slot 2r + 1), leaving a when
  // from_a; after_a and after_b are the slots that follow its ends in the
  // rotations there.
  void set_edge(int r, int a, int b, bool from_a, int after_a, int after_b) {
    const int k = 2 * r;
    node_of_[k] = a;
    node_of_[k + 1] = b;
    out_[k] = from_a ? 1 : 0;
    out_[k + 1] = from_a ? 0 : 1;
    nxt_[k] = after_a;
    prv_[after_a] = k;
    nxt_[k + 1] = after_b;
    prv_[after_b] = k + 1;
  }
  int node_of(int k) const { return node_of_[k]; }
  // Where node v's big angle lies should it be a source (after slot
  // after_high) or a sink (before slot before_low); -1 where its chain has
  // no such edge in the contracted graph.
  void set_big_angle_hints(int v, int after_high, int before_low) {
    after_high_[v] = after_high;
    before_low_[v] = before_low;
  }

  // The steps in the order the poset takes them.
  bool count_degrees();
  bool internal_nodes_are_candidates() const;
  void place_big_angles();
  bool walk_faces();
  bool choose_external_face();
  bool saturate_faces();
  bool close_external_face();
  // The node ids in the order of the directed copy's topological sort;
  // node_id and skip for the nodes there were, the new ones skipped.
  void order_ids(std::vector<int> node_id, std::vector<char> skip, std::vector<int>& ids) const;

 private:
  class external_face;

  int next_step(int s) const { return nxt_[s ^ 1]; }
  bool is_source(int v) const { return indeg_[v] == 0; }
  bool is_sink(int v) const { return outdeg_[v] == 0; }
  // Whether the corner after slot a (at its node, before the next slot
  // there) is a switch, and whether it is the node's big angle.
  bool is_switch(int a) const { return out_[a] == out_[nxt_[a]]; }
  bool is_big(int a) const {
    const int v = node_of_[a];
    if (!is_source(v) && !is_sink(v)) return false;
    if (indeg_[v] + outdeg_[v] == 1) return true;
    return is_source(v) ? a == cand_[v] : nxt_[a] == cand_[v];
  }
  // The edits, as plan_undi_graph makes them.
  int new_slots(int v, int w);
  void insert_after(int k, int at);
  void replace(int k, int by);
  void direct(int a, int from);
  int new_edge_in_face(int v, int w, int& h);
  int split(int a);
  bool saturate(int& h);

  int n0_;
  int m0_;
  int nodes_made_;
  int edges_made_;
  std::vector<int> node_of_;
  std::vector<int> nxt_;
  std::vector<int> prv_;
  std::vector<char> out_;
  std::vector<int> after_high_;
  std::vector<int> before_low_;
  std::vector<int> indeg_;
  std::vector<int> outdeg_;
  std::vector<int> first_;  // per node there was: its smallest slot, where its rotation starts
  std::vector<int> cand_;   // per source (sink): the slot before (after) its big angle
  std::vector<int> head_;   // per face: its first step
  int ext_ = -1;
  upward_augmentation::switch_ring<int> switches_;
};

// Per node: degrees and the start of its rotation (its edge first in edge
// order); every node must have an edge and the graph be connected.
bool replayed_poset::count_degrees() {
  indeg_.assign(static_cast<std::size_t>(n0_), 0);
  outdeg_.assign(static_cast<std::size_t>(n0_), 0);
  first_.assign(static_cast<std::size_t>(n0_), -1);
  std::vector<int> root(static_cast<std::size_t>(n0_));
  for (int v = 0; v < n0_; ++v) root[v] = v;
  auto find_root = [&](int v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  for (int k = 0; k < 2 * m0_; ++k) {
    const int v = node_of_[k];
    if (first_[v] < 0) first_[v] = k;
    ++(out_[k] ? outdeg_ : indeg_)[v];
    if (k & 1) root[find_root(v)] = find_root(node_of_[k - 1]);
  }
  for (int v = 0; v < n0_; ++v)
    if (first_[v] < 0 || find_root(v) != find_root(0)) return false;
  return true;
}

// Every internal node a candidate: its entering edges one run of its rotation.
bool replayed_poset::internal_nodes_are_candidates() const {
  for (int v = 0; v < n0_; ++v) {
    if (is_source(v) || is_sink(v) || indeg_[v] + outdeg_[v] < 4) continue;
    int switches = 0;
    int k = first_[v];
    do {
      if (out_[k] != out_[nxt_[k]]) ++switches;
      k = nxt_[k];
    } while (k != first_[v]);
    if (switches > 2) return false;
  }
  return true;
}

// A source's big angle lies after its high edge, a sink's before its low
// edge; without one, after the source's first leaving edge in its rotation,
// before the sink's first entering one.
void replayed_poset::place_big_angles() {
  cand_.assign(static_cast<std::size_t>(n0_), -1);
  for (int v = 0; v < n0_; ++v) {
    if (!is_source(v) && !is_sink(v)) continue;
    const bool source = is_source(v);
    const int hint = source ? after_high_[v] : before_low_[v];
    if (hint >= 0) {
      cand_[v] = hint;
      continue;
    }
    int k = first_[v];
    while (out_[k] != (source ? 1 : 0)) k = nxt_[k];
    cand_[v] = k;
  }
}

// The faces as the poset builds them: nodes in node order, each rotation
// from its start; a face's walk starts at its first step met so. The graph
// must be planar in this embedding (Euler's formula).
bool replayed_poset::walk_faces() {
  std::vector<int> face_of(2 * static_cast<std::size_t>(m0_), -1);
  long long walked = 0;
  for (int v = 0; v < n0_; ++v) {
    const int k0 = first_[v];
    int k = k0;
    do {
      if (face_of[k] < 0) {
        const int f = static_cast<int>(head_.size());
        head_.push_back(k);
        int s = k;
        do {
          if (++walked > 2LL * m0_) return false;
          face_of[s] = f;
          s = next_step(s);
        } while (face_of[s] < 0);
        if (s != k) return false;
      }
      k = nxt_[k];
    } while (k != k0);
  }
  return static_cast<int>(head_.size()) == m0_ - n0_ + 2;
}

// The external face: the first with one big angle more than half its
// switches; every face must then hold as many as it should.
bool replayed_poset::choose_external_face() {
  const std::size_t faces = head_.size();
  std::vector<int> big_count(faces, 0);
  std::vector<int> switch_count(faces, 0);
  for (std::size_t f = 0; f < faces; ++f) {
    int s = head_[f];
    do {
      const int a = s ^ 1;
      if (is_switch(a)) ++switch_count[f];
      const int w = node_of_[a];
      // Counted as big_angle_nodes_of_face counts.
      if (is_source(w) ? a == cand_[w] : (is_sink(w) && nxt_[a] == cand_[w])) ++big_count[f];
      s = next_step(s);
    } while (s != head_[f]);
    if (ext_ < 0 && big_count[f] == switch_count[f] / 2 + 1) ext_ = static_cast<int>(f);
  }
  if (ext_ < 0) return false;
  for (std::size_t f = 0; f < faces; ++f)
    if (big_count[f] != switch_count[f] / 2 + (static_cast<int>(f) == ext_ ? 2 : 0) - 1) return false;
  return true;
}

// The slots of a new edge from v to w (2 more per edge), directed from v
// until direct says otherwise; not yet in any rotation.
int replayed_poset::new_slots(int v, int w) {
  const int a = 2 * edges_made_++;
  node_of_.push_back(v);
  node_of_.push_back(w);
  nxt_.push_back(-1);
  nxt_.push_back(-1);
  prv_.push_back(-1);
  prv_.push_back(-1);
  out_.push_back(1);
  out_.push_back(0);
  return a;
}

void replayed_poset::insert_after(int k, int at) {
  const int n = nxt_[at];
  nxt_[at] = k;
  prv_[k] = at;
  nxt_[k] = n;
  prv_[n] = k;
}

// Slot by takes slot k's place in its rotation; k is gone.
void replayed_poset::replace(int k, int by) {
  const int p = prv_[k];
  const int n = nxt_[k];
  if (n == k) {
    nxt_[by] = prv_[by] = by;
  } else {
    nxt_[p] = by;
    prv_[by] = p;
    nxt_[by] = n;
    prv_[n] = by;
  }
  nxt_[k] = prv_[k] = -1;
}

// Directs the edge of slot a (made by new_slots) from the end at slot
// a + from and counts it in the degrees.
void replayed_poset::direct(int a, int from) {
  out_[a] = from == 0 ? 1 : 0;
  out_[a + 1] = from == 0 ? 0 : 1;
  ++outdeg_[node_of_[a + from]];
  ++indeg_[node_of_[a + 1 - from]];
}

// A new edge from v to w across the face walked from h, where
// plan_undi_graph::new_edge(v, w, f) puts it: after the last departure from
// v before the first arrival at w, walking from the face's first step that
// leaves v. Returns the edge's slot at v (the one at w is one more), -1
// when the poset would refuse; h becomes the first step of the face on the
// edge's right moving from v.
int replayed_poset::new_edge_in_face(int v, int w, int& h) {
  if (v == w) return -1;
  int s = h;
  int from = -1;
  do {
    if (node_of_[s] == v) {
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
    if (node_of_[s] == v) leave = s;
    if (node_of_[s ^ 1] == w) {
      arrive = s;
      break;
    }
    s = next_step(s);
  } while (s != from);
  if (arrive < 0) return -1;
  const int at_v = prv_[leave];
  const int at_w = arrive ^ 1;
  h = nxt_[at_w];
  const int a = new_slots(v, w);
  insert_after(a, at_v);
  insert_after(a + 1, at_w);
  return a;
}

// Splits the edge of slot a (a at its source) by a new node, as
// plan_undi_graph::new_node(e) does: the half at the source first, then the
// half at the target, each in the place of e's end there, the new node's
// rotation the two in that order. Returns the new half's first slot.
int replayed_poset::split(int a) {
  const int u = nodes_made_++;
  indeg_.push_back(1);
  outdeg_.push_back(1);
  const int s = node_of_[a];
  const int t = node_of_[a + 1];
  const bool forward = out_[a] != 0;
  const int e1 = new_slots(s, u);
  const int e2 = new_slots(u, t);
  replace(a, e1);
  replace(a + 1, e2 + 1);
  nxt_[e1 + 1] = prv_[e1 + 1] = e2;
  nxt_[e2] = prv_[e2] = e1 + 1;
  out_[e1] = out_[e2] = forward ? 1 : 0;
  out_[e1 + 1] = out_[e2 + 1] = forward ? 0 : 1;
  return e1;
}

// saturate_face on the face walked from h: its switches in walking order,
// a big one followed by two small ones joined by an edge from the small
// one's node to a source or from a sink.
bool replayed_poset::saturate(int& h) {
  switches_.clear();
  int s = h;
  do {
    const int a = s ^ 1;
    if (is_switch(a)) switches_.push_back(node_of_[a], is_big(a));
    s = next_step(s);
  } while (s != h);
  return upward_augmentation::saturate(switches_, [&](int xv, int zv) {
    const bool from_source = is_source(xv);
    const int a = new_edge_in_face(xv, zv, h);
    if (a < 0) return false;
    direct(a, from_source ? 1 : 0);
    return true;
  });
}

// saturate_all_faces: every face but the external one, then that one.
bool replayed_poset::saturate_faces() {
  for (std::size_t f = 0; f < head_.size(); ++f)
    if (static_cast<int>(f) != ext_ && !saturate(head_[f])) return false;
  return saturate(head_[static_cast<std::size_t>(ext_)]);
}

// The external face as close_external_face walks and edits it.
class replayed_poset::external_face {
 public:
  using step = int;
  using node = int;

  explicit external_face(replayed_poset& P) : P_(P) {}

  step first() const { return P_.head_[static_cast<std::size_t>(P_.ext_)]; }
  step next(step s) const { return P_.next_step(s); }
  int length() const {
    int steps = 0;
    int s = first();
    do {
      ++steps;
      s = next(s);
    } while (s != first());
    return steps;
  }
  bool big_after(step s) const { return P_.is_big(s ^ 1); }
  bool source_at(step s) const { return P_.is_source(stop(s)); }
  bool sink_at(step s) const { return P_.is_sink(stop(s)); }
  node stop(step s) const { return P_.node_of_[s ^ 1]; }

  bool join(node v, node w) {
    const int a = P_.new_edge_in_face(v, w, P_.head_[static_cast<std::size_t>(P_.ext_)]);
    if (a < 0) return false;
    P_.direct(a, 0);
    if (joined_ < 0) joined_ = a;
    return true;
  }
  // The edge from the last sink to the first source split twice, and the
  // half between the new nodes turned to leave the new source.
  bool open(node& s, node& t) {
    s = P_.nodes_made_;
    const int to_y = P_.split(joined_);  // the new source's half at the last sink
    t = P_.nodes_made_;
    const int middle = P_.split(to_y) + 2;
    P_.out_[middle] = 0;
    P_.out_[middle + 1] = 1;
    ++P_.indeg_[t];
    --P_.outdeg_[t];
    ++P_.outdeg_[s];
    --P_.indeg_[s];
    return true;
  }

 private:
  replayed_poset& P_;
  int joined_ = -1;
};

// make_st_digraph's closing of the external face; the new source and sink
// must then lie on the face left outside, which takes their big angles.
bool replayed_poset::close_external_face() {
  external_face F(*this);
  int s1 = -1;
  int t1 = -1;
  if (upward_augmentation::close_external_face(F, s1, t1) != upward_augmentation::st_closing::closed)
    return false;
  const int h = head_[static_cast<std::size_t>(ext_)];
  bool has_s1 = false;
  bool has_t1 = false;
  int k = h;
  do {
    has_s1 = has_s1 || node_of_[k] == s1;
    has_t1 = has_t1 || node_of_[k] == t1;
    k = next_step(k);
  } while (k != h);
  return has_s1 && has_t1;
}

// The leaving lists of the directed copy: each rotation from its edge first
// in edge order, which is its smallest slot.
void replayed_poset::order_ids(std::vector<int> node_id, std::vector<char> skip,
                               std::vector<int>& ids) const {
  const int n = nodes_made_;
  std::vector<int> start_slot(first_.begin(), first_.end());
  start_slot.resize(static_cast<std::size_t>(n), -1);
  for (int k = 2 * m0_; k < 2 * edges_made_; ++k) {
    const int v = node_of_[k];
    if (v >= n0_ && start_slot[v] < 0 && nxt_[k] >= 0) start_slot[v] = k;
  }
  std::vector<int> out_begin(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> out_to;
  out_to.reserve(static_cast<std::size_t>(edges_made_));
  for (int v = 0; v < n; ++v) {
    out_begin[v] = static_cast<int>(out_to.size());
    const int k0 = start_slot[v];
    int k = k0;
    do {
      if (out_[k]) out_to.push_back(node_of_[k ^ 1]);
      k = nxt_[k];
    } while (k != k0);
  }
  out_begin[n] = static_cast<int>(out_to.size());
  node_id.resize(static_cast<std::size_t>(n), 0);
  skip.resize(static_cast<std::size_t>(n), 1);
  topological_ids(out_begin, out_to, true, node_id, skip, ids);
}

}  // namespace

// ---------------------------------------------------------------- the replay

bool dime_orth_plan_undi_graph::chain_contraction::load_replay(replayed_poset& P) const {
  std::vector<int> node_of_chain(chains.size(), -1);
  for (std::size_t i = 0; i < poset_nodes.size(); ++i)
    node_of_chain[static_cast<std::size_t>(poset_nodes[i])] = static_cast<int>(i);
  auto poset_node = [&](int i) {
    return node_of_chain[static_cast<std::size_t>(chain_of[static_cast<std::size_t>(i)])];
  };
  const int m0 = static_cast<int>(order.size());
  std::vector<int> rank(E.size(), -1);
  for (int r = 0; r < m0; ++r)
    rank[static_cast<std::size_t>(edge_no[order[static_cast<std::size_t>(r)]])] = r;
  auto slot_of = [&](int k) { return 2 * rank[static_cast<std::size_t>(k / 2)] + (k & 1); };
  for (int r = 0; r < m0; ++r) {
    const std::size_t k = static_cast<std::size_t>(edge_no[order[static_cast<std::size_t>(r)]]);
    if (start_side[k] < 0) return false;  // the poset refuses an undirected edge
    P.set_edge(r, poset_node(ends[2 * k]), poset_node(ends[2 * k + 1]), start_side[k] == 0,
               slot_of(next[2 * k]), slot_of(next[2 * k + 1]));
  }
  // The slot at poset node v of a chain's high or low edge, when the
  // contracted graph keeps it.
  auto slot_at_node = [&](edge b, int v) {
    if (b == NULL_EDGE || !kept[static_cast<std::size_t>(edge_no[b])]) return -1;
    const int a = 2 * rank[static_cast<std::size_t>(edge_no[b])];
    return P.node_of(a) == v ? a : a + 1;
  };
  for (std::size_t i = 0; i < poset_nodes.size(); ++i) {
    const chain& c = chains[static_cast<std::size_t>(poset_nodes[i])];
    const int v = static_cast<int>(i);
    P.set_big_angle_hints(v, slot_at_node(c.high, v), slot_at_node(c.low, v));
  }
  return true;
}

void dime_orth_plan_undi_graph::chain_contraction::replay_node_ids(const dime_orth_plan_undi_graph& D,
                                                                   std::vector<int>& node_id,
                                                                   std::vector<char>& skip) const {
  for (int i : poset_nodes) {
    const chain& c = chains[static_cast<std::size_t>(i)];
    node_id.push_back(c.key);
    skip.push_back(D.node_has_marker(c.marked_as, MARKER_ST_AUGMENTATION) ? 1 : 0);
  }
}

bool dime_orth_plan_undi_graph::chain_order_of_contraction(const chain_contraction& C,
                                                           std::vector<int>& ids) const {
  if (C.order.empty()) return false;
  replayed_poset P(static_cast<int>(C.poset_nodes.size()), static_cast<int>(C.order.size()));
  if (!C.load_replay(P) || !P.count_degrees() || !P.internal_nodes_are_candidates()) return false;
  P.place_big_angles();
  if (!P.walk_faces() || !P.choose_external_face()) return false;
  if (!P.saturate_faces() || !P.close_external_face()) return false;
  std::vector<int> node_id;
  std::vector<char> skip;
  C.replay_node_ids(*this, node_id, skip);
  P.order_ids(std::move(node_id), std::move(skip), ids);
  return true;
}
