/*
 * Keeps an undirected graph on top of a platform kit::graph. Each node has a rotation (its
 * adj_edges), a cyclic order of its edges that the platform ring at the node mirrors. An edge is
 * directed through its start. Nodes, edges and constraints carry ids that the with_id maps index.
 * All records live in the bundle s_, so creation, deletion, copying and id changes update the
 * platform graph, the rotations, the in- and out-lists and the id maps together. Ids are checked
 * before anything changes, so a refused id leaves the graph as it was. In- and out-lists may fall
 * behind the rotation; while in_out_lists_refresh is set, the accessors that read them rebuild a
 * stale list first.
 */
#include "_zx4_undi_graph.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

// ---------------------------------------------------------------- life cycle

undi_graph::undi_graph() {
  // The records are taken before anything reads s_; every member below works through them.
  local_new();
  local_init();
}

// The conversion goes through operator=(const kit::graph&), which refuses a directed G with a
// fatal error.
undi_graph::undi_graph(const kit::graph& G) {
  local_new();
  *this = G;
}

undi_graph::undi_graph(const undi_graph& g) {
  local_new();
  *this = g;
}

undi_graph::~undi_graph() { local_del(); }

// The graph takes fresh, empty records; records shared with other graphs are not emptied by this.
void undi_graph::clear() { local_renew(); }

void undi_graph::reserve(int nodes, int edges) {
  // Each count is added to what the graph already has: the info maps are indexed by the platform
  // graph's index bound, and the id maps by the number of elements. With an index bound of 10 and
  // nodes = 5, node_info gets room for 15.
  const kit::graph& G = s_->nodes_and_edges;
  // A negative count asks for nothing more.
  const std::size_t n = static_cast<std::size_t>(std::max(nodes, 0));
  const std::size_t m = static_cast<std::size_t>(std::max(edges, 0));
  s_->node_info.reserve(static_cast<std::size_t>(G.node_index_bound()) + n);
  s_->edge_info.reserve(static_cast<std::size_t>(G.edge_index_bound()) + m);
  s_->node_with_id.reserve(static_cast<std::size_t>(G.number_of_nodes()) + n);
  s_->edge_with_id.reserve(static_cast<std::size_t>(G.number_of_edges()) + m);
}

void undi_graph::reset_structures_keeping_graph(bool refresh) {
  // After local_renew the flag tells whether stale in- and out-lists are rebuilt on demand.
  local_renew();
  s_->in_out_lists_refresh = refresh;
}

// ---------------------------------------------------------------- copying

namespace {

// Rotation of the copy of a node: the cyclic order of the original, starting
// at the edge that is copied first at that node. This is the order that
// appending the first two copies and inserting every further copy right after
// its nearest copied predecessor produces, built in time linear in the degree.
template <class Edge, class Rank>
std::vector<Edge> rotation_from_first_copied(const std::vector<Edge>& cyclic, Rank rank) {
  // Picks the entry of least rank (the first one on ties), then reads the cycle from there. For
  // cyclic = [e3, e1, e2] with ranks 3, 1, 2, first = 1 and the result is [e1, e2, e3]. An empty
  // input gives an empty result, and the modulo is never reached.
  std::size_t first = 0;
  for (std::size_t i = 1; i < cyclic.size(); ++i)
    if (rank(cyclic[i]) < rank(cyclic[first])) first = i;
  std::vector<Edge> r;
  r.reserve(cyclic.size());
  for (std::size_t k = 0; k < cyclic.size(); ++k) r.push_back(cyclic[(first + k) % cyclic.size()]);
  return r;
}

}  // namespace

undi_graph& undi_graph::operator=(const kit::graph& G) {
  // A directed platform graph is refused before the records are touched.
  if (G.is_directed()) error_handler(1, "undi_graph::operator=(graph) : graph must be undirected.");
  // The copy starts from fresh records with the refresh of in- and out-lists on.
  reset_structures_keeping_graph(true);
  s_->node_info.reserve(static_cast<std::size_t>(G.number_of_nodes()));
  s_->edge_info.reserve(static_cast<std::size_t>(G.number_of_edges()));

  node_map<node> copy_of(G, nullptr);
  copy_of.reserve(static_cast<std::size_t>(G.node_index_bound()));
  // Nodes are created in G's node order, each with a fresh id from AUTO_ID.
  for (node v : G.all_nodes()) copy_of[v] = new_node(AUTO_ID);

  // Plain appends first; the rotations are rebuilt below in G's own cyclic
  // order around each node.
  edge_map<edge> copy_e(G, nullptr);
  // rank[e] is e's place in G's edge list, starting at 0. The rotation below starts at the edge of
  // least rank.
  edge_map<int> rank(G, 0);
  copy_e.reserve(static_cast<std::size_t>(G.edge_index_bound()));
  rank.reserve(static_cast<std::size_t>(G.edge_index_bound()));
  int r = 0;
  for (edge e : G.all_edges()) {
    // new_edge appends at both ends, so each rotation is only provisional until install_rotation
    // replaces it.
    copy_e[e] = new_edge(copy_of[kit::graph::source(e)], copy_of[kit::graph::target(e)], AUTO_ID);
    rank[e] = r++;
  }

  // A loop stands twice in G's list and once in a rotation.
  edge_map<int> met_at(G, -1);
  met_at.reserve(static_cast<std::size_t>(G.edge_index_bound()));
  std::vector<edge> cyclic;
  for (node v : G.all_nodes()) {
    cyclic.clear();
    for (edge e : G.adj(v)) {
      // met_at holds the index of the node where e was last taken. The second entry of a loop at v
      // finds v's own index and is skipped. An edge between two different nodes is taken once at
      // each of them, because their indices differ.
      if (met_at[e] == kit::graph::index(v)) continue;
      met_at[e] = kit::graph::index(v);
      cyclic.push_back(e);
    }
    // The order is the same one build_copy_of produces, so a copy made from a platform graph and a
    // copy made from an undi_graph start their rotations alike.
    std::vector<edge> order = rotation_from_first_copied(cyclic, [&](edge e) { return rank[e]; });
    for (edge& e : order) e = copy_e[e];
    // install_rotation rewrites the rotation and the platform ring together, so both end up in the
    // order just built.
    install_rotation(copy_of[v], order);
  }
  return *this;
}

undi_graph& undi_graph::operator=(const undi_graph& g) {
  // Without this guard, copy_from would empty the records it is about to read.
  if (&g == this) return *this;
  copy_from(g);
  return *this;
}

void undi_graph::copy_reusing_structures(const undi_graph& g) {
  if (&g == this) return;
  // The bundle is emptied in place only when no other graph holds it; otherwise the other holders
  // keep it and this graph takes fresh records.
  copy_from(g, true);
}

void undi_graph::empty_structures(bool refresh) {
  // The hook runs first, while the constraints and the elements it cleans up are still intact.
  record_hooks::last_holder_leaves(*this);
  undi_graph_structures& S = *s_;
  S.constraint_with_id.clear();
  S.edge_with_id.clear();
  S.node_with_id.clear();
  S.constraints.clear();
  S.edge_info.clear();
  S.node_info.clear();
  // Max ids of -1 make the next generated id 0, since generate_*_id returns the incremented
  // maximum.
  S.nodes_and_edges.reset();
  S.max_node_id = -1;
  S.max_edge_id = -1;
  S.max_constraint_id = -1;
  S.in_out_lists_refresh = refresh;
}

void undi_graph::copy_from(const undi_graph& g, bool reuse) {
  // sole_holder also ensures that the bundle emptied here is not g's, because g would hold it too.
  // A graph that shares g's records therefore always takes fresh ones.
  if (reuse && s_.sole_holder())
    empty_structures(g.s_->in_out_lists_refresh);
  else
    reset_structures_keeping_graph(g.s_->in_out_lists_refresh);
  // A half-built copy would have edges outside the rings: a failure leaves
  // the graph empty instead.
  try {
    // On any failure the half-built records are dropped for fresh empty ones, and the exception
    // goes on to the caller.
    build_copy_of(g);
  } catch (...) {
    reset_structures_keeping_graph(g.s_->in_out_lists_refresh);
    throw;
  }
  // Constraints re-create themselves on the elements with the same ids.
  for (constraint c : g.s_->constraints) c->copy_into(this);
}

// The copy is built straight into fresh structures, each record written once:
// nodes and edges in g's order with g's ids, markers and directions; every
// rotation in g's cyclic order starting at the edge that comes first in the
// edge list (where appending the edges and inserting each further one beside
// its copied predecessor would start it), the platform graph's ring the same
// with a loop's two entries side by side; in- and out-lists in edge order.
// The copy's elements are numbered 0, 1, ... in list order, so an edge's
// index in the copy is its rank in the edge list.
void undi_graph::build_copy_of(const undi_graph& g) {
  // S holds the records read from g and T the records written into this graph. Each element's
  // record is written once, right after its platform element is created.
  const undi_graph_structures& S = *g.s_;
  undi_graph_structures& T = *s_;
  const kit::graph& G = S.nodes_and_edges;
  kit::graph& C = T.nodes_and_edges;
  const std::size_t n = static_cast<std::size_t>(G.number_of_nodes());
  const std::size_t m = static_cast<std::size_t>(G.number_of_edges());
  T.node_info.reserve(n);
  T.edge_info.reserve(m);
  T.node_with_id.reserve(n);
  T.edge_with_id.reserve(m);

  // These tables are indexed by g's platform indices, which may have gaps after deletions, so they
  // are sized by the index bound and not by the count.
  std::vector<node> copy_of(static_cast<std::size_t>(G.node_index_bound()), nullptr);
  // Afterwards the maximum is the largest id copied, or -1 when g has no nodes, so AUTO_ID in the
  // copy continues after g's ids.
  int max_id = -1;
  for (node v : G.all_nodes()) {
    const struct_undi_node_info& from = S.node_info[v];
    node c = C.new_node();
    copy_of[static_cast<std::size_t>(kit::graph::index(v))] = c;
    struct_undi_node_info& to = T.node_info[c];
    to.id = from.id;
    T.node_with_id.set(from.id, c);
    if (from.id > max_id) max_id = from.id;
    // An element without markers leaves its extras untouched.
    if (!from.extras.markers().empty()) to.extras.markers_to_write() = from.extras.markers();
  }
  T.max_node_id = max_id;

  std::vector<edge> edge_copy(static_cast<std::size_t>(G.edge_index_bound()), nullptr);
  max_id = -1;
  for (edge e : G.all_edges()) {
    const struct_undi_edge_info& from = S.edge_info[e];
    const node s = copy_of[static_cast<std::size_t>(kit::graph::index(from.source))];
    const node t = copy_of[static_cast<std::size_t>(kit::graph::index(from.target))];
    // The edge stays out of both platform rings until the rotation pass below appends its entries
    // in rotation order.
    edge c = C.new_detached_edge(s, t);
    edge_copy[static_cast<std::size_t>(kit::graph::index(e))] = c;
    struct_undi_edge_info& to = T.edge_info[c];
    to.id = from.id;
    T.edge_with_id.set(from.id, c);
    if (from.id > max_id) max_id = from.id;
    to.source = s;
    to.target = t;
    // A null start means undirected. Otherwise the copy leaves from the same side as in g, and it
    // is appended to the in- and out-lists in edge-list order.
    if (from.start != nullptr) {
      const node start = from.start == from.source ? s : t;
      const node stop = start == s ? t : s;
      to.start = start;
      to.pos_in_out_edges = T.node_info[start].out_edges.append(c);
      to.pos_in_in_edges = T.node_info[stop].in_edges.append(c);
    }
    if (!from.extras.markers().empty()) to.extras.markers_to_write() = from.extras.markers();
  }
  T.max_edge_id = max_id;

  for (node v : G.all_nodes()) {
    const list<edge>& rotation = S.node_info[v].adj_edges;
    // A node without edges has no first item to start from.
    if (rotation.empty()) continue;
    const node cv = copy_of[static_cast<std::size_t>(kit::graph::index(v))];
    list<edge>& to = T.node_info[cv].adj_edges;
    auto copy_at = [&](list_item it) {
      return edge_copy[static_cast<std::size_t>(kit::graph::index(rotation[it]))];
    };
    // Copy indices follow g's edge list, so the item whose copy has the least index holds the edge
    // that comes first in that list.
    list_item first = rotation.first();
    for (list_item it = rotation.succ(first); it != nullptr; it = rotation.succ(it))
      if (kit::graph::index(copy_at(it)) < kit::graph::index(copy_at(first))) first = it;
    list_item it = first;
    do {
      const edge c = copy_at(it);
      const list_item at = to.append(c);
      struct_undi_edge_info& ci = T.edge_info[c];
      // A loop sets both positions to its one item in the rotation, as link_new_edge does.
      if (ci.source == cv) ci.pos_in_source_adj_edges = at;
      if (ci.target == cv) ci.pos_in_target_adj_edges = at;
      // A loop's two platform entries go into the ring side by side, with adj[0] first;
      // ring_agrees_with_rotation reads a loop at that source-side entry.
      if (ci.source == ci.target) {
        C.append_entry(&c->adj[0]);
        C.append_entry(&c->adj[1]);
      } else {
        C.append_entry(kit::graph::entry_at(c, cv));
      }
      it = rotation.cyclic_succ(it);
    } while (it != first);
  }
}

// ---------------------------------------------------------------- the rotation

// The rotation of a node (its adj_edges) and the platform graph's ring at the
// node list the same edges in the same order, a loop once in the rotation and
// at its source-side entry in the ring. The platform graph's order is what a
// few operations read (mode 0 printing, reduce_degree, make_embedding_cand,
// the planar embedding), in directed mode as well. Only the two link_new_edge,
// install_rotation and the deletion of an edge (remove_from_adj_edges with the
// platform graph's del_edge) change either order, and each changes both.

namespace {

// A new edge starts undirected and without markers, with its two rotation positions.
void set_new_edge_record(struct_undi_edge_info& ei, node v1, node v2, list_item in_source,
                         list_item in_target) {
  ei.source = v1;
  ei.target = v2;
  ei.start = nullptr;
  ei.pos_in_source_adj_edges = in_source;
  ei.pos_in_target_adj_edges = in_target;
  ei.extras.clear_markers();
}

}  // namespace

inline edge undi_graph::link_new_edge(node v1, node v2) {
  // The edge goes last in the rotations of v1 and v2. A loop is appended once, and both of its
  // positions share that item.
  edge e = s_->nodes_and_edges.new_edge(v1, v2);
  list_item in_source = s_->node_info[v1].adj_edges.append(e);
  list_item in_target = v1 == v2 ? in_source : s_->node_info[v2].adj_edges.append(e);
  set_new_edge_record(s_->edge_info[e], v1, v2, in_source, in_target);
  return e;
}

// The new edge is placed beside p1 (and beside p2, if given) on the side that dir names. The
// platform graph gets the edges at those items, so its rings take the same places. With p2 null,
// the edge is appended at v2. Callers refuse a loop before this point.
edge undi_graph::link_new_edge(node v1, list_item p1, node v2, list_item p2, int dir) {
  kit::graph& G = s_->nodes_and_edges;
  list<edge>& r1 = s_->node_info[v1].adj_edges;
  edge e;
  list_item in_source, in_target;
  if (p2 == nullptr) {
    e = G.new_edge(v1, r1[p1], v2, dir);
    in_source = r1.insert(e, p1, dir);
    in_target = s_->node_info[v2].adj_edges.append(e);
  } else {
    list<edge>& r2 = s_->node_info[v2].adj_edges;
    e = G.new_edge(v1, r1[p1], v2, r2[p2], dir);
    in_source = r1.insert(e, p1, dir);
    in_target = r2.insert(e, p2, dir);
  }
  set_new_edge_record(s_->edge_info[e], v1, v2, in_source, in_target);
  return e;
}

// Replaces v's rotation by order and moves each edge's position at v to its new item. The platform
// ring is then set to the matching entries, with a loop's two entries adjacent.
void undi_graph::install_rotation(node v, const std::vector<edge>& order) {
  struct_undi_node_info& ni = s_->node_info[v];
  ni.adj_edges.clear();
  std::vector<kit::adj_entry*> platform_order;
  platform_order.reserve(order.size() + 1);
  for (edge e : order) {
    list_item it = ni.adj_edges.append(e);
    struct_undi_edge_info& ei = s_->edge_info[e];
    if (ei.source == v) ei.pos_in_source_adj_edges = it;
    if (ei.target == v) ei.pos_in_target_adj_edges = it;
    if (kit::graph::source(e) == kit::graph::target(e)) {
      platform_order.push_back(&e->adj[0]);
      platform_order.push_back(&e->adj[1]);
    } else {
      platform_order.push_back(kit::graph::entry_at(e, v));
    }
  }
  s_->nodes_and_edges.set_adjacency_order(v, platform_order);
}

bool undi_graph::ring_agrees_with_rotation(node v) const {
  // The check walks the platform ring and the rotation side by side. It holds only when they list
  // the same edges in the same order and end together.
  const list<edge>& rotation = s_->node_info[v].adj_edges;
  list_item it = rotation.first();
  for (const kit::adj_entry* a : kit::graph::entries(v)) {
    edge e = a->e;
    // A loop stands once in the rotation, so its second platform entry is passed over.
    if (a == &e->adj[1] && kit::graph::source(e) == v) continue;  // a loop's second entry
    if (it == nullptr || rotation[it] != e) return false;
    it = rotation.succ(it);
  }
  return it == nullptr;
}

void undi_graph::check_ring_agrees_with_rotation(node v) const {
  if (ring_agrees_with_rotation(v)) return;
  // The node, its rotation and its platform order are printed by id before the fatal error, so
  // that a mismatch can be located.
  std::cout << "\nINTERNAL ERROR: " << std::flush;
  std::cout << "\n  node v=" << static_cast<const void*>(v) << " with id=" << id(v) << std::flush;
  std::cout << "\n  rotation:";
  for (edge e : s_->node_info[v].adj_edges) std::cout << " " << id(e);
  std::cout << "\n  platform graph's order:";
  for (const kit::adj_entry* a : kit::graph::entries(v)) std::cout << " " << id(a->e);
  std::cout << std::flush;
  error_handler(1,
                "undi_graph::internal_consistency_check : platform graph's order differs from the rotation");
}

// ---------------------------------------------------------------- ids

namespace {

// The two overloads let take_id_in write into either kind of id index.
template <class H>
void put_id(kit::h_map<int, H>& with_id, int id, H h) {
  with_id[id] = h;
}
template <class H>
void put_id(id_index<H>& with_id, int id, H h) {
  with_id.set(id, h);
}

// Raises the error that giving id to h (null: a new element) would raise,
// before anything changes. An element may keep its own id.
template <class Index, class H>
void check_id_in(const Index& with_id, int max_id, int id, H h, const char* what) {
  // Any id below -1 is refused. An id above max_id is free without a lookup, and one at or below
  // it is free unless another element holds it.
  if (id < -1) error_handler(1, std::string("undi_graph::assign_id(") + what + ") : illegal id.");
  if (id == AUTO_ID) {
    // AUTO_ID takes max_id + 1, which cannot be formed once max_id is INT_MAX.
    if (max_id == 0x7fffffff)
      error_handler(1, std::string("undi_graph::assign_id(") + what + ") : no free id left.");
  } else if (id <= max_id) {
    H holder = with_id.get(id);
    if (holder != nullptr && holder != h)
      error_handler(1, std::string("undi_graph::assign_id(") + what + ") : duplicate id.");
  }
}

// The claim of id by one more new element after those told in t: the
// checks of check_id_in, where the told ids count as held too.
template <class Index>
void claim_id_in(const Index& with_id, undi_graph::new_id_check::told_ids& t, int id, const char* what) {
  // t.max starts at the graph's maximum and counts every told id. For max 5, telling AUTO_ID takes
  // 6, and telling 6 next is a duplicate because 6 is no longer above t.max and t holds it.
  if (id < -1) error_handler(1, std::string("undi_graph::assign_id(") + what + ") : illegal id.");
  if (id == AUTO_ID) {
    if (t.max == 0x7fffffff)
      error_handler(1, std::string("undi_graph::assign_id(") + what + ") : no free id left.");
    t.take(++t.max);
  } else if (id > t.max) {
    t.max = id;
    t.take(id);
  } else {
    if (with_id.get(id) != nullptr || t.holds(id))
      error_handler(1, std::string("undi_graph::assign_id(") + what + ") : duplicate id.");
    t.take(id);
  }
}

// Gives h the id that check_id_in has let pass.
template <class Index, class H>
void take_id_in(Index& with_id, int& max_id, int current, int& id, H h) {
  // The element's old id (-1 for none) is freed first. max_id is never lowered, so AUTO_ID never
  // reuses an id below the maximum.
  if (current != -1) with_id.undefine(current);
  if (id == AUTO_ID)
    id = ++max_id;
  else if (id > max_id)
    max_id = id;
  // For AUTO_ID, id now holds the number actually given, and callers store it through the
  // reference.
  put_id(with_id, id, h);
}

template <class Index, class H>
void assign_id_in(Index& with_id, int& max_id, int current, int& id, H h, const char* what) {
  // Everything is checked before the old id is freed, so a refused id leaves both the element and
  // the map as they were.
  check_id_in(with_id, max_id, id, h, what);
  take_id_in(with_id, max_id, current, id, h);
}

}  // namespace

void undi_graph::assign_id(node v, int id) {
  struct_undi_node_info& ni = s_->node_info[v];
  // ni.id is passed in as the current id to free. It is set only afterwards, to the id that
  // assign_id_in chose.
  assign_id_in(s_->node_with_id, s_->max_node_id, ni.id, id, v, "node");
  ni.id = id;
}

void undi_graph::assign_id(edge e, int id) {
  struct_undi_edge_info& ei = s_->edge_info[e];
  assign_id_in(s_->edge_with_id, s_->max_edge_id, ei.id, id, e, "edge");
  ei.id = id;
}

void undi_graph::take_checked_id(node v, int id) {
  struct_undi_node_info& ni = s_->node_info[v];
  // No check runs here: the caller must already have passed the id through check_new_node_id. The
  // -1 says there is no old id to free.
  take_id_in(s_->node_with_id, s_->max_node_id, -1, id, v);
  ni.id = id;
}

void undi_graph::take_checked_id(edge e, int id) {
  struct_undi_edge_info& ei = s_->edge_info[e];
  take_id_in(s_->edge_with_id, s_->max_edge_id, -1, id, e);
  ei.id = id;
}

void undi_graph::assign_id(constraint c, int id) {
  assign_id_in(s_->constraint_with_id, s_->max_constraint_id, c->get_id(), id, c, "constraint");
  c->set_id(id);
}

void undi_graph::check_new_node_id(int id) const {
  // A null holder makes any holder of the id a duplicate.
  check_id_in(s_->node_with_id, s_->max_node_id, id, node(nullptr), "node");
}
void undi_graph::check_new_edge_id(int id) const {
  check_id_in(s_->edge_with_id, s_->max_edge_id, id, edge(nullptr), "edge");
}
void undi_graph::check_new_constraint_id(int id) const {
  check_id_in(s_->constraint_with_id, s_->max_constraint_id, id, constraint(nullptr), "constraint");
}

// A few ids are searched in a short list, as most edits tell; more go to a
// hashed set.
bool undi_graph::new_id_check::told_ids::holds(int id) const {
  // Once the short list has spilled over, the set holds every told id, so it alone is searched.
  if (!many.empty()) return many.count(id) != 0;
  return std::find(few.begin(), few.end(), id) != few.end();
}

void undi_graph::new_id_check::told_ids::take(int id) {
  if (!many.empty()) {
    many.insert(id);
  } else if (few.size() < 16) {
    few.push_back(id);
  } else {
    many.insert(few.begin(), few.end());
    many.insert(id);
  }
}

// Each kind starts from the graph's current maximum with nothing told. Telling ids changes only
// this object, never the graph.
undi_graph::new_id_check::new_id_check(const undi_graph& g)
    : g_(g),
      nodes_{g.s_->max_node_id, {}, {}},
      edges_{g.s_->max_edge_id, {}, {}},
      constraints_{g.s_->max_constraint_id, {}, {}} {}

void undi_graph::new_id_check::node_id(int id) { claim_id_in(g_.s_->node_with_id, nodes_, id, "node"); }
void undi_graph::new_id_check::edge_id(int id) { claim_id_in(g_.s_->edge_with_id, edges_, id, "edge"); }
void undi_graph::new_id_check::constraint_id(int id) {
  claim_id_in(g_.s_->constraint_with_id, constraints_, id, "constraint");
}

// The next id after the maximum. Neither overflow nor an existing holder is checked here.
int undi_graph::generate_node_id() { return ++s_->max_node_id; }
int undi_graph::generate_edge_id() { return ++s_->max_edge_id; }
int undi_graph::generate_constraint_id() { return ++s_->max_constraint_id; }

void undi_graph::update_max_node_id() {
  // Recomputes the maximum from the ids actually held, -1 for no nodes. This may lower it, and
  // AUTO_ID may then reuse freed ids at the top.
  int m = -1;
  for (node v : nodes()) m = std::max(m, id(v));
  s_->max_node_id = m;
}

void undi_graph::update_max_edge_id() {
  int m = -1;
  for (edge e : edges()) m = std::max(m, id(e));
  s_->max_edge_id = m;
}

void undi_graph::update_max_constraint_id() {
  int m = -1;
  for (constraint c : s_->constraints) m = std::max(m, c->get_id());
  s_->max_constraint_id = m;
}

void undi_graph::rise_max_node_id(int n) {
  // The maximum may only rise; a lower n is fatal.
  if (n < s_->max_node_id) error_handler(1, "undi_graph::rise_max_node_id() with new_max_node_id too low");
  s_->max_node_id = n;
}

void undi_graph::rise_max_edge_id(int n) {
  if (n < s_->max_edge_id) error_handler(1, "undi_graph::rise_max_edge_id() with new_max_edge_id too low");
  s_->max_edge_id = n;
}

void undi_graph::rise_max_constraint_id(int n) {
  if (n < s_->max_constraint_id)
    error_handler(1, "undi_graph::rise_max_constraint_id() with new_max_constraint_id too low");
  s_->max_constraint_id = n;
}

void undi_graph::lower_max_edge_id(int n) {
  // The maximum is only ever lowered here; an n above it leaves it as it is.
  if (n < s_->max_edge_id) s_->max_edge_id = n;
}

node undi_graph::corresponding_node(node v, const undi_graph& g) const {
  // The node of this graph that has the id v has in g; a null v gives null without a lookup.
  return v == nullptr ? nullptr : find_node(g.id(v));
}

edge undi_graph::corresponding_edge(edge e, const undi_graph& g) const {
  return e == nullptr ? nullptr : find_edge(g.id(e));
}

constraint undi_graph::corresponding_constraint(constraint c, const undi_graph& g) const {
  return c == nullptr ? nullptr : find_constraint(g.id(c));
}

// Lookups go through g's id maps, so the work does not depend on how large
// the ids are.
void undi_graph::build_node_correspondence_by_id(const undi_graph& g, node_map<node>& M) const {
  // M maps each node of this graph to g's node with the same id.
  for (node v : nodes()) M[v] = g.find_node(id(v));
}

void undi_graph::build_edge_correspondence_by_id(const undi_graph& g, edge_map<edge>& M) const {
  for (edge e : edges()) M[e] = g.find_edge(id(e));
}

// ---------------------------------------------------------------- ends and directions

node undi_graph::stop(edge e) const {
  // Null for an undirected edge, whose start is null.
  node s = start(e);
  return s == nullptr ? nullptr : opposite(s, e);
}

bool undi_graph::node_belongs_to_edge(node v, edge e) const { return source(e) == v || target(e) == v; }

bool undi_graph::all_edges_are_directed() const {
  // True for a graph without edges.
  for (edge e : edges())
    if (!edge_is_directed(e)) return false;
  return true;
}

node undi_graph::node_between_edges(edge e1, edge e2) const {
  node s = source(e1), t = target(e1);
  // The shared end of the two edges, with e1's source tried first; null when they share none. For
  // two parallel edges this is e1's source.
  if (node_belongs_to_edge(s, e2)) return s;
  if (node_belongs_to_edge(t, e2)) return t;
  return nullptr;
}

edge undi_graph::find_edge_between(node v, node w) const {
  // The first edge in v's rotation whose other end is w. For v == w this finds a loop.
  for (edge e : s_->node_info[v].adj_edges)
    if (opposite(v, e) == w) return e;
  return nullptr;
}

list<edge> undi_graph::edges_between(node v, node w) const {
  list<edge> L;
  const kit::graph& G = s_->nodes_and_edges;
  edge last_loop = nullptr;
  // Reads the platform graph's order around v, where a loop has two entries.
  for (edge e : G.adj(v)) {
    if (kit::graph::opposite(v, e) != w) continue;
    // A loop stands twice in the platform list; report it once.
    if (v == w && e == last_loop) continue;
    if (v == w) {
      bool seen = false;
      for (edge x : L) seen = seen || x == e;
      if (seen) continue;
      last_loop = e;
    }
    L.append(e);
  }
  return L;
}

// For a loop this asks whether its node has at least two loops.
bool undi_graph::is_multiple_edge(edge e) const { return edges_between(source(e), target(e)).size() > 1; }

edge undi_graph::find_directed_edge(node v, node w) {
  // w's in-list may be stale, so it is rebuilt first when refresh is on.
  refresh_in_edges(w);
  for (edge e : s_->node_info[w].in_edges)
    if (start(e) == v) return e;
  return nullptr;
}

edge undi_graph::find_reverse_edge(edge e) {
  node s = start(e), t = stop(e);
  // An undirected e has no reverse. Otherwise the answer is an edge that enters e's start from e's
  // stop.
  if (s == nullptr) return nullptr;
  refresh_in_edges(s);
  for (edge x : s_->node_info[s].in_edges)
    if (start(x) == t) return x;
  return nullptr;
}

// ---------------------------------------------------------------- degrees

int undi_graph::max_degree() const {
  node v = first_node();
  // An empty graph gives 0. The first node seeds the value, and the loop then covers every node,
  // the first one included.
  if (v == nullptr) return 0;
  int d = degree(v);
  for (node w : nodes()) d = std::max(d, degree(w));
  return d;
}

int undi_graph::min_degree() const {
  node v = first_node();
  if (v == nullptr) return 0;
  int d = degree(v);
  for (node w : nodes()) d = std::min(d, degree(w));
  return d;
}

bool undi_graph::is_switch(node v, edge e) const {
  // f is e's cyclic successor in v's rotation. The pair is no switch only when both are directed
  // and one enters v while the other leaves it: e leaving and f entering gives false. A directed
  // loop both leaves and enters v, so with a directed f it never counts as a switch.
  list_item it = pos_of_edge_in_adj_edges_of_node(e, v);
  const list<edge>& rot = s_->node_info[v].adj_edges;
  edge f = rot[rot.cyclic_succ(it)];
  if (!edge_is_directed(e) || !edge_is_directed(f)) return true;
  bool e_leaves = start(e) == v, e_enters = stop(e) == v;
  bool f_leaves = start(f) == v, f_enters = stop(f) == v;
  return !((e_leaves && f_enters) || (e_enters && f_leaves));
}

// ---------------------------------------------------------------- iteration

list_item undi_graph::pos_of_edge_in_adj_edges_of_node(edge e, node v) const {
  // The source is tried first; for a loop both positions name the same item anyway.
  if (e != nullptr && v != nullptr) {
    const struct_undi_edge_info& ei = s_->edge_info[e];
    if (ei.source == v) return ei.pos_in_source_adj_edges;
    if (ei.target == v) return ei.pos_in_target_adj_edges;
  }
  // A null argument, or a node that is not an end of e, is fatal.
  error_handler(1, "undi_graph::pos_of_edge_in_adj_edges_of_node : invalid (node,edge) pair");
}

namespace {
// A nil item, the step off either end of a list, gives a null edge.
edge at(const list<edge>& L, list_item it) { return it == nullptr ? nullptr : L[it]; }
}  // namespace

// Every first/last/succ/pred member below is this one step: which list of v
// (entering, leaving, rotation), which way, and whether it wraps around. e is
// found through its own item in that list; a wrapping step from nil starts at
// the first (forwards) or the last (backwards) edge.
template <undi_graph::edge_list L, undi_graph::list_step S>
edge undi_graph::step_in_list(edge e, node v) const {
  const struct_undi_node_info& ni = s_->node_info[v];
  // The in- and out-lists are read as they stand; the public callers refresh them first.
  const list<edge>& edges_of_v = L == edge_list::in    ? ni.in_edges
                                 : L == edge_list::out ? ni.out_edges
                                                       : ni.adj_edges;
  constexpr bool forwards = S == list_step::succ || S == list_step::cyclic_succ;
  if constexpr (S == list_step::cyclic_succ || S == list_step::cyclic_pred) {
    // A wrapping step from null gives the first or the last edge, so an empty list gives null.
    if (e == nullptr) return at(edges_of_v, forwards ? edges_of_v.first() : edges_of_v.last());
  }
  list_item it;
  // e's position in an in- or out-list is kept in e's own record, so v must be e's stop for in and
  // its start for out. The rotation position is instead found through v, which must be an end of
  // e.
  if constexpr (L == edge_list::in)
    it = s_->edge_info[e].pos_in_in_edges;
  else if constexpr (L == edge_list::out)
    it = s_->edge_info[e].pos_in_out_edges;
  else
    it = pos_of_edge_in_adj_edges_of_node(e, v);
  if constexpr (S == list_step::succ)
    return at(edges_of_v, edges_of_v.succ(it));
  else if constexpr (S == list_step::pred)
    return at(edges_of_v, edges_of_v.pred(it));
  else if constexpr (S == list_step::cyclic_succ)
    return at(edges_of_v, edges_of_v.cyclic_succ(it));
  else
    return at(edges_of_v, edges_of_v.cyclic_pred(it));
}

edge undi_graph::first_in_edge(node v) {
  // Members that read in- or out-lists are non-const because they may rebuild those lists.
  // Rotation steps are const, since the rotation is always current.
  refresh_in_edges(v);
  return step_in_list<edge_list::in, list_step::cyclic_succ>(nullptr, v);
}
edge undi_graph::first_out_edge(node v) {
  refresh_out_edges(v);
  return step_in_list<edge_list::out, list_step::cyclic_succ>(nullptr, v);
}
edge undi_graph::first_adj_edge(node v) const {
  return step_in_list<edge_list::adj, list_step::cyclic_succ>(nullptr, v);
}
edge undi_graph::last_in_edge(node v) {
  refresh_in_edges(v);
  return step_in_list<edge_list::in, list_step::cyclic_pred>(nullptr, v);
}
edge undi_graph::last_out_edge(node v) {
  refresh_out_edges(v);
  return step_in_list<edge_list::out, list_step::cyclic_pred>(nullptr, v);
}
edge undi_graph::last_adj_edge(node v) const {
  return step_in_list<edge_list::adj, list_step::cyclic_pred>(nullptr, v);
}

edge undi_graph::in_succ(edge e, node v) {
  refresh_in_edges(v);
  return step_in_list<edge_list::in, list_step::succ>(e, v);
}
edge undi_graph::out_succ(edge e, node v) {
  refresh_out_edges(v);
  return step_in_list<edge_list::out, list_step::succ>(e, v);
}
edge undi_graph::adj_succ(edge e, node v) const {
  return step_in_list<edge_list::adj, list_step::succ>(e, v);
}
edge undi_graph::in_pred(edge e, node v) {
  refresh_in_edges(v);
  return step_in_list<edge_list::in, list_step::pred>(e, v);
}
edge undi_graph::out_pred(edge e, node v) {
  refresh_out_edges(v);
  return step_in_list<edge_list::out, list_step::pred>(e, v);
}
edge undi_graph::adj_pred(edge e, node v) const {
  return step_in_list<edge_list::adj, list_step::pred>(e, v);
}

edge undi_graph::cyclic_in_succ(edge e, node v) {
  refresh_in_edges(v);
  return step_in_list<edge_list::in, list_step::cyclic_succ>(e, v);
}
edge undi_graph::cyclic_out_succ(edge e, node v) {
  refresh_out_edges(v);
  return step_in_list<edge_list::out, list_step::cyclic_succ>(e, v);
}
edge undi_graph::cyclic_adj_succ(edge e, node v) const {
  return step_in_list<edge_list::adj, list_step::cyclic_succ>(e, v);
}
edge undi_graph::cyclic_in_pred(edge e, node v) {
  refresh_in_edges(v);
  return step_in_list<edge_list::in, list_step::cyclic_pred>(e, v);
}
edge undi_graph::cyclic_out_pred(edge e, node v) {
  refresh_out_edges(v);
  return step_in_list<edge_list::out, list_step::cyclic_pred>(e, v);
}
edge undi_graph::cyclic_adj_pred(edge e, node v) const {
  return step_in_list<edge_list::adj, list_step::cyclic_pred>(e, v);
}

// ---------------------------------------------------------------- lists

list<edge> undi_graph::in_edges(node v) {
  refresh_in_edges(v);
  // A copy of the list, taken after the refresh.
  return s_->node_info[v].in_edges;
}

list<edge> undi_graph::out_edges(node v) {
  refresh_out_edges(v);
  return s_->node_info[v].out_edges;
}

list<node> undi_graph::adj_nodes(node v) const {
  list<node> L;
  for (edge e : s_->node_info[v].adj_edges) L.append(opposite(v, e));
  return L;
}

// Nodes come in the platform graph's order.
list<node> undi_graph::all_nodes() const { return s_->nodes_and_edges.all_nodes_list(); }
list<edge> undi_graph::all_edges() const { return s_->nodes_and_edges.all_edges_list(); }

// ---------------------------------------------------------------- markers

void undi_graph::mark(node v, int m) { s_->node_info[v].extras.markers_to_write().append(m); }
// Markers are kept in the record's extras, so they go when the edge is deleted and its record is
// reset.
void undi_graph::mark(edge e, int m) { s_->edge_info[e].extras.markers_to_write().append(m); }
void undi_graph::mark(node v, const list<int>& ms) {
  for (int m : ms) mark(v, m);
}
void undi_graph::mark(edge e, const list<int>& ms) {
  for (int m : ms) mark(e, m);
}
// Unmarking a marker the element does not carry does nothing: callers undo
// tags without first asking whether they are there.
void undi_graph::unmark(node v, int m) { s_->node_info[v].extras.remove_marker(m); }
void undi_graph::unmark(edge e, int m) { s_->edge_info[e].extras.remove_marker(m); }
void undi_graph::unmark_all(node v) { s_->node_info[v].extras.clear_markers(); }
void undi_graph::unmark_all(edge e) { s_->edge_info[e].extras.clear_markers(); }
bool undi_graph::node_has_marker(node v, int m) const {
  return s_->node_info[v].extras.markers().contains(m);
}
bool undi_graph::edge_has_marker(edge e, int m) const {
  return s_->edge_info[e].extras.markers().contains(m);
}

node undi_graph::find_node_with_marker(int m) const {
  // Linear in the number of nodes; the first node in node order that carries m.
  for (node v : nodes())
    if (node_has_marker(v, m)) return v;
  return nullptr;
}

edge undi_graph::find_edge_with_marker(int m) const {
  for (edge e : edges())
    if (edge_has_marker(e, m)) return e;
  return nullptr;
}

list<node> undi_graph::nodes_with_marker(int m) const {
  list<node> L;
  for (node v : nodes())
    if (node_has_marker(v, m)) L.append(v);
  return L;
}

list<edge> undi_graph::edges_with_marker(int m) const {
  list<edge> L;
  for (edge e : edges())
    if (edge_has_marker(e, m)) L.append(e);
  return L;
}

list<edge> undi_graph::adj_edges_with_marker(node v, int m) const {
  list<edge> L;
  for (edge e : s_->node_info[v].adj_edges)
    if (edge_has_marker(e, m)) L.append(e);
  return L;
}

list<edge> undi_graph::adj_edges_without_marker(node v, int m) const {
  list<edge> L;
  for (edge e : s_->node_info[v].adj_edges)
    if (!edge_has_marker(e, m)) L.append(e);
  return L;
}

list<edge> undi_graph::in_edges_with_marker(node v, int m) const {
  list<edge> L;
  for (edge e : s_->node_info[v].in_edges)
    if (edge_has_marker(e, m)) L.append(e);
  return L;
}

list<edge> undi_graph::out_edges_with_marker(node v, int m) const {
  list<edge> L;
  for (edge e : s_->node_info[v].out_edges)
    if (edge_has_marker(e, m)) L.append(e);
  return L;
}

// ---------------------------------------------------------------- creation and deletion

node undi_graph::new_node(int id) {
  // The id is checked before the node exists, so a refused id adds nothing.
  check_new_node_id(id);
  node v = s_->nodes_and_edges.new_node();
  take_checked_id(v, id);
  // A new node starts without markers.
  s_->node_info[v].extras.clear_markers();
  return v;
}

node undi_graph::new_node(list<node> L, int id) {
  // The node's id, then the edges' fresh ids (counted only near their end),
  // before anything is made.
  check_new_node_id(id);
  // The fresh edge ids are told ahead only when max_edge_id is within L.size() of INT_MAX. For max
  // 2147483645 and three nodes, two ids are told and the third is refused before v is created.
  if (s_->max_edge_id > 0x7fffffff - L.size()) {
    new_id_check ids(*this);
    for (int i = L.size(); i > 0; --i) ids.edge_id(AUTO_ID);
  }
  node v = new_node(id);
  if (L.empty()) return v;
  // L is a copy, and pop takes its first node for the first edge. Each further edge goes right
  // after the previous one in v's rotation, so v's rotation follows L's order.
  edge prev = new_edge(v, L.pop(), AUTO_ID);
  for (node w : L) prev = new_edge(v, prev, w, AUTO_ID, kit::after);
  return v;
}

edge undi_graph::new_edge(node v1, node v2, int id) {
  check_new_edge_id(id);
  edge e = link_new_edge(v1, v2);
  take_checked_id(e, id);
  return e;
}

edge undi_graph::new_edge(node v1, edge e1, node v2, int id, int dir) {
  // The position is looked up first, so a bad (node, edge) pair is fatal before anything changes.
  list_item p1 = pos_of_edge_in_adj_edges_of_node(e1, v1);
  if (v1 == v2) error_handler(1, "undi_graph::new_edge (v1,e1,v2) : v1 = v2 is not ready yet");
  check_new_edge_id(id);
  edge e = link_new_edge(v1, p1, v2, nullptr, dir);
  take_checked_id(e, id);
  return e;
}

edge undi_graph::new_edge(node v1, edge e1, node v2, edge e2, int id, int dir) {
  list_item p1 = pos_of_edge_in_adj_edges_of_node(e1, v1);
  list_item p2 = pos_of_edge_in_adj_edges_of_node(e2, v2);
  if (v1 == v2) error_handler(1, "undi_graph::new_edge (v1,e1,v2) : v1 = v2 is not ready yet");
  check_new_edge_id(id);
  edge e = link_new_edge(v1, p1, v2, p2, dir);
  take_checked_id(e, id);
  return e;
}

void undi_graph::del_edge(edge e) {
  // Constraints are updated while the edge is still whole.
  update_constraints_after_del_edge(e);
  remove_from_adj_edges(e);
  struct_undi_edge_info& ei = s_->edge_info[e];
  // A directed edge also leaves the out-list of its start and the in-list of its stop.
  if (ei.start != nullptr) {
    node s = ei.start, t = stop(e);
    remove_from_out_edges(e);
    remove_from_in_edges(e);
    s_->node_info[s].in_edges_valid = false;
    s_->node_info[t].out_edges_valid = false;
  }
  // The id is freed, but max_edge_id stays; AUTO_ID does not hand the freed id out again.
  s_->edge_with_id.undefine(ei.id);
  // The record is dropped with the edge: its lists are emptied so that the
  // map holds no stale content for an index that is never handed out again.
  ei = struct_undi_edge_info();
  // The platform edge goes last, after every record that names it has let go.
  s_->nodes_and_edges.del_edge(e);
}

void undi_graph::del_node(node v) {
  update_constraints_after_del_node(v);
  // del_edge erases from v's rotation, so the loop runs over a copy.
  list<edge> around = s_->node_info[v].adj_edges;
  for (edge e : around) del_edge(e);
  struct_undi_node_info& ni = s_->node_info[v];
  s_->node_with_id.undefine(ni.id);
  ni = struct_undi_node_info();
  s_->nodes_and_edges.del_node(v);
}

// ---------------------------------------------------------------- directions and ends

void undi_graph::make_directed(edge e, node v) {
  struct_undi_edge_info& ei = s_->edge_info[e];
  // The edge's current direction is removed only after this check, so a fatal error leaves it
  // unchanged.
  if (v == nullptr || (ei.source != v && ei.target != v))
    error_handler(1, "undi_graph::make_directed : node does not belong to edge");
  node w = opposite(v, e);
  if (ei.start != nullptr) {
    remove_from_in_edges(e);
    remove_from_out_edges(e);
  }
  // For a loop w is v, and the edge goes into both of v's lists.
  ei.start = v;
  ei.pos_in_out_edges = s_->node_info[v].out_edges.append(e);
  ei.pos_in_in_edges = s_->node_info[w].in_edges.append(e);
  s_->node_info[v].in_edges_valid = false;
  s_->node_info[w].out_edges_valid = false;
}

void undi_graph::make_undirected(edge e) {
  struct_undi_edge_info& ei = s_->edge_info[e];
  // Nothing to do for an edge that is already undirected.
  if (ei.start == nullptr) return;
  remove_from_in_edges(e);
  remove_from_out_edges(e);
  ei.start = nullptr;
  ei.pos_in_in_edges = nullptr;
  ei.pos_in_out_edges = nullptr;
}

void undi_graph::make_undirected() {
  for (edge e : edges()) make_undirected(e);
}

void undi_graph::make_source(node v) {
  list<edge> around = s_->node_info[v].adj_edges;
  for (edge e : around) make_directed(e, v);
}

void undi_graph::make_sink(node v) {
  list<edge> around = s_->node_info[v].adj_edges;
  for (edge e : around) make_directed(e, opposite(v, e));
}

// stop(e) is null for an undirected edge, which make_directed refuses with a fatal error.
void undi_graph::reverse(edge e) { make_directed(e, stop(e)); }

void undi_graph::set_source(edge e, node v) {
  struct_undi_edge_info& ei = s_->edge_info[e];
  // Swaps which end is the source, together with the two rotation positions. The rotations and the
  // direction (start) stay as they are. A node that is not e's target is fatal.
  if (ei.source == v) return;
  if (ei.target != v || v == nullptr) error_handler(1, "undi_graph::set_source : invalid node or edge");
  std::swap(ei.source, ei.target);
  std::swap(ei.pos_in_source_adj_edges, ei.pos_in_target_adj_edges);
}

// ---------------------------------------------------------------- list maintenance

void undi_graph::enable_in_out_lists_refresh() {
  // The flag is set first so that the refresh calls below act, rebuilding every stale list at
  // once.
  s_->in_out_lists_refresh = true;
  for (node v : nodes()) {
    refresh_out_edges(v);
    refresh_in_edges(v);
  }
}

void undi_graph::refresh_in_edges(node v) {
  struct_undi_node_info& ni = s_->node_info[v];
  // With refresh off, or with a list already valid, the list is left as it stands.
  if (!s_->in_out_lists_refresh || ni.in_edges_valid) return;
  ni.in_edges.clear();
  for (edge e : ni.adj_edges) {
    struct_undi_edge_info& ei = s_->edge_info[e];
    // The list is rebuilt in rotation order. A directed loop at v stands once in the rotation and
    // enters v, so it is listed once.
    if (ei.start != nullptr && opposite(ei.start, e) == v) ei.pos_in_in_edges = ni.in_edges.append(e);
  }
  ni.in_edges_valid = true;
}

void undi_graph::refresh_out_edges(node v) {
  struct_undi_node_info& ni = s_->node_info[v];
  if (!s_->in_out_lists_refresh || ni.out_edges_valid) return;
  ni.out_edges.clear();
  for (edge e : ni.adj_edges) {
    struct_undi_edge_info& ei = s_->edge_info[e];
    if (ei.start == v) ei.pos_in_out_edges = ni.out_edges.append(e);
  }
  ni.out_edges_valid = true;
}

void undi_graph::remove_from_in_edges(edge e) {
  struct_undi_edge_info& ei = s_->edge_info[e];
  // The edge must be directed: its stop names the list to erase from.
  s_->node_info[stop(e)].in_edges.erase(ei.pos_in_in_edges);
  ei.pos_in_in_edges = nullptr;
}

void undi_graph::remove_from_out_edges(edge e) {
  struct_undi_edge_info& ei = s_->edge_info[e];
  s_->node_info[ei.start].out_edges.erase(ei.pos_in_out_edges);
  ei.pos_in_out_edges = nullptr;
}

void undi_graph::remove_from_adj_edges(edge e) {
  struct_undi_edge_info& ei = s_->edge_info[e];
  s_->node_info[ei.source].adj_edges.erase(ei.pos_in_source_adj_edges);
  // A loop's two positions share one item, which is erased once.
  if (ei.source != ei.target) s_->node_info[ei.target].adj_edges.erase(ei.pos_in_target_adj_edges);
  ei.pos_in_source_adj_edges = ei.pos_in_target_adj_edges = nullptr;
}
