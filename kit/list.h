#pragma once
// A doubly linked list with stable items.
//
// An item (list_item) names one element of one list for as long as that
// element is in the list, whatever else is inserted or erased; records can
// store items and erase or step from them in O(1). Items are untyped so that
// records can hold them without naming the element type; passing an item of
// one list to another list is a caller error. Cells come from the kit's
// block pools (kit/pool.h).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/error.h"
#include "kit/pool.h"

namespace kit {

struct list_link {
  list_link* prev;
  list_link* next;
};
using list_item = list_link*;

// Placement of insert(): after or before the reference item.
enum { after = 0, before = 1 };

template <class T>
class list {
  struct cell : list_link {
    template <class... A>
    explicit cell(A&&... a) : list_link{nullptr, nullptr}, value(std::forward<A>(a)...) {}
    T value;
  };

  list_link head_;  // sentinel of the ring
  int size_ = 0;

  static cell* as_cell(list_item it) { return static_cast<cell*>(it); }
  list_item wrap(list_link* l) const { return l == &head_ ? nullptr : l; }

  list_item link_before(list_link* pos, cell* c) {
    c->next = pos;
    c->prev = pos->prev;
    pos->prev->next = c;
    pos->prev = c;
    ++size_;
    return c;
  }
  // The whole message is a literal, so that the test stays small enough to be
  // inlined into every step.
  static void check(list_item it, const char* message) {
    if (it == nullptr) error_handler(1, message);
  }

 public:
  using value_type = T;

  template <bool Const>
  class basic_iterator {
    friend class list;
    using link_ptr = std::conditional_t<Const, const list_link*, list_link*>;
    link_ptr l_ = nullptr;
    explicit basic_iterator(link_ptr l) : l_(l) {}

   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using reference = std::conditional_t<Const, const T&, T&>;
    basic_iterator() = default;
    operator basic_iterator<true>() const { return basic_iterator<true>(l_); }
    reference operator*() const {
      return static_cast<std::conditional_t<Const, const cell*, cell*>>(l_)->value;
    }
    pointer operator->() const { return &**this; }
    basic_iterator& operator++() {
      l_ = l_->next;
      return *this;
    }
    basic_iterator operator++(int) {
      auto t = *this;
      ++*this;
      return t;
    }
    basic_iterator& operator--() {
      l_ = l_->prev;
      return *this;
    }
    basic_iterator operator--(int) {
      auto t = *this;
      --*this;
      return t;
    }
    bool operator==(const basic_iterator& o) const { return l_ == o.l_; }
    bool operator!=(const basic_iterator& o) const { return l_ != o.l_; }
    // The item this iterator stands on.
    list_item item() const { return const_cast<list_link*>(l_); }
  };
  using iterator = basic_iterator<false>;
  using const_iterator = basic_iterator<true>;

  list() { head_.prev = head_.next = &head_; }
  list(std::initializer_list<T> init) : list() {
    for (const T& x : init) append(x);
  }
  list(const list& o) : list() {
    for (const T& x : o) append(x);
  }
  // Takes o's cells over (o is left empty); the items stay valid. O(1).
  list(list&& o) noexcept : size_(o.size_) {
    if (size_ == 0) {
      head_.prev = head_.next = &head_;
      return;
    }
    head_ = o.head_;
    head_.next->prev = &head_;
    head_.prev->next = &head_;
    o.head_.prev = o.head_.next = &o.head_;
    o.size_ = 0;
  }
  list& operator=(const list& o) {
    // Records copied wholesale mostly hold empty lists: no detour then.
    if (o.size_ == 0) {
      clear();
    } else if (this != &o) {
      list tmp(o);
      swap(tmp);
    }
    return *this;
  }
  list& operator=(list&& o) noexcept {
    if (this != &o) {
      clear();
      swap(o);
    }
    return *this;
  }
  ~list() { clear(); }

  void swap(list& o) noexcept {
    std::swap(head_, o.head_);
    std::swap(size_, o.size_);
    auto fix = [](list_link& h) {
      if (h.next == nullptr || h.next == &h) return;  // never happens for the swapped pair
      h.next->prev = &h;
      h.prev->next = &h;
    };
    // An empty ring points at its own sentinel; after the swap it must point at the new one.
    if (size_ == 0)
      head_.prev = head_.next = &head_;
    else
      fix(head_);
    if (o.size_ == 0)
      o.head_.prev = o.head_.next = &o.head_;
    else
      fix(o.head_);
  }

  int size() const { return size_; }
  int length() const { return size_; }
  bool empty() const { return size_ == 0; }

  list_item first() const { return wrap(head_.next); }
  list_item last() const { return wrap(head_.prev); }
  list_item succ(list_item it) const {
    check(it, "list::succ : nil item");
    return wrap(it->next);
  }
  list_item pred(list_item it) const {
    check(it, "list::pred : nil item");
    return wrap(it->prev);
  }
  list_item cyclic_succ(list_item it) const {
    check(it, "list::cyclic_succ : nil item");
    list_link* n = it->next;
    return wrap(n == &head_ ? n->next : n);
  }
  list_item cyclic_pred(list_item it) const {
    check(it, "list::cyclic_pred : nil item");
    list_link* p = it->prev;
    return wrap(p == &head_ ? p->prev : p);
  }

  T& operator[](list_item it) { return as_cell(it)->value; }
  const T& operator[](list_item it) const { return as_cell(it)->value; }
  const T& contents(list_item it) const {
    check(it, "list::contents : nil item");
    return as_cell(it)->value;
  }
  const T& inf(list_item it) const { return contents(it); }
  void assign(list_item it, const T& x) { as_cell(it)->value = x; }

  const T& front() const {
    check(first(), "list::front : nil item");
    return as_cell(head_.next)->value;
  }
  const T& back() const {
    check(last(), "list::back : nil item");
    return as_cell(head_.prev)->value;
  }
  T& front() {
    check(first(), "list::front : nil item");
    return as_cell(head_.next)->value;
  }
  T& back() {
    check(last(), "list::back : nil item");
    return as_cell(head_.prev)->value;
  }
  const T& head() const { return front(); }
  const T& tail() const { return back(); }

  list_item append(const T& x) { return link_before(&head_, detail::pool_new<cell>(x)); }
  list_item append(T&& x) { return link_before(&head_, detail::pool_new<cell>(std::move(x))); }
  list_item push_back(const T& x) { return append(x); }
  list_item push(const T& x) { return link_before(head_.next, detail::pool_new<cell>(x)); }
  list_item push_front(const T& x) { return push(x); }

  // Inserts x right after (dir == after) or right before (dir == before) item it.
  list_item insert(const T& x, list_item it, int dir = after) {
    check(it, "list::insert : nil item");
    return link_before(dir == after ? it->next : it, detail::pool_new<cell>(x));
  }
  list_item insert_after(const T& x, list_item it) { return insert(x, it, after); }
  list_item insert_before(const T& x, list_item it) { return insert(x, it, before); }

  void erase(list_item it) {
    check(it, "list::del_item : nil item");
    it->prev->next = it->next;
    it->next->prev = it->prev;
    --size_;
    detail::pool_delete(as_cell(it));
  }
  void del_item(list_item it) { erase(it); }
  void del(list_item it) { erase(it); }

  T pop() {
    check(first(), "list::pop : nil item");
    T x = std::move(as_cell(head_.next)->value);
    erase(head_.next);
    return x;
  }
  T pop_front() { return pop(); }
  T pop_back() {
    check(last(), "list::pop_back : nil item");
    T x = std::move(as_cell(head_.prev)->value);
    erase(head_.prev);
    return x;
  }

  // The first item holding x, nil when none. O(n).
  list_item search(const T& x) const {
    for (list_link* l = head_.next; l != &head_; l = l->next)
      if (as_cell(l)->value == x) return l;
    return nullptr;
  }
  bool contains(const T& x) const { return search(x) != nullptr; }
  // Removes the first occurrence of x; answers whether there was one.
  bool remove_first(const T& x) {
    list_item it = search(x);
    if (it == nullptr) return false;
    erase(it);
    return true;
  }

  void clear() {
    list_link* l = head_.next;
    while (l != &head_) {
      list_link* n = l->next;
      detail::pool_delete(as_cell(l));
      l = n;
    }
    head_.prev = head_.next = &head_;
    size_ = 0;
  }

  // Moves item it of this list to the end of o, with no new cell: the item
  // stays valid and now names that element of o. O(1).
  void move_to_back(list_item it, list& o) {
    check(it, "list::move_to_back : nil item");
    it->prev->next = it->next;
    it->next->prev = it->prev;
    --size_;
    o.link_before(&o.head_, as_cell(it));
  }

  // Moves the n items from first to last (in this list's order, both
  // included) to o, right before item pos of o, or at o's end when pos is
  // nil; no cell is made, and the items stay valid and now name those
  // elements of o. n must be their count, and pos none of them. O(1).
  void move_range(list_item first, list_item last, int n, list& o, list_item pos = nullptr) {
    check(first, "list::move_range : nil item");
    check(last, "list::move_range : nil item");
    first->prev->next = last->next;
    last->next->prev = first->prev;
    size_ -= n;
    list_link* at = pos == nullptr ? &o.head_ : pos;
    first->prev = at->prev;
    at->prev->next = first;
    last->next = at;
    at->prev = last;
    o.size_ += n;
  }

  // Moves every element of o to the end of this list (o becomes empty); items
  // stay valid. O(1).
  void conc(list& o) {
    if (&o == this || o.empty()) return;
    list_link* f = o.head_.next;
    list_link* l = o.head_.prev;
    f->prev = head_.prev;
    head_.prev->next = f;
    l->next = &head_;
    head_.prev = l;
    size_ += o.size_;
    o.head_.prev = o.head_.next = &o.head_;
    o.size_ = 0;
  }

  void reverse() {
    list_link* l = &head_;
    do {
      std::swap(l->prev, l->next);
      l = l->prev;
    } while (l != &head_);
  }

  // Stable sort by cmp (default <); items stay valid and keep their values.
  // Merge sort on the items, O(n log n).
  template <class Cmp = std::less<T>>
  void sort(Cmp cmp = Cmp()) {
    std::vector<list_link*> cells;
    cells.reserve(size_);
    for (list_link* l = head_.next; l != &head_; l = l->next) cells.push_back(l);
    std::stable_sort(cells.begin(), cells.end(),
                     [&](list_link* a, list_link* b) { return cmp(as_cell(a)->value, as_cell(b)->value); });
    list_link* p = &head_;
    for (list_link* c : cells) {
      p->next = c;
      c->prev = p;
      p = c;
    }
    p->next = &head_;
    head_.prev = p;
  }

  iterator begin() { return iterator(head_.next); }
  iterator end() { return iterator(&head_); }
  const_iterator begin() const { return const_iterator(head_.next); }
  const_iterator end() const { return const_iterator(&head_); }

  // The items in order, for range-for: for (list_item it : L.items()).
  class item_range {
    const list* l_;

   public:
    explicit item_range(const list* l) : l_(l) {}
    struct iter {
      const list_link* l;
      list_item operator*() const { return const_cast<list_link*>(l); }
      iter& operator++() {
        l = l->next;
        return *this;
      }
      bool operator!=(const iter& o) const { return l != o.l; }
    };
    iter begin() const { return {l_->head_.next}; }
    iter end() const { return {&l_->head_}; }
  };
  item_range items() const { return item_range(this); }

  bool operator==(const list& o) const { return size_ == o.size_ && std::equal(begin(), end(), o.begin()); }
  bool operator!=(const list& o) const { return !(*this == o); }

  std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }
};

}  // namespace kit
