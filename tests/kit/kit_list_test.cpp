// kit::list: stable items, O(1) edits at items, cyclic stepping, splicing,
// stable sort, value semantics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/list.h"
#include "test_support.h"

namespace {

using kit::list;
using kit::list_item;

template <class T>
std::vector<T> backwards(const list<T>& L) {
  std::vector<T> r;
  for (list_item it = L.last(); it != nullptr; it = L.pred(it)) r.push_back(L[it]);
  return r;
}

// The links must agree in both directions and with size(); every check
// compares the forward walk with the reversed backward walk.
template <class T>
void expect_consistent(const list<T>& L, const std::vector<T>& expected) {
  EXPECT_EQ(L.to_vector(), expected);
  std::vector<T> b = backwards(L);
  std::reverse(b.begin(), b.end());
  EXPECT_EQ(b, expected);
  EXPECT_EQ(L.size(), static_cast<int>(expected.size()));
  EXPECT_EQ(L.empty(), expected.empty());
}

TEST(KitList, AppendPushAndInsertAtItems) {
  list<int> L;
  list_item a = L.append(2);
  list_item b = L.push(1);  // front
  list_item c = L.append(4);
  list_item d = L.insert(3, a, kit::after);
  list_item e = L.insert(0, b, kit::before);
  list_item f = L.insert_before(35, c);
  list_item g = L.insert_after(5, c);
  expect_consistent(L, {0, 1, 2, 3, 35, 4, 5});
  EXPECT_EQ(L.first(), e);
  EXPECT_EQ(L.last(), g);
  EXPECT_EQ(L.succ(a), d);
  EXPECT_EQ(L.pred(c), f);
  EXPECT_EQ(L.contents(b), 1);
  EXPECT_EQ(L.inf(d), 3);
  EXPECT_EQ(L.front(), 0);
  EXPECT_EQ(L.back(), 5);
}

TEST(KitList, EndsAndCyclicSteps) {
  list<int> L;
  EXPECT_EQ(L.first(), nullptr);
  EXPECT_EQ(L.last(), nullptr);
  list_item a = L.append(1);
  EXPECT_EQ(L.cyclic_succ(a), a);
  EXPECT_EQ(L.cyclic_pred(a), a);
  EXPECT_EQ(L.succ(a), nullptr);
  EXPECT_EQ(L.pred(a), nullptr);
  list_item b = L.append(2);
  list_item c = L.append(3);
  EXPECT_EQ(L.succ(c), nullptr);
  EXPECT_EQ(L.pred(a), nullptr);
  EXPECT_EQ(L.cyclic_succ(c), a);
  EXPECT_EQ(L.cyclic_pred(a), c);
  EXPECT_EQ(L.cyclic_succ(a), b);
  EXPECT_EQ(L.cyclic_pred(b), a);
}

TEST(KitList, ItemsStayValidWhileOthersComeAndGo) {
  list<int> L;
  std::vector<list_item> items;
  for (int i = 0; i < 1000; ++i) items.push_back(L.append(i));
  // Erase every other element, from both ends alternately, and insert new
  // elements between the survivors.
  for (int i = 0; i < 1000; i += 2) L.erase(items[static_cast<std::size_t>(i % 4 == 0 ? i : 998 - i + 2)]);
  for (int i = 1; i < 1000; i += 2) L.insert(-i, items[static_cast<std::size_t>(i)], kit::before);
  std::vector<int> expected;
  for (int i = 1; i < 1000; i += 2) {
    expected.push_back(-i);
    expected.push_back(i);
  }
  expect_consistent(L, expected);
  for (int i = 1; i < 1000; i += 2) EXPECT_EQ(L[items[static_cast<std::size_t>(i)]], i);
}

TEST(KitList, EraseFirstMiddleLastAndOnly) {
  list<int> L{1, 2, 3, 4};
  L.erase(L.first());
  expect_consistent(L, {2, 3, 4});
  L.del_item(L.succ(L.first()));
  expect_consistent(L, {2, 4});
  L.del(L.last());
  expect_consistent(L, {2});
  L.erase(L.first());
  expect_consistent(L, {});
  // The emptied list is fully usable again.
  L.append(7);
  L.push(6);
  expect_consistent(L, {6, 7});
}

TEST(KitList, PopBothEnds) {
  list<std::string> L{"a", "b", "c"};
  EXPECT_EQ(L.pop(), "a");
  EXPECT_EQ(L.pop_back(), "c");
  EXPECT_EQ(L.pop_front(), "b");
  EXPECT_TRUE(L.empty());
}

TEST(KitList, ConcMovesItemsAndEmptiesTheOther) {
  list<int> A{1, 2};
  list<int> B;
  list_item b3 = B.append(3);
  list_item b4 = B.append(4);
  A.conc(B);
  expect_consistent(A, {1, 2, 3, 4});
  expect_consistent(B, {});
  // The moved items now belong to A.
  EXPECT_EQ(A.succ(b3), b4);
  A.erase(b3);
  expect_consistent(A, {1, 2, 4});
  // B is still a working list.
  B.append(9);
  expect_consistent(B, {9});

  list<int> E;
  A.conc(E);  // empty tail
  expect_consistent(A, {1, 2, 4});
  E.conc(A);  // into an empty list
  expect_consistent(E, {1, 2, 4});
  expect_consistent(A, {});
  E.conc(E);  // with itself: no change
  expect_consistent(E, {1, 2, 4});
}

TEST(KitList, MoveToBackKeepsTheItemAndItsValue) {
  list<std::string> A{"a", "b", "c"};
  list<std::string> B{"x"};
  const list_item b = A.succ(A.first());
  A.move_to_back(b, B);
  expect_consistent(A, {"a", "c"});
  expect_consistent(B, {"x", "b"});
  // The item is B's now: B's own operations reach it, and it still reads "b".
  EXPECT_EQ(B.last(), b);
  EXPECT_EQ(B[b], "b");
  EXPECT_EQ(B.pred(b), B.first());
  // Into its own list: it goes to the end.
  const list_item x = B.first();
  B.move_to_back(x, B);
  expect_consistent(B, {"b", "x"});
  // The last item of a list, into an empty one.
  list<std::string> E;
  A.move_to_back(A.last(), E);
  A.move_to_back(A.first(), E);
  expect_consistent(A, {});
  expect_consistent(E, {"c", "a"});
  B.erase(b);
  expect_consistent(B, {"x"});
}

// Random ranges moved between two lists and within one, against vectors of
// the items: every item keeps its cell and its value, both lists stay linked
// both ways with the right sizes.
TEST(KitList, MoveRangeAgreesWithAModelAndKeepsItems) {
  std::mt19937 r(20261215);
  for (int round = 0; round < 400; ++round) {
    list<int> L[2];
    std::vector<std::pair<list_item, int>> M[2];  // the model: each list's items and values in order
    int next = 0;
    for (int k = 0; k < 2; ++k) {
      const int n = static_cast<int>(r() % 7);
      for (int i = 0; i < n; ++i, ++next) M[k].emplace_back(L[k].append(next), next);
    }
    for (int step = 0; step < 6; ++step) {
      const int a = static_cast<int>(r() % 2);
      if (M[a].empty()) continue;
      const int b = static_cast<int>(r() % 2);
      std::size_t i = r() % M[a].size(), j = r() % M[a].size();
      if (i > j) std::swap(i, j);
      std::vector<std::pair<list_item, int>> range(M[a].begin() + static_cast<std::ptrdiff_t>(i),
                                                   M[a].begin() + static_cast<std::ptrdiff_t>(j + 1));
      M[a].erase(M[a].begin() + static_cast<std::ptrdiff_t>(i),
                 M[a].begin() + static_cast<std::ptrdiff_t>(j + 1));
      // pos: nil (the end of b) or one of b's items outside the range.
      const std::size_t p = r() % (M[b].size() + 1);
      const list_item pos = p == M[b].size() ? nullptr : M[b][p].first;
      L[a].move_range(range.front().first, range.back().first, static_cast<int>(range.size()), L[b], pos);
      M[b].insert(M[b].begin() + static_cast<std::ptrdiff_t>(p), range.begin(), range.end());
      for (int k = 0; k < 2; ++k) {
        std::vector<int> values;
        std::vector<list_item> model_items;
        for (const auto& [it, v] : M[k]) {
          values.push_back(v);
          model_items.push_back(it);
        }
        expect_consistent(L[k], values);
        std::vector<list_item> items;
        for (list_item it : L[k].items()) items.push_back(it);
        ASSERT_EQ(items, model_items);
      }
    }
  }
}

TEST(KitList, SortIsStableAndKeepsItems) {
  list<std::pair<int, int>> L;
  std::vector<list_item> items;
  const int keys[] = {3, 1, 2, 3, 1, 2, 1, 3, 2, 1};
  for (int i = 0; i < 10; ++i) items.push_back(L.append({keys[i], i}));
  L.sort([](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
  std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 4}, {1, 6}, {1, 9}, {2, 2},
                                               {2, 5}, {2, 8}, {3, 0}, {3, 3}, {3, 7}};
  expect_consistent(L, expected);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(L[items[static_cast<std::size_t>(i)]].second, i);

  list<int> D{5, 3, 9, 1};
  D.sort();
  expect_consistent(D, {1, 3, 5, 9});
  list<int> E;
  E.sort();
  expect_consistent(E, {});
}

TEST(KitList, CopyIsDeepAndIndependent) {
  list<int> A{1, 2, 3};
  list<int> B(A);
  B.append(4);
  B.erase(B.first());
  expect_consistent(A, {1, 2, 3});
  expect_consistent(B, {2, 3, 4});
  B = A;
  EXPECT_TRUE(A == B);
  const list<int>& same = B;
  B = same;  // self-assignment keeps the contents
  expect_consistent(B, {1, 2, 3});
  list<int> E;
  B = E;
  expect_consistent(B, {});
  list<int> C(E);
  expect_consistent(C, {});
}

TEST(KitList, SwapAndMoveOfEmptyAndNonEmptyLists) {
  struct Case {
    std::vector<int> a, b;
  };
  const Case cases[] = {{{}, {}}, {{}, {1, 2}}, {{1}, {}}, {{1, 2, 3}, {4, 5}}};
  for (const Case& c : cases) {
    list<int> A, B;
    for (int x : c.a) A.append(x);
    for (int x : c.b) B.append(x);
    A.swap(B);
    expect_consistent(A, c.b);
    expect_consistent(B, c.a);
    // Editing at both ends after the swap proves that each ring closes on
    // its own sentinel.
    A.append(100);
    A.push(-100);
    B.append(200);
    B.push(-200);
    std::vector<int> ea = c.b, eb = c.a;
    ea.insert(ea.begin(), -100);
    ea.push_back(100);
    eb.insert(eb.begin(), -200);
    eb.push_back(200);
    expect_consistent(A, ea);
    expect_consistent(B, eb);

    list<int> M(std::move(A));
    expect_consistent(M, ea);
    expect_consistent(A, {});
    A.append(1);
    expect_consistent(A, {1});
    B = std::move(M);
    expect_consistent(B, ea);
  }
}

// Lists kept in records that a growing vector moves around (as the graph
// records are): every list keeps its elements and its items, the empty ones
// stay usable, and items taken before the moves still erase and insert.
TEST(KitList, ListsMovedByAGrowingVectorKeepTheirItems) {
  std::vector<list<int>> lists;
  std::vector<std::vector<list_item>> items;
  std::vector<std::vector<int>> want;
  for (int k = 0; k < 40; ++k) {
    lists.emplace_back();  // moves the lists made so far whenever the vector grows
    items.emplace_back();
    want.emplace_back();
    for (int i = 0; i < k % 4; ++i) {  // every fourth list stays empty
      items.back().push_back(lists.back().append(10 * k + i));
      want.back().push_back(10 * k + i);
    }
  }
  for (std::size_t k = 0; k < lists.size(); ++k) {
    SCOPED_TRACE(k);
    expect_consistent(lists[k], want[k]);
    for (std::size_t i = 0; i < items[k].size(); ++i) EXPECT_EQ(lists[k][items[k][i]], want[k][i]);
    if (!items[k].empty()) {
      lists[k].insert(-1, items[k].front(), kit::before);
      lists[k].erase(items[k].back());
      want[k].insert(want[k].begin(), -1);
      want[k].pop_back();
    }
    lists[k].append(7);
    want[k].push_back(7);
    expect_consistent(lists[k], want[k]);
  }
}

TEST(KitList, ReverseSearchRemove) {
  list<int> L{1, 2, 3, 2};
  L.reverse();
  expect_consistent(L, {2, 3, 2, 1});
  EXPECT_EQ(L.search(2), L.first());
  EXPECT_EQ(L.search(7), nullptr);
  EXPECT_TRUE(L.contains(3));
  EXPECT_TRUE(L.remove_first(2));
  expect_consistent(L, {3, 2, 1});
  EXPECT_FALSE(L.remove_first(9));
  list<int> one{5};
  one.reverse();
  expect_consistent(one, {5});
  list<int> none;
  none.reverse();
  expect_consistent(none, {});
}

TEST(KitList, IterationAndItems) {
  list<bool> L;  // bool must be stored as a value, not as a bit
  L.append(true);
  L.append(false);
  for (bool& b : L) b = !b;
  EXPECT_EQ(L.to_vector(), (std::vector<bool>{false, true}));
  list<int> M{1, 2, 3};
  std::vector<list_item> via_items;
  for (list_item it : M.items()) via_items.push_back(it);
  ASSERT_EQ(via_items.size(), 3u);
  EXPECT_EQ(via_items[0], M.first());
  EXPECT_EQ(via_items[2], M.last());
  auto it = M.end();
  --it;
  EXPECT_EQ(*it, 3);
  EXPECT_EQ(it.item(), M.last());
  M.assign(M.first(), 10);
  EXPECT_EQ(M.front(), 10);
}

TEST(KitListDeathTest, NilItemsAndEmptyListsAreFatal) {
  list<int> L;
  EXPECT_DEATH(L.pop(), fatal("list::pop : nil item"));
  EXPECT_DEATH(L.pop_back(), fatal("list::pop_back : nil item"));
  EXPECT_DEATH(L.front(), fatal("list::front : nil item"));
  EXPECT_DEATH(L.erase(nullptr), fatal("list::del_item : nil item"));
  EXPECT_DEATH(L.insert(1, nullptr), fatal("list::insert : nil item"));
  EXPECT_DEATH(L.succ(nullptr), fatal("list::succ : nil item"));
  EXPECT_DEATH(L.cyclic_pred(nullptr), fatal("list::cyclic_pred : nil item"));
}

// ---------------------------------------------------------------- cell storage across threads

// Element types whose cells fall into different block sizes, one too large
// and one too aligned for the block pools.
template <std::size_t Pad, std::size_t Align = alignof(int)>
struct alignas(Align) padded {
  int id = 0;
  char pad[Pad] = {};
  padded() = default;
  explicit padded(int i) : id(i) { pad[Pad - 1] = static_cast<char>(i); }
  bool operator==(const padded& o) const { return id == o.id && pad[Pad - 1] == o.pad[Pad - 1]; }
};

template <class T>
T make_value(int i) {
  if constexpr (std::is_same_v<T, int>)
    return i;
  else if constexpr (std::is_same_v<T, std::string>)
    return "value number " + std::to_string(i) + " long enough to leave the small-string buffer";
  else
    return T(i);
}

// A few lists of one element type with a vector shadow each.
template <class T>
struct shadowed_lists {
  std::vector<list<T>> lists = std::vector<list<T>>(5);
  std::vector<std::vector<T>> shadow = std::vector<std::vector<T>>(5);

  static list_item nth(const list<T>& L, std::size_t k) {
    list_item it = L.first();
    while (k-- > 0) it = L.succ(it);
    return it;
  }

  // Random edits; r is the caller's deterministic generator.
  template <class R>
  void churn(R& r, int steps, int& next_value) {
    for (int s = 0; s < steps; ++s) {
      std::size_t i = r() % lists.size();
      list<T>& L = lists[i];
      std::vector<T>& S = shadow[i];
      unsigned op = r() % 10;
      if (op < 4 || S.empty()) {
        T x = make_value<T>(next_value++);
        if (S.empty() || op % 2 == 0) {
          L.append(x);
          S.push_back(x);
        } else {
          std::size_t k = r() % S.size();
          L.insert(x, nth(L, k), kit::before);
          S.insert(S.begin() + static_cast<std::ptrdiff_t>(k), x);
        }
      } else if (op < 7) {
        std::size_t k = r() % S.size();
        L.erase(nth(L, k));
        S.erase(S.begin() + static_cast<std::ptrdiff_t>(k));
      } else if (op == 7) {
        std::size_t j = r() % lists.size();
        lists[j] = L;
        shadow[j] = S;
      } else if (op == 8) {
        std::size_t j = r() % lists.size();
        if (j != i) {
          L.conc(lists[j]);
          S.insert(S.end(), shadow[j].begin(), shadow[j].end());
          shadow[j].clear();
        }
      } else if (S.size() > 40) {
        L.clear();
        S.clear();
      }
    }
  }

  // Contents match, and no cell is shared by two live elements.
  void check(std::set<const void*>& cells) const {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      ASSERT_EQ(lists[i].to_vector(), shadow[i]);
      for (list_item it : lists[i].items()) ASSERT_TRUE(cells.insert(it).second);
    }
  }
};

struct all_kinds {
  shadowed_lists<int> a;
  shadowed_lists<std::string> b;
  shadowed_lists<padded<180>> c;
  shadowed_lists<padded<400>> too_large;
  shadowed_lists<padded<20, 64>> too_aligned;
  int next_value = 0;

  void churn(std::uint32_t seed, int steps) {
    std::uint32_t x = seed;
    auto r = [&x] {
      x = x * 1664525u + 1013904223u;
      return x >> 8;
    };
    a.churn(r, steps, next_value);
    b.churn(r, steps, next_value);
    c.churn(r, steps, next_value);
    too_large.churn(r, steps / 4, next_value);
    too_aligned.churn(r, steps / 4, next_value);
  }
  void check() const {
    std::set<const void*> cells;
    a.check(cells);
    b.check(cells);
    c.check(cells);
    too_large.check(cells);
    too_aligned.check(cells);
  }
};

TEST(KitList, CellsMadeAndFreedInDifferentThreads) {
  // Lists are handed from thread to thread (one at a time, as the library is
  // used); each thread edits cells that others made, frees them and ends.
  // Cells of ended threads must stay valid and never be handed out twice.
  auto kinds = std::make_unique<all_kinds>();
  for (std::uint32_t round = 0; round < 6; ++round) {
    std::thread worker([&] { kinds->churn(round + 1, 600); });
    worker.join();
    kinds->check();
    kinds->churn(100 + round, 300);  // the main thread reuses what the worker freed
    kinds->check();
  }
  std::thread last([&] { kinds.reset(); });  // everything freed by a thread that then ends
  last.join();
  all_kinds again;  // and made anew from what that thread left
  again.churn(7, 400);
  again.check();
}

TEST(KitList, ThrowingElementCopyLeavesTheListIntact) {
  struct fragile {
    int v;
    static bool& fail() {
      static bool f = false;
      return f;
    }
    explicit fragile(int x) : v(x) {}
    fragile(const fragile& o) : v(o.v) {
      if (fail()) throw std::runtime_error("copy");
    }
    fragile& operator=(const fragile&) = default;
  };
  list<fragile> L;
  L.append(fragile(1));
  list_item first = L.first();
  fragile::fail() = true;
  EXPECT_THROW(L.append(fragile(2)), std::runtime_error);
  EXPECT_THROW(L.insert(fragile(3), first, kit::before), std::runtime_error);
  EXPECT_THROW({ list<fragile> copy(L); }, std::runtime_error);
  fragile::fail() = false;
  ASSERT_EQ(L.size(), 1);
  EXPECT_EQ(L.first(), first);
  EXPECT_EQ(L.last(), first);
  L.append(fragile(4));
  EXPECT_EQ(L.back().v, 4);
  EXPECT_EQ(L.front().v, 1);
}

}  // namespace
