// dime_rect_utils: slicing of a dimensioned representation and the face flow
// network of a sliced graph.

#include "_zx4_dime_rect_utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "_zx4_dire_graph.h"
#include "_zx4_flow_dire_graph.h"

namespace {

using lowlev = dime_rect_utils::_slice_lowlev;
using dime_slice_steps::trunc_int;

// These are the messages passed to error_handler when a slicing operation meets a slope other than
// 0 or 1.
constexpr const char* k_position_slope = "trg_position_of_node(node n) unexpected slope. ";
constexpr const char* k_heading_slope =
    "trg_initial_heading_of_border_step(border_step s) unexpected slope. ";
constexpr const char* k_find_slope = "trg_find_edge_leaving_node_with_heading() unexpected slope. ";
constexpr const char* k_new_node_slope = "trg_new_node( node n, heading_type d, int x) unexpected slope. ";
constexpr const char* k_check = "dime_rect_utils::_slice_lowlev::check_consistency() ";

// The stored heading that a slicing heading stands for.
heading_type stored_heading(int slope, heading_type d, const char* message) {
  // Slope 1 keeps headings as stored. Slope 0 turns them three steps, which undoes the one-step
  // turn of trg_initial_heading_of_border_step.
  if (slope == 1) return d;
  if (slope == 0) return dime_orth_plan_undi_graph::heading_after_rotation(d, 3);
  error_handler(1, message);
}

// The reason is appended to the check_consistency prefix, and error_handler is not expected to
// return here.
[[noreturn]] void check_failed(const char* reason) { error_handler(1, std::string(k_check) + reason); }

}  // namespace

// ---------------------------------------------------------------- dime_rect_utils

std::unique_ptr<dime_orth_plan_undi_graph> dime_rect_utils::_slice(int slope, face& source, face& sink,
                                                                   int& height) const {
  // The slicing works on a copy of *g_ made by _slice_lowlev. The nodes are matched to the copy by
  // id, in g_'s own order.
  if (slope != 0 && slope != 1) error_handler(1, k_position_slope);
  source = NULL_FACE;
  sink = NULL_FACE;
  height = 0;
  _slice_lowlev W(*g_, slope);
  dime_orth_plan_undi_graph& T = W.trg();
  // With no edges, the copy comes back unsliced, with NULL_FACE faces and height 0.
  if (T.number_of_edges() == 0) return W.release_trg();
  std::vector<node> nodes;
  nodes.reserve(static_cast<std::size_t>(g_->number_of_nodes()));
  for (node v : g_->nodes()) nodes.push_back(T.find_node(g_->id(v)));
  slice_work(W, nodes, source, sink, height);
  return W.release_trg();
}

std::unique_ptr<dime_orth_plan_undi_graph> dime_rect_utils::_slice_unmarked(
    std::unique_ptr<dime_orth_plan_undi_graph> G, int slope, face& source, face& sink, int& height,
    slice_memo* memo) {
  if (slope != 0 && slope != 1) error_handler(1, k_position_slope);
  source = NULL_FACE;
  sink = NULL_FACE;
  height = 0;
  // Every marker is cleared first, because the slicing marks its frame, ray edges and split nodes
  // with MARKER_DUMMY.
  for (node v : G->nodes()) G->unmark_all(v);
  for (edge e : G->edges()) G->unmark_all(e);
  _slice_lowlev W(std::move(G), slope);
  // memo may be null, in which case compute_chain_ranks neither reads nor writes one.
  W.use_memo(memo);
  dime_orth_plan_undi_graph& T = W.trg();
  if (T.number_of_edges() == 0) return W.release_trg();
  std::vector<node> nodes;
  nodes.reserve(static_cast<std::size_t>(T.number_of_nodes()));
  for (node v : T.nodes()) nodes.push_back(v);
  slice_work(W, nodes, source, sink, height);
  return W.release_trg();
}

void dime_rect_utils::rank_chains_of_framed(std::unique_ptr<dime_orth_plan_undi_graph>& G, int slope,
                                            slice_memo& memo) {
  if (slope != 0 && slope != 1) error_handler(1, k_position_slope);
  if (G->number_of_edges() == 0) return;
  _slice_lowlev W(std::move(G), slope);
  // use_memo has to come before build_bounding_box, which counts north_place_ only when a memo is
  // set. Without that count, compute_chain_ranks stores nothing.
  W.use_memo(&memo);
  edge west_side = NULL_EDGE, east_side = NULL_EDGE;
  W.build_bounding_box(west_side, east_side);
  node_array<int> rank(W.trg().nodes_and_edges(), 0);
  // The rank array itself is dropped. What this call leaves behind is the ranks stored in memo.
  W.compute_chain_ranks(rank);
  G = W.release_trg();
  // The frame's five nodes come last; its edges go last made first, each
  // leaving a leaf (or, the first, a cycle's edge), so the graph stays
  // connected throughout.
  dime_orth_plan_undi_graph& T = *G;
  node F[5];
  node v = T.last_node();
  for (int i = 4; i >= 0; --i) {
    F[i] = v;
    v = T.pred_node(v);
  }
  // The edge hang is the one between F[0] and the node it was grown from; F[0] is joined otherwise
  // only to F[1] and F[4].
  edge hang = NULL_EDGE;  // from the node the frame hangs from
  for (edge e : T.adj_edges(F[0])) {
    const node w = T.opposite(F[0], e);
    if (w != F[1] && w != F[4]) hang = e;
  }
  for (edge e :
       {T.find_edge_between(F[4], F[0]), T.find_edge_between(F[3], F[4]), T.find_edge_between(F[2], F[3]),
        T.find_edge_between(F[1], F[2]), T.find_edge_between(F[0], F[1]), hang})
    T.del_edge(e);
}

// The order matters. The frame comes first, so every node has something to hit. The shrinks
// follow, then the intervals built on them, and only then the rays, which split those intervals.
void dime_rect_utils::slice_work(_slice_lowlev& W, const std::vector<node>& nodes, face& source, face& sink,
                                 int& height) {
  dime_orth_plan_undi_graph& T = W.trg();
  W.keep_no_interval_set();
  edge west_side = NULL_EDGE;
  edge east_side = NULL_EDGE;
  W.build_bounding_box(west_side, east_side);
  W.build_shrinks();
  W.build_intervals();

  for (node n : nodes) {
    const lowlev::shrink S = W.shrink_of_node(n);
    const int deg = T.degree(n);
    // n's own steps: the shrink's first node may be a node whose only edge
    // is the zero-length one that joins it to n.
    heading_type h1 = NO_HEADING, h2 = NO_HEADING;
    // Only degrees 1 and 2 pass headings. For any other degree, both stay NO_HEADING and
    // rays_from_node decides from the degree alone.
    if (deg == 1 || deg == 2) {
      const edge e1 = T.first_adj_edge(n);
      h1 = W.trg_initial_heading_of_border_step(T.border_step_moving_along_edge(e1, n));
      if (deg == 2)
        h2 = W.trg_initial_heading_of_border_step(T.border_step_moving_along_edge(T.adj_succ(e1, n), n));
    }
    switch (dime_slice_steps::rays_from_node(deg, h1, h2)) {
      case dime_slice_steps::rays::south:
        W.shoot_south_from_shrink(S);
        break;
      case dime_slice_steps::rays::north:
        W.shoot_north_from_shrink(S);
        break;
      case dime_slice_steps::rays::south_then_north:
        W.shoot_south_from_shrink(S);
        W.shoot_north_from_shrink(S);
        break;
      case dime_slice_steps::rays::none:
        break;
    }
  }

  // The faces inside the frame: right of the west side walked north, right
  // of the east side walked south.
  border_step ws = T.border_step_moving_along_edge(west_side, T.source(west_side));
  if (W.trg_initial_heading_of_border_step(ws) != NORTH) ws = T.opposite_border_step(ws);
  border_step es = T.border_step_moving_along_edge(east_side, T.source(east_side));
  if (W.trg_initial_heading_of_border_step(es) != SOUTH) es = T.opposite_border_step(es);
  source = T.owner_face(ws);
  sink = T.owner_face(es);
  // The height is the length of the east side in slicing coordinates. It is the flow the caller
  // sends from the source face to the sink face.
  height = units_apart(W.trg_position_of_node(T.source(east_side)).ycoord(),
                       W.trg_position_of_node(T.target(east_side)).ycoord());
}

void dime_rect_utils::build_face_flow_arrays(slope_type skip_slope, const kit::h_map<int, int>& min_length,
                                             const kit::h_map<int, int>& max_length,
                                             const kit::h_map<int, int>& cost, int slice_min,
                                             face_flow_arrays& out, face_array<int>& node_of_face) const {
  // There is one network node per inner face, numbered in all_faces order. Faces without a node
  // stay at -1, and edges touching them get no arc.
  const dime_orth_plan_undi_graph& G = *g_;
  out = face_flow_arrays();
  node_of_face.init(G, -1);
  const face ext = G.external_face();
  for (face f : G.all_faces())
    if (f != ext) node_of_face[f] = out.nodes++;
  out.balance.assign(out.nodes, 0);
  const heading_type forward = skip_slope == 1 ? EAST : SOUTH;
  out.arcs.reserve(static_cast<std::size_t>(G.number_of_edges()));
  out.edge_of_arc.reserve(static_cast<std::size_t>(G.number_of_edges()));
  for (edge e : G.edges()) {
    if (G.slope_of_edge(e) == skip_slope) continue;
    const border_step s = G.border_step_moving_along_edge(e, G.source(e));
    const border_step o = G.opposite_border_step(s);
    // The arc runs from the face owning the step that heads forward (EAST or SOUTH) to the face on
    // the other side of e.
    const bool along = G.initial_heading_of_border_step(s) == forward;
    const face from = G.owner_face(along ? s : o);
    const face to = G.owner_face(along ? o : s);
    const int a = node_of_face[from];
    const int b = node_of_face[to];
    if (a < 0 || b < 0) continue;
    int lower = slice_min;
    long long upper = mcf::unbounded;
    long long c = 0;
    // Dummy edges, which are the frame and ray edges, take lower bound slice_min, no upper bound
    // and cost 0. Other edges read their bounds from the maps by id, with INT_MAX meaning no upper
    // bound. For example, min 3, max INT_MAX and cost 2 give the arc [3, unbounded] at cost 2.
    if (!G.edge_has_marker(e, MARKER_DUMMY)) {
      const int id = G.id(e);
      lower = min_length[id];
      const int mx = max_length[id];
      upper = mx == INT_MAX ? mcf::unbounded : mx;
      c = cost[id];
    }
    if (lower < 0 || upper < lower)
      error_handler(1,
                    "flow_dire_graph::set_edge_info(edge,int,int,int,int) : upper/lower cap. not consistent");
    mcf::arc A;
    A.tail = a;
    A.head = b;
    A.lower = lower;
    A.upper = upper;
    A.cost = c;
    out.arcs.push_back(A);
    out.edge_of_arc.push_back(e);
  }
}

void dime_rect_utils::build_face_flow_network(slope_type skip_slope, const kit::h_map<int, int>& min_length,
                                              const kit::h_map<int, int>& max_length,
                                              const kit::h_map<int, int>& cost, flow_dire_graph& F) const {
  // This builds the same arcs as build_face_flow_arrays, but into a flow_dire_graph. Every edge,
  // dummy or not, reads the three maps by id.
  const dime_orth_plan_undi_graph& G = *g_;
  F.clear();
  const face ext = G.external_face();
  face_array<node> node_of(G, NULL_NODE);
  for (face f : G.all_faces()) {
    if (f == ext) continue;
    node_of[f] = F.new_node(G.id(f));
    F.set_balance(node_of[f], 0);
  }
  const heading_type forward = skip_slope == 1 ? EAST : SOUTH;
  for (edge e : G.edges()) {
    if (G.slope_of_edge(e) == skip_slope) continue;
    const border_step s = G.border_step_moving_along_edge(e, G.source(e));
    const border_step o = G.opposite_border_step(s);
    const bool along = G.initial_heading_of_border_step(s) == forward;
    const node a = node_of[G.owner_face(along ? s : o)];
    const node b = node_of[G.owner_face(along ? o : s)];
    if (a == NULL_NODE || b == NULL_NODE) continue;
    const int id = G.id(e);
    const edge arc = F.new_edge(a, b, id);
    F.set_edge_info(arc, max_length[id], min_length[id], cost[id], 0);
  }
}

// ---------------------------------------------------------------- the work object

lowlev::_slice_lowlev(const dime_orth_plan_undi_graph& source, int slope)
    : slope_(slope), source_(&source), trg_(std::make_unique<dime_orth_plan_undi_graph>(source)) {
  // Every node of the target starts with no shrink; build_shrinks fills node2shrink_.
  node2shrink_.init(trg_->nodes_and_edges(), nullptr);
}

lowlev::_slice_lowlev(std::unique_ptr<dime_orth_plan_undi_graph> G, int slope)
    : slope_(slope), source_(G.get()), trg_(std::move(G)) {
  node2shrink_.init(trg_->nodes_and_edges(), nullptr);
}

lowlev::~_slice_lowlev() = default;

point lowlev::trg_position_of_node(node n) const {
  const point p = trg_->position_of_node(n);
  if (slope_ == 1) return p;
  // Slope 0 maps (x, y) to (y, -x), so horizontal packing runs in turned coordinates. For example,
  // (3, 5) becomes (5, -3).
  if (slope_ == 0) return point(p.ycoord(), -p.xcoord());
  error_handler(1, k_position_slope);
}

heading_type lowlev::trg_initial_heading_of_border_step(border_step s) const {
  const heading_type h = trg_->initial_heading_of_border_step(s);
  if (slope_ == 1) return h;
  if (slope_ == 0) return dime_orth_plan_undi_graph::heading_after_rotation(h, 1);
  error_handler(1, k_heading_slope);
}

edge lowlev::trg_find_edge_leaving_node_with_heading(node n, heading_type d) const {
  return trg_->find_edge_leaving_node_with_heading(n, stored_heading(slope_, d, k_find_slope));
}

face lowlev::trg_face_visible_from_node_looking_with_heading(node n, heading_type d) const {
  return trg_->face_visible_from_node_looking_with_heading(n, stored_heading(slope_, d, k_find_slope));
}

node lowlev::trg_new_node(node n, heading_type d, int x) {
  // The new node is placed at distance x from n in the stored heading that d stands for.
  return trg_->new_node(n, stored_heading(slope_, d, k_new_node_slope), x, AUTO_ID, AUTO_ID);
}

bool lowlev::trg_shrink_has_north_edge(shrink S) const {
  // The test is whether any node of the shrink, not just its first, has an edge going north.
  for (node v : S->nodes)
    if (trg_find_edge_leaving_node_with_heading(v, NORTH) != NULL_EDGE) return true;
  return false;
}

bool lowlev::trg_shrink_has_south_edge(shrink S) const {
  for (node v : S->nodes)
    if (trg_find_edge_leaving_node_with_heading(v, SOUTH) != NULL_EDGE) return true;
  return false;
}

bool lowlev::trg_edge_is_horizontal(edge e) const {
  const heading_type h =
      trg_initial_heading_of_border_step(trg_->border_step_moving_along_edge(e, trg_->source(e)));
  return h == EAST || h == WEST;
}

void lowlev::trg_west_and_east_ends(edge e, node& west, node& east) const {
  const border_step s = trg_->border_step_moving_along_edge(e, trg_->source(e));
  if (trg_initial_heading_of_border_step(s) == WEST) {
    west = trg_->stop_node(s);
    east = trg_->start_node(s);
  } else {
    west = trg_->start_node(s);
    east = trg_->stop_node(s);
  }
}

// ---------------------------------------------------------------- frame

void lowlev::trg_extreme_nodes(node& north, node& south, node& west, node& east) const {
  // Every extreme starts at the first node. Ties move to later nodes, because the tests use >= and
  // <=. A node qualifies only if its view in that heading is the external face.
  dime_orth_plan_undi_graph& T = *trg_;
  const node first = T.first_node();
  north = south = west = east = first;
  if (first == NULL_NODE) return;
  const point p0 = trg_position_of_node(first);
  double max_x = p0.xcoord(), min_x = p0.xcoord(), max_y = p0.ycoord(), min_y = p0.ycoord();
  const face ext = T.external_face();
  for (node v : T.nodes()) {
    const point p = trg_position_of_node(v);
    if (p.xcoord() >= max_x && trg_face_visible_from_node_looking_with_heading(v, EAST) == ext) {
      east = v;
      max_x = p.xcoord();
    }
    if (p.ycoord() >= max_y && trg_face_visible_from_node_looking_with_heading(v, NORTH) == ext) {
      north = v;
      max_y = p.ycoord();
    }
    if (p.xcoord() <= min_x && trg_face_visible_from_node_looking_with_heading(v, WEST) == ext) {
      west = v;
      min_x = p.xcoord();
    }
    if (p.ycoord() <= min_y && trg_face_visible_from_node_looking_with_heading(v, SOUTH) == ext) {
      south = v;
      min_y = p.ycoord();
    }
  }
}

void lowlev::build_bounding_box(edge& west_side, edge& east_side) {
  dime_orth_plan_undi_graph& T = *trg_;
  node N, S, W, E;
  trg_extreme_nodes(N, S, W, E);
  if (memo_ != nullptr) {
    north_place_ = 0;
    // north_place_ is N's index in node order. It lets a memo check that a later graph has its
    // north node in the same place.
    for (node v = T.first_node(); v != N; v = T.succ_node(v)) ++north_place_;
  }
  const dime_slice_steps::frame_lengths L = dime_slice_steps::frame_of(
      trg_position_of_node(E).xcoord(), trg_position_of_node(N).ycoord(), trg_position_of_node(W).xcoord(),
      trg_position_of_node(S).ycoord(), trg_position_of_node(N).xcoord());
  // The frame is grown node by node: one unit north of N, then east, south, west and north. The
  // top edge closes it from F5 to F1. The five nodes and six edges are then marked as dummies.
  const node F1 = trg_new_node(N, NORTH, 1);
  const node F2 = trg_new_node(F1, EAST, L.east);
  const node F3 = trg_new_node(F2, SOUTH, L.down);
  const node F4 = trg_new_node(F3, WEST, L.across);
  const node F5 = trg_new_node(F4, NORTH, L.up);
  east_side = T.find_edge_between(F2, F3);
  west_side = T.find_edge_between(F4, F5);
  const edge top = T.new_straight_edge(F5, F1, AUTO_ID);
  for (node v : {F1, F2, F3, F4, F5}) T.mark(v, MARKER_DUMMY);
  for (edge e : {T.find_edge_between(N, F1), T.find_edge_between(F1, F2), east_side,
                 T.find_edge_between(F3, F4), west_side, top})
    T.mark(e, MARKER_DUMMY);
}

// ---------------------------------------------------------------- shrinks and intervals

lowlev::shrink lowlev::new_shrink() {
  // Each shrink lives in shrink_store_ and is listed in shrink_list_ in the order it was made.
  // build_intervals and compute_hits number the stretches by that order.
  shrink_store_.emplace_back();
  const shrink S = &shrink_store_.back();
  shrink_list_.append(S);
  return S;
}

void lowlev::build_shrinks() {
  dime_orth_plan_undi_graph& T = *trg_;
  // The first edges leaving west and east around every node (as
  // trg_find_edge_leaving_node_with_heading finds them), from one look at
  // each rotation: the walks below ask for them again and again.
  // Another slope is left to the first position below, which reports it.
  const bool known_slope = slope_ == 0 || slope_ == 1;
  const heading_type west = known_slope ? stored_heading(slope_, WEST, k_find_slope) : NO_HEADING;
  const heading_type east = known_slope ? stored_heading(slope_, EAST, k_find_slope) : NO_HEADING;
  node_array<edge> west_edge(T.nodes_and_edges(), NULL_EDGE);
  node_array<edge> east_edge(T.nodes_and_edges(), NULL_EDGE);
  if (known_slope) {
    // Every step leaves its start node along its edge: one walk round the
    // faces sees each node's edges with their headings. Only where two
    // edges of a node leave the same way (or a loop) does the rotation
    // tell which comes first.
    node_array<bool> again(T.nodes_and_edges(), false);
    std::vector<node> rescan;
    for (face f : T.all_faces())
      for (border_step st : f->border_steps) {
        const node v = st->start_node;
        const edge e = st->owner_edge;
        const heading_type h = T.initial_heading_of_border_step(st);
        // Steps heading neither west nor east are skipped, except for loops, which always send
        // their node to the rescan.
        if (h != west && h != east && T.source(e) != T.target(e)) continue;
        edge& slot = h == west ? west_edge[v] : east_edge[v];
        // Only the first non-loop edge for a heading fills a slot. A second edge with the same
        // heading sends v to the rescan, and so does a loop.
        if ((h == west || h == east) && slot == NULL_EDGE && T.source(e) != T.target(e)) {
          slot = e;
        } else if (!again[v]) {
          again[v] = true;
          rescan.push_back(v);
        }
      }
    for (node v : rescan) {
      west_edge[v] = east_edge[v] = NULL_EDGE;
      for (edge e = T.first_adj_edge(v); e != NULL_EDGE; e = T.adj_succ(e, v)) {
        const heading_type h = T.initial_heading_of_border_step(T.border_step_moving_along_edge(e, v));
        // Adjacency order decides here, so the first matching edge wins, as it does in
        // trg_find_edge_leaving_node_with_heading.
        if (h == west && west_edge[v] == NULL_EDGE) west_edge[v] = e;
        if (h == east && east_edge[v] == NULL_EDGE) east_edge[v] = e;
      }
    }
  }
  node_array<bool> visited(T.nodes_and_edges(), false);
  for (node v : T.nodes()) {
    // A shrink is a maximal west-to-east run of nodes at exactly one position. The walk goes west
    // to the run's start, then east, collecting nodes. For example, nodes a, b and c joined by
    // zero-length horizontal edges at one point form one shrink ordered a, b, c.
    if (visited[v]) continue;
    const point p = trg_position_of_node(v);
    const shrink S = new_shrink();
    node u = v;
    for (;;) {
      const edge e = west_edge[u];
      if (e == NULL_EDGE) break;
      const node w = T.opposite(u, e);
      // A visited node ends the walk, so runs never overlap and a cycle of zero-length edges is
      // not walked twice.
      if (visited[w] || trg_position_of_node(w) != p) break;
      u = w;
    }
    for (;;) {
      visited[u] = true;
      S->nodes.append(u);
      node2shrink_[u] = S;
      const edge e = east_edge[u];
      if (e == NULL_EDGE) break;
      const node w = T.opposite(u, e);
      if (visited[w] || trg_position_of_node(w) != p) break;
      u = w;
    }
  }
}

void lowlev::compute_chain_ranks(node_array<int>& rank) {
  dime_orth_plan_undi_graph& T = *trg_;
  // The memo is reused only when the slope, node count, edge count and north node's place all
  // match. It is then read in node order.
  if (memo_ != nullptr && memo_->north_place >= 0 && memo_->north_place == north_place_ &&
      memo_->slope == slope_ && memo_->nodes == T.number_of_nodes() && memo_->edges == T.number_of_edges()) {
    auto r = memo_->rank_by_place.begin();
    for (node c : T.nodes()) {
      // A stored -1 marks a node whose chain had no rank; such a node keeps the value already in
      // rank.
      if (*r >= 0) rank[c] = *r;
      ++r;
    }
    return;
  }
  const slope_type chain_slope = slope_ == 1 ? HORIZONTAL : VERTICAL;
  // Only the order of the chains that the intervals lie on is needed.
  std::vector<int> ids;
  node_array<node> chain_head;
  T.chain_poset_order(chain_slope, ids, chain_head);
  // Horizontal packing orders the vertical chains east to west, which is
  // south to north in slicing coordinates.
  if (slope_ == 0) std::reverse(ids.begin(), ids.end());
  // The rank of a chain goes to its first node, the one whose id its poset
  // node carries, and from there to every node of the chain.
  node_array<int> head_rank(T.nodes_and_edges(), -1);
  int count = 0;
  for (int id : ids) {
    const node n = T.find_node(id);
    if (n == NULL_NODE) error_handler(1, "dime_rect_utils::_slice_lowlev::compute_chain_ranks : n_trg");
    head_rank[n] = count;
    ++count;
  }
  // Nodes whose chain head got no rank are left as the caller set them (0 in build_intervals).
  for (node c : T.nodes())
    if (head_rank[chain_head[c]] >= 0) rank[c] = head_rank[chain_head[c]];
  if (memo_ != nullptr && north_place_ >= 0) {
    memo_->north_place = -1;  // until the ranks are all in
    memo_->rank_by_place.clear();
    memo_->rank_by_place.reserve(static_cast<std::size_t>(T.number_of_nodes()));
    for (node c : T.nodes()) memo_->rank_by_place.push_back(head_rank[chain_head[c]]);
    memo_->slope = slope_;
    memo_->nodes = T.number_of_nodes();
    memo_->edges = T.number_of_edges();
    memo_->north_place = north_place_;
  }
}

void lowlev::set_interval(shrink S, WYN_interval* I) {
  if (!lean_) {
    // In lean mode no reverse map is kept, so shrink_of_interval returns nullptr for every
    // interval.
    if (S->interval != nullptr) intrvls2shrink_.erase(S->interval);
    intrvls2shrink_[I] = S;
  }
  S->interval = I;
}

WYN_interval* lowlev::new_interval(double a, double b, double l) {
  if (!lean_) return intervals_.new_interval(a, b, l);
  lean_store_.push_back(WYN_interval{a, b, l});
  return &lean_store_.back();
}

void lowlev::build_intervals() {
  dime_orth_plan_undi_graph& T = *trg_;
  node_array<int> rank(T.nodes_and_edges(), 0);
  compute_chain_ranks(rank);
  std::vector<double> first_y;
  std::vector<int> first_rank;
  first_y.reserve(shrink_list_.size());
  first_rank.reserve(shrink_list_.size());
  for (shrink S : shrink_list_) {
    first_y.push_back(trg_position_of_node(S->nodes.head()).ycoord());
    first_rank.push_back(rank[S->nodes.head()]);
  }
  // level_places gives one level per shrink, in shrink_list_ order, from each shrink's first y and
  // its chain rank.
  const std::vector<double> level_of = dime_slice_steps::level_places(first_y, first_rank);

  stretches_.clear();
  stretches_.reserve(shrink_list_.size());
  // Each split adds an interval and a shrink; the slicing shoots far fewer
  // rays than there are nodes (see pack_expanded_node_pass).
  const std::size_t room = shrink_list_.size() + static_cast<std::size_t>(T.number_of_nodes()) / 2;
  if (!lean_) {
    intervals_.reserve(room);
    intrvls2shrink_.reserve(room);
  }
  bool suspect = false;  // an interval the set would refuse may be among them
  std::size_t i = 0;
  for (shrink S : shrink_list_) {
    const node first = S->nodes.head();
    const node last = S->nodes.tail();
    // The interval runs from the x of the shrink's first node to the x of the node east of its
    // last node. With no east edge, it ends at the shrink's own x.
    const edge e = trg_find_edge_leaving_node_with_heading(last, EAST);
    const node end = e == NULL_EDGE ? last : T.opposite(last, e);
    const double level = level_of[i++];
    const double a = trg_position_of_node(first).xcoord();
    const double b = trg_position_of_node(end).xcoord();
    // The negated test also catches NaN ends, which compare false with everything.
    if (!(a <= b)) suspect = true;  // inverted or undefined
    WYN_interval* I = new_interval(a, b, level);
    set_interval(S, I);
    S->stretch = static_cast<int>(stretches_.size());
    stretches_.emplace_back(pieces::piece{I->left_end, I, S});
  }
  if (compute_hits()) suspect = true;
  if (lean_ && suspect) {
    // The interval set's own checks, in the order it would have met them:
    // the first fault is reported as it would report it.
    WYN_interval_set check;
    for (shrink S : shrink_list_)
      check.new_interval(S->interval->left_end, S->interval->right_end, S->interval->level);
  }
}

// The intervals are copied in shrink order, and each shrink records the index of the nearest
// stretch above and below it. A negative index means none, and hit_from_shrink returns nullptr for
// it.
bool lowlev::compute_hits() {
  // Stretch k is shrink k's (build_intervals).
  std::vector<WYN_interval> stretches;
  stretches.reserve(shrink_list_.size());
  for (shrink S : shrink_list_) stretches.push_back(*S->interval);
  if (stretches.size() != stretches_.size())
    error_handler(1, "dime_rect_utils::_slice_lowlev::compute_hits : stretches and shrinks");
  std::vector<int> above, below;
  const bool overlap = dime_slice_steps::nearest_stretches(stretches, above, below);
  std::size_t k = 0;
  for (shrink S : shrink_list_) {
    S->hit_above = above[k];
    S->hit_below = below[k];
    S->hits_known = true;
    ++k;
  }
  return overlap;
}

WYN_interval* lowlev::hit_from_shrink(shrink S, bool upward, shrink& owner) const {
  // The ray leaves from the x of the shrink's first node.
  const double x = trg_position_of_node(S->nodes.head()).xcoord();
  owner = nullptr;
  if (S->hits_known) {
    const int k = upward ? S->hit_above : S->hit_below;
    // When the hits are known, the piece of the stretch covering x names both the interval and its
    // owning shrink. Otherwise the interval set is searched, and the owner comes from the reverse
    // map.
    const pieces::piece* p = k < 0 ? nullptr : stretches_[static_cast<std::size_t>(k)].at(x);
    if (p == nullptr) return nullptr;
    owner = p->owner;
    return p->interval;
  }
  WYN_interval* I = intervals_.first_interval_hit(x, S->interval->level, upward);
  if (I != nullptr) owner = shrink_of_interval(I);
  return I;
}

WYN_interval* lowlev::first_interval_hit_from_shrink(shrink S, bool upward) const {
  shrink owner = nullptr;
  return hit_from_shrink(S, upward, owner);
}

// ---------------------------------------------------------------- rays

void lowlev::ray_shooting_up(shrink S, bool upward) {
  const node from = S->nodes.head();
  const point p = trg_position_of_node(from);
  shrink owner = nullptr;
  WYN_interval* hit = hit_from_shrink(S, upward, owner);
  if (hit == nullptr)
    error_handler(
        1,
        "dime_rect_utils::_slice_lowlev::ray_shooting_up no interval hitted, internal error, maybe the "
        "box is open?");
  const double len = hit->right_end - hit->left_end;
  // The offset is taken from the truncated x. For example, a hit on [4, 10] from x = 7.6 gives
  // offset 3, so a node is split in at x = 7. An offset of 0 joins the ray to the owner's first
  // node instead.
  const double off = std::trunc(p.xcoord()) - hit->left_end;
  if (off < 0 || (len != 0 && off >= len))
    error_handler(
        1,
        "dime_rect_utils::_slice_lowlev::ray_shooting_up hitted something out of the returned interval, "
        "internal error");
  const node target = off != 0 ? split_at(hit, owner, trunc_int(off)) : owner->nodes.head();
  const edge e = trg_->new_straight_edge(from, target, AUTO_ID);
  // Marking the ray edge as a dummy gives it the slice_min bounds in build_face_flow_arrays.
  trg_->mark(e, MARKER_DUMMY);
}

void lowlev::shoot_south_from_shrink(shrink S) {
  // A shrink that already has an edge going south gets no ray.
  if (!trg_shrink_has_south_edge(S)) ray_shooting_up(S, false);
}

void lowlev::shoot_north_from_shrink(shrink S) {
  if (!trg_shrink_has_north_edge(S)) ray_shooting_up(S, true);
}

node lowlev::split_edge_interval(WYN_interval* I, int offset) {
  return split_at(I, shrink_of_interval(I), offset);
}

node lowlev::split_at(WYN_interval* I, shrink S, int offset) {
  const double l = I->level;
  const double a = I->left_end;
  const double b = I->right_end;
  // The offset must lie strictly inside the interval: at least 1 and less than its length.
  if (offset < 1 || !(b - a > offset))
    error_handler(1, "dime_rect_utils::_slice_lowlev::split_edge_interval split position out of range");
  const node t = S->nodes.tail();
  const edge e = trg_find_edge_leaving_node_with_heading(t, EAST);
  // The new node is placed on the east edge of the shrink's last node, at offset from that node.
  const node n = trg_->new_node(e, t, offset, AUTO_ID);

  WYN_interval* I1 = nullptr;
  WYN_interval* I2 = nullptr;
  if (lean_) {
    // Nothing else holds I: it becomes the western piece.
    I->right_end = a + offset;
    I1 = I;
    I2 = new_interval(a + offset, b, l);
  } else {
    intrvls2shrink_.erase(I);
    S->interval = nullptr;
    intervals_.del_interval(I);
    I1 = intervals_.new_interval(a, a + offset, l);
    I2 = intervals_.new_interval(a + offset, b, l);
  }
  const shrink N = new_shrink();
  N->nodes.append(n);
  node2shrink_[n] = N;
  set_interval(S, I1);
  set_interval(N, I2);
  // The eastern piece joins the same stretch, so later rays that hit this stretch find the piece
  // covering their x.
  N->stretch = S->stretch;
  if (S->stretch >= 0)
    stretches_[static_cast<std::size_t>(S->stretch)].split(a, I1, S, pieces::piece{a + offset, I2, N});
  // The split node is marked as a dummy along with the frame and the rays.
  trg_->mark(n, MARKER_DUMMY);
  return n;
}

lowlev::shrink lowlev::shrink_of_node(node v) const { return node2shrink_.get(v); }

lowlev::shrink lowlev::shrink_of_interval(const WYN_interval* I) const {
  auto it = intrvls2shrink_.find(I);
  // nullptr is returned for an interval with no shrink in the map.
  return it == intrvls2shrink_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- checks

bool lowlev::check_consistency() const {
  // The partition is checked first. Then each shrink's interval must map back to it, its east
  // neighbour must lie at the same y within k_horizontal_tolerance, and its ends must equal the
  // truncated x of both first nodes.
  check_partition();
  const dime_orth_plan_undi_graph& T = *trg_;
  for (shrink S : shrink_list_) {
    if (S->interval == nullptr) check_failed("shrink is mapped to no interval.");
    auto it = intrvls2shrink_.find(S->interval);
    if (it == intrvls2shrink_.end()) check_failed("interval is mapped to no shrink.");
    if (it->second == nullptr) check_failed("interval mapped to NULL shrink.");
    if (it->second != S) check_failed("intrvls2shrink[ shrink2intrvls[n] ]!=n");
    const node last = S->nodes.tail();
    const edge e = trg_find_edge_leaving_node_with_heading(last, EAST);
    const shrink E = e == NULL_EDGE ? S : shrink_of_node(T.opposite(last, e));
    const point p = trg_position_of_node(S->nodes.head());
    const point q = trg_position_of_node(E->nodes.head());
    if (std::fabs(p.ycoord() - q.ycoord()) > dime_slice_steps::k_horizontal_tolerance)
      check_failed("edge is not horizontal if detected so");
    if (trunc_int(p.xcoord()) != S->interval->left_end) check_failed("wrong left end coordinate");
    if (trunc_int(q.xcoord()) != S->interval->right_end) check_failed("wrong right end coordinate");
  }
  return true;
}

bool lowlev::check_partition() const {
  const dime_orth_plan_undi_graph& T = *trg_;
  // Every node must be counted exactly once over all shrinks, and all nodes of a shrink must share
  // its first node's position. The offending id is printed before the check fails.
  node_array<int> count(T.nodes_and_edges(), 0);
  for (shrink S : shrink_list_) {
    const point p = trg_position_of_node(S->nodes.head());
    for (node v : S->nodes) {
      if (trg_position_of_node(v) != p) check_failed("shrinked cluster contains not all overlapped nodes.");
      if (node2shrink_.get(v) != S) check_failed("wrong node2shrink mapping.");
      ++count[v];
    }
  }
  for (node v : T.nodes()) {
    if (count[v] != 1) {
      std::cout << std::endl << T.id(v) << " counted " << count[v] << " times." << std::endl;
      check_failed("node is not a partition");
    }
  }
  return true;
}

void lowlev::print_shrinks(std::ostream& os) const {
  os << "Shrinks:" << std::endl;
  for (shrink S : shrink_list_) {
    for (node v : S->nodes) os << trg_->id(v) << " ";
    // Each line lists a shrink's node ids, then its interval's left end, right end and level.
    os << " -- " << S->interval->left_end << " " << S->interval->right_end << " " << S->interval->level << " "
       << std::endl;
  }
}
