// kit::list: stable items, O(1) edits at items, cyclic stepping, splicing,
// stable sort, value semantics.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kit/list.h"

namespace {

using kit::list;
using kit::list_item;

// Puts a backslash before each character the death-test regex treats as special, so a message such
// as "f () : x." matches literally as "f \(\) : x\."; every other character passes through
// unchanged.
std::string regex_escape(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
    r += c;
  }
  return r;
}

// Pattern the death tests expect on stderr: the handler's fixed header, a tab, then the escaped
// message. EXPECT_DEATH searches the output for it, so text around it is allowed.
std::string fatal(const std::string& message) { return "LEDA ERROR HANDLER\t" + regex_escape(message); }

template <class T>
std::vector<T> backwards(const list<T>& L) {
  std::vector<T> r;
  // Uses only the backward links, from last() through pred() until nullptr, so a broken pred
  // pointer shows up even when the forward walk is right.
  for (list_item it = L.last(); it != nullptr; it = L.pred(it)) r.push_back(L[it]);
  return r;
}

// The links must agree in both directions and with size(); every check
// compares the forward walk with the reversed backward walk.
template <class T>
void expect_consistent(const list<T>& L, const std::vector<T>& expected) {
  EXPECT_EQ(L.to_vector(), expected);
  // Reversing the backward walk puts it in forward order, so both directions are checked against
  // the same expected vector.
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
  // Step by step: [2], then push gives [1, 2], append gives [1, 2, 4], and 3 after a, 0 before b,
  // 35 before c and 5 after c build [0, 1, 2, 3, 35, 4, 5].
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
  // With a single item, the cyclic steps return that item, while succ and pred return nullptr.
  EXPECT_EQ(L.cyclic_succ(a), a);
  EXPECT_EQ(L.cyclic_pred(a), a);
  EXPECT_EQ(L.succ(a), nullptr);
  EXPECT_EQ(L.pred(a), nullptr);
  list_item b = L.append(2);
  list_item c = L.append(3);
  EXPECT_EQ(L.succ(c), nullptr);
  EXPECT_EQ(L.pred(a), nullptr);
  // Cyclic steps wrap at the ends: after the last item comes the first, and before the first comes
  // the last.
  EXPECT_EQ(L.cyclic_succ(c), a);
  EXPECT_EQ(L.cyclic_pred(a), c);
  EXPECT_EQ(L.cyclic_succ(a), b);
  EXPECT_EQ(L.cyclic_pred(b), a);
}

TEST(KitList, ItemsStayValidWhileOthersComeAndGo) {
  list<int> L;
  std::vector<list_item> items;
  // The handles must outlive the erase loop below. It picks index i when i % 4 == 0 and 1000 - i
  // otherwise (i = 2 gives 998, i = 6 gives 994), so each even index from 0 to 998 is erased
  // exactly once and the odd values 1 to 999 remain.
  for (int i = 0; i < 1000; ++i) items.push_back(L.append(i));
  // Erase every other element, from both ends alternately, and insert new
  // elements between the survivors.
  for (int i = 0; i < 1000; i += 2) L.erase(items[static_cast<std::size_t>(i % 4 == 0 ? i : 998 - i + 2)]);
  // Each survivor gets -i inserted before it, giving -1, 1, -3, 3 and so on.
  for (int i = 1; i < 1000; i += 2) L.insert(-i, items[static_cast<std::size_t>(i)], kit::before);
  std::vector<int> expected;
  for (int i = 1; i < 1000; i += 2) {
    expected.push_back(-i);
    expected.push_back(i);
  }
  expect_consistent(L, expected);
  // The survivors' handles still read their original values after 500 erasures and 500 insertions.
  for (int i = 1; i < 1000; i += 2) EXPECT_EQ(L[items[static_cast<std::size_t>(i)]], i);
}

TEST(KitList, EraseFirstMiddleLastAndOnly) {
  list<int> L{1, 2, 3, 4};
  L.erase(L.first());
  expect_consistent(L, {2, 3, 4});
  // succ(first()) is the middle item 3; del_item, del and erase all remove the element at an item.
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
  // conc moves B's items onto A's tail, so the handles b3 and b4 stay usable, now as items of A.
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

TEST(KitList, SortIsStableAndKeepsItems) {
  list<std::pair<int, int>> L;
  std::vector<list_item> items;
  const int keys[] = {3, 1, 2, 3, 1, 2, 1, 3, 2, 1};
  for (int i = 0; i < 10; ++i) items.push_back(L.append({keys[i], i}));
  // The comparator looks only at the key, so the second field, the insertion index, shows
  // stability: key 1 came at indexes 1, 4, 6 and 9 and keeps that order.
  L.sort([](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
  std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 4}, {1, 6}, {1, 9}, {2, 2},
                                               {2, 5}, {2, 8}, {3, 0}, {3, 3}, {3, 7}};
  expect_consistent(L, expected);
  // Each item still holds the pair it was created with, so sorting relinks the items rather than
  // moving values between them.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(L[items[static_cast<std::size_t>(i)]].second, i);

  list<int> D{5, 3, 9, 1};
  // Without a comparator, the values are sorted ascending with <.
  D.sort();
  expect_consistent(D, {1, 3, 5, 9});
  list<int> E;
  E.sort();
  expect_consistent(E, {});
}

TEST(KitList, CopyIsDeepAndIndependent) {
  list<int> A{1, 2, 3};
  // The copy has its own items, so editing B leaves A as it was.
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
  // The four cases cover both lists empty, one side empty in either direction, and both non-empty.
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

    // The moved-from list is left empty and still usable, as the append below shows.
    list<int> M(std::move(A));
    expect_consistent(M, ea);
    expect_consistent(A, {});
    A.append(1);
    expect_consistent(A, {1});
    B = std::move(M);
    expect_consistent(B, ea);
  }
}

TEST(KitList, ReverseSearchRemove) {
  list<int> L{1, 2, 3, 2};
  L.reverse();
  expect_consistent(L, {2, 3, 2, 1});
  // search returns the item of the first match from the front, or nullptr when the value is
  // absent.
  EXPECT_EQ(L.search(2), L.first());
  EXPECT_EQ(L.search(7), nullptr);
  EXPECT_TRUE(L.contains(3));
  // remove_first deletes only the first match and reports whether it found one.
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
  // Iteration yields bool&, so each stored value can be flipped in place.
  for (bool& b : L) b = !b;
  EXPECT_EQ(L.to_vector(), (std::vector<bool>{false, true}));
  list<int> M{1, 2, 3};
  std::vector<list_item> via_items;
  for (list_item it : M.items()) via_items.push_back(it);
  ASSERT_EQ(via_items.size(), 3u);
  EXPECT_EQ(via_items[0], M.first());
  EXPECT_EQ(via_items[2], M.last());
  auto it = M.end();
  // end() can be stepped back to reach the last element, and item() turns the iterator back into
  // its handle.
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
  // erase reports its error under del_item's name, and insert given only a value and an item still
  // checks the item.
  EXPECT_DEATH(L.erase(nullptr), fatal("list::del_item : nil item"));
  EXPECT_DEATH(L.insert(1, nullptr), fatal("list::insert : nil item"));
  EXPECT_DEATH(L.succ(nullptr), fatal("list::succ : nil item"));
  EXPECT_DEATH(L.cyclic_pred(nullptr), fatal("list::cyclic_pred : nil item"));
}

}  // namespace
