#pragma once
// Priority queue of nodes keyed by int, with decrease-key.
//
// A binary heap; nodes of equal priority leave in the order in which they
// were inserted, so the order of extraction is deterministic.
// insert, decrease_p, del_min: O(log n); prio, member, find_min: O(1).

#include <algorithm>
#include <utility>
#include <vector>

#include "kit/error.h"
#include "kit/graph.h"

namespace kit {

class node_pq {
 public:
  node_pq() = default;
  explicit node_pq(const graph& /*g*/) {}

  void insert(node v, int p) {
    if (member(v)) error_handler(1, "node_pq::insert : node already in queue");
    // Both allocations happen before any state changes.
    int& where = slot(v);
    heap_.push_back({p, seq_++, v});
    where = static_cast<int>(heap_.size() - 1);
    up(heap_.size() - 1);
  }
  // Lowers the priority of v to p (p must not be above its priority).
  void decrease_p(node v, int p) {
    int i = pos(v);
    if (p > heap_[static_cast<std::size_t>(i)].key)
      error_handler(1, "node_pq::decrease_p : priority would rise");
    heap_[static_cast<std::size_t>(i)].key = p;
    up(static_cast<std::size_t>(i));
  }
  node find_min() const {
    if (heap_.empty()) error_handler(1, "node_pq::find_min : queue is empty");
    return heap_[0].v;
  }
  node del_min() {
    node v = find_min();
    remove_at(0);
    return v;
  }
  void del(node v) { remove_at(static_cast<std::size_t>(pos(v))); }
  int prio(node v) const { return heap_[static_cast<std::size_t>(pos(v))].key; }
  bool member(node v) const {
    auto i = static_cast<std::size_t>(v->index);
    return i < where_.size() && where_[i] >= 0;
  }
  bool empty() const { return heap_.empty(); }
  int size() const { return static_cast<int>(heap_.size()); }
  void clear() {
    for (auto& h : heap_) where_[static_cast<std::size_t>(h.v->index)] = -1;
    heap_.clear();
  }

 private:
  struct entry {
    int key;
    long long seq;
    node v;
    bool less(const entry& o) const { return key < o.key || (key == o.key && seq < o.seq); }
  };
  int& slot(node v) {
    auto i = static_cast<std::size_t>(v->index);
    if (i >= where_.size()) where_.resize(std::max(i + 1, where_.size() * 2), -1);
    return where_[i];
  }
  int pos(node v) const {
    if (!member(v)) error_handler(1, "node_pq : node not in queue");
    return where_[static_cast<std::size_t>(v->index)];
  }
  void place(std::size_t i, entry e) {
    heap_[i] = e;
    where_[static_cast<std::size_t>(e.v->index)] = static_cast<int>(i);
  }
  void up(std::size_t i) {
    entry e = heap_[i];
    while (i > 0) {
      std::size_t p = (i - 1) / 2;
      if (!e.less(heap_[p])) break;
      place(i, heap_[p]);
      i = p;
    }
    place(i, e);
  }
  void down(std::size_t i) {
    entry e = heap_[i];
    std::size_t n = heap_.size();
    for (;;) {
      std::size_t c = 2 * i + 1;
      if (c >= n) break;
      if (c + 1 < n && heap_[c + 1].less(heap_[c])) ++c;
      if (!heap_[c].less(e)) break;
      place(i, heap_[c]);
      i = c;
    }
    place(i, e);
  }
  void remove_at(std::size_t i) {
    where_[static_cast<std::size_t>(heap_[i].v->index)] = -1;
    entry last = heap_.back();
    heap_.pop_back();
    if (i < heap_.size()) {
      place(i, last);
      up(i);
      down(static_cast<std::size_t>(where_[static_cast<std::size_t>(last.v->index)]));
    }
  }

  std::vector<entry> heap_;
  std::vector<int> where_;
  long long seq_ = 0;
};

}  // namespace kit
