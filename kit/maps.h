#pragma once
// Arrays and maps keyed by the nodes or edges of one graph.
//
// node_array / edge_array are sized on the graph's elements when built (or
// init()ed) and must not be read for elements created later. node_map /
// edge_map grow with the graph: an entry never written reads the map's
// default value. Both index by the elements' dense indices (kit/index_map.h).
//
// In debug builds an access checks the handle against the graph the map or
// array was built on. A node or edge does not record its graph, so the check
// can only refuse handles with an index the graph never handed out; a map
// built on no graph (default constructed) checks nothing.

#include <cstddef>

#include "kit/index_map.h"

namespace kit {

class graph;
struct node_struct;
struct edge_struct;

struct node_index_kind {
  using handle = node_struct*;
  using owner = graph;
  using domain = graph;
  static const graph* domain_of(const graph& g) { return &g; }
  static std::size_t index(node_struct* v);
  static std::size_t index_bound(const graph& g);
  static bool belongs(const graph* g, node_struct* v);
  static constexpr const char* element = "node";
  static constexpr const char* map_name = "node_map";
  static constexpr const char* array_name = "node_array";
};

struct edge_index_kind {
  using handle = edge_struct*;
  using owner = graph;
  using domain = graph;
  static const graph* domain_of(const graph& g) { return &g; }
  static std::size_t index(edge_struct* e);
  static std::size_t index_bound(const graph& g);
  static bool belongs(const graph* g, edge_struct* e);
  static constexpr const char* element = "edge";
  static constexpr const char* map_name = "edge_map";
  static constexpr const char* array_name = "edge_array";
};

// A map that grows with the graph; entries not yet written read def.
template <class T>
class node_map : public index_map<node_index_kind, T> {
 public:
  using index_map<node_index_kind, T>::index_map;
};

template <class T>
class edge_map : public index_map<edge_index_kind, T> {
 public:
  using index_map<edge_index_kind, T>::index_map;
};

// Arrays sized on the graph's current elements, every entry def.
template <class T>
class node_array : public index_array<node_index_kind, T> {
 public:
  using index_array<node_index_kind, T>::index_array;
};

template <class T>
class edge_array : public index_array<edge_index_kind, T> {
 public:
  using index_array<edge_index_kind, T>::index_array;
};

}  // namespace kit

#include "kit/graph.h"

namespace kit {

inline std::size_t node_index_kind::index(node_struct* v) { return static_cast<std::size_t>(v->index); }
inline std::size_t node_index_kind::index_bound(const graph& g) {
  return static_cast<std::size_t>(g.node_index_bound());
}
inline bool node_index_kind::belongs(const graph* g, node_struct* v) {
  return v != nullptr && v->index < g->node_index_bound();
}

inline std::size_t edge_index_kind::index(edge_struct* e) { return static_cast<std::size_t>(e->index); }
inline std::size_t edge_index_kind::index_bound(const graph& g) {
  return static_cast<std::size_t>(g.edge_index_bound());
}
inline bool edge_index_kind::belongs(const graph* g, edge_struct* e) {
  return e != nullptr && e->index < g->edge_index_bound();
}

}  // namespace kit
