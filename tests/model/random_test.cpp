/*
 * Tests the random helpers: `random_int` over ordinary and degenerate ranges, its fairness, and
 * its reseeding through `std::srand`; `factorial`'s table of values with its clamped ends; and
 * `all_permutations`' order, count and limits. The tests do not depend on each other, except that
 * the seeding test calls `random_int` before its first `std::srand`, so any seeding `random_int`
 * does on its own has already happened.
 */
#include "_zx4_random.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Converts the list to a `std::vector` so that gtest can compare and print it with `EXPECT_EQ`.
std::vector<int> contents(const list<int>& l) { return l.to_vector(); }

TEST(RandomInt, StaysInItsRangeAndCoversIt) {
  struct range_case {
    int a, b;
  };
  // Widths run from 2 values up to INT_MAX values (0..INT_MAX-1), the widest range whose size b -
  // a + 1 still fits in an int.
  const range_case cases[] = {{0, 1}, {1, 6}, {0, 99999}, {1, 100}, {0, INT_MAX - 1}};
  for (const range_case& c : cases) {
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
      const int x = random_int(c.a, c.b);
      ASSERT_GE(x, c.a) << c.a << ".." << c.b;
      ASSERT_LE(x, c.b) << c.a << ".." << c.b;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    // Narrow ranges (width under 10) must hit both ends in 20000 draws. Wide ranges are only
    // checked for reach, computed in double: for 0..99999 some draw must exceed 89999.
    if (c.b - c.a < 10) {
      EXPECT_EQ(lo, c.a);
      EXPECT_EQ(hi, c.b);
    } else {
      // A generator limited to 15 bits would never leave the first 32768 values.
      EXPECT_GT(static_cast<double>(hi) - c.a, 0.9 * (static_cast<double>(c.b) - c.a));
    }
  }
}

TEST(RandomInt, DegenerateRanges) {
  for (int i = 0; i < 1000; ++i) {
    // Equal bounds give that bound. Inverted bounds (b = a - 1) give a, not b.
    ASSERT_EQ(random_int(5, 5), 5);
    ASSERT_EQ(random_int(0, -1), 0);
    ASSERT_EQ(random_int(1, 0), 1);
  }
}

TEST(RandomInt, CoinIsFair) {
  int ones = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) ones += random_int(0, 1);
  // Over 20000 draws the standard deviation of the fraction is about 0.0035, so the 0.03 band is
  // roughly eight deviations wide.
  EXPECT_NEAR(static_cast<double>(ones) / draws, 0.5, 0.03);
}

TEST(RandomInt, SeedsOnlyOnceSoThatAProgramCanFixTheSequence) {
  random_int(0, 9);  // the one seeding happens at the latest here
  // Both runs start from the same `std::srand` seed. Equal sequences show that later `random_int`
  // calls do not reseed and that they follow the state `std::srand` sets.
  std::srand(4711);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(random_int(0, 1000));
  std::srand(4711);
  std::vector<int> second;
  for (int i = 0; i < 50; ++i) second.push_back(random_int(0, 1000));
  EXPECT_EQ(first, second);
}

TEST(Factorial, Table) {
  // 0 maps to 0 and negative input to 1. 12! = 479001600 is the largest factorial that fits in an
  // int, so 13 (13! = 6227020800) is expected to clamp to INT_MAX.
  const int cases[][2] = {{0, 0},        {1, 1},          {2, 2},  {4, 24},
                          {10, 3628800}, {12, 479001600}, {-3, 1}, {13, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(factorial(c[0]), c[1]) << c[0];
}

TEST(AllPermutations, ThreeInLexicographicOrder) {
  // There are 3! = 6 lists, each a permutation of 0..2.
  kit::array<list<int>> p = all_permutations(3);
  ASSERT_EQ(p.size(), 6);
  const std::vector<std::vector<int>> expected = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                  {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(contents(p[k]), expected[static_cast<std::size_t>(k)]) << k;
}

TEST(AllPermutations, EveryPermutationOnceInIncreasingOrder) {
  for (int n = 1; n <= 6; ++n) {
    kit::array<list<int>> p = all_permutations(n);
    ASSERT_EQ(p.size(), factorial(n));
    std::vector<int> identity;
    for (int i = 0; i < n; ++i) identity.push_back(i);
    EXPECT_EQ(contents(p[0]), identity);
    // Each list must be `std::next_permutation` of the one before it, so the whole sequence is
    // lexicographic with no repeats and no gaps. For n = 6 that is 719 steps.
    for (int k = 1; k < p.size(); ++k) {
      std::vector<int> expected = contents(p[k - 1]);
      ASSERT_TRUE(std::next_permutation(expected.begin(), expected.end()));
      ASSERT_EQ(contents(p[k]), expected) << "n = " << n << ", k = " << k;
    }
  }
}

TEST(AllPermutations, DegenerateCounts) {
  kit::array<list<int>> one = all_permutations(1);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(contents(one[0]), std::vector<int>{0});
  // A count of 0 yields no permutations, while a negative count yields one empty list.
  EXPECT_EQ(all_permutations(0).size(), 0);
  kit::array<list<int>> negative = all_permutations(-2);
  ASSERT_EQ(negative.size(), 1);
  EXPECT_TRUE(negative[0].empty());
}

TEST(AllPermutationsDeathTest, CountBeyondTheIntRangeIsFatal) {
  // 13 is the first count whose factorial exceeds INT_MAX (see the Factorial table), so the call
  // must end the process with this message.
  EXPECT_DEATH(all_permutations(13), fatal("all_permutations : too many permutations"));
}

}  // namespace
