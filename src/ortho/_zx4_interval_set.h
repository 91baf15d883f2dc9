#pragma once
// WYN_interval_set: the horizontal stretches of a drawing being sliced, each
// an interval [left end, right end] at a level, and the one query slicing
// asks: which interval a vertical ray from a point meets first, going up or
// going down.
//
// Intervals at one level never share an open stretch (they may touch at an
// end, and intervals of length 0 may repeat). Among intervals that a ray
// meets at the same level, the one added first answers.
//
// The set owns its intervals; a WYN_interval* is the handle of one, valid
// until it is deleted or the set dies, and a null handle means none.

#include <cstddef>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <unordered_map>
#include <vector>

struct WYN_interval {
  double left_end = 0;
  double right_end = 0;
  double level = 0;
};

class WYN_interval_set {
 public:
  WYN_interval_set() = default;
  WYN_interval_set(const WYN_interval_set&) = delete;
  WYN_interval_set& operator=(const WYN_interval_set&) = delete;
  ~WYN_interval_set() = default;

  // Adds [a, b] at level l and returns it. Fatal when a > b or when it would
  // share an open stretch with an interval at the same level. O(log n)
  WYN_interval* new_interval(double a, double b, double l);
  // Removes i (its memory stays until the set goes); fatal when i is not in
  // the set. O(log n)
  void del_interval(WYN_interval* i);

  // The interval first met by the ray from (x, l) going up (upward) or down:
  // the nearest level strictly above (below) l among the intervals with
  // left end <= x < right end, or of length 0 at x; the earliest added on
  // equal levels; null when there is none. Levels are kept apart, so the
  // search visits only the levels between l and the answer:
  // O((k + 1) log n) for k levels passed.
  WYN_interval* first_interval_hit(double x, double l, bool upward) const;
  WYN_interval* first_interval_hit_above(double x, double l) const { return first_interval_hit(x, l, true); }
  WYN_interval* first_interval_hit_below(double x, double l) const { return first_interval_hit(x, l, false); }

  double left_end(const WYN_interval* i) const { return i->left_end; }
  double right_end(const WYN_interval* i) const { return i->right_end; }
  double level(const WYN_interval* i) const { return i->level; }

  int size() const { return static_cast<int>(number_.size()); }
  // Room for n intervals added in all, so that the tables do not grow on
  // the way. O(n)
  void reserve(std::size_t n);
  bool empty() const { return number_.empty(); }

  // The intervals in the order they were added.
  class const_iterator {
   public:
    using slots = std::vector<WYN_interval*>;
    using iterator_category = std::forward_iterator_tag;
    using value_type = WYN_interval*;
    using difference_type = std::ptrdiff_t;
    using pointer = WYN_interval* const*;
    using reference = WYN_interval*;
    const_iterator(const slots* s, std::size_t k) : s_(s), k_(k) { skip(); }
    WYN_interval* operator*() const { return (*s_)[k_]; }
    const_iterator& operator++() {
      ++k_;
      skip();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& o) const { return k_ == o.k_; }
    bool operator!=(const const_iterator& o) const { return k_ != o.k_; }

   private:
    // Slots of deleted intervals are empty and passed over.
    void skip() {
      while (k_ < s_->size() && !(*s_)[k_]) ++k_;
    }
    const slots* s_;
    std::size_t k_;
  };
  const_iterator begin() const { return const_iterator(&order_, 0); }
  const_iterator end() const { return const_iterator(&order_, order_.size()); }

  // "size: " and the count on one line, then one line per interval. O(n)
  void print(std::ostream& os) const;

 private:
  // The intervals of one level: those of positive length by their left end
  // (at most one per left end, since they do not overlap), and those of
  // length 0 by their x, each with the insertion numbers found there.
  struct row {
    std::map<double, long long> spans;
    std::map<double, std::set<long long>> points;
    bool empty() const { return spans.empty() && points.empty(); }
  };
  // The earliest-added interval of r that a vertical ray at x meets, or null.
  WYN_interval* met_in_row(const row& r, double x) const;

  long long next_ = 0;
  // The intervals sit in store_ (few allocations, stable addresses) until
  // the set goes; order_ names them by insertion number, null once deleted.
  std::deque<WYN_interval> store_;
  std::vector<WYN_interval*> order_;
  std::unordered_map<const WYN_interval*, long long> number_;  // membership only, never walked
  std::map<double, row> rows_;                                 // by level
};

// left end "," right end "," level, then a flush; "(null interval)" for null.
std::ostream& operator<<(std::ostream& os, const WYN_interval* i);
std::ostream& operator<<(std::ostream& os, const WYN_interval_set& s);
