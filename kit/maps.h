#pragma once
// Arrays and maps keyed by the nodes or edges of one graph.
//
// node_array / edge_array are sized on the graph's elements when built (or
// init()ed) and must not be read for elements created later. node_map /
// edge_map grow with the graph: an entry never written reads the map's
// default value. Both index by the elements' dense indices.

#include <utility>
#include <vector>

#include "kit/error.h"

namespace kit {

class graph;
struct node_struct;
struct edge_struct;

namespace detail {

// Boxing keeps std::vector<bool> from packing bits, so T& works for bool too.
template <class T>
struct box {
  T v;
};

template <class T, class H>
class indexed_table {
 public:
  indexed_table() = default;
  explicit indexed_table(T def) : def_(std::move(def)) {}

  T& at(H h) {
    auto i = static_cast<std::size_t>(h->index);
    if (i >= data_.size()) grow(i);
    return data_[i].v;
  }
  const T& get(H h) const {
    auto i = static_cast<std::size_t>(h->index);
    return i < data_.size() ? data_[i].v : def_;
  }
  void reset(std::size_t n, const T& def) {
    def_ = def;
    data_.assign(n, box<T>{def});
  }
  void reset_default(const T& def) { def_ = def; }
  void clear() { data_.clear(); }
  const T& default_value() const { return def_; }

 private:
  void grow(std::size_t i) {
    std::size_t n = data_.size() * 2;
    if (n < i + 1) n = i + 1;
    if (n < 16) n = 16;
    data_.resize(n, box<T>{def_});
  }
  std::vector<box<T>> data_;
  T def_{};
};

}  // namespace detail

int node_index_bound_of(const graph& g);
int edge_index_bound_of(const graph& g);

// A map that grows with the graph; entries not yet written read def.
template <class T>
class node_map {
 public:
  node_map() = default;
  explicit node_map(const graph& /*g*/) {}
  node_map(const graph& /*g*/, const T& def) : t_(def) {}
  void init(const graph& /*g*/) { t_.reset(0, T{}); }
  void init(const graph& /*g*/, const T& def) { t_.reset(0, def); }
  T& operator[](node_struct* v) { return t_.at(v); }
  const T& operator[](node_struct* v) const { return t_.get(v); }
  void clear() { t_.clear(); }

 private:
  detail::indexed_table<T, node_struct*> t_;
};

template <class T>
class edge_map {
 public:
  edge_map() = default;
  explicit edge_map(const graph& /*g*/) {}
  edge_map(const graph& /*g*/, const T& def) : t_(def) {}
  void init(const graph& /*g*/) { t_.reset(0, T{}); }
  void init(const graph& /*g*/, const T& def) { t_.reset(0, def); }
  T& operator[](edge_struct* e) { return t_.at(e); }
  const T& operator[](edge_struct* e) const { return t_.get(e); }
  void clear() { t_.clear(); }

 private:
  detail::indexed_table<T, edge_struct*> t_;
};

// Arrays sized on the graph's current elements, every entry def.
template <class T>
class node_array {
 public:
  node_array() = default;
  explicit node_array(const graph& g) { init(g); }
  node_array(const graph& g, const T& def) { init(g, def); }
  void init(const graph& g) { init(g, T{}); }
  void init(const graph& g, const T& def) {
    data_.assign(static_cast<std::size_t>(node_index_bound_of(g)), detail::box<T>{def});
  }
  T& operator[](node_struct* v) { return data_[index_of(v)].v; }
  const T& operator[](node_struct* v) const { return data_[index_of(v)].v; }

 private:
  std::size_t index_of(node_struct* v) const;
  std::vector<detail::box<T>> data_;
};

template <class T>
class edge_array {
 public:
  edge_array() = default;
  explicit edge_array(const graph& g) { init(g); }
  edge_array(const graph& g, const T& def) { init(g, def); }
  void init(const graph& g) { init(g, T{}); }
  void init(const graph& g, const T& def) {
    data_.assign(static_cast<std::size_t>(edge_index_bound_of(g)), detail::box<T>{def});
  }
  T& operator[](edge_struct* e) { return data_[index_of(e)].v; }
  const T& operator[](edge_struct* e) const { return data_[index_of(e)].v; }

 private:
  std::size_t index_of(edge_struct* e) const;
  std::vector<detail::box<T>> data_;
};

}  // namespace kit

#include "kit/graph.h"

namespace kit {

inline int node_index_bound_of(const graph& g) { return g.node_index_bound(); }
inline int edge_index_bound_of(const graph& g) { return g.edge_index_bound(); }

template <class T>
std::size_t node_array<T>::index_of(node_struct* v) const {
  auto i = static_cast<std::size_t>(v->index);
  if (i >= data_.size()) error_handler(1, "node_array : node not in the array's graph (or created after it)");
  return i;
}

template <class T>
std::size_t edge_array<T>::index_of(edge_struct* e) const {
  auto i = static_cast<std::size_t>(e->index);
  if (i >= data_.size()) error_handler(1, "edge_array : edge not in the array's graph (or created after it)");
  return i;
}

}  // namespace kit
