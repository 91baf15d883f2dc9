// slice_network: the face flow network of a slicing, found in arrays.

#include "_zx4_dime_slice_network.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

using dime_slice_steps::trunc_int;

// Maps a heading to its reverse; used for the half-edge that arrives at the new node made by
// new_node_at.
heading_type opposite(heading_type h) { return dime_orth_plan_undi_graph::opposite_heading(h); }

// One bit per heading, so the headings from which a node sees the outer face fit in one byte of
// sees_outside_.
unsigned char bit(heading_type h) { return static_cast<unsigned char>(1u << h); }

}  // namespace

// ---------------------------------------------------------------- the graph's shape

slice_network::slice_network(const dime_orth_plan_undi_graph& G, int slope,
                             const kit::h_map<int, int>& min_length, const kit::h_map<int, int>& max_length,
                             const kit::h_map<int, int>& cost, int slice_min)
    : slope_(slope), slice_min_(slice_min) {
  // Any other slope returns before usable_ is set to true, so every later build answers
  // left_to_graph.
  if (slope != 0 && slope != 1) return;
  n_ = G.number_of_nodes();
  m_ = G.number_of_edges();
  faces_ = G.number_of_faces();
  if (n_ == 0 || m_ == 0) return;
  // Nodes and edges get dense places 0..n-1 and 0..m-1 in iteration order. Edge place k owns
  // half-edges 2k (leaving its source) and 2k+1 (leaving its target), and all arrays below are
  // indexed that way.
  places P{node_array<int>(G.nodes_and_edges(), -1), edge_array<int>(G.nodes_and_edges(), -1)};
  int i = 0;
  for (node v : G.nodes()) P.node[v] = i++;
  i = 0;
  for (edge e : G.edges()) P.edge[e] = i++;
  // If either reader refuses the graph, faces are not read and usable_ stays unset.
  if (!read_edges(G, P, min_length, max_length, cost) || !read_rotations(G, P)) return;
  read_faces(G, P);
  usable_ = true;
}

bool slice_network::read_edges(const dime_orth_plan_undi_graph& G, const places& P,
                               const kit::h_map<int, int>& min_length, const kit::h_map<int, int>& max_length,
                               const kit::h_map<int, int>& cost) {
  // Two half-edges per edge; every per-half array gets that size, with -1 or NO_HEADING meaning
  // not filled.
  const std::size_t halves = 2 * static_cast<std::size_t>(m_);
  base_.node.assign(halves, -1);
  base_.next.assign(halves, -1);
  base_.prev.assign(halves, -1);
  base_.key.assign(halves, -1);
  base_.heading.assign(halves, NO_HEADING);
  lower_.assign(static_cast<std::size_t>(m_), 0);
  upper_.assign(static_cast<std::size_t>(m_), 0);
  cost_.assign(static_cast<std::size_t>(m_), 0);
  refused_.assign(static_cast<std::size_t>(m_), 0);
  for (edge e : G.edges()) {
    const std::size_t k = static_cast<std::size_t>(P.edge[e]);
    const node s = G.source(e), t = G.target(e);
    // A loop has one node at both ends; its two halves would clash in by_heading, so the graph is
    // refused.
    if (s == t) return false;
    base_.node[2 * k] = P.node[s];
    base_.node[2 * k + 1] = P.node[t];
    // A half's heading is the direction it leaves its own node, read from the border step that
    // starts there.
    base_.heading[2 * k] = G.initial_heading_of_border_step(G.border_step_moving_along_edge(e, s));
    base_.heading[2 * k + 1] = G.initial_heading_of_border_step(G.border_step_moving_along_edge(e, t));
    // Headings index four by_heading slots per node, so anything outside NORTH..WEST would index
    // out of a node's slots.
    for (std::size_t h : {2 * k, 2 * k + 1})
      if (base_.heading[h] < NORTH || base_.heading[h] > WEST) return false;
    const int id = G.id(e);
    const int mx = max_length[id];
    lower_[k] = min_length[id];
    // INT_MAX as a maximum length means no bound and becomes mcf::unbounded.
    upper_[k] = mx == INT_MAX ? mcf::unbounded : mx;
    cost_[k] = cost[id];
    // Bad bounds do not stop reading. They matter only if the edge later becomes an arc, where
    // fill_network then answers left_to_graph.
    refused_[k] = lower_[k] < 0 || upper_[k] < lower_[k];
  }
  return true;
}

bool slice_network::read_rotations(const dime_orth_plan_undi_graph& G, const places& P) {
  base_.first.assign(static_cast<std::size_t>(n_), -1);
  base_.last.assign(static_cast<std::size_t>(n_), -1);
  base_.degree.assign(static_cast<std::size_t>(n_), 0);
  base_.by_heading.assign(4 * static_cast<std::size_t>(n_), -1);
  for (node v : G.nodes()) {
    const int p = P.node[v];
    int previous = -1;
    // G's adjacency order becomes the doubly linked rotation of each node: first, next and prev
    // over half places. by_heading holds the half leaving in each of the four headings.
    for (edge e = G.first_adj_edge(v); e != NULL_EDGE; e = G.adj_succ(e, v)) {
      // The half at v is 2k when v is the edge's source and 2k+1 otherwise.
      const int h = 2 * P.edge[e] + (G.source(e) == v ? 0 : 1);
      int& slot = base_.by_heading[4 * static_cast<std::size_t>(p) + base_.heading[h]];
      if (slot >= 0) return false;  // two edges leave v the same way
      slot = h;
      base_.prev[h] = previous;
      if (previous >= 0)
        base_.next[previous] = h;
      else
        base_.first[p] = h;
      previous = h;
      ++base_.degree[p];
    }
    base_.last[p] = previous;
    // previous is still -1 only when v has no edges; a node without edges is refused.
    if (previous < 0) return false;
  }
  return true;
}

void slice_network::read_faces(const dime_orth_plan_undi_graph& G, const places& P) {
  int f_place = 0;
  // Each half is keyed with the place of the face whose border step starts at its node, so faces
  // are numbered 0..faces_-1 in all_faces order.
  for (face f : G.all_faces()) {
    for (border_step s : G.border_steps(f)) {
      const edge e = G.owner_edge(s);
      base_.key[2 * P.edge[e] + (G.start_node(s) == G.source(e) ? 0 : 1)] = f_place;
    }
    ++f_place;
  }
  const face outside = G.external_face();
  sees_outside_.assign(static_cast<std::size_t>(n_), 0);
  // Bits are set by slicing heading d, but G is asked with stored(d), so sees_outside_ is already
  // in the slicing's frame.
  for (node v : G.nodes())
    for (heading_type d : {NORTH, EAST, SOUTH, WEST})
      if (G.face_visible_from_node_looking_with_heading(v, stored(d)) == outside)
        sees_outside_[static_cast<std::size_t>(P.node[v])] |= bit(d);
}

// ---------------------------------------------------------------- one slicing

slice_network::outcome slice_network::build(const std::vector<point>& positions, const slice_memo& memo,
                                            dime_rect_utils::face_flow_arrays& net,
                                            std::vector<int>& place_of_arc, int& source, int& sink,
                                            int& height) {
  // Positions must give one point per graph node, in node place order.
  if (!usable_ || positions.size() != static_cast<std::size_t>(n_)) return outcome::left_to_graph;
  // The steps must run in this order: frame_hangs_as_in sets extremes_, which build_frame reads.
  // Shrinks must exist before intervals, and intervals before rays. trace_faces needs every edit
  // done.
  start_from_graph(positions);
  // The memo's ranks belong to one framed graph. If the frame would hang elsewhere, the caller
  // must compute new ranks first.
  if (!frame_hangs_as_in(memo)) return outcome::ranks_wanted;
  if (!build_frame()) return outcome::left_to_graph;
  build_shrinks();
  if (!build_intervals(memo) || !shoot_rays() || !trace_faces()) return outcome::left_to_graph;
  return fill_network(net, place_of_arc, source, sink, height);
}

// Each build starts from copies of the unedited graph. Frame nodes, pieces and across edges are
// appended, so places below n_ and m_ stay the graph's.
void slice_network::start_from_graph(const std::vector<point>& positions) {
  he_node_ = base_.node;
  next_ = base_.next;
  prev_ = base_.prev;
  key_ = base_.key;
  heading_ = base_.heading;
  first_ = base_.first;
  last_ = base_.last;
  degree_ = base_.degree;
  by_heading_ = base_.by_heading;
  position_ = positions;
  kind_.assign(static_cast<std::size_t>(m_), kind::graph);
  alive_.assign(static_cast<std::size_t>(m_), 1);
  from_frame_.assign(static_cast<std::size_t>(m_), 0);
  across_made_ = 0;
  frame_first_ = west_side_ = east_side_ = -1;
  shrinks_.clear();
  shrink_nodes_.clear();
  shrink_of_.clear();
  intervals_.clear();
  stretches_.clear();
  outer_ = -1;
}

bool slice_network::frame_hangs_as_in(const slice_memo& memo) {
  // The frame hangs from the northmost node that sees the outside looking
  // north; the last of equals in node order wins (as with all four).
  int N = 0, S = 0, W = 0, E = 0;
  // Node 0's point seeds all four extremes. The comparisons use >= and <=, so later nodes at an
  // equal coordinate replace earlier ones.
  const point p0 = slicing_position(0);
  double max_x = p0.xcoord(), min_x = p0.xcoord(), max_y = p0.ycoord(), min_y = p0.ycoord();
  for (int v = 0; v < n_; ++v) {
    const point p = slicing_position(v);
    const unsigned char out = sees_outside_[static_cast<std::size_t>(v)];
    if (p.xcoord() >= max_x && (out & bit(EAST)) != 0) {
      E = v;
      max_x = p.xcoord();
    }
    if (p.ycoord() >= max_y && (out & bit(NORTH)) != 0) {
      N = v;
      max_y = p.ycoord();
    }
    if (p.xcoord() <= min_x && (out & bit(WEST)) != 0) {
      W = v;
      min_x = p.xcoord();
    }
    if (p.ycoord() <= min_y && (out & bit(SOUTH)) != 0) {
      S = v;
      min_y = p.ycoord();
    }
  }
  extremes_[0] = N;
  extremes_[1] = E;
  extremes_[2] = S;
  extremes_[3] = W;
  // The chain ranks of the framed graph depend on where the frame hangs.
  return memo.north_place == N && memo.slope == slope_ && memo.nodes == n_ + 5 && memo.edges == m_ + 6 &&
         memo.rank_by_place.size() == static_cast<std::size_t>(n_) + 5;
}

bool slice_network::build_frame() {
  const int N = extremes_[0], E = extremes_[1], S = extremes_[2], W = extremes_[3];
  const dime_slice_steps::frame_lengths L = dime_slice_steps::frame_of(
      slicing_position(E).xcoord(), slicing_position(N).ycoord(), slicing_position(W).xcoord(),
      slicing_position(S).ycoord(), slicing_position(N).xcoord());
  // The frame is a ring: F1 one unit north of N, then east, south, west and north by the lengths
  // from frame_of, closed by an edge from F5 back to F1. The nodes are appended in order, so F2 is
  // frame_first_+1 and F3 is frame_first_+2.
  const int F1 = new_node_at(N, stored(NORTH), 1);
  if (F1 < 0) return false;
  frame_first_ = F1;
  const int F2 = new_node_at(F1, stored(EAST), L.east);
  if (F2 < 0) return false;
  const int F3 = new_node_at(F2, stored(SOUTH), L.down);
  if (F3 < 0) return false;
  // The edge just made runs from F2 to F3; it is the frame's east side.
  east_side_ = static_cast<int>(kind_.size()) - 1;
  const int F4 = new_node_at(F3, stored(WEST), L.across);
  if (F4 < 0) return false;
  const int F5 = new_node_at(F4, stored(NORTH), L.up);
  if (F5 < 0) return false;
  // The edge from F4 to F5 is the frame's west side.
  west_side_ = static_cast<int>(kind_.size()) - 1;
  if (!straight_edge(F5, F1)) return false;
  // straight_edge makes an across edge, which new_edge does not mark as frame. Marking it here
  // lets trace_faces see the outer face as bounded only by frame edges.
  from_frame_.back() = 1;
  return true;
}

// A shrink is a run of nodes joined by east-west edges that all sit at one slicing point. Each
// node lies in exactly one shrink, and shrink_nodes_ lists each shrink west to east.
void slice_network::build_shrinks() {
  const heading_type west = stored(WEST), east = stored(EAST);
  const std::size_t count = position_.size();
  std::vector<unsigned char> visited(count, 0);
  shrink_of_.assign(count, -1);
  for (std::size_t v = 0; v < count; ++v) {
    if (visited[v] != 0) continue;
    const point p = slicing_position(static_cast<int>(v));
    shrink S;
    S.nodes_begin = static_cast<int>(shrink_nodes_.size());
    int u = static_cast<int>(v);
    // Walk west first to find the run's western end, stopping at a visited node or one at another
    // point.
    for (;;) {
      const int h = leaving(u, west);
      if (h < 0) break;
      const int w = he_node_[static_cast<std::size_t>(h ^ 1)];
      if (visited[static_cast<std::size_t>(w)] != 0 || slicing_position(w) != p) break;
      u = w;
    }
    S.first = u;
    for (;;) {
      visited[static_cast<std::size_t>(u)] = 1;
      shrink_nodes_.push_back(u);
      shrink_of_[static_cast<std::size_t>(u)] = static_cast<int>(shrinks_.size());
      S.last = u;
      const int h = leaving(u, east);
      if (h < 0) break;
      const int w = he_node_[static_cast<std::size_t>(h ^ 1)];
      if (visited[static_cast<std::size_t>(w)] != 0 || slicing_position(w) != p) break;
      u = w;
    }
    S.nodes_end = static_cast<int>(shrink_nodes_.size());
    shrinks_.push_back(S);
  }
}

// Each shrink yields a stretch from its first node's x to the x of the node across the east edge
// leaving its last node, or a point when there is none. Its level comes from the first node's y
// and its memo rank, with negative ranks counted as 0.
bool slice_network::build_intervals(const slice_memo& memo) {
  std::vector<double> first_y;
  std::vector<int> first_rank;
  first_y.reserve(shrinks_.size());
  first_rank.reserve(shrinks_.size());
  for (const shrink& S : shrinks_) {
    first_y.push_back(slicing_position(S.first).ycoord());
    const int r = memo.rank_by_place[static_cast<std::size_t>(S.first)];
    first_rank.push_back(r >= 0 ? r : 0);
  }
  const std::vector<double> level = dime_slice_steps::level_places(first_y, first_rank);
  const heading_type east = stored(EAST);
  bool suspect = false;  // an interval the interval set would refuse may be among them
  std::vector<WYN_interval> stretches;
  stretches.reserve(shrinks_.size());
  stretches_.reserve(shrinks_.size());
  for (std::size_t k = 0; k < shrinks_.size(); ++k) {
    shrink& S = shrinks_[k];
    const int h = leaving(S.last, east);
    const int end = h < 0 ? S.last : he_node_[static_cast<std::size_t>(h ^ 1)];
    const double a = slicing_position(S.first).xcoord();
    const double b = slicing_position(end).xcoord();
    // The test also catches NaN, where a <= b is false.
    if (!(a <= b)) suspect = true;  // inverted or undefined
    intervals_.push_back(WYN_interval{a, b, level[k]});
    stretches.push_back(intervals_.back());
    S.stretch = static_cast<int>(k);
    stretches_.emplace_back(pieces::piece{a, &intervals_.back(), static_cast<int>(k)});
  }
  std::vector<int> above, below;
  // nearest_stretches gives, for each stretch, the stretch its rays hit above and below, and
  // reports true when something may be amiss.
  if (dime_slice_steps::nearest_stretches(stretches, above, below)) suspect = true;
  for (std::size_t k = 0; k < shrinks_.size(); ++k) {
    shrinks_[k].hit_above = above[k];
    shrinks_[k].hit_below = below[k];
  }
  return !suspect;
}

// Only graph nodes, places below n_, shoot rays; frame nodes never do.
bool slice_network::shoot_rays() {
  for (int v = 0; v < n_; ++v) {
    const int S = shrink_of_[static_cast<std::size_t>(v)];
    const int deg = degree_[static_cast<std::size_t>(v)];
    if (deg == 0) return false;
    heading_type h1 = NO_HEADING, h2 = NO_HEADING;
    // The kind of ray depends on the degree and, for degree one or two, on the slicing headings of
    // the node's first one or two halves.
    if (deg == 1 || deg == 2) {
      const int h = first_[static_cast<std::size_t>(v)];
      h1 = slicing(heading_[static_cast<std::size_t>(h)]);
      if (deg == 2) h2 = slicing(heading_[static_cast<std::size_t>(next_[static_cast<std::size_t>(h)])]);
    }
    const dime_slice_steps::rays r = dime_slice_steps::rays_from_node(deg, h1, h2);
    const bool south = r == dime_slice_steps::rays::south || r == dime_slice_steps::rays::south_then_north;
    const bool north = r == dime_slice_steps::rays::north || r == dime_slice_steps::rays::south_then_north;
    // A shrink that already has an edge going south (or north) needs no ray that way. A ray that
    // cannot be made refuses the whole slicing.
    if (south && !shrink_has_edge(shrinks_[static_cast<std::size_t>(S)], SOUTH) && !ray(S, false))
      return false;
    if (north && !shrink_has_edge(shrinks_[static_cast<std::size_t>(S)], NORTH) && !ray(S, true))
      return false;
  }
  return true;
}

// Walks every face of the edited graph and gives it one record, checks the walk against Euler's
// formula and finds the outer face.
bool slice_network::trace_faces() {
  const std::size_t halves = heading_.size();
  face_of_.assign(halves, -1);
  record_of_.clear();
  const int records = faces_ + 2 * across_made_;
  std::vector<int> face_with_record(static_cast<std::size_t>(records), -1);
  std::size_t live_edges = 0;
  for (std::size_t e = 0; e < kind_.size(); ++e) live_edges += alive_[e];
  std::vector<int> outer_candidates;
  for (std::size_t h0 = 0; h0 < halves; ++h0) {
    if (alive_[h0 / 2] == 0 || face_of_[h0] >= 0) continue;
    const int f = static_cast<int>(record_of_.size());
    int across = -1, graph_low = INT_MAX, graph_high = -1;
    bool only_frame = true;
    std::size_t h = h0, steps = 0;
    // A face step goes to the twin half, then to the half after it round the twin's node, wrapping
    // to first. Taking more steps than there are halves means the rotations are broken.
    do {
      if (++steps > halves) return false;
      face_of_[h] = f;
      const int k = key_[h];
      // Keys at or above faces_ come from across edges. A face bounded by one gets the largest
      // such key as its record.
      if (k >= faces_)
        across = std::max(across, k);
      else if (k >= 0) {
        graph_low = std::min(graph_low, k);
        graph_high = std::max(graph_high, k);
      }
      if (from_frame_[h / 2] == 0) only_frame = false;
      // On along the face: the edge after this one round the node it reaches.
      const std::size_t back = h ^ 1;
      const int n = next_[back];
      h = static_cast<std::size_t>(n >= 0 ? n : first_[static_cast<std::size_t>(he_node_[back])]);
    } while (h != h0);
    int record = across;
    if (record < 0) {
      // Without an across edge, all graph halves of the face must carry one graph face key. Pieces
      // keep their parent's keys, so they count as that face.
      if (graph_low != graph_high) return false;
      record = graph_low;
    }
    // Two faces with the same record mean a graph face was split without an across edge between
    // the parts.
    if (face_with_record[static_cast<std::size_t>(record)] >= 0) return false;
    face_with_record[static_cast<std::size_t>(record)] = f;
    record_of_.push_back(record);
    if (only_frame) outer_candidates.push_back(f);
  }
  // Euler's formula holds only if every edge across a face went across one.
  const long long nodes = static_cast<long long>(position_.size());
  // With V nodes and E live edges of a connected plane graph there must be E - V + 2 faces. For
  // example, 8 nodes and 11 edges need 5 faces.
  if (static_cast<long long>(record_of_.size()) != static_cast<long long>(live_edges) - nodes + 2)
    return false;
  // The outer face is the one face whose edges all came from the frame; none or several refuses
  // the slicing.
  if (outer_candidates.size() != 1) return false;
  outer_ = outer_candidates.front();
  return true;
}

slice_network::outcome slice_network::fill_network(dime_rect_utils::face_flow_arrays& net,
                                                   std::vector<int>& place_of_arc, int& source, int& sink,
                                                   int& height) const {
  // The network's nodes: the faces inside the frame in the order of their
  // records.
  std::vector<int> face_with_record(static_cast<std::size_t>(faces_ + 2 * across_made_), -1);
  for (std::size_t f = 0; f < record_of_.size(); ++f)
    face_with_record[static_cast<std::size_t>(record_of_[f])] = static_cast<int>(f);
  std::vector<int> node_of_face(record_of_.size(), -1);
  net = dime_rect_utils::face_flow_arrays();
  // Network nodes are numbered in record order, skipping the outer face, which stays -1.
  for (int f : face_with_record)
    if (f >= 0 && f != outer_) node_of_face[static_cast<std::size_t>(f)] = net.nodes++;
  net.balance.assign(static_cast<std::size_t>(net.nodes), 0);
  place_of_arc.clear();

  // The arcs: the edges of the packing slope, in the order of the sliced graph's edges.
  const slope_type skip = slope_ == 1 ? HORIZONTAL : VERTICAL;
  const heading_type forward = skip == VERTICAL ? EAST : SOUTH;
  net.arcs.reserve(kind_.size());
  for (std::size_t e = 0; e < kind_.size(); ++e) {
    if (alive_[e] == 0) continue;
    const heading_type h = heading_[2 * e];
    if (dime_orth_plan_undi_graph::slope_along_heading(h) == skip) continue;
    if (kind_[e] == kind::piece) return outcome::left_to_graph;  // a piece is never of this slope
    const bool along = h == forward;
    // The face beside the half heading forward is the tail and the face beside its twin is the
    // head. Edges on the outer face give no arc.
    const int a = node_of_face[static_cast<std::size_t>(face_of_[along ? 2 * e : 2 * e + 1])];
    const int b = node_of_face[static_cast<std::size_t>(face_of_[along ? 2 * e + 1 : 2 * e])];
    if (a < 0 || b < 0) continue;
    mcf::arc A;
    A.tail = a;
    A.head = b;
    if (kind_[e] == kind::graph) {
      if (refused_[e] != 0) return outcome::left_to_graph;
      A.lower = lower_[e];
      A.upper = upper_[e];
      A.cost = cost_[e];
    } else {
      // Frame and across edges get lower bound slice_min_, no upper bound and no cost. A negative
      // slice_min_ leaves the case to the graph.
      if (slice_min_ < 0) return outcome::left_to_graph;
      A.lower = slice_min_;
      A.upper = mcf::unbounded;
      A.cost = 0;
    }
    net.arcs.push_back(A);
    // place_of_arc maps each arc to its graph edge place, or -1 for an added edge.
    place_of_arc.push_back(kind_[e] == kind::graph ? static_cast<int>(e) : -1);
  }

  // The faces inside the frame's west side (walked north) and east side
  // (walked south), and the frame's height.
  std::size_t ws = 2 * static_cast<std::size_t>(west_side_);
  // Pick the half of the west side that walks north and the half of the east side that walks
  // south, so the faces read are the ones inside the frame.
  if (slicing(heading_[ws]) != NORTH) ws ^= 1;
  std::size_t es = 2 * static_cast<std::size_t>(east_side_);
  if (slicing(heading_[es]) != SOUTH) es ^= 1;
  source = node_of_face[static_cast<std::size_t>(face_of_[ws])];
  sink = node_of_face[static_cast<std::size_t>(face_of_[es])];
  // Height is the distance from F2 down to F3, that is the frame's east side.
  height =
      units_apart(slicing_position(frame_first_ + 1).ycoord(), slicing_position(frame_first_ + 2).ycoord());
  // A side whose inner face is the outer face has no network node, so there is no flow to find.
  return source < 0 || sink < 0 ? outcome::no_flow : outcome::network;
}

// ---------------------------------------------------------------- edits

int slice_network::new_edge(kind k) {
  // Both halves start with no node, links, key or heading. The caller sets headings before
  // link_after, which reads them.
  for (int side = 0; side < 2; ++side) {
    he_node_.push_back(-1);
    next_.push_back(-1);
    prev_.push_back(-1);
    key_.push_back(-1);
    heading_.push_back(NO_HEADING);
  }
  kind_.push_back(k);
  alive_.push_back(1);
  // Only frame edges are marked. Pieces copy their parent's mark, and the frame's closing across
  // edge is marked by build_frame.
  from_frame_.push_back(k == kind::frame ? 1 : 0);
  return static_cast<int>(kind_.size()) - 1;
}

// Puts half h into v's rotation right after after, or at the end when after is -1, keeping first,
// last, degree and by_heading_ in step. heading_[h] must already be set.
void slice_network::link_after(int h, int v, int after) {
  const std::size_t hh = static_cast<std::size_t>(h), vv = static_cast<std::size_t>(v);
  he_node_[hh] = v;
  const int nxt = after >= 0 ? next_[static_cast<std::size_t>(after)] : -1;
  prev_[hh] = after >= 0 ? after : last_[vv];
  next_[hh] = nxt;
  if (after < 0) {
    if (last_[vv] >= 0)
      next_[static_cast<std::size_t>(last_[vv])] = h;
    else
      first_[vv] = h;
    last_[vv] = h;
  } else {
    next_[static_cast<std::size_t>(after)] = h;
    if (nxt >= 0)
      prev_[static_cast<std::size_t>(nxt)] = h;
    else
      last_[vv] = h;
  }
  ++degree_[vv];
  by_heading_[4 * vv + heading_[hh]] = h;
}

// Removes h from its node's rotation. he_node_ keeps the old node, and the by_heading_ slot is
// cleared only if it still names h.
void slice_network::unlink(int h) {
  const std::size_t hh = static_cast<std::size_t>(h);
  const std::size_t v = static_cast<std::size_t>(he_node_[hh]);
  if (prev_[hh] >= 0)
    next_[static_cast<std::size_t>(prev_[hh])] = next_[hh];
  else
    first_[v] = next_[hh];
  if (next_[hh] >= 0)
    prev_[static_cast<std::size_t>(next_[hh])] = prev_[hh];
  else
    last_[v] = prev_[hh];
  --degree_[v];
  int& slot = by_heading_[4 * v + heading_[hh]];
  if (slot == h) slot = -1;
}

// Adds a node dist units from v along d, joined by a frame edge. It is refused if v already has an
// edge leaving in d or dist is negative.
int slice_network::new_node_at(int v, heading_type d, int dist) {
  if (leaving(v, d) >= 0 || dist < 0) return -1;
  // The new half goes after the first existing half found by turning d one, two or three steps, so
  // v must already have an edge.
  const int after = clockwise_reference(v, d);
  if (after < 0) return -1;
  const int u = static_cast<int>(position_.size());
  position_.push_back(moved_along(d, position_[static_cast<std::size_t>(v)], dist));
  first_.push_back(-1);
  last_.push_back(-1);
  degree_.push_back(0);
  by_heading_.insert(by_heading_.end(), 4, -1);
  const int e = new_edge(kind::frame);
  heading_[2 * static_cast<std::size_t>(e)] = d;
  heading_[2 * static_cast<std::size_t>(e) + 1] = opposite(d);
  link_after(2 * e, v, after);
  link_after(2 * e + 1, u, -1);
  return u;
}

// Joins two nodes whose truncated coordinates share x (vertical) or y (horizontal) with an across
// edge. Coincident points, diagonal pairs and taken headings are refused.
bool slice_network::straight_edge(int v, int w) {
  const point pv = position_[static_cast<std::size_t>(v)], pw = position_[static_cast<std::size_t>(w)];
  const int xv = truncated_coordinate(pv.xcoord()), yv = truncated_coordinate(pv.ycoord());
  const int xw = truncated_coordinate(pw.xcoord()), yw = truncated_coordinate(pw.ycoord());
  // U: the upper (western) end, D: the lower (eastern) one.
  const bool vertical = xv == xw;
  int U = -1;
  heading_type from_U = NO_HEADING, from_D = NO_HEADING;
  if (vertical) {
    if (yv == yw) return false;
    U = yv > yw ? v : w;
    from_U = SOUTH;
    from_D = NORTH;
  } else if (yv == yw) {
    U = xv < xw ? v : w;
    from_U = EAST;
    from_D = WEST;
  } else {
    return false;
  }
  const int D = U == v ? w : v;
  if (leaving(U, from_U) >= 0 || leaving(D, from_D) >= 0) return false;
  const int after_U = clockwise_reference(U, from_U);
  const int after_D = clockwise_reference(D, from_D);
  if (after_U < 0 || after_D < 0) return false;
  // The edge runs from U when vertical, from D when horizontal.
  const int from = vertical ? U : D, to = vertical ? D : U;
  const int e = new_edge(kind::across);
  const std::size_t s = 2 * static_cast<std::size_t>(e);
  heading_[s] = vertical ? from_U : from_D;
  heading_[s + 1] = vertical ? from_D : from_U;
  link_after(2 * e, from, vertical ? after_U : after_D);
  link_after(2 * e + 1, to, vertical ? after_D : after_U);
  // Each across edge brings two fresh records, one per side, so both faces it separates get new
  // records in trace_faces.
  key_[s] = faces_ + 2 * across_made_;
  key_[s + 1] = faces_ + 2 * across_made_ + 1;
  ++across_made_;
  return true;
}

// Replaces edge e by two pieces meeting at a new node dist units from t along e_half's heading.
// dist must lie in 0..room, the units up to the far end.
int slice_network::split(int t, int e_half, int dist) {
  const std::size_t eh = static_cast<std::size_t>(e_half);
  const heading_type h = heading_[eh];
  const point pt = position_[static_cast<std::size_t>(t)];
  const point pw = position_[static_cast<std::size_t>(he_node_[eh ^ 1])];
  const int room = units_along(h, pt, pw);
  if (dist < 0 || dist > room) return -1;
  const int e = e_half / 2;
  const int s = he_node_[2 * static_cast<std::size_t>(e)];
  const int x = he_node_[2 * static_cast<std::size_t>(e) + 1];
  // The piece at s follows the edge that comes before e round s.
  const int before = cyclic_pred(2 * e);
  const int u = static_cast<int>(position_.size());
  position_.push_back(moved_along(h, pt, dist));
  first_.push_back(-1);
  last_.push_back(-1);
  degree_.push_back(0);
  by_heading_.insert(by_heading_.end(), 4, -1);
  // The pieces copy e's headings, keys and frame mark, so the faces they border keep their
  // records.
  const int e1 = new_edge(kind::piece), e2 = new_edge(kind::piece);
  for (int p : {e1, e2}) {
    const std::size_t q = 2 * static_cast<std::size_t>(p);
    heading_[q] = heading_[2 * static_cast<std::size_t>(e)];
    heading_[q + 1] = heading_[2 * static_cast<std::size_t>(e) + 1];
    key_[q] = key_[2 * static_cast<std::size_t>(e)];
    key_[q + 1] = key_[2 * static_cast<std::size_t>(e) + 1];
    from_frame_[static_cast<std::size_t>(p)] = from_frame_[static_cast<std::size_t>(e)];
  }
  // e1 takes e's spot at s and e2 takes it at x, so the rotations round s and x keep their order
  // before e is unlinked and marked dead.
  link_after(2 * e1, s, before);
  link_after(2 * e1 + 1, u, -1);
  link_after(2 * e2, u, 2 * e1 + 1);
  link_after(2 * e2 + 1, x, 2 * e + 1);
  unlink(2 * e);
  unlink(2 * e + 1);
  alive_[static_cast<std::size_t>(e)] = 0;
  return u;
}

// Joins shrink S's first node to the stretch it hits above or below. At a piece's left end the ray
// meets that shrink's first node; otherwise the piece is split to make a node.
bool slice_network::ray(int S, bool upward) {
  const int from = shrinks_[static_cast<std::size_t>(S)].first;
  const int k = upward ? shrinks_[static_cast<std::size_t>(S)].hit_above
                       : shrinks_[static_cast<std::size_t>(S)].hit_below;
  if (k < 0) return false;
  const point p = slicing_position(from);
  const pieces::piece* hit = stretches_[static_cast<std::size_t>(k)].at(p.xcoord());
  if (hit == nullptr) return false;
  WYN_interval* I = hit->interval;
  const int owner = hit->owner;
  const double len = I->right_end - I->left_end;
  // Example: a piece from 2 to 7 hit at x 5.6 gives off 3, so the new node lies three units east
  // of the piece's left end.
  const double off = std::trunc(p.xcoord()) - I->left_end;
  // A ray may hit a zero-length piece only at its point; otherwise off must lie within [0, len).
  if (off < 0 || (len != 0 && off >= len)) return false;
  const int target =
      off != 0 ? split_interval(I, owner, trunc_int(off)) : shrinks_[static_cast<std::size_t>(owner)].first;
  return target >= 0 && straight_edge(from, target);
}

int slice_network::split_interval(WYN_interval* I, int S, int offset) {
  const double l = I->level;
  const double a = I->left_end;
  const double b = I->right_end;
  // Offset must leave both parts at least partly long: 1 <= offset < b - a.
  if (offset < 1 || !(b - a > offset)) return -1;
  const int t = shrinks_[static_cast<std::size_t>(S)].last;
  const int h = leaving(t, stored(EAST));
  if (h < 0) return -1;
  const int u = split(t, h, offset);
  if (u < 0) return -1;
  // Nothing else holds I: it becomes the western piece.
  I->right_end = a + offset;
  intervals_.push_back(WYN_interval{a + offset, b, l});
  shrink N;
  N.first = N.last = u;
  N.nodes_begin = static_cast<int>(shrink_nodes_.size());
  shrink_nodes_.push_back(u);
  N.nodes_end = N.nodes_begin + 1;
  N.stretch = shrinks_[static_cast<std::size_t>(S)].stretch;
  const int n = static_cast<int>(shrinks_.size());
  shrinks_.push_back(N);
  shrink_of_.push_back(n);
  if (N.stretch >= 0)
    stretches_[static_cast<std::size_t>(N.stretch)].split(a, I, S,
                                                          pieces::piece{a + offset, &intervals_.back(), n});
  return u;
}

// ---------------------------------------------------------------- queries

point slice_network::slicing_position(int v) const {
  const point& p = position_[static_cast<std::size_t>(v)];
  // With slope 0 positions turn a quarter round: (3,5) becomes (5,-3), so slicing always works on
  // horizontal stretches.
  return slope_ == 1 ? p : point(p.ycoord(), -p.xcoord());
}

heading_type slice_network::slicing(heading_type h) const {
  // slicing turns a stored heading one step and stored turns it three; together they make four
  // steps, so each undoes the other.
  return slope_ == 1 ? h : dime_orth_plan_undi_graph::heading_after_rotation(h, 1);
}

heading_type slice_network::stored(heading_type d) const {
  return slope_ == 1 ? d : dime_orth_plan_undi_graph::heading_after_rotation(d, 3);
}

// Returns the half leaving v in the first heading reached by turning h one, two or three steps, or
// -1 if v has none in those headings.
int slice_network::clockwise_reference(int v, heading_type h) const {
  for (int q = 1; q <= 3; ++q) {
    const int x = leaving(v, dime_orth_plan_undi_graph::heading_after_rotation(h, q));
    if (x >= 0) return x;
  }
  return -1;
}

// The half before h round its node, wrapping from first to last.
int slice_network::cyclic_pred(int h) const {
  const std::size_t hh = static_cast<std::size_t>(h);
  return prev_[hh] >= 0 ? prev_[hh] : last_[static_cast<std::size_t>(he_node_[hh])];
}

// True if any node of the shrink has an edge leaving in slicing heading d.
bool slice_network::shrink_has_edge(const shrink& S, heading_type d) const {
  const heading_type h = stored(d);
  for (int i = S.nodes_begin; i < S.nodes_end; ++i)
    if (leaving(shrink_nodes_[static_cast<std::size_t>(i)], h) >= 0) return true;
  return false;
}
