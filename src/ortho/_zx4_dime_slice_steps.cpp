// Steps shared by the slicing of a graph and the face network of a slicing.

#include "_zx4_dime_slice_steps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace dime_slice_steps {

namespace {

// order sorted by keys[order[i]], stably (equal keys keep their order), one
// byte at a time from the lowest (a radix sort); the counts of all eight
// bytes come from one look at the keys, and bytes that all keys share are
// passed over.
void sort_by_key(std::vector<std::uint32_t>& order, const std::vector<std::uint64_t>& keys,
                 std::vector<std::uint32_t>& spare) {
  const std::size_t m = order.size();
  spare.resize(m);
  std::vector<std::size_t> count(8 * 257, 0);
  for (std::uint32_t i : order) {
    const std::uint64_t k = keys[i];
    for (int byte = 0; byte < 8; ++byte) ++count[257 * byte + ((k >> (8 * byte)) & 0xff) + 1];
  }
  for (int byte = 0; byte < 8; ++byte) {
    std::size_t* c = &count[257 * static_cast<std::size_t>(byte)];
    bool one_bucket = false;
    for (int b = 1; b <= 256; ++b)
      if (c[b] == m) one_bucket = true;
    if (one_bucket) continue;
    for (int b = 1; b <= 256; ++b) c[b] += c[b - 1];
    const int shift = 8 * byte;
    for (std::uint32_t i : order) spare[c[(keys[i] >> shift) & 0xff]++] = i;
    order.swap(spare);
  }
}

// 0, 1, ..., n - 1 sorted by keys, stably.
std::vector<std::uint32_t> sorted_by_key(const std::vector<std::uint64_t>& keys) {
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  std::vector<std::uint32_t> spare;
  sort_by_key(order, keys, spare);
  return order;
}

// x as unsigned bits in the order of the doubles (both zeros alike).
std::uint64_t order_key(double x) {
  std::uint64_t b = 0;
  const double y = x + 0.0;  // -0 becomes +0
  std::memcpy(&b, &y, sizeof b);
  return (b >> 63) != 0 ? ~b : b | (std::uint64_t{1} << 63);
}

// The stretches that are active at the x of a sweep, by level: on one level
// the lowest index wins. A bit per level with any active stretch, and a bit
// per word of those with any bit set, find the nearest active level above
// and below. O(log S) per change, O(levels / 4096) at worst per search.
class active_levels {
 public:
  explicit active_levels(std::size_t levels)
      : levels_(levels),
        count_(levels, 0),
        single_(levels, -1),
        bits_((levels + 63) / 64, 0),
        words_((bits_.size() + 63) / 64, 0) {}

  std::size_t none() const { return levels_; }
  int count(std::size_t l) const { return count_[l]; }
  // The active stretches at l, when there are two or more.
  const std::set<int>& several(std::size_t l) const { return several_.at(l); }
  int single(std::size_t l) const { return single_[l]; }
  int winner(std::size_t l) const { return count_[l] == 1 ? single_[l] : *several_.at(l).begin(); }

  void add(int k, std::size_t l) {
    if (count_[l] == 0) {
      single_[l] = k;
      set_bit(l, true);
    } else if (count_[l] == 1) {
      several_[l] = {single_[l], k};
    } else {
      several_[l].insert(k);
    }
    ++count_[l];
  }

  // Nothing when k is not active at l.
  void remove(int k, std::size_t l) {
    if (count_[l] == 0) return;
    if (count_[l] == 1) {
      if (single_[l] != k) return;
      single_[l] = -1;
      set_bit(l, false);
    } else {
      auto it = several_.find(l);
      if (it->second.erase(k) == 0) return;
      if (count_[l] == 2) {
        single_[l] = *it->second.begin();
        several_.erase(it);
      }
    }
    --count_[l];
  }

  // The nearest active level above l; none() when there is none.
  std::size_t next_above(std::size_t l) const {
    std::size_t from = l + 1;
    if (from >= levels_) return levels_;
    std::size_t wi = from / 64;
    std::uint64_t w = bits_[wi] & (~std::uint64_t{0} << (from % 64));
    if (w != 0) return wi * 64 + static_cast<std::size_t>(__builtin_ctzll(w));
    std::size_t si = (wi + 1) / 64;
    std::uint64_t s = (wi + 1) % 64 == 0 ? (si < words_.size() ? words_[si] : 0)
                                         : words_[si] & (~std::uint64_t{0} << ((wi + 1) % 64));
    for (;;) {
      if (s != 0) {
        const std::size_t w2 = si * 64 + static_cast<std::size_t>(__builtin_ctzll(s));
        return w2 * 64 + static_cast<std::size_t>(__builtin_ctzll(bits_[w2]));
      }
      if (++si >= words_.size()) return levels_;
      s = words_[si];
    }
  }

  // The nearest active level below l; none() when there is none.
  std::size_t next_below(std::size_t l) const {
    if (l == 0) return levels_;
    const std::size_t from = l - 1;
    std::size_t wi = from / 64;
    std::uint64_t w = bits_[wi] & up_to_bit(static_cast<int>(from % 64));
    if (w != 0) return wi * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(w));
    if (wi == 0) return levels_;
    const std::size_t wj = wi - 1;  // the last word to look at
    std::size_t si = wj / 64;
    std::uint64_t s = words_[si] & up_to_bit(static_cast<int>(wj % 64));
    for (;;) {
      if (s != 0) {
        const std::size_t w2 = si * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(s));
        return w2 * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(bits_[w2]));
      }
      if (si == 0) return levels_;
      s = words_[--si];
    }
  }

 private:
  // The bits 0 to b of a word.
  static std::uint64_t up_to_bit(int b) {
    return b == 63 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (b + 1)) - 1);
  }
  void set_bit(std::size_t l, bool on) {
    std::uint64_t& w = bits_[l / 64];
    if (on)
      w |= std::uint64_t{1} << (l % 64);
    else
      w &= ~(std::uint64_t{1} << (l % 64));
    std::uint64_t& s = words_[l / 4096];
    const std::uint64_t b = std::uint64_t{1} << ((l / 64) % 64);
    s = w != 0 ? s | b : s & ~b;
  }

  std::size_t levels_;
  std::vector<int> count_, single_;
  std::map<std::size_t, std::set<int>> several_;  // levels with two or more
  std::vector<std::uint64_t> bits_, words_;
};

// The events of the sweep over x, each stream sorted by x and, at one x, by
// index: stretches entering (by left end), and stretches leaving, those of
// positive length apart from those of length 0.
struct sweep_events {
  std::vector<std::uint64_t> left_key, right_key;
  std::vector<std::uint32_t> by_left, long_by_right, short_by_right;
};

sweep_events events_of(const std::vector<WYN_interval>& stretches) {
  sweep_events E;
  const std::size_t n = stretches.size();
  E.left_key.resize(n);
  E.right_key.resize(n);
  std::vector<std::uint32_t> long_ones, short_ones;
  for (std::size_t k = 0; k < n; ++k) {
    const WYN_interval& I = stretches[k];
    E.left_key[k] = order_key(I.left_end);
    E.right_key[k] = order_key(I.right_end);
    (I.right_end > I.left_end ? long_ones : short_ones).push_back(static_cast<std::uint32_t>(k));
  }
  E.by_left = sorted_by_key(E.left_key);
  std::vector<std::uint32_t> spare;
  sort_by_key(long_ones, E.right_key, spare);
  sort_by_key(short_ones, E.right_key, spare);
  E.long_by_right = std::move(long_ones);
  E.short_by_right = std::move(short_ones);
  return E;
}

// Whether stretch k, entering at its left end, may share an open stretch
// with one already active at its level: both have positive length, or k is
// a point strictly inside one of positive length. An undefined end counts.
bool clashes_on_entry(const std::vector<WYN_interval>& stretches, const active_levels& active, int k,
                      std::size_t l) {
  const WYN_interval& Y = stretches[static_cast<std::size_t>(k)];
  bool clash = std::isnan(Y.left_end) || std::isnan(Y.right_end) || std::isnan(Y.level);
  const bool y_long = Y.right_end > Y.left_end;
  auto clashes = [&](int j) {
    const WYN_interval& X = stretches[static_cast<std::size_t>(j)];
    return X.right_end > X.left_end && (y_long || X.left_end < Y.left_end);
  };
  if (active.count(l) == 1 && clashes(active.single(l))) clash = true;
  if (active.count(l) > 1)
    for (int j : active.several(l))
      if (clashes(j)) clash = true;
  return clash;
}

}  // namespace

int trunc_int(double v) { return truncated_coordinate(v); }

static_assert(largest_packed_extent == INT_MAX - (k_frame_south_margin + 2),
              "the frame's sides across the drawing are its extent and the margins long");

frame_lengths frame_of(double xE, double yN, double xW, double yS, double x_first) {
  const double width = xE - xW;
  const double height = yN - yS;
  frame_lengths L;
  L.east = trunc_int(xE - x_first + 1);
  L.down = trunc_int(height + 2 + k_frame_south_margin);
  L.across = trunc_int(width + 2);
  L.up = trunc_int(height + 2 + k_frame_south_margin);
  return L;
}

std::vector<double> level_places(const std::vector<double>& y, const std::vector<int>& rank) {
  // Each pair is one unsigned key of the same order (the sign bits flipped).
  std::vector<std::uint64_t> keys;
  keys.reserve(y.size());
  for (std::size_t k = 0; k < y.size(); ++k) {
    const auto hi = static_cast<std::uint32_t>(trunc_int(y[k])) ^ 0x80000000u;
    const auto lo = static_cast<std::uint32_t>(rank[k]) ^ 0x80000000u;
    keys.push_back((static_cast<std::uint64_t>(hi) << 32) | lo);
  }
  const std::vector<std::uint32_t> order = sorted_by_key(keys);
  std::vector<double> level(keys.size(), 0);
  double place = -1;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k == 0 || keys[order[k]] != keys[order[k - 1]]) ++place;
    level[order[k]] = place;
  }
  return level;
}

bool nearest_stretches(const std::vector<WYN_interval>& stretches, std::vector<int>& above,
                       std::vector<int>& below) {
  // The splits only cut stretches into pieces at their own level, so which
  // stretch a ray meets is fixed once the stretches are known: one sweep
  // over x answers every ray. At one x, stretches that end there (of
  // positive length) leave before the rays, stretches that start there enter
  // before them, and those of length 0 leave after them; events of one kind
  // at one x go by index. Stretch k's ray starts at its left end.
  const std::size_t n = stretches.size();
  above.assign(n, -1);
  below.assign(n, -1);
  const sweep_events E = events_of(stretches);
  std::size_t levels = 0;
  for (const WYN_interval& I : stretches) levels = std::max(levels, static_cast<std::size_t>(I.level) + 1);
  active_levels active(levels);
  auto level_of = [&](int k) {
    return static_cast<std::size_t>(stretches[static_cast<std::size_t>(k)].level);
  };

  bool overlap = false;
  auto enter = [&](int k) {
    if (clashes_on_entry(stretches, active, k, level_of(k))) overlap = true;
    active.add(k, level_of(k));
  };
  auto shoot = [&](int k) {
    const std::size_t l = level_of(k);
    const std::size_t up = active.next_above(l);
    above[static_cast<std::size_t>(k)] = up < active.none() ? active.winner(up) : -1;
    const std::size_t down = active.next_below(l);
    below[static_cast<std::size_t>(k)] = down < active.none() ? active.winner(down) : -1;
  };
  auto leave = [&](int k) { active.remove(k, level_of(k)); };

  // Four streams merged by (x, kind, index): leaves, enters, rays (the
  // enters' order again) and leaves of length 0.
  std::size_t a = 0, b = 0, c = 0, d = 0;
  const std::uint64_t none = ~std::uint64_t{0};
  for (;;) {
    const bool more_a = a < E.long_by_right.size(), more_b = b < n, more_c = c < n,
               more_d = d < E.short_by_right.size();
    if (!more_a && !more_b && !more_c && !more_d) break;
    const std::uint64_t ka = more_a ? E.right_key[E.long_by_right[a]] : none;
    const std::uint64_t kb = more_b ? E.left_key[E.by_left[b]] : none;
    const std::uint64_t kc = more_c ? E.left_key[E.by_left[c]] : none;
    const std::uint64_t kd = more_d ? E.right_key[E.short_by_right[d]] : none;
    // The first stream (in kind order) whose head has the least x.
    std::uint64_t least = none;
    if (more_a) least = std::min(least, ka);
    if (more_b) least = std::min(least, kb);
    if (more_c) least = std::min(least, kc);
    if (more_d) least = std::min(least, kd);
    if (more_a && ka == least)
      leave(static_cast<int>(E.long_by_right[a++]));
    else if (more_b && kb == least)
      enter(static_cast<int>(E.by_left[b++]));
    else if (more_c && kc == least)
      shoot(static_cast<int>(E.by_left[c++]));
    else
      leave(static_cast<int>(E.short_by_right[d++]));
  }
  return overlap;
}

rays rays_from_node(int degree, heading_type h1, heading_type h2) {
  if (degree == 0)
    error_handler(1, "dime_rect_utils::_slice() degree zero detected, maybe graph is not connected?");
  if (degree == 1) {
    if (h1 == NORTH) return rays::south;
    if (h1 == SOUTH) return rays::north;
    if (h1 == EAST || h1 == WEST) return rays::south_then_north;
    return rays::none;
  }
  if (degree == 2) {
    if (h1 == NO_HEADING || h2 == NO_HEADING) return rays::none;
    if (dime_orth_plan_undi_graph::angle_required_to_change_heading(h1, h2) == 2) return rays::none;
    return h1 != NORTH && h2 != NORTH ? rays::north : rays::south;
  }
  return rays::none;
}

}  // namespace dime_slice_steps
