#pragma once
// Steps of the slicing (dime_rect_utils) that both of its forms take: the
// slicing of a graph (dime_rect_utils::_slice_lowlev) and the face network
// of a slicing found without a graph (slice_network). Coordinates and
// headings are slicing ones (see _zx4_dime_rect_utils.h).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_interval_set.h"

namespace dime_slice_steps {

// Two shrinks at heights whose whole parts differ this little lie on one
// horizontal edge (the consistency check of a slicing).
constexpr double k_horizontal_tolerance = 0.005;
// The frame runs this far below the drawing (one unit on the other sides).
constexpr int k_frame_south_margin = 1000;

// v without its fractional part, as an int; fatal beyond the int range
// (coordinate_range_message).
int trunc_int(double v);

// The lengths of the frame's sides, from the extremes of the drawing (xE,
// yN, xW, yS) and the x of the frame's first node F1, one unit above the
// northmost node: F1 to F2 east, F2 to F3 south, F3 to F4 west, F4 to F5
// north. O(1)
struct frame_lengths {
  int east;
  int down;
  int across;
  int up;
};
frame_lengths frame_of(double xE, double yN, double xW, double yS, double x_first);

// The level of every shrink: the place, from 0, of its (truncated y, chain
// rank) among the distinct pairs of all shrinks, so that a row of the chain
// poset never passes into the next height however many chains there are.
// O(S) (a radix sort)
std::vector<double> level_places(const std::vector<double>& y, const std::vector<int>& rank);

// For every stretch k (the interval of shrink k when the intervals are
// built), the stretch that a vertical ray from its left end meets going up
// (above[k]) and going down (below[k]): the nearest level strictly above
// (below) among the stretches with left end <= x < right end, or of length
// 0 at x; on equal levels the lowest index; -1 when none. Levels are places
// 0, 1, ... (level_places). Answers true when two stretches at one level may
// share an open stretch, or a stretch is inverted or has an undefined end.
// O(S log S)
bool nearest_stretches(const std::vector<WYN_interval>& stretches, std::vector<int>& above,
                       std::vector<int>& below);

// The rays a node of the graph being sliced shoots, by its degree and, for
// degree 1, the heading of its step (h1) or, for degree 2, of its two steps
// (h1, h2): a leaf shoots away from its edge (both ways from an east-west
// one), a corner away from its vertical edge, a straight node and any other
// node nothing. Fatal for degree 0. O(1)
enum class rays { none, south, north, south_then_north };
rays rays_from_node(int degree, heading_type h1, heading_type h2);

// The pieces one stretch is cut into by the splits of its edge, by left end.
// A split keeps the western piece at the stretch's left end, so the first
// piece stays first; the others follow in rest (empty until the first
// split). Owner names the shrink a piece belongs to.
template <class Owner>
class stretch_pieces {
 public:
  struct piece {
    double left;
    WYN_interval* interval;
    Owner owner;
  };
  stretch_pieces() = default;
  explicit stretch_pieces(const piece& first) : first_(first) {}

  // The piece that a ray at x meets: the last one whose left end is at most
  // x, when x lies in it (or it has length 0 at x); null otherwise. O(log pieces)
  const piece* at(double x) const {
    const piece* p = nullptr;
    auto it =
        std::upper_bound(rest_.begin(), rest_.end(), x, [](double v, const piece& q) { return v < q.left; });
    if (it != rest_.begin())
      p = &*std::prev(it);
    else if (first_.left <= x)
      p = &first_;
    if (p == nullptr) return nullptr;
    const WYN_interval* I = p->interval;
    const bool met = (I->left_end <= x && x < I->right_end) || (I->left_end == x && I->right_end == x);
    return met ? p : nullptr;
  }

  // The piece at a, of owner, is cut: western stands for its part up to the
  // cut and eastern, from the cut on, is a piece of its own. O(pieces)
  void split(double a, WYN_interval* western, Owner owner, const piece& eastern) {
    if (first_.left == a) {
      first_.interval = western;
      rest_.insert(rest_.begin(), eastern);
      return;
    }
    auto it =
        std::lower_bound(rest_.begin(), rest_.end(), a, [](const piece& q, double v) { return q.left < v; });
    if (it != rest_.end() && it->left == a)
      it->interval = western;
    else
      it = rest_.insert(it, piece{a, western, owner});
    rest_.insert(std::next(it), eastern);
  }

 private:
  piece first_{};
  std::vector<piece> rest_;
};

}  // namespace dime_slice_steps
