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

void dime_orth_plan_undi_graph::chain_poset_order(slope_type chain_slope, std::vector<int>& ids,
                                                  node_array<node>& chain_head) const {
  const std::unique_ptr<upwa_plan_undi_graph> U = contract_chains(chain_slope, true, chain_head);
  upwa_plan_undi_graph& P = *U;
  ids.clear();
  // Dense numbers in node and edge order.
  std::vector<node> V;
  V.reserve(static_cast<std::size_t>(P.number_of_nodes()));
  node_array<int> node_no(P.nodes_and_edges(), -1);
  for (node v : P.nodes()) {
    node_no[v] = static_cast<int>(V.size());
    V.push_back(v);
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
  std::vector<int> in_degree(n, 0);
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
      if (P.start(e) != v) continue;
      const int w = node_no[P.opposite(v, e)];
      out_to.push_back(w);
      ++in_degree[static_cast<std::size_t>(w)];
    }
  }
  out_begin[n] = static_cast<int>(out_to.size());
  auto out_degree = [&](std::size_t i) { return out_begin[i + 1] - out_begin[i]; };

  // is_st_digraph: no directed cycle (Kahn's method), then one source and
  // one sink, met in node order.
  bool st = P.number_of_edges() > 0;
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
  ids.reserve(order.size());
  for (int i : order) {
    const node u = V[static_cast<std::size_t>(i)];
    if (!P.node_has_marker(u, MARKER_ST_AUGMENTATION)) ids.push_back(P.id(u));
  }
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
  const heading_type low_heading = chain_slope == HORIZONTAL ? SOUTH : WEST;
  const heading_type high_heading = chain_slope == HORIZONTAL ? NORTH : EAST;

  // The directions build_embedded_posets gives, read off the headings.
  edge_array<node> heading_start;
  if (by_headings) {
    heading_start.init(nodes_and_edges(), NULL_NODE);
    for (edge e : edges()) {
      const heading_type h = position_of_node_with_respect_to_edge(e, source(e));
      if (h == NORTH || h == EAST)
        heading_start[e] = source(e);
      else if (h == SOUTH || h == WEST)
        heading_start[e] = target(e);
      else
        error_handler(1, "dime_orth_plan_undi_graph::build_embedded_posets : internal heading error");
    }
  }
  auto start_of = [&](edge e) { return by_headings ? heading_start[e] : start(e); };

  // Dense numbers in node and edge order.
  std::vector<node> V;
  node_array<int> node_no(nodes_and_edges(), -1);
  for (node v : nodes()) {
    node_no[v] = static_cast<int>(V.size());
    V.push_back(v);
  }
  std::vector<edge> E;
  edge_array<int> edge_no(nodes_and_edges(), -1);
  for (edge e : edges()) {
    edge_no[e] = static_cast<int>(E.size());
    E.push_back(e);
  }

  struct chain {
    int key = 0;
    std::vector<node> nodes;
    std::vector<edge> edges;
    edge low = NULL_EDGE;
    edge high = NULL_EDGE;
    int head = -1;               // the first end slot of the contracted node's rotation
    node marked_as = NULL_NODE;  // the node whose markers the contracted node carries
  };
  std::vector<chain> chains;
  std::vector<int> chain_of(V.size(), -1);
  std::vector<char> chain_edge(E.size(), 0);
  // The first edge leaving each node in each heading, in rotation order (as
  // find_edge_leaving_node_with_heading finds it), from one look at every
  // edge end; the chains are walked on it as chain_including_node walks.
  if (chain_slope != HORIZONTAL && chain_slope != VERTICAL)
    error_handler(1, "dime_orth_plan_undi_graph::chain_including_node : undefined chain slope");
  const heading_type back = chain_slope == HORIZONTAL ? WEST : NORTH;
  const heading_type on = chain_slope == HORIZONTAL ? EAST : SOUTH;
  std::vector<std::array<edge, 4>> leaving(V.size());
  for (std::size_t i = 0; i < V.size(); ++i) {
    std::array<edge, 4>& L = leaving[i];
    L.fill(NULL_EDGE);
    for (edge e : node_rec(V[i]).adj_edges) {
      const heading_type h = initial_heading_of_border_step(border_step_moving_along_edge(e, V[i]));
      if (h >= 0 && h < 4 && L[static_cast<std::size_t>(h)] == NULL_EDGE) L[static_cast<std::size_t>(h)] = e;
    }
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
  auto dropped = [&](edge e) {
    return !chain_edge[edge_no[e]] && chain_at(source(e)) == chain_at(target(e));
  };

  // Every edge end is a slot (2k at the source of edge k, 2k + 1 at its
  // target); the slots around a node form a circle in rotation order.
  // Contracting an edge joins the circles of its ends cut open at it: the
  // rotation of the new node is the source's edges after the edge, then the
  // target's, which needs two cuts and one splice per edge.
  auto slot_at = [&](edge e, node v) { return 2 * edge_no[e] + (source(e) == v ? 0 : 1); };
  std::vector<int> next(2 * E.size(), -1);
  std::vector<int> prev(2 * E.size(), -1);
  std::vector<int> first_slot(V.size(), -1);
  for (node v : V) {
    int first = -1;
    int last = -1;
    for (edge e : node_rec(v).adj_edges) {
      if (dropped(e)) continue;
      const int k = slot_at(e, v);
      if (first < 0)
        first = k;
      else
        next[last] = k, prev[k] = last;
      last = k;
    }
    if (first >= 0) next[last] = first, prev[first] = last;
    first_slot[node_no[v]] = first;
  }
  // Takes slot k out of its circle; the slot after it, -1 when it was alone.
  auto cut = [&](int k) {
    const int n = next[k];
    const int p = prev[k];
    if (n == k) return -1;
    next[p] = n;
    prev[n] = p;
    return n;
  };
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
      const bool from_done = source(e) == done;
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
  std::vector<int> position(2 * E.size(), -1);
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
  std::vector<edge> order;
  order.reserve(E.size());
  for (edge e : E)
    if (!chain_edge[edge_no[e]] && !dropped(e) && last_move[edge_no[e]] < 0) order.push_back(e);
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (last_move[edge_no[moves[i]]] == static_cast<int>(i)) order.push_back(moves[i]);

  // The contracted graph: uncontracted nodes in node order, then one node per
  // contracted chain in chain order; edges in the order above, each placed
  // after the nearest edge before it in the rotation already there.
  undi_graph G;
  std::vector<node> image(chains.size(), NULL_NODE);
  for (node v : V) {
    const int c = chain_at(v);
    if (!chains[c].edges.empty()) continue;
    image[c] = G.new_node(id(v));
    G.mark(image[c], markers(v));
  }
  for (std::size_t c = 0; c < chains.size(); ++c) {
    if (chains[c].edges.empty()) continue;
    image[c] = G.new_node(chains[c].key);
    G.mark(image[c], markers(chains[c].marked_as));
  }
  std::vector<std::map<int, edge>> placed(chains.size());
  auto place_after = [&](int c, int pos) {
    const std::map<int, edge>& M = placed[static_cast<std::size_t>(c)];
    if (M.empty()) return NULL_EDGE;
    auto it = M.lower_bound(pos);
    if (it == M.begin()) return M.rbegin()->second;  // cyclically before
    return std::prev(it)->second;
  };
  for (edge e : order) {
    const int ca = chain_at(source(e));
    const int cb = chain_at(target(e));
    const int pa = position[slot_at(e, source(e))];
    const int pb = position[slot_at(e, target(e))];
    const edge ra = place_after(ca, pa);
    const edge rb = place_after(cb, pb);
    const node a = image[ca];
    const node b = image[cb];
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
    const chain& c = chains[static_cast<std::size_t>(chain_at(find_node(P.id(w))))];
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
  for (node v : V) chain_head[v] = chains[static_cast<std::size_t>(chain_at(v))].nodes.front();
  return U;
}
