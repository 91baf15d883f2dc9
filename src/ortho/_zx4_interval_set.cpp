/*
 * Keeps intervals in rows by level so that a vertical ray at x can find the nearest interval above
 * or below a given level. Each interval gets a creation number n: order_[n] points to it and
 * number_ maps it back, so rows hold numbers rather than pointers. A row keeps intervals of
 * positive length by left end in spans and those of length 0 by position in points. new_interval
 * rejects overlaps within a row; first_interval_hit walks the rows outward from a level and lets
 * met_in_row choose within each.
 */
#include "_zx4_interval_set.h"

#include <cmath>
#include <iterator>

#include "kit/error.h"

WYN_interval* WYN_interval_set::new_interval(double a, double b, double l) {
  if (a > b) kit::error_handler(1, "WYN_interval_set::new_interval inverted endpoints");
  // An interval with an undefined coordinate can neither overlap another
  // nor be met by a ray; it is held but kept out of the rows.
  const bool comparable = !std::isnan(a) && !std::isnan(b) && !std::isnan(l);
  // The row of l, or where it goes: one look-up serves the check and the
  // insertion.
  auto found = rows_.end();
  if (comparable) {
    found = rows_.lower_bound(l);
    if (found != rows_.end() && found->first == l) {
      const row& r = found->second;
      // Positive lengths at one level are disjoint, so sorted by left end
      // they are sorted by right end too: the last one starting before b
      // reaches furthest.
      auto s = r.spans.lower_bound(b);
      bool overlap = false;
      if (s != r.spans.begin())
        overlap = order_[static_cast<std::size_t>(std::prev(s)->second)]->right_end > a;
      // A point strictly inside (a, b) overlaps, while one at an end only touches: a point at 3
      // passes against a new [3, 5).
      auto p = r.points.upper_bound(a);
      if (p != r.points.end() && p->first < b) overlap = true;
      if (overlap) kit::error_handler(1, "WYN_interval_set::new_interval overlapping segments");
    }
  }
  // order_ grows by one each call and del_interval only nulls slots, so n stays this interval's
  // index in order_.
  const long long n = next_++;
  store_.push_back(WYN_interval{a, b, l});
  WYN_interval* i = &store_.back();
  order_.push_back(i);
  number_.emplace(i, n);
  if (comparable) {
    if (found == rows_.end() || found->first != l) found = rows_.emplace_hint(found, l, row());
    row& r = found->second;
    if (a == b)
      r.points[a].insert(n);
    else
      r.spans.emplace(a, n);
  }
  return i;
}

void WYN_interval_set::del_interval(WYN_interval* i) {
  auto found = number_.find(i);
  if (found == number_.end())
    kit::error_handler(1, "WYN_interval_set::new_interval(i)  the interval is not contained in the set");
  const long long n = found->second;
  const double a = i->left_end;
  const double l = i->level;
  auto r = rows_.find(l);
  if (r != rows_.end() && !std::isnan(a) && !std::isnan(i->right_end)) {
    if (a == i->right_end) {
      auto p = r->second.points.find(a);
      p->second.erase(n);
      if (p->second.empty()) r->second.points.erase(p);
    } else {
      r->second.spans.erase(a);
    }
    if (r->second.empty()) rows_.erase(r);
  }
  number_.erase(found);
  // Nulling rather than erasing keeps the numbers of later intervals valid as indexes.
  order_[static_cast<std::size_t>(n)] = nullptr;
}

void WYN_interval_set::reserve(std::size_t n) {
  order_.reserve(n);
  number_.reserve(n);
}

// When a span and a point both meet x, the lower number wins: a span [2, 5) numbered 3 and a point
// at 4 numbered 1 give number 1 for x = 4.
WYN_interval* WYN_interval_set::met_in_row(const row& r, double x) const {
  long long best = -1;
  auto s = r.spans.upper_bound(x);
  if (s != r.spans.begin()) {
    --s;
    if (x < order_[static_cast<std::size_t>(s->second)]->right_end) best = s->second;
  }
  auto p = r.points.find(x);
  if (p != r.points.end()) {
    long long first = *p->second.begin();
    if (best < 0 || first < best) best = first;
  }
  return best < 0 ? nullptr : order_[static_cast<std::size_t>(best)];
}

// Only levels strictly beyond l count: with rows at 0, 1 and 2 and l = 1, an upward ray starts at
// row 2 and a downward ray at row 0.
WYN_interval* WYN_interval_set::first_interval_hit(double x, double l, bool upward) const {
  if (std::isnan(x) || std::isnan(l)) return nullptr;
  if (upward) {
    for (auto it = rows_.upper_bound(l); it != rows_.end(); ++it)
      if (WYN_interval* i = met_in_row(it->second, x)) return i;
  } else {
    for (auto it = rows_.lower_bound(l); it != rows_.begin();) {
      --it;
      if (WYN_interval* i = met_in_row(it->second, x)) return i;
    }
  }
  return nullptr;
}

void WYN_interval_set::print(std::ostream& os) const {
  os << "size: " << size() << std::endl;
  for (const WYN_interval* i : *this) os << i << std::endl;
}

std::ostream& operator<<(std::ostream& os, const WYN_interval* i) {
  if (i == nullptr) return os << "(null interval)" << std::flush;
  return os << i->left_end << "," << i->right_end << "," << i->level << std::flush;
}

std::ostream& operator<<(std::ostream& os, const WYN_interval_set& s) {
  s.print(os);
  return os;
}
