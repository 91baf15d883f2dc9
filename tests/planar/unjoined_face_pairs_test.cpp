// The order in which a pair test lists the faces of its counting face
// pairs, against the plain double loop that defines it.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "_zx4_split_component.h"

namespace {

// The double loop over i and j: the pair counts when ids[i] > ids[j] and no
// joined pair is {i, j}; i and then j are listed, each once.
std::vector<int> face_pairs_by_double_loop(const std::vector<int>& ids,
                                           const std::vector<std::pair<int, int>>& joined) {
  std::vector<int> found;
  const int k = static_cast<int>(ids.size());
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      if (!(ids[static_cast<std::size_t>(i)] > ids[static_cast<std::size_t>(j)])) continue;
      bool is_joined = false;
      for (auto [p, q] : joined) is_joined = is_joined || (p == i && q == j) || (p == j && q == i);
      if (is_joined) continue;
      if (std::find(found.begin(), found.end(), i) == found.end()) found.push_back(i);
      if (std::find(found.begin(), found.end(), j) == found.end()) found.push_back(j);
    }
  return found;
}

std::vector<int> face_pairs_fast(const std::vector<int>& ids,
                                 const std::vector<std::pair<int, int>>& joined) {
  std::vector<int> found{-7};  // whatever it held before goes
  unjoined_face_pairs(ids.data(), static_cast<int>(ids.size()), joined, found);
  return found;
}

TEST(UnjoinedFacePairs, SmallCases) {
  struct fixture {
    const char* name;
    std::vector<int> ids;
    std::vector<std::pair<int, int>> joined;
    std::vector<int> want;
  };
  const std::vector<fixture> cases = {
      {"no face", {}, {}, {}},
      {"one face", {4}, {}, {}},
      {"two faces", {1, 2}, {}, {1, 0}},
      {"two faces joined", {1, 2}, {{0, 1}}, {}},
      {"falling ids", {9, 5, 2}, {}, {0, 1, 2}},
      // 2 has only 0 below it and is joined to it, so 1 comes first.
      {"a stage without partner", {1, 3, 2}, {{2, 0}}, {1, 0, 2}},
      // The bundle's shape: each face joined to its neighbours around the pole.
      {"ring of four", {0, 1, 2, 3}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {2, 0, 3, 1}},
      {"every pair joined", {0, 1, 2}, {{0, 1}, {1, 2}, {0, 2}}, {}},
  };
  for (const fixture& c : cases) {
    EXPECT_EQ(face_pairs_fast(c.ids, c.joined), c.want) << c.name;
    EXPECT_EQ(face_pairs_by_double_loop(c.ids, c.joined), c.want) << c.name;
  }
}

TEST(UnjoinedFacePairs, RandomCasesFollowTheDoubleLoop) {
  // Ids in position order or shuffled, and joined pairs from none to many,
  // some listed twice or in both orders, some of a position with itself.
  std::mt19937 rng(20240611);
  int nonempty = 0;
  for (int round = 0; round < 4000; ++round) {
    const int k = static_cast<int>(rng() % 14);
    std::vector<int> ids(static_cast<std::size_t>(k));
    std::iota(ids.begin(), ids.end(), static_cast<int>(rng() % 5));
    if (rng() % 3 != 0) std::shuffle(ids.begin(), ids.end(), rng);
    std::vector<std::pair<int, int>> joined;
    const int pairs = k == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(2 * k + 2));
    for (int t = 0; t < pairs; ++t) {
      const int p = static_cast<int>(rng() % static_cast<unsigned>(k));
      int q = static_cast<int>(rng() % static_cast<unsigned>(k));
      if (p == q && rng() % 2 == 0) q = (q + 1) % k;
      if (p == q) continue;
      joined.push_back({p, q});
      if (rng() % 6 == 0) joined.push_back({q, p});
    }
    const std::vector<int> want = face_pairs_by_double_loop(ids, joined);
    ASSERT_EQ(face_pairs_fast(ids, joined), want) << "round " << round;
    nonempty += want.empty() ? 0 : 1;
  }
  EXPECT_GT(nonempty, 2000);
}

}  // namespace
