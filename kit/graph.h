#pragma once
// The kit's graph: nodes and edges with stable handles, node and edge lists in
// creation order, and per node an adjacency list in an order that callers
// control (positional edge creation, planar embedding).
//
// Every element gets a dense index from a counter that is never turned back
// while the graph lives (not even by clear()), so that arrays and maps keyed
// by index never see a deleted element's entry reused by a new one.
//
// The adjacency list of a node is a ring of entries, one per edge end: a
// loop has two entries at its node, and degree() counts both. The edge walks
// (adj(), first_adj_edge/adj_succ/..., adj_edges) show each edge once per
// node, at its source-side entry for a loop, so that a walk by adj_succ
// always ends. The entry walks (entries(), *_entry) show every entry and are
// what face tracing needs. In directed mode the edge walks show out-edges
// only (an edge's source-side entry).

#include <cstddef>
#include <memory>
#include <vector>

#include "kit/error.h"
#include "kit/list.h"

namespace kit {

struct node_struct;
struct edge_struct;
using node = node_struct*;
using edge = edge_struct*;

// One end of an edge in the adjacency ring of a node.
struct adj_entry {
  adj_entry* prev;
  adj_entry* next;
  edge e;  // null in a node's sentinel
};

struct node_struct {
  int index;
  int degree = 0;  // entries in the ring; a loop counts twice
  adj_entry ring;  // sentinel
  node_struct* prev = nullptr;
  node_struct* next = nullptr;
  explicit node_struct(int i) : index(i), ring{&ring, &ring, nullptr} {}
};

struct edge_struct {
  int index;
  node ends[2];      // source, target
  adj_entry adj[2];  // entry in the ring of the source, of the target
  edge_struct* prev = nullptr;
  edge_struct* next = nullptr;
  edge_struct(int i, node s, node t)
      : index(i), ends{s, t}, adj{{nullptr, nullptr, this}, {nullptr, nullptr, this}} {}
};

template <class T>
class node_map;
template <class T>
class edge_map;

class graph {
 public:
  graph() = default;
  // Copies keep node order, edge order, every adjacency order and the mode;
  // the copy's elements get indices of their own. O(n + m) expected.
  graph(const graph& g);
  graph& operator=(const graph& g);
  ~graph() { clear(); }

  // Creation and deletion: O(1), del_node O(degree), clear O(n + m).
  node new_node();
  edge new_edge(node v, node w);  // appended at both ends
  // Placed right after (dir == after) or before (dir == before) e1 in the
  // list of v (e1 must be at v; a loop e1 counts at its source-side entry),
  // appended in the list of w.
  edge new_edge(node v, edge e1, node w, int dir);
  // Placed beside e1 in the list of v and beside e2 in the list of w.
  edge new_edge(node v, edge e1, node w, edge e2, int dir);
  void del_edge(edge e);
  void del_node(node v);  // with every edge at it
  void clear();
  // The state of a new graph: empty, undirected, and indices counting from 0
  // again, so maps built before must not be used on the elements made after.
  // The pools keep the freed elements for the next ones. O(n + m).
  void reset();

  // For builders that know every ring in full (copies): an edge in no ring
  // yet, and the placing of one entry at the end of its node's ring. Each
  // entry of such an edge must be placed once before the graph is walked;
  // clear() and the destructor need no rings. O(1).
  edge new_detached_edge(node v, node w) { return make_edge(v, w); }
  void append_entry(adj_entry* a) {
    node v = node_of(a);
    link_entry_before(&v->ring, a, v);
  }

  // Every edge (v, w) that has no edge (w, v) gets one, appended at both
  // ends; the new edges are returned in creation order. rev pairs every edge
  // with its reverse: existing edges (v, w) and (w, v) are paired first come
  // first served in edge order, a loop is its own reverse. O(n + m) expected.
  list<edge> make_bidirected();
  list<edge> make_bidirected(edge_map<edge>& rev);

  bool is_directed() const { return directed_; }
  void make_directed() { directed_ = true; }
  void make_undirected() { directed_ = false; }

  // Ends and indices.
  static node source(edge e) { return e->ends[0]; }
  static node target(edge e) { return e->ends[1]; }
  static node opposite(node v, edge e) { return e->ends[0] == v ? e->ends[1] : e->ends[0]; }
  static int index(node v) { return v->index; }
  static int index(edge e) { return e->index; }
  // One more than every index handed out so far.
  int node_index_bound() const { return next_node_index_; }
  int edge_index_bound() const { return next_edge_index_; }

  int number_of_nodes() const { return n_nodes_; }
  int number_of_edges() const { return n_edges_; }
  bool empty() const { return n_nodes_ == 0; }

  node first_node() const { return first_node_; }
  node last_node() const { return last_node_; }
  static node succ_node(node v) { return v->next; }
  static node pred_node(node v) { return v->prev; }
  edge first_edge() const { return first_edge_; }
  edge last_edge() const { return last_edge_; }
  static edge succ_edge(edge e) { return e->next; }
  static edge pred_edge(edge e) { return e->prev; }

  // Edge walk at v: every edge at v once (out-edges only in directed mode).
  // degree counts the entries of v (a loop twice); outdeg and indeg count
  // source-side and target-side entries in directed mode and equal degree in
  // undirected mode. O(1) for degree, O(degree) for the others.
  int degree(node v) const { return v->degree; }
  int outdeg(node v) const;
  int indeg(node v) const;
  edge first_adj_edge(node v) const;
  edge last_adj_edge(node v) const;
  edge adj_succ(edge e, node v) const;
  edge adj_pred(edge e, node v) const;
  edge cyclic_adj_succ(edge e, node v) const;
  edge cyclic_adj_pred(edge e, node v) const;
  list<edge> adj_edges(node v) const;
  list<node> adj_nodes(node v) const;

  // Replaces the order of v's adjacency ring by the given entries, which must
  // be exactly the entries of v, each once (a loop's two). O(degree).
  void set_adjacency_order(node v, const std::vector<adj_entry*>& order);
  // The entry of e at v (for a loop its source-side entry).
  static adj_entry* entry_at(edge e, node v) { return e->ends[0] == v ? &e->adj[0] : &e->adj[1]; }

  // Entry walk: every entry of the ring, a loop's two included, in both modes.
  static node node_of(const adj_entry* a) { return a == &a->e->adj[0] ? a->e->ends[0] : a->e->ends[1]; }
  // The entry at the other end of the same edge (a loop's other entry).
  static adj_entry* twin(adj_entry* a) { return a == &a->e->adj[0] ? &a->e->adj[1] : &a->e->adj[0]; }
  static adj_entry* first_entry(node v) { return v->degree ? v->ring.next : nullptr; }
  static adj_entry* last_entry(node v) { return v->degree ? v->ring.prev : nullptr; }
  static adj_entry* succ_entry(adj_entry* a) { return a->next->e ? a->next : nullptr; }
  static adj_entry* pred_entry(adj_entry* a) { return a->prev->e ? a->prev : nullptr; }
  static adj_entry* cyclic_succ_entry(adj_entry* a) { return a->next->e ? a->next : a->next->next; }
  static adj_entry* cyclic_pred_entry(adj_entry* a) { return a->prev->e ? a->prev : a->prev->prev; }

  list<node> all_nodes_list() const;
  list<edge> all_edges_list() const;

  // Ranges for range-for over nodes, edges and a node's adjacency entries.
  template <class H>
  struct chain_range {
    H first;
    struct iter {
      H h;
      H operator*() const { return h; }
      iter& operator++() {
        h = h->next;
        return *this;
      }
      bool operator!=(const iter& o) const { return h != o.h; }
    };
    iter begin() const { return {first}; }
    iter end() const { return {nullptr}; }
  };
  // Removing the element the loop stands on is not allowed during the walk;
  // walk a copy (all_nodes_list) to delete.
  chain_range<node> all_nodes() const { return {first_node_}; }
  chain_range<edge> all_edges() const { return {first_edge_}; }

  struct adj_range {
    const adj_entry* ring;
    node v;
    bool out_only;
    struct iter {
      const adj_entry* a;
      const adj_entry* ring;
      node v;
      bool out_only;
      void skip() {
        while (a != ring && !shown(a, out_only)) a = a->next;
      }
      edge operator*() const { return a->e; }
      iter& operator++() {
        a = a->next;
        skip();
        return *this;
      }
      bool operator!=(const iter& o) const { return a != o.a; }
    };
    iter begin() const {
      iter i{ring->next, ring, v, out_only};
      i.skip();
      return i;
    }
    iter end() const { return {ring, ring, v, out_only}; }
  };
  // Walks the edges at v in adjacency order: each once, out-edges only when
  // directed. Do not delete the edge the walk stands on.
  adj_range adj(node v) const { return {&v->ring, v, directed_}; }

  struct entry_range {
    adj_entry* ring;
    struct iter {
      adj_entry* a;
      adj_entry* operator*() const { return a; }
      iter& operator++() {
        a = a->next;
        return *this;
      }
      bool operator!=(const iter& o) const { return a != o.a; }
    };
    iter begin() const { return {ring->next}; }
    iter end() const { return {ring}; }
  };
  // Walks every entry of v's ring, a loop's two included.
  static entry_range entries(node v) { return {&v->ring}; }

  // Whether the edge walks show entry a: its source-side entry always; its
  // target-side entry in undirected mode unless the edge is a loop.
  static bool shown(const adj_entry* a, bool out_only) {
    return a == &a->e->adj[0] || (!out_only && a->e->ends[0] != a->e->ends[1]);
  }

 private:
  void link_entry_before(adj_entry* pos, adj_entry* a, node v);
  static void unlink_entry(adj_entry* a);
  edge make_edge(node v, node w);
  bool is_out(const adj_entry* a) const { return shown(a, directed_); }

  node first_node_ = nullptr;
  node last_node_ = nullptr;
  edge first_edge_ = nullptr;
  edge last_edge_ = nullptr;
  int n_nodes_ = 0;
  int n_edges_ = 0;
  int next_node_index_ = 0;
  int next_edge_index_ = 0;
  bool directed_ = false;
};

inline void graph::link_entry_before(adj_entry* pos, adj_entry* a, node v) {
  a->next = pos;
  a->prev = pos->prev;
  pos->prev->next = a;
  pos->prev = a;
  ++v->degree;
}

}  // namespace kit

#include "kit/maps.h"
