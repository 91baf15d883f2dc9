#pragma once
// One depth-first walk for every search over a graph of the kit. (A search
// over plain arrays that stand for a graph never built, dense numbers in
// place of handles, has no node to hand to it and keeps a loop of its own.)
//
// The walk is iterative: an explicit stack of frames, each holding a node,
// the tree edge it was reached by and where the scan of its edges stands, so
// that a deep graph needs no call stack. Every position of every scanned
// node's adjacency is looked at once: O(n + m) plus the cost of the hooks.
// The order is fixed by the adjacency and the sources: the same input gives
// the same walk.
//
// What the walk follows is an Adjacency, a small value type:
//
//   using cursor = ...;                             // where v's scan stands
//   cursor first(node v) const;                     // the start of v's scan
//   bool at_end(const cursor& c, node v) const;     // v's scan is over
//   edge edge_at(const cursor& c, node v) const;    // the edge it stands on
//   void advance(cursor& c, node v) const;          // on to v's next edge
//
// The node is handed to every call, so that a cursor can be a bare position
// in a list the node leads to: the stack of a deep walk holds one cursor
// per level.
//
// It may scan a node's edges in any order and may skip some (directed
// searches scan leaving or entering edges only, a tree's walk the son edges);
// the walk steps to the other end of every edge it is shown (for a loop, the
// node itself).
//
// What the walk does is the Visitor's. The walk asks it whether a node is
// reached and tells it four things, in the manner of Boost.Graph's DFS
// visitor events (derive from dfs_visitor to take the defaults):
//
//   bool reached(node w);                       // marked already
//   void discover(node w, edge via);            // w is new: mark it; via is the
//                                               // tree edge (nil for a source)
//   void non_tree_edge(node u, edge e, node w); // e leads from u to w, which was
//                                               // reached before; the tree edge
//                                               // u was reached by is not reported
//   void finish(node v, edge via);              // every edge of v has been scanned
//   bool stopped() const;                       // asked after non_tree_edge and
//                                               // finish: true ends the walk
//
// A node is discovered at most once, when the walk first steps to it, and
// scanned right after its discovery: the walk goes down to a new node at
// once and comes back to the rest of the father's scan when the new node is
// finished. Sources are given one by one (add_source, continue_from) and run
// walks from them; several sources over one reached marking make a forest.
// Reached marks, father edges, numbers and orders belong to the visitor, so
// that a search over a small part of a big graph costs only what it meets
// and no array is sized here.

#include <vector>

#include "kit/graph.h"
#include "kit/pool.h"

namespace kit {

// The defaults of every hook but reached(): nothing happens and the walk is
// never stopped.
struct dfs_visitor {
  void discover(node, edge) {}
  void non_tree_edge(node, edge, node) {}
  void finish(node, edge) {}
  bool stopped() const { return false; }
};

// The adjacency of a kit graph's rings: every entry of a node's ring in ring
// order, a loop's two entries included, in either mode of the graph.
struct ring_adjacency {
  using cursor = const adj_entry*;
  cursor first(node v) const { return v->ring.next; }
  bool at_end(cursor c, node) const { return c->e == nullptr; }  // the ring's sentinel
  edge edge_at(cursor c, node) const { return c->e; }
  void advance(cursor& c, node) const { c = c->next; }
};

template <class Adjacency>
class dfs {
 public:
  using cursor = typename Adjacency::cursor;
  struct frame {
    node v;
    edge via;     // the tree edge v was reached by; nil for a source
    cursor next;  // the next position of v's scan
  };

  explicit dfs(Adjacency adj = Adjacency()) : adj_(adj) {}

  // Searches in a row can change what the adjacency follows (a direction,
  // say) between their runs.
  Adjacency& adjacency() { return adj_; }

  // When s is not reached yet, the visitor discovers it (with no edge) and
  // the next run walks on from it, its scan starting at first(s), or at
  // start when given; a source reached before is left alone. Answers
  // whether s was new. O(1).
  template <class Visitor>
  bool add_source(node s, Visitor& vis) {
    if (vis.reached(s)) return false;
    vis.discover(s, nullptr);
    stack_.push_back({s, nullptr, adj_.first(s)});
    return true;
  }
  template <class Visitor>
  bool add_source(node s, cursor start, Visitor& vis) {
    if (vis.reached(s)) return false;
    vis.discover(s, nullptr);
    stack_.push_back({s, nullptr, start});
    return true;
  }
  // Like add_source, but s is scanned again also when it was reached
  // before, so that the walk goes on to what lies beyond it. O(1).
  template <class Visitor>
  void continue_from(node s, Visitor& vis) {
    if (!vis.reached(s)) vis.discover(s, nullptr);
    stack_.push_back({s, nullptr, adj_.first(s)});
  }

  // Walks from the sources given until every node on the stack is finished,
  // or until the visitor stops the walk; answers false when it was stopped.
  // The frames of a stopped walk stay (clear() drops them).
  template <class Visitor>
  bool run(Visitor& vis) {
    while (!stack_.empty()) {
      frame& f = stack_.back();
      const node u = f.v;
      const edge via = f.via;
      cursor c = f.next;
      node w = nullptr;
      edge e = nullptr;
      while (!adj_.at_end(c, u)) {
        e = adj_.edge_at(c, u);
        adj_.advance(c, u);
        if (e == via) continue;
        const node x = graph::opposite(u, e);
        if (!vis.reached(x)) {
          w = x;
          break;
        }
        vis.non_tree_edge(u, e, x);
        if (vis.stopped()) {
          f.next = c;
          return false;
        }
      }
      if (w == nullptr) {
        stack_.pop_back();
        vis.finish(u, via);
        if (vis.stopped()) return false;
        continue;
      }
      f.next = c;
      vis.discover(w, e);
      stack_.push_back({w, e, adj_.first(w)});  // f is not used after this
    }
    return true;
  }

  // Drops every frame; the stack keeps its room for the next walk.
  void clear() { stack_.clear(); }
  bool empty() const { return stack_.empty(); }

 private:
  Adjacency adj_;
  // From the kit's pools: the stack of a deep walk is a large block, which
  // the general heap would map afresh, page by page, for every search.
  std::vector<frame, detail::pool_allocator<frame>> stack_;
};

}  // namespace kit
