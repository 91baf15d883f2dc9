#pragma once
// Small containers of the kit: hashed maps with a default value, stack,
// queue, array with bounds, set, and a two-level node table.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/error.h"
#include "kit/graph.h"

namespace kit {

// Hashed map from K to V; reading a key never written gives the default.
template <class K, class V, class Hash = std::hash<K>>
class h_map {
 public:
  h_map() = default;
  explicit h_map(const V& def) : def_(def) {}

  // Reading through the non-const operator creates the entry (with the default).
  V& operator[](const K& k) { return m_.try_emplace(k, def_).first->second; }
  // Reading without creating an entry.
  const V& get(const K& k) const {
    auto it = m_.find(k);
    return it == m_.end() ? def_ : it->second;
  }
  const V& operator[](const K& k) const { return get(k); }
  bool defined(const K& k) const { return m_.find(k) != m_.end(); }
  void undefine(const K& k) { m_.erase(k); }
  void clear() { m_.clear(); }
  std::size_t size() const { return m_.size(); }
  void reserve(std::size_t n) { m_.reserve(n); }
  const V& default_value() const { return def_; }

 private:
  std::unordered_map<K, V, Hash> m_;
  V def_{};
};

template <class T>
class stack {
 public:
  void push(const T& x) { v_.push_back(x); }
  T pop() {
    if (v_.empty()) error_handler(1, "stack::pop : stack is empty");
    T x = std::move(v_.back());
    v_.pop_back();
    return x;
  }
  const T& top() const {
    if (v_.empty()) error_handler(1, "stack::top : stack is empty");
    return v_.back();
  }
  bool empty() const { return v_.empty(); }
  int size() const { return static_cast<int>(v_.size()); }
  void clear() { v_.clear(); }

 private:
  std::vector<T> v_;
};

template <class T>
class queue {
 public:
  void append(const T& x) { d_.push_back(x); }
  void push(const T& x) { d_.push_back(x); }
  T pop() {
    if (d_.empty()) error_handler(1, "queue::pop : queue is empty");
    T x = std::move(d_.front());
    d_.pop_front();
    return x;
  }
  const T& top() const {
    if (d_.empty()) error_handler(1, "queue::top : queue is empty");
    return d_.front();
  }
  bool empty() const { return d_.empty(); }
  int size() const { return static_cast<int>(d_.size()); }
  void clear() { d_.clear(); }

 private:
  std::deque<T> d_;
};

// An array with index range [low, high], checked on access.
template <class T>
class array {
 public:
  array() = default;
  explicit array(int n) : low_(0), v_(static_cast<std::size_t>(std::max(n, 0))) {}
  array(int low, int high) : low_(low), v_(static_cast<std::size_t>(std::max(high - low + 1, 0))) {}
  T& operator[](int i) { return v_[check(i)]; }
  const T& operator[](int i) const { return v_[check(i)]; }
  int low() const { return low_; }
  int high() const { return low_ + size() - 1; }
  int size() const { return static_cast<int>(v_.size()); }
  void resize(int low, int high) {
    low_ = low;
    v_.assign(static_cast<std::size_t>(std::max(high - low + 1, 0)), T{});
  }
  void init(const T& x) { std::fill(v_.begin(), v_.end(), x); }
  auto begin() { return v_.begin(); }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }

 private:
  std::size_t check(int i) const {
    if (i < low_ || i > high()) error_handler(1, "array::operator[] : index out of range");
    return static_cast<std::size_t>(i - low_);
  }
  int low_ = 0;
  std::vector<T> v_;
};

template <class T, class Cmp = std::less<T>>
class set {
 public:
  void insert(const T& x) { s_.insert(x); }
  void del(const T& x) { s_.erase(x); }
  bool member(const T& x) const { return s_.count(x) != 0; }
  int size() const { return static_cast<int>(s_.size()); }
  bool empty() const { return s_.empty(); }
  void clear() { s_.clear(); }
  auto begin() const { return s_.begin(); }
  auto end() const { return s_.end(); }

 private:
  std::set<T, Cmp> s_;
};

// A table indexed by pairs of nodes, stored as a map per row so that it
// takes memory in the number of entries written, not n squared.
template <class T>
class node_matrix {
 public:
  node_matrix() = default;
  explicit node_matrix(const graph& /*g*/, const T& def = T{}) : def_(def) {}
  void init(const graph& /*g*/, const T& def = T{}) {
    rows_.clear();
    def_ = def;
  }
  T& operator()(node v, node w) {
    auto& row = rows_[v];
    return row.try_emplace(w, def_).first->second;
  }
  const T& operator()(node v, node w) const {
    auto r = rows_.find(v);
    if (r == rows_.end()) return def_;
    auto c = r->second.find(w);
    return c == r->second.end() ? def_ : c->second;
  }

 private:
  std::unordered_map<node, std::unordered_map<node, T>> rows_;
  T def_{};
};

}  // namespace kit
