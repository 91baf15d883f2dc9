#pragma once
// dime_rect_utils: the slicing of a dimensioned representation and the flow
// network over the faces of a sliced graph, on which one-dimensional packing
// (dime_orth_plan_undi_graph::one_dimensional_packing) runs.
//
// Slicing works on a copy, trg, of the bound graph: it frames the drawing by
// a box, groups the nodes that lie at one point joined by east-west edges
// into shrinks, records the east-west stretch from every shrink as an
// interval, and from every node that ends an edge or turns a corner shoots a
// ray, away from its vertical edge, to the nearest interval above or below;
// the ray becomes a straight edge, splitting the edge it hits. Every face
// inside the frame is then a rectangle, so that any lengths of the vertical
// edges that balance across every face make a drawing again.
//
// Slicing coordinates let one implementation serve both directions: for
// slope 1 (vertical packing) they are the drawing's own; for slope 0
// (horizontal packing) the plane is turned a quarter clockwise, a node at
// (x, y) lying at (y, -x) and a stored heading h read as h + 1. North,
// south, east, west, above and below are meant in slicing coordinates.
//
// Everything slicing adds (the frame's nodes and edges, the rays, the nodes
// that split an edge) carries marker 2; the pieces of a split edge do not.

#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_dime_slice_steps.h"
#include "_zx4_interval_set.h"
#include "_zx4_min_cost_flow.h"

class flow_dire_graph;

// What a slicing keeps for the next slicing of a graph of the same shape
// (the copies sliced by the passes of a packing loop differ in positions
// only): the chain ranks of the framed graph by place in node order. They
// depend on the shape alone, and the frame's shape on the node it hangs
// from, so they hold while that node keeps its place.
struct slice_memo {
  int slope = -1;
  int north_place = -1;  // -1: nothing kept
  int nodes = 0;
  int edges = 0;
  std::vector<int> rank_by_place;  // -1: the node keeps rank 0
};

class dime_rect_utils {
 public:
  // Bound to g, which must outlive the object and is only read.
  explicit dime_rect_utils(const dime_orth_plan_undi_graph& g) : g_(&g) {}

  // The sliced copy of the bound graph (ids kept), owned by the caller;
  // source and sink are the faces inside the frame's west and east sides,
  // height the frame's extent between its north and south sides (all in
  // slicing coordinates of the slope: for slope 0 the source face lies along
  // the drawing's south side and the sink along its north side). The graph
  // must be connected, straight (no bends) and headed. Fatal for a slope
  // other than 0 or 1 ("trg_position_of_node(node n) unexpected slope. "),
  // and for a node without edges. A graph without edges is copied
  // unsliced, with null faces and height 0.
  // O(S log S + the chain posets), S the nodes of the sliced copy.
  std::unique_ptr<dime_orth_plan_undi_graph> _slice(int slope, face& source, face& sink, int& height) const;
  // _slice on G itself instead of a copy of the bound graph (which is not
  // used): G becomes the sliced graph and is handed back. Every node and
  // edge of G loses its markers first, as the slicing reads marker 2 as
  // its own. O(S log S + the chain posets)
  // With memo, what an earlier slicing of G's shape left there is used and
  // what this one finds is left for the next.
  static std::unique_ptr<dime_orth_plan_undi_graph> _slice_unmarked(
      std::unique_ptr<dime_orth_plan_undi_graph> G, int slope, face& source, face& sink, int& height,
      slice_memo* memo = nullptr);

  // The chain ranks that _slice_unmarked(G, slope, ..., memo) would find
  // for G as it is, left in memo, without the slicing: G is framed as the
  // slicing frames it, its chains ranked, and the frame taken away again.
  // G is then what it was but for what no slicing reads: its external face
  // comes last in face order, its indices and next free ids have moved on.
  // G must be unmarked and as _slice asks. Fatal for a slope other than 0
  // or 1. O(n + m) plus the chain posets
  static void rank_chains_of_framed(std::unique_ptr<dime_orth_plan_undi_graph>& G, int slope,
                                    slice_memo& memo);

  // The face flow network of the bound graph: one node per internal face
  // (id = face id, balance 0) and, per edge whose slope is not skip_slope
  // with internal faces on both sides, an arc (id = edge id, upper capacity
  // max_length, lower min_length, cost, flow 0) from the face south of it to
  // the face north of it (horizontal edges), or from the face west of it to
  // the face east of it (vertical edges). F is cleared first. Fatal when a
  // minimum is negative or above its maximum (the flow graph's message).
  // O(faces + m)
  void build_face_flow_network(slope_type skip_slope, const kit::h_map<int, int>& min_length,
                               const kit::h_map<int, int>& max_length, const kit::h_map<int, int>& cost,
                               flow_dire_graph& F) const;

  // The same network as plain arrays for mcf::solve. Nodes are the internal
  // faces in face order (node_of_face: -1 for the external face), arcs in
  // edge order, edge_of_arc their edges; an edge with marker 2 gets
  // (slice_min, unbounded, cost 0) instead of its map values, and INT_MAX as
  // a maximum means unbounded. Fatal as build_face_flow_network.
  // O(faces + m)
  struct face_flow_arrays {
    std::vector<mcf::arc> arcs;
    std::vector<edge> edge_of_arc;
    std::vector<long long> balance;  // all 0
    int nodes = 0;
  };
  void build_face_flow_arrays(slope_type skip_slope, const kit::h_map<int, int>& min_length,
                              const kit::h_map<int, int>& max_length, const kit::h_map<int, int>& cost,
                              int slice_min, face_flow_arrays& out, face_array<int>& node_of_face) const;

  class _slice_lowlev;

 private:
  // The slicing of W's trg, whose nodes before slicing are nodes (in the
  // order of the graph sliced).
  static void slice_work(_slice_lowlev& W, const std::vector<node>& nodes, face& source, face& sink,
                         int& height);
  const dime_orth_plan_undi_graph* g_;
};

// The work object of one slicing.
class dime_rect_utils::_slice_lowlev {
 public:
  // A maximal run of nodes of trg at one point joined by east-west edges,
  // listed west to east. Owned by the work object.
  struct shrink_record {
    list<node> nodes;
    WYN_interval* interval = nullptr;
    // Where the shrink's interval came from: the index of the stretch of
    // build_intervals that holds it (its pieces after splits), and the
    // stretches the rays from the shrink's first node meet (-1: none).
    int stretch = -1;
    int hit_above = -1;
    int hit_below = -1;
    bool hits_known = false;
  };
  using shrink = shrink_record*;

  // trg becomes a copy of source. A slope other than 0 or 1 is fatal in the
  // first slicing-coordinate operation. O(n + m)
  _slice_lowlev(const dime_orth_plan_undi_graph& source, int slope);
  // trg is G itself (no copy); the source graph is trg. O(n)
  _slice_lowlev(std::unique_ptr<dime_orth_plan_undi_graph> G, int slope);
  _slice_lowlev(const _slice_lowlev&) = delete;
  _slice_lowlev& operator=(const _slice_lowlev&) = delete;
  ~_slice_lowlev();
  // Chain ranks are taken from and left in memo (see slice_memo). O(1)
  void use_memo(slice_memo* memo) { memo_ = memo; }
  // The slicing's own bookkeeping only, for a work object that nothing asks
  // about its intervals: they are kept out of intervals() (which stays
  // empty), shrink_of_interval answers null, and rays can be shot only from
  // the shrinks that build_intervals found (their hits are known). Faults
  // are reported as with the interval set. The sliced graph is the same.
  // Call before build_intervals. O(1)
  void keep_no_interval_set() { lean_ = true; }

  // Frames trg: one unit clear of the drawing on the north, east and west,
  // 1001 units on the south; every frame node and edge marker 2. O(n)
  void build_bounding_box(edge& west_side, edge& east_side);
  // The last node in node order of largest y (x; smallest x; smallest y)
  // among those that see the external face looking north (east; west;
  // south); the first node when none does. O(n + m)
  void trg_extreme_nodes(node& north, node& south, node& west, node& east) const;
  // O(n)
  void build_shrinks();
  // rank[v]: the place, from 0, of v's chain (horizontal for slope 1,
  // vertical for slope 0) in a topological order of the poset of chains
  // ordered south to north (build_embedded_posets). O(n + m) plus the posets.
  void compute_chain_ranks(node_array<int>& rank);
  // One interval per shrink, from its x to the x of the node east of its
  // last node (its own x without one). Intervals are ordered by (truncated
  // y, chain rank): the level of an interval is the place of that pair among
  // all of them, so that a row of a poset never passes into the next height
  // however many chains there are. Also answers, once for all shrinks, which
  // stretch a ray from each meets (the splits only cut stretches, so the
  // answers stay). O(S log S)
  void build_intervals();
  // A ray from S's first node to the nearest interval strictly above
  // (upward) or below, split at the ray's x unless that is the interval's
  // left end; the ray is a straight edge with marker 2. Fatal when nothing
  // is hit ("... no interval hitted, internal error, maybe the box is
  // open?") or when the hit lies outside the interval. O(log S)
  void ray_shooting_up(shrink S, bool upward);
  // A ray down (up) unless a node of S already has an edge leaving south
  // (north). O(|S| + log S)
  void shoot_south_from_shrink(shrink S);
  void shoot_north_from_shrink(shrink S);
  // Cuts I at left end + offset by a new node (marker 2, a shrink of its
  // own) on the edge east of I's shrink; I is replaced by its two pieces.
  // Fatal unless 1 <= offset < length. O(log S)
  node split_edge_interval(WYN_interval* I, int offset);

  // The interval a ray from S's first node meets going up (upward) or down,
  // as ray_shooting_up finds it; null when none. O(log S)
  WYN_interval* first_interval_hit_from_shrink(shrink S, bool upward) const;
  shrink shrink_of_node(node v) const;
  shrink shrink_of_interval(const WYN_interval* I) const;
  const list<shrink>& shrinks() const { return shrink_list_; }
  const WYN_interval_set& intervals() const { return intervals_; }
  const dime_orth_plan_undi_graph& source_graph() const { return *source_; }
  dime_orth_plan_undi_graph& trg() { return *trg_; }
  const dime_orth_plan_undi_graph& trg() const { return *trg_; }
  // Hands trg over to the caller; the work object must not be used after. O(1)
  std::unique_ptr<dime_orth_plan_undi_graph> release_trg() { return std::move(trg_); }

  // Slicing coordinates and headings; fatal for a slope other than 0 or 1.
  point trg_position_of_node(node n) const;                                            // O(1)
  heading_type trg_initial_heading_of_border_step(border_step s) const;                // O(1)
  edge trg_find_edge_leaving_node_with_heading(node n, heading_type d) const;          // O(deg n)
  face trg_face_visible_from_node_looking_with_heading(node n, heading_type d) const;  // O(deg n)
  // A new node at distance x from n in heading d, joined to n by a new edge. O(deg n)
  node trg_new_node(node n, heading_type d, int x);
  bool trg_shrink_has_north_edge(shrink S) const;                     // O(edges of S)
  bool trg_shrink_has_south_edge(shrink S) const;                     // O(edges of S)
  bool trg_edge_is_horizontal(edge e) const;                          // O(1)
  void trg_west_and_east_ends(edge e, node& west, node& east) const;  // O(1)

  // Debugging checks of the shrinks and intervals: fatal with a message on
  // the first fault, true otherwise. O(n + S log S)
  bool check_consistency() const;
  bool check_partition() const;
  // "Shrinks:", then per shrink its node ids, " -- ", its interval's left
  // end, right end and level. O(n)
  void print_shrinks(std::ostream& os = std::cout) const;

 private:
  using pieces = dime_slice_steps::stretch_pieces<shrink>;
  shrink new_shrink();
  void set_interval(shrink S, WYN_interval* I);
  WYN_interval* new_interval(double a, double b, double l);
  // The interval a ray from S meets and the shrink it belongs to.
  WYN_interval* hit_from_shrink(shrink S, bool upward, shrink& owner) const;
  // split_edge_interval on I, whose shrink is S.
  node split_at(WYN_interval* I, shrink S, int offset);
  // Which stretch each shrink's rays meet (dime_slice_steps::
  // nearest_stretches). True when two stretches may overlap (or an interval
  // is inverted or has an undefined end): without the interval set, its
  // checks are then replayed.
  bool compute_hits();
  int slope_;
  const dime_orth_plan_undi_graph* source_;
  std::unique_ptr<dime_orth_plan_undi_graph> trg_;
  WYN_interval_set intervals_;
  list<shrink> shrink_list_;
  std::deque<shrink_record> shrink_store_;  // stable addresses, few allocations
  node_map<shrink> node2shrink_;
  std::unordered_map<const WYN_interval*, shrink> intrvls2shrink_;  // membership only, never walked
  std::vector<pieces> stretches_;  // of the shrinks that build_intervals found, by place
  slice_memo* memo_ = nullptr;
  int north_place_ = -1;                 // the frame's node in node order (with a memo)
  bool lean_ = false;                    // keep_no_interval_set
  std::deque<WYN_interval> lean_store_;  // the intervals when lean_
};
