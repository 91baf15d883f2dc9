#pragma once
// plan_undi_graph: a connected undi_graph whose rotations form a planar
// embedding, together with the faces of that embedding.
//
// Every face holds its closed walk as a list of border steps; a border step is
// one traversal of an edge from one of its ends, and every edge has two: the
// one leaving its source lies in the edge's right face, the one leaving its
// target in its left face. Inside a face, the step along e from v to w is
// followed by the step leaving w along the cyclic successor of e in the
// rotation of w.
//
// The members are defined by topic:
//   _zx4_plan_undi_graph.cpp       records, construction, copies, face ids, building the faces
//   _zx4_plan_undi_graph_nav.cpp   queries on faces, border steps and edge sides
//   _zx4_plan_undi_graph_edit.cpp  edits that keep the faces consistent

#include <climits>
#include <cstddef>
#include <memory>
#include <vector>

#include "_zx4_undi_graph.h"
#include "kit/containers.h"
#include "kit/index_map.h"

class plan_undi_graph;
struct plan_undi_graph_structures;
struct struct_face;
struct struct_border_step;

// Handles stay valid until the face or step is deleted; a rebuild of the
// faces deletes them all.
using face = struct_face*;
using border_step = struct_border_step*;
inline constexpr face NULL_FACE = nullptr;
inline constexpr border_step NULL_BORDER_STEP = nullptr;

// Faces and border steps carry dense indices, as nodes and edges do, for
// face_map / face_array / border_step_map / border_step_array:
// - a face's index counts the faces made in one set of records (0, 1, 2, ...
//   in creation order) and is never handed out again while those records
//   live; the face list holds its faces in increasing index order, so
//   comparing indices is comparing places in the face list. The index, like
//   the id, belongs to the face, not to the record: an edit that deletes a
//   face may hand its record over to a face it makes (see new_edge);
// - a border step's index is 2 * (index of its edge) + side, where side 0 is
//   the step that leaves the edge's first end in the platform graph
//   (kit::graph::source, which is source(e) unless set_source has turned the
//   edge since) and side 1 the step that leaves the other end.
// A rebuild of the faces (local_renew) starts a new set of records, whose
// faces count from 0 again: maps made before it are not for the new faces.

// A border step record lives in its graph's step table, which keeps it while
// the records live, so that a handle never dangles; the record of a deleted
// step is emptied and may serve a later step.
struct struct_border_step {
  edge owner_edge = nullptr;  // null while the record holds no step
  face owner_face = nullptr;
  node start_node = nullptr;
  list_item pos_in_border_steps = nullptr;  // item in owner_face->border_steps
  int index = -1;
};

// A face record lives in its graph's face table. Deleting the face empties
// the record and leaves it there, so that a stale handle still points at a
// record that says it is gone, unless an edit handed the record over to a
// face it made in the same step (new_edge, del_edge_unpinned).
struct struct_face {
  struct_face(plan_undi_graph_structures* h, int i) : index(i), home(h) {}
  struct_face(const struct_face&) = delete;
  struct_face& operator=(const struct_face&) = delete;

  // The graph whose structures hold the face (the last graph that took them
  // over); null while no graph holds them.
  plan_undi_graph* get_owner() const;

  int id = -1;
  int index;                          // see above; the face's, not the record's
  list_item pos_in_f_list = nullptr;  // null once the face is deleted
  list<edge> edges;                   // every edge with this face on a side, once
  list<border_step> border_steps;     // the closed walk, in walking order

 private:
  friend struct face_index_kind;
  plan_undi_graph_structures* home;
};

struct struct_plan_edge_info {
  face left_face = nullptr;
  face right_face = nullptr;
  border_step left_face_border_step = nullptr;   // leaves the target
  border_step right_face_border_step = nullptr;  // leaves the source
  list_item pos_in_left_face_edges = nullptr;
  list_item pos_in_right_face_edges = nullptr;  // the same item when both faces are one
};

// The face records of a graph. Graphs may hold the same set for a while
// (share_structures_of); it is freed with its last holder, and its faces name
// as owner the holder that took it over last.
struct plan_undi_graph_structures : record_holders<plan_undi_graph> {
  plan_undi_graph_structures() = default;
  plan_undi_graph_structures(const plan_undi_graph_structures&) = delete;
  plan_undi_graph_structures& operator=(const plan_undi_graph_structures&) = delete;
  ~plan_undi_graph_structures();

  list<face> f_list;  // the live faces, in creation (= index) order
  edge_map<struct_plan_edge_info> plan_edge_info;
  id_index<face> face_with_id;
  int max_face_id = -1;
  // 0 when no planarization ran; otherwise what planarization returned,
  // INT_MAX when it failed.
  int planarization_result = 0;

  // Every face record made in this set, at its index (deleted ones emptied),
  // and every step record, with the emptied ones to serve again; the stores keep
  // records in place as they grow.
  kit::stable_store<struct_face> face_records;
  kit::stable_store<struct_border_step> step_records;
  std::vector<border_step, kit::detail::pool_allocator<border_step>> free_step_records;
};

inline plan_undi_graph* struct_face::get_owner() const { return home->owner; }

// The element kinds of face and step maps (kit/index_map.h). A map is built
// on a graph's present set of face records; in debug builds it refuses the
// faces and steps of other graphs or of other sets of records, and deleted
// ones (a handle into records already freed cannot be told apart).
struct face_index_kind {
  using handle = face;
  using owner = plan_undi_graph;
  using domain = plan_undi_graph_structures;
  static const plan_undi_graph_structures* domain_of(const plan_undi_graph& g);
  static std::size_t index(face f) { return static_cast<std::size_t>(f->index); }
  static std::size_t index_bound(const plan_undi_graph& g);
  static bool belongs(const plan_undi_graph_structures* d, face f) {
    return f != nullptr && f->home == d && f->pos_in_f_list != nullptr;
  }
  static constexpr const char* element = "face";
  static constexpr const char* map_name = "face_map";
  static constexpr const char* array_name = "face_array";
};

struct border_step_index_kind {
  using handle = border_step;
  using owner = plan_undi_graph;
  using domain = plan_undi_graph_structures;
  static const plan_undi_graph_structures* domain_of(const plan_undi_graph& g);
  static std::size_t index(border_step s) { return static_cast<std::size_t>(s->index); }
  static std::size_t index_bound(const plan_undi_graph& g);
  // A live step is the one its edge's record names on one side.
  static bool belongs(const plan_undi_graph_structures* d, border_step s) {
    if (s == nullptr || s->owner_edge == nullptr) return false;
    const struct_plan_edge_info& I = d->plan_edge_info.get(s->owner_edge);
    return I.right_face_border_step == s || I.left_face_border_step == s;
  }
  static constexpr const char* element = "border step";
  static constexpr const char* map_name = "border_step_map";
  static constexpr const char* array_name = "border_step_array";
};

// Maps that grow with the faces (steps) of a graph, reading their default
// for entries never written, and arrays sized on the faces (steps) present
// when they are built; as node_map and node_array.
template <class T>
class face_map : public kit::index_map<face_index_kind, T> {
 public:
  using kit::index_map<face_index_kind, T>::index_map;
};

template <class T>
class face_array : public kit::index_array<face_index_kind, T> {
 public:
  using kit::index_array<face_index_kind, T>::index_array;
};

template <class T>
class border_step_map : public kit::index_map<border_step_index_kind, T> {
 public:
  using kit::index_map<border_step_index_kind, T>::index_map;
};

template <class T>
class border_step_array : public kit::index_array<border_step_index_kind, T> {
 public:
  using kit::index_array<border_step_index_kind, T>::index_array;
};

class plan_undi_graph : public undi_graph {
 public:
  // ---------------------------------------------------------------- life cycle
  // Two nodes (ids 0 and 1) joined by edge 0, with its one face (id 0).
  plan_undi_graph();
  // No nodes, edges or faces, with fresh records: the default graph after
  // clear(), without building and dropping it first. O(1).
  struct empty_graph_tag {};
  explicit plan_undi_graph(empty_graph_tag) { local_new(); }
  // A copy of g (same ids, rotation, directions, markers, constraints) with
  // its faces. g's rotation stays when it is planar and g carries no
  // same-face constraint; otherwise option 0 takes a planar embedding
  // (Boyer-Myrvold) when g is planar and has no same-face constraint, and
  // planarizes otherwise; option 1 always planarizes; any other option keeps
  // the rotation as it is. With err set a failed planarization is fatal.
  // O(n + m) without planarization.
  explicit plan_undi_graph(const undi_graph& g, int option = 0, bool err = true);
  plan_undi_graph(const plan_undi_graph& p);
  ~plan_undi_graph();
  // Fatal when g is not connected; then as the constructor with option 0,
  // embedded aside, so that a failed planarization leaves this graph as it
  // was.
  plan_undi_graph& operator=(const undi_graph& g);
  // Same ids, face ids, face order and walks; a face lists its edges in the
  // order of their first steps on its walk. O(n + m) expected.
  plan_undi_graph& operator=(const plan_undi_graph& p);
  void clear();
  // Room, taken at once, for the node and edge records of `nodes` more
  // nodes and `edges` more edges (the base graph's and the edges' face
  // records), as undi_graph::reserve, and, while the graph has made no face
  // yet, for the faces and steps of a connected planar graph that size.
  // O(room taken).
  void reserve(int nodes, int edges);

 protected:
  // Without structures, as undi_graph's: share_structures_of or
  // destruction must follow. O(1).
  explicit plan_undi_graph(no_structures_tag t) : undi_graph(t) {}
  // What operator=(p) makes of this graph; the structures and records that
  // this graph alone holds are emptied and filled again, keeping their room,
  // instead of being replaced (undi_graph::copy_reusing_structures). Maps
  // built on this graph before must not be used on it afterwards. O(n + m)
  // expected.
  void copy_reusing_structures(const plan_undi_graph& p);
  // undi_graph::rise_max_ids_to, and the max face id too. O(1)
  void rise_max_ids_to(const plan_undi_graph& g);
  // At most how many ids of each kind an edit takes with AUTO_ID.
  struct id_need {
    long long nodes = 0, edges = 0, faces = 0, constraints = 0;
    id_need& operator+=(const id_need& more);
  };
  // At most what joining corners across faces of `steps` border steps in
  // all takes, an edge and two faces per join, with at most one join per
  // step. O(1)
  static id_need ids_for_joins(long long steps) { return {0, steps, 2 * steps, 0}; }
  // The ids left above the max ids cover need. O(1)
  bool ids_left_cover(const id_need& need) const;
  // Where the ids left of g may not cover need, edit runs first on a copy of
  // g that hands out the same ids: an edit that would run out of ids partway
  // is refused there, with the message of the id it lacks, before g changes.
  // The copy keeps ids, faces, walks and records, so the edit takes the same
  // steps on it. Nothing when the ids cover need. O(1), else the copy
  // (O(n + m)) plus the edit on it.
  template <class G, class Edit>
  static void try_aside_unless_ids_cover(const G& g, const id_need& need, Edit&& edit) {
    if (g.ids_left_cover(need)) return;
    G trial(g);
    trial.rise_max_ids_to(g);
    edit(trial);
  }

 public:
  // Records: fresh, destroyed (freed when no other graph holds them), renewed.
  void local_new() { p_.renew(); }
  void local_del() { p_.release(); }
  void local_renew() { p_.renew(); }
  // Builds the faces of the base graph as the constructor describes. O(n + m)
  // without planarization. Refused (not connected, or err set and the
  // planarization failed), it leaves the graph, its faces and its crossing
  // count as they were.
  void local_init(int option, bool err);
  // Walks every face of the rotation in place, giving the faces the next free
  // ids in the order their walks start (nodes in node order, edges in
  // rotation order); false when the walks do not close or the face count is
  // not |E| - |V| + 2 (faces made so far stay). O(n + m).
  bool build_faces();

  // The base takes over g's structures (g is left empty), then faces are
  // built as the constructor does. Fatal when g is not connected, and then
  // both graphs stay as they were; the faces are built aside, so that a
  // refused planarization (err set) leaves this graph as it was, while g,
  // whose structures were taken, is left empty.
  void steal_from(undi_graph& g, int option = 0, bool err = true);
  // Both graphs see the same records (nothing copied) until one of them calls
  // forget_structures; the faces name this graph as their owner. O(1).
  void share_structures_of(plan_undi_graph& p) {
    if (&p == this) return;
    undi_graph::share_structures_of(p);
    p_.share(p.p_);
  }
  // Takes fresh empty structures; the old ones stay with whoever shares them. O(1).
  void forget_structures() {
    undi_graph::forget_structures();
    p_.forget();
  }
  std::shared_ptr<plan_undi_graph_structures> get_internal_structures() const { return p_.get(); }
  void set_internal_structures(std::shared_ptr<plan_undi_graph_structures> s) { p_.set(std::move(s)); }

  // ---------------------------------------------------------------- faces and counts
  face first_face() const;
  face last_face() const;
  face succ_face(face f) const;
  face pred_face(face f) const;
  const list<face>& all_faces() const { return p_->f_list; }
  int number_of_faces() const { return p_->f_list.size(); }
  face find_face(int id) const { return p_->face_with_id.get(id); }
  using undi_graph::id;
  int id(face f) const { return f->id; }
  using undi_graph::degree;
  // Steps of f (flag true) or distinct edges of f (flag false). O(1).
  int degree(face f, bool count_border_steps) const;
  int get_max_face_id() const { return p_->max_face_id; }
  int get_planarization_result() const { return p_->planarization_result; }
  // INT_MAX after a failed planarization, else the nodes with marker 3. O(n).
  int number_of_crossings() const;
  // This graph's face with the id of f (a face of p); null for null. O(1) expected.
  face corresponding_face(face f, const plan_undi_graph& p) const;
  // This graph's step along the edge with the id of s's edge from the node
  // with the id of s's start node; null for null or when either is missing.
  border_step corresponding_border_step(border_step s, const plan_undi_graph& p) const;

  // ---------------------------------------------------------------- dense indices (O(1))
  static int index(face f) { return f->index; }
  static int index(border_step s) { return s->index; }
  // One more than every face index of the present records.
  int face_index_bound() const { return static_cast<int>(p_->face_records.size()); }
  // One more than every step index: twice the edges' index bound.
  int border_step_index_bound() const { return 2 * nodes_and_edges().edge_index_bound(); }

  // ---------------------------------------------------------------- face ids
  using undi_graph::assign_id;
  // AUTO_ID takes one more than the largest face id so far; a free lower id
  // is accepted, an id below -1 or one held by another face is fatal. O(1) expected.
  void assign_id(face f, int id = AUTO_ID);
  // Raises, through the error handler, the error that a new face given id
  // would raise, and changes nothing, as undi_graph::check_new_node_id. O(1)
  // expected.
  void check_new_face_id(int id) const;
  int generate_face_id();
  void recompute_max_face_id();  // O(faces)

  // ---------------------------------------------------------------- face and step primitives
  // A new face without steps, appended to the face list, with the given id;
  // a refused id makes no face.
  face new_face(int id = AUTO_ID);
  // Deletes f and the steps it still owns; its id becomes free. O(|f|).
  void del_face(face f);
  // Appends the step of e leaving v to the end of f's walk. O(1).
  void set_face_of_border_step(edge e, node v, face f);
  // Inserts the step of e leaving v right after (dir 0) or before (dir 1) the
  // step of e_ref leaving v_ref, in that step's face. O(1).
  void set_right_face_moving_along_edge(edge e, node v, edge e_ref, node v_ref, int dir);
  // Clears e's faces and steps (positions are left). O(1).
  void reset_edge_info(edge e);

  // Low-level creation that updates no face: the faces are inconsistent
  // until they are rebuilt. O(1).
  node new_node(int id = AUTO_ID);
  edge new_edge(node a, edge x, node b, int id);  // right after x around a
  edge new_edge(node a, node b, int id = AUTO_ID);

  // ---------------------------------------------------------------- sides of an edge (O(1))
  face right_face_moving_along_edge(edge e, node v) const;
  face left_face_moving_along_edge(edge e, node v) const;
  // The face on the other side of e from f (f itself for an edge with f on both sides).
  face adj_face(face f, edge e) const;
  border_step border_step_moving_along_edge(edge e, node v) const {
    // The step leaving source(e) is always the right one and the step leaving
    // target(e) the left one (set_side, set_source), so the ends answer
    // without a look at the step records.
    const struct_plan_edge_info& I = info(e);
    const struct_undi_edge_info& R = edge_rec(e);
    if (v != NULL_NODE) {
      if (v == R.source && I.right_face_border_step != NULL_BORDER_STEP) return I.right_face_border_step;
      if (v == R.target && I.left_face_border_step != NULL_BORDER_STEP) return I.left_face_border_step;
    }
    return no_border_step_moving_along_edge();
  }
  bool edge_belongs_to_face(edge e, face f) const;
  bool node_belongs_to_face(node v, face f) const;  // O(deg v)
  list_item pos_in_edges(edge e, face f) const;
  // The end from which (at which) e's step in f starts (stops); f is not checked.
  node start_in_face(edge e, face f) const;
  node stop_in_face(edge e, face f) const;

  // ---------------------------------------------------------------- border steps (O(1) unless said)
  edge owner_edge(border_step s) const { return s->owner_edge; }
  face owner_face(border_step s) const { return s->owner_face; }
  node start_node(border_step s) const { return s->start_node; }
  list_item pos_in_border_steps(border_step s) const { return s->pos_in_border_steps; }
  node stop_node(border_step s) const { return opposite(s->start_node, s->owner_edge); }
  border_step first_border_step(face f) const;
  border_step last_border_step(face f) const;
  border_step succ_border_step(border_step s) const;
  border_step pred_border_step(border_step s) const;
  border_step cyclic_succ_border_step(border_step s) const;
  border_step cyclic_pred_border_step(border_step s) const;
  border_step opposite_border_step(border_step s) const;
  list<border_step> border_steps(face f) const { return f->border_steps; }  // O(|f|)
  // The steps leaving v, in rotation order. O(deg v).
  list<border_step> adj_border_steps(node v) const;
  // s1 ... s2 forward around their face, both included; fatal for two faces. O(|face|).
  list<border_step> border_step_sequence(border_step s1, border_step s2) const;
  // From the last departure from v up to the first following arrival at w,
  // walking f from its first step that leaves v; fatal when f has no step
  // leaving v or no arrival at w follows within one lap. O(|f|).
  list<border_step> border_step_path(node v, node w, face f) const;

  // ---------------------------------------------------------------- edges of a face (O(1) unless said)
  using undi_graph::adj_edges;
  using undi_graph::adj_pred;
  using undi_graph::adj_succ;
  using undi_graph::cyclic_adj_pred;
  using undi_graph::cyclic_adj_succ;
  using undi_graph::first_adj_edge;
  using undi_graph::last_adj_edge;
  edge first_adj_edge(face f) const;
  edge last_adj_edge(face f) const;
  edge adj_succ(edge e, face f) const;
  edge adj_pred(edge e, face f) const;
  edge cyclic_adj_succ(edge e, face f) const;
  edge cyclic_adj_pred(edge e, face f) const;
  // v null: f's edges in face order; else the edges around v, in v's rotation,
  // that have f on a side (fatal when v is not on f). O(|f|) or O(deg v).
  list<edge> adj_edges(face f, node v) const;

  // ---------------------------------------------------------------- lists collected from faces
  using undi_graph::adj_nodes;
  // Start node of every step, once per visit. O(|f|).
  list<node> adj_nodes(face f) const;
  // Start nodes of f1's steps that lie on f2, once per visit. O(sum of their degrees).
  list<node> nodes_shared_by_faces(face f1, face f2) const;
  // The faces around v, each once, in face-list order. O(deg v log deg v).
  list<face> adj_faces(node v) const;
  // f1's edges whose two sides are f1 and f2. O(|f1|).
  list<edge> edges_between_faces(face f1, face f2) const;
  // The edge of every step of f that stops at v, in walking order. O(|f|).
  list<edge> face_edges_entering_node(node v, face f) const;

  // ---------------------------------------------------------------- edits that keep the faces
  // A new edge from v to w, right after ev around v and right after ew around
  // w, across the face of ev's step arriving at v and ew's step arriving at
  // w (fatal when those differ). The face is replaced by two new ones: the
  // right face of the new edge (smaller id) walks from w around to v, the left
  // face from v around to w, each from the start of its part and the new edge
  // last. The shorter part (the part from w to v when both are as long) lists
  // its edges in the order of their first steps, the longer part keeps the
  // old face's order, turned to start at the edge of its first step; the new
  // edge comes last in both. The old face's record holds the longer part:
  // a handle of the old face names that new face afterwards.
  // O(shorter part).
  edge new_edge(node v, edge ev, node w, edge ew, int id = AUTO_ID);
  // The same across f, beside the ends of border_step_path(v, w, f). O(|f|).
  edge new_edge(node v, node w, face f, int id = AUTO_ID);
  // Splits e by a new node; the halves (fresh ids, the smaller at source(e))
  // take over its place, markers, direction, faces and constraints. O(1) plus
  // the constraints of e.
  node new_node(edge e, int id = AUTO_ID);
  // A new node joined to v by a new edge right after e around v, both in the
  // face of e's step arriving at v. e not at v and refused ids are refused
  // before the node is made. O(1).
  node new_node(node v, edge e, int node_id = AUTO_ID, int edge_id = AUTO_ID);
  // A new node inside f joined to the stop node of every step of f. O(|f|^2):
  // every edge cuts a triangle off the face that is left.
  node new_node_in_face(face f);
  // Deletes e and merges its two faces into the one of its step leaving the
  // source, which is returned (same record, id and place in the face list);
  // an end left without edges is deleted too. The merged walk is that face's
  // with e's step replaced by the rest of the other face's walk (from the
  // step after e's round to the one before it), or, when e's step was the
  // first, that face's other steps followed by the rest. Its edge list is
  // that face's with e's entry replaced by the other face's edges in their
  // order, turned to start at the edge of the step after e's (at the end
  // when e's step was the first); an edge listed in both faces keeps the
  // entry of the surviving one. O(|face of the step leaving the target|)
  // plus the constraints of e.
  face del_edge(edge e);
  // The same merge for callers that hold no handle of e's two faces across
  // the call: the merged face may live in the record of the other face when
  // that holds more steps, so that the merge costs the smaller face; a handle
  // of either face then names the merged face or a deleted one. O(|smaller
  // face|) plus the constraints of e.
  face del_edge_unpinned(edge e);
  // Deletes every edge of v (and so v); the face of the last deletion, or
  // NULL_FACE (node kept) when v has no edge. O(sum over its edges).
  face del_node(node v);
  // Replaces the two edges of a node of degree 2 by one edge between its
  // neighbours (the smaller id); no face is made or deleted. O(1).
  edge weld_edges_at_node(node v);
  // Makes v the source of e, swapping its left and right face records. O(1).
  void set_source(edge e, node v);
  // Assigns g and returns the face on the right moving along start_edge from
  // start_node (both of g); refused (start_node not an end of start_edge, g
  // not connected, no embedding), it leaves this graph as it was. O(n + m).
  face plan_with_fixed_ext_face_of_undi_graph(const undi_graph& g, edge start_edge, node start_node);

  // Wholesale changes of the rotation: the base edit, then every face anew
  // (ids from 0). O(n + m) plus the base edit.
  // false when the copied rotation is not planar (the faces then describe no
  // planar embedding).
  bool make_embedding_as(const undi_graph& g);
  edge split_node(node v, edge e1, edge e2);
  node contract_edge(edge e);
  list<node> split_multiple_edges();  // faces untouched when nothing is split
  list<node> contract_split_edges();

  // ---------------------------------------------------------------- diagnostics
  // The base graph's check, then every link between faces, steps and edge
  // records; true, or a fatal error naming the first broken link. O(n + m).
  bool internal_consistency_check() const;

 private:
  struct_plan_edge_info& info(edge e) { return p_->plan_edge_info[e]; }
  // The fatal error of border_step_moving_along_edge, kept out of line.
  static border_step no_border_step_moving_along_edge();
  const struct_plan_edge_info& info(edge e) const { return p_->plan_edge_info[e]; }
  // Stores step s with its face entry in e's right (v is source(e)) or left fields.
  void set_side(edge e, node v, face f, border_step s, list_item entry);
  // The record of e's step leaving v (v an end of e), set to face f and not
  // yet in any walk.
  border_step make_border_step(edge e, node v, face f);
  // set_face_of_border_step for a node known to be an end of e. O(1).
  void append_border_step(edge e, node v, face f);
  // Faces, walks and edge sides as p's, on a fresh copy of p's base graph.
  // O(n + m).
  void copy_faces_of(const plan_undi_graph& p);
  // The records (held by this graph alone) as fresh ones, emptied in place. O(faces + m).
  void empty_face_records();
  // Empties a step's record for a later step: its edge has that step no more.
  void drop_border_step(border_step s);
  // Moves step s to the end of g's walk, giving its edge the face g on that side.
  void move_border_step(border_step s, face g, const char* caller);
  // Gives a the id, index and face-list place of b and b those of a; walks,
  // edge lists and handles stay with their records. O(1) expected.
  void swap_face_identities(face a, face b);
  // Fatal "malformed face" (for caller) unless s is one of its edge's steps.
  void check_step_of_its_edge(border_step s, const char* caller) const;
  // Moves the k steps of F's walk from item first on (cyclically) to the
  // empty face g, with the entries of their edges: g lists them by first
  // steps; an edge whose other step stays in F keeps its entry in F. O(k).
  void split_off_steps(face F, list_item first, int k, face g);
  // Appends the steps of the new edge e: from v to right, from w to left.
  void add_steps_of_new_edge(edge e, node v, face right, node w, face left);
  // del_edge; pinned: the face of the step leaving the source keeps its record.
  face delete_edge(edge e, bool pinned);
  // The merges of del_edge (see there) for e's steps bs (leaving the source,
  // face Fs) and bt (face Ft), into Fs's record (O(|Ft|)) or into Ft's,
  // which then takes Fs's identity and is returned (O(|Fs|)).
  void merge_into_source_face(edge e, border_step bs, border_step bt);
  face merge_into_target_record(edge e, border_step bs, border_step bt);
  // Ft's list made into the block that the merged face takes for it; the
  // steps of scanned (Fs or Ft) find the edges listed in both. O(|scanned|).
  void prepare_merged_edge_block(edge e, border_step bt, face Fs, face Ft, face scanned);
  bool has_same_face_constraint() const;
  // local_init for a graph known to be connected.
  void embed_connected(int option, bool err);
  // The errors of assign_id(f, id), raised before any change (f null: a new face).
  void check_face_id(int id, face f) const;
  // Raises refusal, the error that the last of `needed` new ids would
  // raise, when max_id leaves no room for them; for edits that make several
  // elements, before their first change.
  static void check_id_room(int max_id, long long needed, const char* refusal);
  // Where graphs that cannot keep their rotation are planarized.
  int planarize_for_faces(int option);

  struct record_hooks {
    static void last_holder_leaves(plan_undi_graph&) {}
    // Taking the records leaves the constraints alone: they name the graph
    // that took the base structures last.
    static void owner_changed(plan_undi_graph&) {}
    // The graph that keeps the records also keeps the constraints that the
    // departing graph may have taken over with them.
    static void owner_passed_back(plan_undi_graph& new_owner);
  };
  layer_records<plan_undi_graph, plan_undi_graph_structures, record_hooks> p_{*this};
  friend struct face_index_kind;
  friend struct border_step_index_kind;

 public:
  // ---------------------------------------------------------------- visibility, upward embedding,
  // generation, prints, separation pairs, dual.
  // Defined in _zx4_visibility.cpp (visibility_segment is in _zx4_visibility.h),
  // _zx4_plan_undi_graph_upward.cpp, _zx4_plan_undi_graph_diag.cpp,
  // _zx4_separation_pairs.cpp (separation_pair is in _zx4_separation_pairs.h)
  // and _zx4_planarize.cpp.

  // result := the directed dual with one edge per pair of adjacent faces (that
  // of the first edge met between them), from the face on the left of that
  // edge (walked from its start) to the face on its right, reversed for e_st;
  // undirected edges give undirected dual edges. face_node is built anew on
  // this graph (keeping its default) and maps every face to its node of
  // result. Without e_st the first edge is used. O(n + m) expected.
  void make_dual_for_visibility(plan_undi_graph& result, edge e_st, face_map<node>& face_node);
  void make_dual_for_visibility(plan_undi_graph& result, face_map<node>& face_node);
  // Visibility representation of a biconnected st-oriented graph whose edge
  // e_st runs from s to t (Tamassia-Tollis): node rows and edge columns from
  // longest-path levels of the graph and of its directed dual; with compact
  // the rows are recomputed from find_vertical_lengths. weights (null: 1 per
  // edge) price a unit of vertical length. O(n + m) without compact, plus the
  // minimum-cost flow with it. Fatal, before anything is computed or
  // written, when the graph is not biconnected, when it is not st-oriented
  // (an undirected edge, more than one source or sink, a directed cycle) or
  // when e_st is not the edge from its source to its sink; O(n + m) checks.
  void compute_visibility_representation(node_array<struct visibility_segment>& node_seg,
                                         edge_array<struct visibility_segment>& edge_seg, edge e_st,
                                         bool compact, edge_array<int>* weights);
  // The same after st-orienting the graph from f's first border step (its
  // edge from s to t); every edge's direction is restored afterwards.
  void compute_visibility_representation(node_array<struct visibility_segment>& node_seg,
                                         edge_array<struct visibility_segment>& edge_seg, face f,
                                         bool compact, edge_array<int>* weights);
  // Vertical lengths of a biconnected st-oriented graph: at least 1 per edge,
  // exactly 1 on one longest s-t path, e_st as long as that path, equal sums
  // on both sides of every face, least weighted total; by a minimum-cost flow
  // on the faces. weights null: 1 per edge. O(flow on n + m). Fatal, before
  // anything is written, when the graph is not st-oriented or e_st is not
  // the edge from its source to its sink, as for the visibility.
  void find_vertical_lengths(edge_array<int>& length, edge e_st, edge_array<int>* weights);

  // Directs every edge so that the embedding is upward with ext as external
  // face, choosing the large angles by a minimum-cost flow from the nodes to
  // the faces (Bertolazzi-Di Battista-Liotta-Mannino); big(v) := the edge
  // before the large angle of a source, after that of a sink, nil otherwise.
  // k: INT_MAX prices every angle alike; below it the flow has fewest sources
  // and sinks and, when positive, up to k nodes get one random change.
  // O(flow on n + m).
  void make_upward_embedding(face ext, node_array<edge>& big, int k);

  // Replaces the graph by a random biconnected planar graph of n nodes (the
  // triangle when n <= 3) grown by edge splits (probability prob_iv) and edge
  // insertions inside faces (both ends below max_degree), printing its
  // statistics; without keep_multiple parallel edges are thinned to one.
  // O(n * (n + m)) plus n^2 failed tries per edge insertion pass.
  void generate_biconnected(int n, double prob_iv, int max_degree, bool keep_multiple);

  // Mode 0 and 1: the base graph's print; 2: every face on its line; 4: the
  // base graph's mode 4 then mode 2; any other mode nothing. O(n + m).
  using undi_graph::print;
  void print(int mode, std::ostream& os) const;
  void print(face f, std::ostream& os) const;
  void print(const class separation_pair* p, std::ostream& os) const;

  // The separation pairs, as new records that the caller owns: for every face
  // A in face-list order and every face B with a larger id, every two nodes u
  // before w on A's walk that lie on B and are not joined by an edge with A
  // and B on its sides, listed at their first finding with the faces they
  // are found on, each once. O(sum of squared degrees + the node pairs of
  // every two faces that share nodes).
  list<separation_pair*> find_separation_pairs() const;
  // The first pair of L whose nodes are this graph's nodes with ids id1 and
  // id2, in either order; null when there is none. O(|L|).
  separation_pair* find_separation_pair(int id1, int id2, const list<separation_pair*>& L) const;
  // result := the dual: a node per face (face-list order, carrying the face's
  // id) and, for every edge with two different faces, an edge between their
  // nodes carrying the edge's id (edge order); around a dual node the edges
  // follow the reverse of the face's walk. The maps: face -> dual node (built
  // anew on this graph), dual node -> face, edge -> dual edge (nil for an
  // edge with one face on both sides), dual edge -> edge. O(n + m) up to the
  // near-constant factor of a union-find over the walks.
  void dual(plan_undi_graph& result, face_map<node>& face_to_node, node_map<face>& node_to_face,
            edge_map<edge>& edge_to_dual, edge_map<edge>& dual_to_edge) const;
};

inline const plan_undi_graph_structures* face_index_kind::domain_of(const plan_undi_graph& g) {
  return g.p_.get().get();
}
inline std::size_t face_index_kind::index_bound(const plan_undi_graph& g) {
  return static_cast<std::size_t>(g.face_index_bound());
}
inline const plan_undi_graph_structures* border_step_index_kind::domain_of(const plan_undi_graph& g) {
  return g.p_.get().get();
}
inline std::size_t border_step_index_kind::index_bound(const plan_undi_graph& g) {
  return static_cast<std::size_t>(g.border_step_index_bound());
}
