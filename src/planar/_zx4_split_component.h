#pragma once
// split_component: one piece of the decomposition of a biconnected embedded
// graph (the owner) along its separation pairs, and skeleton, a split
// component with a reference edge.
//
// Ids tie the pieces together: a component node has the id of the owner node
// it stands for, a real edge the id of the owner's edge, and the two edges of
// a virtual pair share one id that no owner edge has. A virtual edge stands
// for the part of the graph beyond its two ends; its twin, in the
// neighbouring component, stands for this component's side.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "_zx4_records.h"
#include "_zx4_separation_pairs.h"
#include "kit/containers.h"

// Component types.
enum { POLYGON = 0, MAXIMAL_BOND = 1, TRICONNECTED = 2, NOT_COMPLETE = 3 };
// Edge kinds.
enum { REAL = 0, VIRTUAL = 1 };

class split_component;

struct struct_split_component_edge_info {
  int kind = REAL;
  // REAL: the owner's edge with the same id; VIRTUAL: the twin virtual edge.
  edge twin_edge = NULL_EDGE;
  // VIRTUAL: the component that holds the twin; null for a REAL edge.
  split_component* twin_owner = nullptr;
};

// The separation pairs at one node, in the order they came (a pair taken
// out leaves its place to the last one). Most nodes hold one to four pairs:
// those stay in place, so the index of a component's pairs needs no
// allocation per node; a node that gets a fifth moves them all to a vector
// of the kit's pooled blocks, which holds them from then on.
class node_pair_list {
 public:
  node_pair_list() = default;
  node_pair_list(const node_pair_list&) = default;
  node_pair_list& operator=(const node_pair_list&) = default;
  // A list moved from is left empty.
  node_pair_list(node_pair_list&& o) noexcept
      : local_(o.local_), local_size_(o.local_size_), more_(std::move(o.more_)) {
    o.clear();
  }
  node_pair_list& operator=(node_pair_list&& o) noexcept {
    if (this != &o) {
      local_ = o.local_;
      local_size_ = o.local_size_;
      more_ = std::move(o.more_);
      o.clear();
    }
    return *this;
  }
  ~node_pair_list() = default;

  separation_pair** begin() { return data(); }
  separation_pair** end() { return data() + size(); }
  separation_pair* const* begin() const { return data(); }
  separation_pair* const* end() const { return data() + size(); }
  std::size_t size() const { return spilled() ? more_.size() : local_size_; }
  bool empty() const { return size() == 0; }
  separation_pair*& back() { return data()[size() - 1]; }
  void push_back(separation_pair* p) {
    if (spilled()) {
      more_.push_back(p);
    } else if (local_size_ < in_place) {
      local_[local_size_++] = p;
    } else {
      more_.reserve(2 * in_place);
      more_.assign(local_.begin(), local_.end());
      more_.push_back(p);
      local_size_ = 0;
    }
  }
  void pop_back() {
    if (spilled())
      more_.pop_back();
    else
      --local_size_;
  }
  // Empty and in place, without room elsewhere.
  void clear() {
    local_size_ = 0;
    decltype(more_)().swap(more_);
  }

 private:
  static constexpr std::uint32_t in_place = 4;
  // A vector that ever held entries keeps its room; a copy of an empty one
  // holds none and is in place again, empty.
  bool spilled() const { return more_.capacity() != 0; }
  separation_pair** data() { return spilled() ? more_.data() : local_.data(); }
  separation_pair* const* data() const { return spilled() ? more_.data() : local_.data(); }

  std::array<separation_pair*, in_place> local_{};
  std::uint32_t local_size_ = 0;  // in place
  std::vector<separation_pair*, kit::detail::pool_allocator<separation_pair*>> more_;
};

// The records a component owns; shared while two components share them, and
// freed with the last of them. The owner and the type are not among them:
// each component keeps its own, copied when it shares another's records.
struct split_component_structures : record_holders<split_component> {
  split_component_structures() = default;
  split_component_structures(const split_component_structures&) = delete;
  split_component_structures& operator=(const split_component_structures&) = delete;
  ~split_component_structures() = default;

  // The owner's nodes that have a counterpart here. A set rather than a map
  // over the owner's nodes: a small piece of a large graph would otherwise
  // hold an entry per owner node below its highest one. Open addressing:
  // no allocation per entry, and a split only asks and changes entries.
  kit::h_map<node, bool> present{false};
  separation_pair_records separation_pairs;
  node_map<node> twin_node;  // component node -> owner node
  edge_map<struct_split_component_edge_info> split_edge_info;

  // An index of the pair list, kept with every change of it, so that a
  // split reaches the pairs at the nodes it touches without a walk over the
  // list: each record's item and rank (ranks grow along the list), and the
  // records at each of this component's nodes.
  struct pair_place {
    list_item item;
    long long rank;
  };
  kit::h_map<const separation_pair*, pair_place> pair_index{pair_place{nullptr, -1}};
  node_map<node_pair_list> pairs_at;
  // While a decomposition splits a component again and again on one pair
  // of poles with many faces (a wide bundle), the pair's faces are kept
  // here rather than tested after every split: the faces at both poles by
  // index, with holes where faces went, and for each the edges that bound
  // it at u. The record's list is written from them when it is needed
  // (pending meanwhile); until then this component changes only by splits
  // on that pair. The ids rise with the indices, so that the test's order
  // is that of the first few faces followed by the rest in index order.
  struct wide_pair {
    struct entry {
      face f;  // null where the face went
      int index;
      int id;
      edge at_u[2];
    };
    separation_pair* rec = nullptr;
    node u = NULL_NODE;  // rec's v1 and v2
    node v = NULL_NODE;
    bool pending = false;  // rec's faces are not those of the last split yet
    // The rotation's list at u leads to v only, from its first edge through
    // run_end (null: no such edge known), so that a split on the pair finds
    // the first edge to another node after it.
    edge run_end = NULL_EDGE;
    std::vector<entry> faces;
    std::size_t front = 0;  // the entries before it are holes
    int live = 0;
  };
  std::unique_ptr<wide_pair> wide;

  // The list becomes L's records (the former ones go, L is left empty); the
  // index follows.
  void install_pairs(separation_pair_records& L);
  void index_pair(separation_pair* p, list_item it, long long rank);
  void unindex_pair(separation_pair* p);
};

// Rebuilding a graph edge by edge so that every rotation keeps its cyclic
// order: each new edge goes right after the copy of the nearest edge before
// it, around each end, that was copied earlier.
class earlier_rotation_neighbours {
 public:
  // For the i-th edge of the order: the position in the order of that
  // nearest edge around its source (its target); -1 for none.
  int at_source(std::size_t i) const { return slots_[4 * i]; }
  int at_target(std::size_t i) const { return slots_[4 * i + 2]; }
  std::size_t size() const { return slots_.size() / 4; }

 private:
  template <class Pos, class BlockEnd>
  friend earlier_rotation_neighbours find_earlier_rotation_neighbours(const undi_graph& g,
                                                                      const std::vector<edge>& order,
                                                                      const Pos& pos,
                                                                      const BlockEnd& block_end);
  // Two entries per end of an edge: its ring links while the rings stand,
  // the answer in the first of them afterwards.
  std::vector<int, kit::detail::pool_allocator<int>> slots_;
};
// For the edges of order (edges of g), in that order: the nearest edge
// cyclically before each one around its source and around its target,
// among the edges earlier in order. pos(e) is e's position in order, -1 for
// an edge of g outside it. A loop, which a rotation holds once, has one
// neighbour for both ends. Each end's rotation is walked once into a ring
// that is then taken apart from the last edge back: O(|order| + degrees of
// the ends). block_end(x) may name, for a node x without a loop of order,
// the last edge of order around x when order's edges there are one block
// of the rotation (null when it names none): that block alone is walked,
// or the whole rotation when order's edges at x turn out not to be one
// block.
template <class Pos, class BlockEnd>
earlier_rotation_neighbours find_earlier_rotation_neighbours(const undi_graph& g,
                                                             const std::vector<edge>& order, const Pos& pos,
                                                             const BlockEnd& block_end);
template <class Pos>
earlier_rotation_neighbours find_earlier_rotation_neighbours(const undi_graph& g,
                                                             const std::vector<edge>& order, const Pos& pos) {
  return find_earlier_rotation_neighbours(g, order, pos, [](node) { return NULL_EDGE; });
}
// Whether g is biconnected, the answer of g.is_biconnected(), from one
// iterative depth-first walk over the kit's rings that finds the cut nodes
// by their low points (Hopcroft and Tarjan); graphs of fewer than three
// nodes or with a loop are left to g.is_biconnected(). O(n + m).
bool is_biconnected_by_one_walk(const undi_graph& g);
// A new edge of G from a to b with the id, placed after (dir kit::after) or
// before (kit::before) za around a and zb around b; appended at an end whose
// neighbour is nil. O(1).
edge new_edge_beside(undi_graph& G, node a, edge za, node b, edge zb, int id, int dir);

// Pieces and skeletons are many and small: their objects come from the kit's pools.
class split_component : public plan_undi_graph, public kit::detail::pooled_object {
 public:
  // ---------------------------------------------------------------- life cycle
  // The default embedded graph (two nodes, one edge) without owner.
  split_component();
  // A copy of g with its ids and faces, whose owner g becomes; every edge is
  // REAL. Biconnectivity is not tested. O(n + m + separation pair search).
  explicit split_component(const plan_undi_graph& g);
  split_component(const split_component& sc);
  ~split_component();
  // Fatal unless pug is biconnected; then as the constructor.
  split_component& operator=(const plan_undi_graph& pug);
  // Same ids, faces, owner, type, pairs and edge records. The twins of the
  // copied virtual edges still point at sc. O(n + m + pairs).
  split_component& operator=(const split_component& sc);
  void clear();
  void share_structures_of(split_component& sc) {
    if (&sc == this) return;
    plan_undi_graph::share_structures_of(sc);
    set_internal_structures(sc.owner_, sc.type_, sc.sc_.get());
  }
  // Fresh empty structures; the old ones stay with whoever shares them. The
  // owner and the type stay as they are.
  void forget_structures() {
    plan_undi_graph::forget_structures();
    sc_.forget();
  }
  void get_internal_structures(plan_undi_graph*& owner, int& type,
                               std::shared_ptr<split_component_structures>& s) const {
    owner = owner_;
    type = type_;
    s = sc_.get();
  }
  void set_internal_structures(plan_undi_graph* owner, int type,
                               std::shared_ptr<split_component_structures> s) {
    owner_ = owner;
    type_ = type;
    sc_.set(std::move(s));
  }

  // The owner and the type stay as they are.
  void local_new() { sc_.renew(); }
  void local_del() { sc_.release(); }
  void local_renew() { sc_.renew(); }
  void local_init(const plan_undi_graph& g);

  // ---------------------------------------------------------------- fields
  plan_undi_graph* get_owner() const { return owner_; }
  void set_owner(plan_undi_graph* g) { owner_ = g; }
  int get_type() const { return type_; }
  void set_type(int t) { type_ = t; }
  bool is_present(node owner_node) const { return sc_->present.defined(owner_node); }
  void set_present(node owner_node, bool b) {
    if (b)
      sc_->present[owner_node] = true;
    else
      sc_->present.undefine(owner_node);
  }
  // The records in their order; they stay with the component. O(pairs).
  list<separation_pair*> get_separation_pairs() const;
  // The component takes over the records of L; its former records that L
  // does not hold are deleted. O(|old| + |L|).
  void set_separation_pairs(const list<separation_pair*>& L);
  // O(1).
  bool has_separation_pair(const separation_pair* sp) const;
  node get_twin_node(node v) const { return sc_->twin_node[v]; }
  void set_twin_node(node v, node w) { sc_->twin_node[v] = w; }
  int get_edge_kind(edge e) const { return sc_->split_edge_info[e].kind; }
  void set_edge_kind(edge e, int k) { sc_->split_edge_info[e].kind = k; }
  edge get_twin_edge(edge e) const { return sc_->split_edge_info[e].twin_edge; }
  void set_twin_edge(edge e, edge t) { sc_->split_edge_info[e].twin_edge = t; }
  split_component* get_twin_owner(edge e) const { return sc_->split_edge_info[e].twin_owner; }
  void set_twin_owner(edge e, split_component* c) { sc_->split_edge_info[e].twin_owner = c; }
  // The first edge in edge order whose twin_edge is t; null when none. O(m).
  edge find_edge_with_twin(edge t) const;

  // ---------------------------------------------------------------- decomposition
  // Cuts off the split class of the pair that holds the first neighbour of
  // sp's first node (in its rotation) other than its second node; both sides
  // get a virtual edge with the given id (unused in both) in the place of
  // the other side. false (nothing changed) for a MAXIMAL_BOND; fatal when sp
  // is not one of this component's pairs. The pairs held before are tested
  // again in each side where a face at one of their nodes changed; the
  // pairs reached through the nodes of the removed side and of the changed
  // faces (an index of the pair list), the others stay as they are. The two
  // sides are explored in alternation until one is whole and the other
  // finished when it is the smaller one; the smaller side is built anew and
  // the larger one cut down in place: O(smaller side + faces beside the cut
  // + degrees of the pair + the pairs at the nodes reached + their tests),
  // plus the larger side's virtual edges when the side cut down here is E,
  // which the part then holds.
  bool split_on_separation_pair(separation_pair* sp, split_component*& part, int id);
  // This polygon takes the path of the twin polygon in place of its virtual
  // edge e (ids, directions, markers, kinds and twin links of the twin's path
  // kept); the twin is deleted and the pointer set to null. false (nothing
  // changed) unless both are POLYGONs and e's twin is in twin.
  // O(|this| + |twin| + separation pair search).
  bool merge_with_twin(split_component*& twin, edge e);
  // Splits until every piece is a POLYGON, a MAXIMAL_BOND or TRICONNECTED,
  // then merges adjacent polygons. The result lists the bonds and
  // triconnected pieces in the order they were finished, then the maximal
  // polygons. It may hold this component itself (cut down in place); every
  // other member is new and belongs to the caller. This component is never
  // deleted. Fatal unless the component is biconnected. One split per
  // virtual pair, each as above, the larger side always staying in its
  // object (no virtual edges to re-link): O(m log m + the faces beside each
  // cut + the degrees of each pair + the pair tests), the tests at the nodes
  // of the changed faces being the main part.
  list<split_component*> decompose();
  // The same for a caller that has seen the component is biconnected (a
  // copy of a graph it tested): the test is not run again.
  list<split_component*> decompose_biconnected();
  // Decomposes a copy without constraints, gives every piece the constraints
  // of this component that fit it (same-face constraints aside), and empties
  // this component. Every member of the result belongs to the caller.
  list<split_component*> decompose_with_constraints();

  // The embedded graph's print in mode (0, 1 graph, 2 faces, 4 both); with
  // details, the type, the present owner nodes, twin nodes, edge kinds and
  // separation pairs.
  void print(int mode, bool details, std::ostream& os) const;
  using undi_graph::print;

  // The classification: POLYGON (more than 2 nodes, 2 faces), else
  // MAXIMAL_BOND (2 nodes, more than 1 face), else TRICONNECTED (no pair),
  // else NOT_COMPLETE. O(1).
  int classify() const;

 protected:
  // The default component after clear() (no nodes, fresh records, no
  // owner, the default graph's type), without building and dropping the
  // default graph first. O(1).
  explicit split_component(empty_graph_tag t) : plan_undi_graph(t) {
    local_new();
    type_ = TRICONNECTED;
  }
  // Without structures, as plan_undi_graph's: share_structures_of or
  // destruction must follow. O(1).
  explicit split_component(no_structures_tag t) : plan_undi_graph(t) {}

  // The twin of e, when e is a virtual edge with a twin, names e and this
  // component again (after e came here from another object). O(1).
  void point_twin_here(edge e) {
    const struct_split_component_edge_info& I = sc_->split_edge_info[e];
    if (I.kind != VIRTUAL || I.twin_owner == nullptr) return;
    split_component* d = I.twin_owner;
    const edge t = I.twin_edge;
    struct_split_component_edge_info& T = d->sc_->split_edge_info[t];
    T.twin_edge = e;
    T.twin_owner = this;
  }

 private:
  // The phases of a split, in the order they run; the types are defined
  // where the phases are.
  struct split_class;    // the side cut off, its blocks around the poles
  struct class_walk;     // the two explorations that find it
  struct virtual_place;  // where the virtual edge goes in this component
  struct split_sides;    // which side is built anew and which cut down here
  struct face_portions;  // the border steps whose faces change here
  struct old_pair;       // what becomes of a pair held before the split
  void collect_split_class(split_class& S, edge first) const;
  bool find_pole_blocks(split_class& S) const;
  virtual_place place_virtual_edge(const split_class& S, face sp_face) const;
  void choose_sides(split_class& S, split_sides& D) const;
  void collect_face_portions(const split_class& S, const virtual_place& W, const split_sides& D,
                             face_portions& F) const;
  // The pairs held before the split that it looks at, into old_pairs
  // (emptied first).
  void sort_old_pairs(const split_class& S, const split_sides& D, const face_portions& F,
                      std::vector<old_pair>& old_pairs) const;
  // A new component of the side D builds anew with a virtual edge of the
  // given id where the other side was; its faces are built, its pairs empty.
  std::unique_ptr<split_component> build_side(const split_sides& D, node u, node v, int id,
                                              edge& virtual_edge) const;
  // now_after and now_before receive the faces that take the places of
  // W.f_after and W.f_before.
  edge cut_down_here(const split_class& S, const virtual_place& W, const split_sides& D,
                     const face_portions& F, int id, face& now_after, face& now_before);
  void link_sides(split_component& other, bool trade, edge here_virtual, edge fresh_virtual);
  // The poles, and the two faces beside the removed side (gone) with the
  // faces that took their places on the side cut down here.
  struct face_renaming {
    node u, v;
    face f_after, f_before;
    face now_after, now_before;
  };
  // With may_keep_wide, a wide pair of poles tested on the side cut down
  // here is kept (keep_wide_pair); with poles_kept, that side's pair of
  // poles is the kept one, whose faces are already up to date there.
  void renew_pairs(split_component& E_holder, split_component& R_holder, bool keep_E_here,
                   std::vector<old_pair>& old_pairs, const face_renaming& R, bool may_keep_wide,
                   bool poles_kept);
  // The split; with may_keep_E (the decomposition), E stays here (E_here)
  // when it is the larger side and the part gets R, so that the larger side
  // never changes object, and the test of a wide pair of poles may wait
  // (see wide_pair).
  bool split(separation_pair* sp, split_component*& part, int id, bool may_keep_E, bool& E_here);
  // The faces of the wide pair kept for this component, when it has one:
  // its record's list written (by a test now, which finds what a test after
  // its last split would), and the kept faces dropped. O(pair test).
  void settle_wide_pair();
  // The kept faces dropped without a test: a record waiting for them is
  // left without faces. O(1).
  void drop_wide_pair() noexcept;
  // After a test of a pair of poles that found many faces: the faces kept
  // for the next splits on it, when their ids rise with their indices.
  // O(degree of the poles).
  void keep_wide_pair(separation_pair* rec, const std::vector<face>& found);
  // The first face of the kept pair's list, from its first few faces;
  // null when those do not tell it. O(1).
  face wide_pair_first_face() const;
  // The kept pair's faces after a split on it, before the cut (the faces
  // that go) and after it (the two new ones); false when they cannot be
  // kept. O(log faces) per face.
  void wide_pair_faces_go(face f_after, face f_before, const std::vector<face>& inner);
  bool wide_pair_faces_come(edge here_virtual, face now_after, face now_before, bool run_gone);
  // The two objects exchange their structures, owners and types. O(1).
  void trade_structures(split_component& other);
  // The same, and the twins of the virtual edges of both follow them.
  // O(|this| + |other|).
  void exchange_with(split_component& other);

  // The split pieces still to finish, the polygons still to merge and the
  // result, while decompose runs.
  struct decomposition;
  void split_until_complete(decomposition& D);
  void merge_adjacent_polygons(decomposition& D);
  // merge_with_twin without the pair search: the pairs stay as they were
  // until the caller searches them. O(|this| + |twin|).
  // The twin T is left for the caller to delete.
  bool take_twin_path(split_component& T, edge e);

  // Whether no other graph holds any of this component's structures (nor
  // keeps a handle on them): then they may go over to another object
  // without anyone else seeing them change. O(1).
  bool holds_structures_alone() const;

  int id_of(node v) const { return undi_graph::id(v); }
  int id_of(edge e) const { return undi_graph::id(e); }
  // New records on this component's nodes and faces with the ids of L's.
  separation_pair_records pairs_by_id(const plan_undi_graph& from, const separation_pair_records& L) const;
  // A component made by a constructor that only members reach, owned from
  // the start.
  template <class... A>
  static std::unique_ptr<split_component> make(A&&... a) {
    return std::unique_ptr<split_component>(new split_component(std::forward<A>(a)...));
  }

  // Marks for the walks of a split, by the kit's node and edge indices, one
  // set per thread for every component: a component cut down in place keeps
  // the high indices of the graph it came from, so marks of its own would
  // cost that range per component. A new epoch per walk makes every older
  // mark stale, so a split never clears them.
  struct split_scratch {
    std::vector<unsigned> node_mark;
    std::vector<unsigned> edge_mark;
    std::vector<unsigned> changed;    // nodes on a face that a split changes
    std::vector<unsigned> face_seen;  // faces beside the removed side, by face index
    // The two sides as a split explores them, and the border steps of the
    // faces it changes, kept here for their room.
    std::vector<edge> side_edges[2];
    std::vector<node> side_inner[2];
    std::vector<std::pair<edge, node>> portion_after;
    std::vector<std::pair<edge, node>> portion_before;
    std::vector<face> inner_faces;
    unsigned epoch = 0;
    // The side a split builds anew: each node's copy, and each edge's place
    // in the side's edge order where its stamp is the current one.
    std::vector<node> copy_node;
    std::vector<int> edge_place;
    std::vector<unsigned> edge_stamp;
    std::vector<unsigned> step_mark;  // the new side's steps that have a face
    unsigned stamp = 0;
    // Room that every split's side lists and old pairs take over in turn.
    std::vector<edge> spare_edges[2];
    std::vector<node> spare_nodes[2];
    std::vector<old_pair> old_pairs;
  };
  static split_scratch& scratch();
  // Whether a short walk of the face in the angle after c around u shows c
  // in the class of the next edge around u (u and v the pair). O(1).
  bool same_class_by_face(node u, node v, edge c) const;

  plan_undi_graph* owner_ = nullptr;
  int type_ = NOT_COMPLETE;
  layer_records<split_component, split_component_structures> sc_{*this};
};

class skeleton : public split_component {
 public:
  skeleton() = default;
  // A copy of sc whose reference edge is the edge with the id of e.
  skeleton(const split_component& sc, edge e);
  // The reference edge of a copy is the copy's edge with the same id.
  skeleton(const skeleton& s);
  skeleton& operator=(const skeleton& s);
  ~skeleton() = default;

  void local_new() {}
  void local_del() {}
  void local_init(const split_component& sc, edge e);

  edge reference_edge() const { return reference_edge_; }
  void set_reference_edge(edge e) { reference_edge_ = e; }
  // The end of the reference edge with the lower (higher) node id.
  node first_pole() const { return pole(false); }
  node second_pole() const { return pole(true); }

  // Takes over sc's structures (sc is left an empty shell) with e, an edge
  // of sc, as reference edge; the twins of its virtual edges now name this
  // skeleton as their owner. O(m).
  void steal_from(split_component& sc, edge e);
  // A new skeleton holding sc's structures, with e, an edge of sc, as
  // reference edge and the twins of its virtual edges naming it, built
  // without the default graph. sc keeps holding the structures too and may
  // only be destroyed (which leaves them to the skeleton). O(m).
  static std::unique_ptr<skeleton> sharing(split_component& sc, edge e);

  // The component's print, then the reference edge between its poles.
  void print(int mode, bool details, std::ostream& os) const;
  using undi_graph::print;

 private:
  explicit skeleton(no_structures_tag t) : split_component(t) {}
  node pole(bool second) const;

  edge reference_edge_ = NULL_EDGE;
};

template <class Pos, class BlockEnd>
earlier_rotation_neighbours find_earlier_rotation_neighbours(const undi_graph& g,
                                                             const std::vector<edge>& order, const Pos& pos,
                                                             const BlockEnd& block_end) {
  // End s of an edge (2i at the source of order[i], 2i + 1 at its target)
  // has its ring predecessor in L[2s] and its successor in L[2s + 1].
  const std::size_t k = order.size();
  earlier_rotation_neighbours R;
  auto& L = R.slots_;
  L.assign(4 * k, -1);
  auto pred = [&](int s) -> int& { return L[2 * static_cast<std::size_t>(s)]; };
  auto succ = [&](int s) -> int& { return L[2 * static_cast<std::size_t>(s) + 1]; };
  auto make_ring = [&](node x) {
    int first = -1;
    int last = -1;
    auto link = [&](edge a) {
      const int s = 2 * pos(a) + (g.source(a) == x ? 0 : 1);
      if (first < 0) {
        first = s;
      } else {
        succ(last) = s;
        pred(s) = last;
      }
      last = s;
    };
    // order's block around x, when it is one, from its first edge: the
    // ring's entries in turn, past its sentinel.
    const edge b_end = block_end(x);
    if (b_end != NULL_EDGE) {
      int at_x = 0;
      for (edge a : order) at_x += g.source(a) == x || g.target(a) == x ? 1 : 0;
      auto prev_entry = [](const kit::adj_entry* a) {
        return a->prev->e != nullptr ? a->prev : a->prev->prev;
      };
      auto next_entry = [](const kit::adj_entry* a) {
        return a->next->e != nullptr ? a->next : a->next->next;
      };
      const kit::adj_entry* const end = kit::graph::source(b_end) == x ? &b_end->adj[0] : &b_end->adj[1];
      const kit::adj_entry* start = end;
      int walked = 1;
      for (const kit::adj_entry* a = prev_entry(end); a != end && pos(a->e) >= 0 && walked <= at_x;
           a = prev_entry(a)) {
        start = a;
        ++walked;
      }
      if (walked == at_x) {
        const kit::adj_entry* a = start;
        for (int k = 0; k < at_x; ++k, a = next_entry(a)) link(a->e);
        succ(last) = first;
        pred(first) = last;
        return;
      }
    }
    // The kit's ring holds x's rotation in its order; a loop's second entry
    // is the one entry the rotation lacks.
    for (const kit::adj_entry* entry : kit::graph::entries(x)) {
      const edge a = entry->e;
      if (entry == &a->adj[1] && kit::graph::source(a) == x) continue;
      if (pos(a) < 0) continue;
      link(a);
    }
    succ(last) = first;
    pred(first) = last;
  };
  for (std::size_t i = 0; i < k; ++i) {
    // A ring covers every end at its node, so each node is walked once.
    const int s = 2 * static_cast<int>(i);
    if (succ(s) < 0) make_ring(g.source(order[i]));
    if (succ(s + 1) < 0 && g.source(order[i]) != g.target(order[i])) make_ring(g.target(order[i]));
  }
  // Taken apart from the last edge back, a ring holds at each step exactly
  // the edges up to the current one; the end taken out keeps its answer.
  auto take_out = [&](int s) {
    const int p = pred(s);
    const int n = succ(s);
    succ(p) = n;
    pred(n) = p;
    pred(s) = p == s ? -1 : p / 2;
  };
  for (std::size_t i = k; i-- > 0;) {
    const int s = 2 * static_cast<int>(i);
    take_out(s);
    if (g.source(order[i]) == g.target(order[i]))
      pred(s + 1) = pred(s);
    else
      take_out(s + 1);
  }
  return R;
}
