#pragma once
// slice_network: the face flow network of a slicing (dime_rect_utils::
// _slice, then build_face_flow_arrays) of a graph whose shape stays while
// its positions change, as the passes of a packing loop see it, found
// without making the sliced copy.
//
// The slicing only adds to the graph: a frame, the nodes that split the
// east-west edges that rays meet, and the rays. So the sliced graph is
// followed in plain arrays: the rotation of every node (what the graph's
// edits would make of it, edge after edge), the positions, and the shrinks,
// intervals and rays of the slicing itself (the steps of
// _zx4_dime_slice_steps.h). The faces come from one walk round the final
// rotations; their order in the sliced graph is the order of their records:
// an edit that puts an edge across a face drops the face's record and makes
// two new ones, the first for the side that the new edge's step from its
// source runs along, the second for the other, so a face that no such edge
// bounds keeps the record of the graph's face it is, and any other takes
// the record of the last edge across a face that bounds it.
//
// A slicing that goes anywhere the arrays do not follow (a fault of the
// slicing, an input the graph's edits would refuse, a rank not yet known)
// is left to the graph: the caller then slices a copy, which reports what
// it reports.

#include <deque>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_dime_rect_utils.h"
#include "_zx4_dime_slice_steps.h"

class slice_network {
 public:
  // Reads the shape of G (nothing of G is kept; every build stands for a
  // graph of this shape) for slicings of the slope (0 or 1): the edges of
  // that slope carry the arcs, a slice edge with (slice_min, unbounded,
  // cost 0), an edge of G with the maps' values by its id. O(n + m)
  slice_network(const dime_orth_plan_undi_graph& G, int slope, const kit::h_map<int, int>& min_length,
                const kit::h_map<int, int>& max_length, const kit::h_map<int, int>& cost, int slice_min);
  slice_network(const slice_network&) = delete;
  slice_network& operator=(const slice_network&) = delete;

  // False when G is a shape the arrays do not follow (no edges, a node
  // without edges, a loop, an edge without heading, two edges of a node
  // leaving the same way): every slicing of it is left to the graph.
  bool usable() const { return usable_; }

  enum class outcome {
    network,        // net and the rest hold the sliced graph's network
    no_flow,        // the faces along the frame's sides are not in the network
    ranks_wanted,   // memo holds no chain ranks for the frame these positions make
    left_to_graph,  // nothing is filled: slice a copy instead
  };
  // The network of the slicing of G with these positions (G's nodes in
  // node order, the graph's own coordinates), with the chain ranks of the
  // framed graph from memo (see dime_rect_utils::rank_chains_of_framed).
  // net is what
  // dime_rect_utils::build_face_flow_arrays makes of the sliced graph,
  // except that edge_of_arc stays empty: place_of_arc gives per arc the
  // place of its edge in G's edge order, -1 for a slice edge. source and
  // sink are the network nodes of the faces inside the frame's west and
  // east sides, height the frame's extent (as _slice gives them).
  // O(S log S + n + m), S the shrinks
  outcome build(const std::vector<point>& positions, const slice_memo& memo,
                dime_rect_utils::face_flow_arrays& net, std::vector<int>& place_of_arc, int& source,
                int& sink, int& height);

 private:
  // Edges of the sliced graph: G's, the frame's, the pieces of split edges,
  // the edges across a face (rays and the frame's top).
  enum class kind : unsigned char { graph, frame, piece, across };
  struct shrink {
    int first = -1;
    int last = -1;
    int nodes_begin = 0;  // its nodes in shrink_nodes_, west to east
    int nodes_end = 0;
    int stretch = -1;
    int hit_above = -1;  // the stretches its rays meet (-1: none)
    int hit_below = -1;
  };
  using pieces = dime_slice_steps::stretch_pieces<int>;

  // Reading G's shape: G's nodes and edges by place, each read in its own
  // step; false when the arrays do not follow the shape.
  struct places {
    node_array<int> node;
    edge_array<int> edge;
  };
  bool read_edges(const dime_orth_plan_undi_graph& G, const places& P, const kit::h_map<int, int>& min_length,
                  const kit::h_map<int, int>& max_length, const kit::h_map<int, int>& cost);
  bool read_rotations(const dime_orth_plan_undi_graph& G, const places& P);
  void read_faces(const dime_orth_plan_undi_graph& G, const places& P);  // and what the nodes see

  // The steps of build; false leaves the slicing to the graph.
  void start_from_graph(const std::vector<point>& positions);
  // Finds the extremes; true when memo holds the ranks of the frame they make.
  bool frame_hangs_as_in(const slice_memo& memo);
  bool build_frame();
  void build_shrinks();
  bool build_intervals(const slice_memo& memo);
  bool shoot_rays();
  bool trace_faces();
  outcome fill_network(dime_rect_utils::face_flow_arrays& net, std::vector<int>& place_of_arc, int& source,
                       int& sink, int& height) const;

  // The edits, as the graph's own would make them.
  int new_node_at(int v, heading_type d, int dist);  // leaf of v in heading d (stored)
  int new_edge(kind k);                              // two half-edges, unlinked
  void link_after(int h, int v, int after);          // after == -1: at the end
  void unlink(int h);
  bool straight_edge(int v, int w);        // across a face, as new_straight_edge
  int split(int t, int e_half, int dist);  // a node on the edge of e_half, dist from t
  bool ray(int S, bool upward);
  int split_interval(WYN_interval* I, int S, int offset);

  // Queries on the arrays.
  point slicing_position(int v) const;
  heading_type slicing(heading_type stored) const;
  heading_type stored(heading_type slicing) const;
  int leaving(int v, heading_type h) const { return by_heading_[4 * static_cast<std::size_t>(v) + h]; }
  int clockwise_reference(int v, heading_type h) const;
  int cyclic_pred(int h) const;
  bool shrink_has_edge(const shrink& S, heading_type slicing_heading) const;

  bool usable_ = false;
  int slope_;
  int slice_min_;
  int n_ = 0;  // G's nodes, edges and faces
  int m_ = 0;
  int faces_ = 0;

  // G's shape, per half-edge (2 e leaves e's source, 2 e + 1 its target) and
  // per node, as every build starts from it.
  struct shape {
    std::vector<int> node, next, prev, key;
    std::vector<heading_type> heading;
    std::vector<int> first, last, degree, by_heading;
  };
  shape base_;
  std::vector<unsigned char> sees_outside_;  // per node, a bit per slicing heading
  // Per edge of G: its arc's values and whether the flow graph refuses them.
  std::vector<long long> lower_, upper_, cost_;
  std::vector<unsigned char> refused_;

  // The sliced graph of one build. key: a half-edge of G or a piece of one,
  // the place of G's face it runs along; of an edge across a face made k-th,
  // faces_ + 2 k for the step from its source and faces_ + 2 k + 1 for the
  // other; of the frame's leaves, -1.
  std::vector<int> he_node_, next_, prev_, key_;
  std::vector<heading_type> heading_;
  std::vector<int> first_, last_, degree_, by_heading_;
  std::vector<point> position_;
  std::vector<kind> kind_;
  std::vector<unsigned char> alive_, from_frame_;
  int extremes_[4] = {0, 0, 0, 0};  // north, east, south, west
  int across_made_ = 0;
  int frame_first_ = -1;  // F1; F1 ... F5 follow
  int west_side_ = -1;    // edges F4-F5 and F2-F3
  int east_side_ = -1;

  std::vector<shrink> shrinks_;
  std::vector<int> shrink_nodes_, shrink_of_;
  std::deque<WYN_interval> intervals_;
  std::vector<pieces> stretches_;

  std::vector<int> face_of_;    // per half-edge, the face it runs along
  std::vector<int> record_of_;  // per face, its record (the key above)
  int outer_ = -1;              // the face outside the frame
};
