#include "kit/graph.h"

#include "kit/containers.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>

namespace kit {

graph::graph(const graph& g) { *this = g; }

namespace {

// The copy of each element of the source graph, by the source's index: a
// plain array while the indices are dense, a hashed map once deletions have
// left most indices unused (the array would be sized by the graph's history).
template <class H>
class copy_table {
 public:
  copy_table(int index_bound, int count)
      : dense_(static_cast<std::size_t>(index_bound) <= 2 * static_cast<std::size_t>(count) + 64) {
    if (dense_)
      array_.assign(static_cast<std::size_t>(index_bound), nullptr);
    else
      map_.reserve(static_cast<std::size_t>(count));
  }
  H& operator[](int i) { return dense_ ? array_[static_cast<std::size_t>(i)] : map_[i]; }

 private:
  bool dense_;
  std::vector<H> array_;
  h_map<int, H> map_{nullptr};
};

}  // namespace

graph& graph::operator=(const graph& g) {
  if (this == &g) return *this;
  copy_table<node> copy_of(g.next_node_index_, g.n_nodes_);
  copy_table<edge> edge_copy(g.next_edge_index_, g.n_edges_);
  clear();
  directed_ = g.directed_;
  // Edges are made unlinked and then threaded into every ring in the
  // original's order, so no ring is built twice. Should an allocation fail
  // halfway, the graph is left empty rather than with unlinked edges.
  try {
    for (node v : g.all_nodes()) copy_of[v->index] = new_node();
    for (edge e : g.all_edges())
      edge_copy[e->index] = make_edge(copy_of[source(e)->index], copy_of[target(e)->index]);
  } catch (...) {
    clear();
    throw;
  }
  for (node v : g.all_nodes()) {
    node cv = copy_of[v->index];
    for (const adj_entry* a = v->ring.next; a != &v->ring; a = a->next) {
      edge ce = edge_copy[a->e->index];
      link_entry_before(&cv->ring, &ce->adj[a == &a->e->adj[0] ? 0 : 1], cv);
    }
  }
  return *this;
}

void graph::unlink_entry(adj_entry* a) {
  a->prev->next = a->next;
  a->next->prev = a->prev;
  a->prev = a->next = nullptr;
}

node graph::new_node() {
  if (next_node_index_ == 0x7fffffff) error_handler(1, "graph::new_node : too many nodes");
  node v = detail::pool_new<node_struct>(next_node_index_++);
  v->prev = last_node_;
  if (last_node_)
    last_node_->next = v;
  else
    first_node_ = v;
  last_node_ = v;
  ++n_nodes_;
  return v;
}

edge graph::make_edge(node v, node w) {
  if (v == nullptr || w == nullptr) error_handler(1, "graph::new_edge : nil node");
  if (next_edge_index_ == 0x7fffffff) error_handler(1, "graph::new_edge : too many edges");
  edge e = detail::pool_new<edge_struct>(next_edge_index_++, v, w);
  e->prev = last_edge_;
  if (last_edge_)
    last_edge_->next = e;
  else
    first_edge_ = e;
  last_edge_ = e;
  ++n_edges_;
  return e;
}

edge graph::new_edge(node v, node w) {
  edge e = make_edge(v, w);
  link_entry_before(&v->ring, &e->adj[0], v);
  link_entry_before(&w->ring, &e->adj[1], w);
  return e;
}

edge graph::new_edge(node v, edge e1, node w, int dir) {
  if (e1 == nullptr || (e1->ends[0] != v && e1->ends[1] != v))
    error_handler(1, "graph::new_edge : reference edge not at node");
  adj_entry* ref = entry_at(e1, v);
  edge e = make_edge(v, w);
  link_entry_before(dir == after ? ref->next : ref, &e->adj[0], v);
  link_entry_before(&w->ring, &e->adj[1], w);
  return e;
}

edge graph::new_edge(node v, edge e1, node w, edge e2, int dir) {
  if (e1 == nullptr || (e1->ends[0] != v && e1->ends[1] != v) || e2 == nullptr ||
      (e2->ends[0] != w && e2->ends[1] != w))
    error_handler(1, "graph::new_edge : reference edge not at node");
  adj_entry* r1 = entry_at(e1, v);
  adj_entry* r2 = entry_at(e2, w);
  edge e = make_edge(v, w);
  link_entry_before(dir == after ? r1->next : r1, &e->adj[0], v);
  link_entry_before(dir == after ? r2->next : r2, &e->adj[1], w);
  return e;
}

void graph::del_edge(edge e) {
  if (e == nullptr) error_handler(1, "graph::del_edge : nil edge");
  unlink_entry(&e->adj[0]);
  --e->ends[0]->degree;
  unlink_entry(&e->adj[1]);
  --e->ends[1]->degree;
  if (e->prev)
    e->prev->next = e->next;
  else
    first_edge_ = e->next;
  if (e->next)
    e->next->prev = e->prev;
  else
    last_edge_ = e->prev;
  --n_edges_;
  detail::pool_delete(e);
}

void graph::del_node(node v) {
  if (v == nullptr) error_handler(1, "graph::del_node : nil node");
  while (v->ring.next != &v->ring) del_edge(v->ring.next->e);
  if (v->prev)
    v->prev->next = v->next;
  else
    first_node_ = v->next;
  if (v->next)
    v->next->prev = v->prev;
  else
    last_node_ = v->prev;
  --n_nodes_;
  detail::pool_delete(v);
}

void graph::clear() {
  edge e = first_edge_;
  while (e) {
    edge n = e->next;
    detail::pool_delete(e);
    e = n;
  }
  node v = first_node_;
  while (v) {
    node n = v->next;
    detail::pool_delete(v);
    v = n;
  }
  first_node_ = last_node_ = nullptr;
  first_edge_ = last_edge_ = nullptr;
  n_nodes_ = n_edges_ = 0;
  // Indices keep counting so that maps outliving a clear() never alias.
}

void graph::reset() {
  clear();
  next_node_index_ = 0;
  next_edge_index_ = 0;
  directed_ = false;
}

int graph::outdeg(node v) const {
  if (!directed_) return v->degree;
  int d = 0;
  for (const adj_entry* a = v->ring.next; a != &v->ring; a = a->next)
    if (a == &a->e->adj[0]) ++d;
  return d;
}

int graph::indeg(node v) const {
  if (!directed_) return v->degree;
  int d = 0;
  for (const adj_entry* a = v->ring.next; a != &v->ring; a = a->next)
    if (a == &a->e->adj[1]) ++d;
  return d;
}

edge graph::first_adj_edge(node v) const {
  for (const adj_entry* a = v->ring.next; a != &v->ring; a = a->next)
    if (is_out(a)) return a->e;
  return nullptr;
}

edge graph::last_adj_edge(node v) const {
  for (const adj_entry* a = v->ring.prev; a != &v->ring; a = a->prev)
    if (is_out(a)) return a->e;
  return nullptr;
}

edge graph::adj_succ(edge e, node v) const {
  for (const adj_entry* a = entry_at(e, v)->next; a != &v->ring; a = a->next)
    if (is_out(a)) return a->e;
  return nullptr;
}

edge graph::adj_pred(edge e, node v) const {
  for (const adj_entry* a = entry_at(e, v)->prev; a != &v->ring; a = a->prev)
    if (is_out(a)) return a->e;
  return nullptr;
}

edge graph::cyclic_adj_succ(edge e, node v) const {
  edge s = adj_succ(e, v);
  return s ? s : first_adj_edge(v);
}

edge graph::cyclic_adj_pred(edge e, node v) const {
  edge p = adj_pred(e, v);
  return p ? p : last_adj_edge(v);
}

list<edge> graph::adj_edges(node v) const {
  list<edge> L;
  for (edge e : adj(v)) L.append(e);
  return L;
}

list<node> graph::adj_nodes(node v) const {
  list<node> L;
  for (edge e : adj(v)) L.append(opposite(v, e));
  return L;
}

void graph::set_adjacency_order(node v, const std::vector<adj_entry*>& order) {
  if (static_cast<int>(order.size()) != v->degree)
    error_handler(1, "graph::set_adjacency_order : wrong number of entries");
  for (const adj_entry* a : order)
    if (a == nullptr || a->e == nullptr || node_of(a) != v)
      error_handler(1, "graph::set_adjacency_order : entry not at node");
  // A repeated entry would leave another entry of v outside the ring. Each
  // entry is tagged (prev = null) on first sight; on a repeat the old ring is
  // restored before reporting, so the graph stays intact for a handler that
  // throws.
  std::vector<adj_entry*> old;
  old.reserve(order.size());
  for (adj_entry* a = v->ring.next; a != &v->ring; a = a->next) old.push_back(a);
  auto relink = [&](const std::vector<adj_entry*>& seq) {
    adj_entry* ring = &v->ring;
    ring->next = ring->prev = ring;
    for (adj_entry* a : seq) {
      a->next = ring;
      a->prev = ring->prev;
      ring->prev->next = a;
      ring->prev = a;
    }
  };
  for (adj_entry* a : order) {
    if (a->prev == nullptr) {
      relink(old);
      error_handler(1, "graph::set_adjacency_order : entry given twice");
    }
    a->prev = nullptr;
  }
  relink(order);
}

list<node> graph::all_nodes_list() const {
  list<node> L;
  for (node v : all_nodes()) L.append(v);
  return L;
}

list<edge> graph::all_edges_list() const {
  list<edge> L;
  for (edge e : all_edges()) L.append(e);
  return L;
}

list<edge> graph::make_bidirected() {
  edge_map<edge> rev(*this, nullptr);
  return make_bidirected(rev);
}

list<edge> graph::make_bidirected(edge_map<edge>& rev) {
  // One pass in edge order: an edge (v, w) takes the earliest unpaired edge
  // (w, v) waiting under its key, or waits itself. First come first served,
  // so the k-th edge (v, w) pairs with the k-th edge (w, v).
  list<edge> added;
  std::vector<edge> existing;
  existing.reserve(static_cast<std::size_t>(n_edges_));
  for (edge e : all_edges()) existing.push_back(e);
  std::unordered_map<long long, std::deque<edge>> waiting;  // key (v, w): edges w->v not yet paired
  auto key = [](node a, node b) {
    return static_cast<long long>((static_cast<unsigned long long>(static_cast<unsigned>(a->index)) << 32) |
                                  static_cast<unsigned>(b->index));
  };
  for (edge e : existing) rev[e] = nullptr;
  for (edge e : existing) {
    node v = source(e), w = target(e);
    if (v == w) {
      rev[e] = e;
      continue;
    }
    auto it = waiting.find(key(v, w));
    if (it != waiting.end() && !it->second.empty()) {
      edge r = it->second.front();
      it->second.pop_front();
      rev[e] = r;
      rev[r] = e;
    } else {
      waiting[key(w, v)].push_back(e);
    }
  }
  for (edge e : existing) {
    if (rev[e] != nullptr) continue;
    edge r = new_edge(target(e), source(e));
    rev[e] = r;
    rev[r] = e;
    added.append(r);
  }
  return added;
}

}  // namespace kit
