// WYN_interval_set: insertion with the overlap rule, vertical ray queries,
// deletion, printing; checked against a plain list scanned from the front.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_interval_set.h"
#include "test_support.h"

namespace {

// With nothing inserted, both ray queries return null rather than failing.
TEST(IntervalSet, EmptySetMeetsNothing) {
  WYN_interval_set S;
  EXPECT_TRUE(S.empty());
  EXPECT_EQ(S.first_interval_hit_above(0, 0), nullptr);
  EXPECT_EQ(S.first_interval_hit_below(0, 0), nullptr);
}

// Intervals on one level may share an end; [0,4] and [4,6] meet at 4. Point intervals at 4 count
// too, even twice, because the overlap test needs a strict a < right and b > left. Each insertion
// is counted, so the size is 7.
TEST(IntervalSet, IntervalsMayTouchButNotOverlapOnALevel) {
  WYN_interval_set S;
  WYN_interval* a = S.new_interval(0, 4, 1);
  S.new_interval(4, 6, 1);
  S.new_interval(0, 4, 2);
  S.new_interval(-3, 0, 1);
  S.new_interval(4, 4, 1);  // a point where two intervals touch
  S.new_interval(4, 4, 1);  // and again
  S.new_interval(7, 7, 1);
  EXPECT_EQ(S.size(), 7);
  EXPECT_EQ(S.left_end(a), 0);
  EXPECT_EQ(S.right_end(a), 4);
  EXPECT_EQ(S.level(a), 1);
}

// Each EXPECT_DEATH statement runs in a child process, so S still holds only [0,4] and the point 6
// at level 1 for every check. The point [2,2] is fatal because 2 < 4 and 2 > 0.
TEST(IntervalSetDeathTest, OverlapsAndInvertedEndsAreFatal) {
  const std::string overlap = fatal("WYN_interval_set::new_interval overlapping segments");
  WYN_interval_set S;
  S.new_interval(0, 4, 1);
  S.new_interval(6, 6, 1);
  EXPECT_DEATH(S.new_interval(3, 6, 1), overlap);
  EXPECT_DEATH(S.new_interval(-1, 0.5, 1), overlap);
  EXPECT_DEATH(S.new_interval(1, 2, 1), overlap);   // inside
  EXPECT_DEATH(S.new_interval(-1, 9, 1), overlap);  // around
  EXPECT_DEATH(S.new_interval(2, 2, 1), overlap);   // a point inside
  EXPECT_DEATH(S.new_interval(5, 7, 1), overlap);   // around a point
  EXPECT_DEATH(S.new_interval(0, 4, 1), overlap);   // the same again
  EXPECT_DEATH(S.new_interval(2, 1, 1), fatal("WYN_interval_set::new_interval inverted endpoints"));
}

TEST(IntervalSetDeathTest, DeletingAForeignIntervalIsFatal) {
  WYN_interval_set S;
  WYN_interval_set T;
  WYN_interval* t = T.new_interval(0, 1, 0);
  // A non-null interval owned by another set is refused, as is null, even after a legal delete.
  EXPECT_DEATH(S.del_interval(t),
               fatal("WYN_interval_set::new_interval(i)  the interval is not contained in the set"));
  WYN_interval* s = S.new_interval(0, 1, 0);
  S.del_interval(s);
  EXPECT_DEATH(S.del_interval(nullptr),
               fatal("WYN_interval_set::new_interval(i)  the interval is not contained in the set"));
}

// A ray at x meets [left, right) for a span and only x == left for a point. Levels must be
// strictly beyond the query level, so a point at level 3 is not found from level 3 itself.
TEST(IntervalSet, RaysMeetHalfOpenIntervalsAndPointsOnlyAtTheirX) {
  WYN_interval_set S;
  WYN_interval* a = S.new_interval(0, 4, 1);
  WYN_interval* p = S.new_interval(2, 2, 3);
  EXPECT_EQ(S.first_interval_hit_above(0, 0), a);
  EXPECT_EQ(S.first_interval_hit_above(3.5, 0), a);
  EXPECT_EQ(S.first_interval_hit_above(4, 0), nullptr);
  EXPECT_EQ(S.first_interval_hit_above(-0.1, 0), nullptr);
  EXPECT_EQ(S.first_interval_hit_above(2, 1), p);  // strictly above level 1
  EXPECT_EQ(S.first_interval_hit_above(2.01, 1), nullptr);
  EXPECT_EQ(S.first_interval_hit_below(2, 5), p);
  EXPECT_EQ(S.first_interval_hit_below(2, 3), a);  // not the interval at its own level
  EXPECT_EQ(S.first_interval_hit_below(2, 1), nullptr);
  // first_interval_hit with true asks upward and with false downward.
  EXPECT_EQ(S.first_interval_hit(1, 0, true), a);
  EXPECT_EQ(S.first_interval_hit(1, 9, false), a);
}

// Among candidates, the nearest level wins. At equal level the earlier insertion wins: at x = 3
// and level 4, point_first beats span_later. After deletions, the next candidate in that order
// takes over.
TEST(IntervalSet, NearestLevelWinsThenTheEarliestAdded) {
  WYN_interval_set S;
  WYN_interval* high = S.new_interval(0, 10, 5);
  WYN_interval* low = S.new_interval(0, 10, 2);
  WYN_interval* point_first = S.new_interval(3, 3, 4);
  WYN_interval* span_later = S.new_interval(3, 8, 4);
  WYN_interval* span_first = S.new_interval(0, 3, 3);
  WYN_interval* point_later = S.new_interval(3, 3, 3);
  EXPECT_EQ(S.first_interval_hit_above(1, 0), low);
  EXPECT_EQ(S.first_interval_hit_above(1, 2), span_first);
  EXPECT_EQ(S.first_interval_hit_above(1, 3), high);
  EXPECT_EQ(S.first_interval_hit_above(3, 3.5), point_first);
  EXPECT_EQ(S.first_interval_hit_above(5, 3.5), span_later);
  EXPECT_EQ(S.first_interval_hit_above(3, 2), point_later);  // [0, 3] ends before x = 3
  EXPECT_EQ(S.first_interval_hit_below(3, 9), high);
  EXPECT_EQ(S.first_interval_hit_below(3, 5), point_first);
  S.del_interval(point_first);
  EXPECT_EQ(S.first_interval_hit_below(3, 5), span_later);
  S.del_interval(span_later);
  EXPECT_EQ(S.first_interval_hit_below(3, 5), point_later);
  // Levels apart by a chain rank's ten-thousandth are apart.
  WYN_interval* ranked = S.new_interval(20, 30, 5.0003);
  // Levels are compared exactly, so 5.0003 is above 5 but not above itself.
  EXPECT_EQ(S.first_interval_hit_above(25, 5), ranked);
  EXPECT_EQ(S.first_interval_hit_above(25, 5.0003), nullptr);
}

// Deletion frees a stretch, so a replacement may reuse it. For the split at 3, x = 3 goes to right
// because left's right end is open.
TEST(IntervalSet, DeletedIntervalsFreeTheirStretch) {
  WYN_interval_set S;
  WYN_interval* a = S.new_interval(0, 4, 1);
  S.del_interval(a);
  EXPECT_EQ(S.size(), 0);
  EXPECT_EQ(S.first_interval_hit_above(1, 0), nullptr);
  // The slicing's split: one interval replaced by its two halves.
  WYN_interval* b = S.new_interval(0, 4, 1);
  S.del_interval(b);
  WYN_interval* left = S.new_interval(0, 3, 1);
  WYN_interval* right = S.new_interval(3, 4, 1);
  // At x = 2.9 the ray meets left, since 2.9 < 3.
  EXPECT_EQ(S.first_interval_hit_above(2.9, 0), left);
  EXPECT_EQ(S.first_interval_hit_above(3, 0), right);
}

TEST(IntervalSet, PrintsSizeThenOneLinePerInterval) {
  WYN_interval_set S;
  S.new_interval(0, 4, 1);
  WYN_interval* b = S.new_interval(-2.5, 1e7, 0.0001);
  std::ostringstream os;
  os << S;
  // Output is the size line, then left,right,level per interval in insertion order, using default
  // stream formatting for doubles.
  EXPECT_EQ(os.str(), "size: 2\n0,4,1\n-2.5,1e+07,0.0001\n");
  std::ostringstream one;
  one << b << "|" << static_cast<WYN_interval*>(nullptr);
  EXPECT_EQ(one.str(), "-2.5,1e+07,0.0001|(null interval)");
  std::vector<double> lefts;
  for (WYN_interval* i : S) lefts.push_back(i->left_end);
  EXPECT_EQ(lefts, std::vector<double>({0, -2.5}));
}

// Every comparison with NaN is false. So [0, NaN] overlaps nothing, and queries with NaN x or
// level meet nothing, yet the interval can still be deleted.
TEST(IntervalSet, UndefinedCoordinatesAreHeldButNeverMet) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  WYN_interval_set S;
  WYN_interval* n = S.new_interval(0, nan, 1);
  S.new_interval(0, 4, 1);  // no overlap with an undefined stretch
  EXPECT_EQ(S.first_interval_hit_above(nan, 0), nullptr);
  EXPECT_EQ(S.first_interval_hit_above(1, nan), nullptr);
  S.del_interval(n);
  EXPECT_EQ(S.size(), 1);
}

// The set as a plain list scanned from the front: the reference.
struct reference {
  // Intervals are kept in insertion order, with deleted ones erased.
  std::vector<WYN_interval*> items;
  // Same level and an open overlap. Touching ends or equal points do not count, which mirrors the
  // set's rule.
  bool overlaps(double a, double b, double l) const {
    for (const WYN_interval* j : items)
      if (l == j->level && a < j->right_end && b > j->left_end) return true;
    return false;
  }
  // Strict comparisons keep the first scanned interval on ties, which matches the earliest-added
  // rule.
  WYN_interval* hit(double x, double l, bool up) const {
    WYN_interval* r = nullptr;
    for (WYN_interval* j : items) {
      bool candidate =
          (j->left_end <= x && x < j->right_end) || (j->left_end == j->right_end && j->left_end == x);
      if (!candidate) continue;
      if (up && j->level > l && (r == nullptr || j->level < r->level)) r = j;
      if (!up && j->level < l && (r == nullptr || j->level > r->level)) r = j;
    }
    return r;
  }
};

// The seed is fixed, so every round is reproducible.
TEST(IntervalSet, AgreesWithAListScannedFromTheFront) {
  std::mt19937 gen(21);
  std::uniform_int_distribution<int> coord(0, 12);
  std::uniform_int_distribution<int> lev(0, 6);
  std::uniform_int_distribution<int> op(0, 9);
  for (int round = 0; round < 30; ++round) {
    WYN_interval_set S;
    reference R;
    int met = 0;
    for (int step = 0; step < 400; ++step) {
      int o = op(gen);
      // op draws 0 to 9: 0 to 3 insert, 4 deletes when the list is not empty, and the rest
      // (including 4 on an empty list) query.
      if (o < 4) {
        // a is a multiple of 0.5 in [0, 6], and lengths run from 0 to 1.5. For example, coord 7
        // gives 7 % 4 = 3, so b = a + 1.5.
        double a = coord(gen) * 0.5, b = a + (coord(gen) % 4) * 0.5, l = lev(gen);
        // Overlapping draws are skipped, so the set is never made to die.
        if (R.overlaps(a, b, l)) continue;
        R.items.push_back(S.new_interval(a, b, l));
      } else if (o < 5 && !R.items.empty()) {
        std::size_t k = std::uniform_int_distribution<std::size_t>(0, R.items.size() - 1)(gen);
        S.del_interval(R.items[k]);
        R.items.erase(R.items.begin() + k);
      } else {
        // Query levels sit on a level or half a unit either side, so both strict and between-level
        // cases arise.
        double x = coord(gen) * 0.5, l = lev(gen) + (op(gen) % 3 - 1) * 0.5;
        bool up = op(gen) % 2 == 0;
        WYN_interval* h = S.first_interval_hit(x, l, up);
        ASSERT_EQ(h, R.hit(x, l, up)) << "round " << round << " step " << step;
        met += h != nullptr;
      }
      ASSERT_EQ(S.size(), static_cast<int>(R.items.size()));
    }
    // Iteration must follow insertion order with deletions removed.
    std::vector<WYN_interval*> order(S.begin(), S.end());
    ASSERT_EQ(order, R.items);
    // At least 21 hits guard against rounds where the queries never meet anything.
    EXPECT_GT(met, 20);
  }
}

}  // namespace
