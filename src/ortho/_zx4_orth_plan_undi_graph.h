#pragma once
// orth_plan_undi_graph: an embedded graph (plan_undi_graph) with an
// orthogonal representation: for every border step the bends met while
// walking it and the angle it makes at its stop node inside its face. It fixes
// the shape of an orthogonal drawing without lengths.
//
// Conventions of the records:
// - bends (bend_type): 0 a right turn, 1 a left turn, seen walking the step;
//   the opposite step holds the list reversed with 0 and 1 exchanged;
// - angles (angle_type): 0, 1, 2, 3, 4 for 0, 90, 180, 270, 360 degrees, the
//   angle at the step's stop node inside the step's face, between the step
//   and the next step of that face.
// A step never written reads as no bends, 180 degrees, thickness 1, pin -1.
//
// Every constructor that receives a graph lays it out at once with the layout
// algorithm of the given number (2: fewest bends on the fixed embedding), and
// so do the assignments from a graph and the changes of the external face or
// of the algorithm, unless the layout is frozen.
//
// The members are defined by topic:
//   _zx4_orth_plan_undi_graph.cpp        records, construction, copies, moves, setters
//   _zx4_orth_plan_undi_graph_query.cpp  queries on the records, turn counts, sides of a node
//   _zx4_orth_layout.cpp                 the layout selector and the orthogonality check
//   _zx4_orth_optimal.cpp                the bend-minimal layout by a minimum-cost flow
//   _zx4_orth_plan_undi_graph_diag.cpp   prints

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "_zx4_constraint_kinds.h"  // bend_constraint_type
#include "_zx4_plan_undi_graph.h"

class orth_plan_undi_graph;
class separation_pair;
class upwa_plan_undi_graph;

struct struct_orth_border_step_info {
  list<int> bends;      // bend_type codes in walking order
  int angle = 2;        // angle_type code at the stop node
  int thickness = 1;    // parallel edges one compressed edge stands for on this side
  int pin_number = -1;  // the pin at which the edge attaches to the node side; -1 none
};

// The per-step records of a representation. Graphs may hold the same set for
// a while (share_structures_of); it is freed with its last holder.
struct orth_plan_undi_graph_structures : record_holders<orth_plan_undi_graph> {
  orth_plan_undi_graph_structures() = default;
  orth_plan_undi_graph_structures(const orth_plan_undi_graph_structures&) = delete;
  orth_plan_undi_graph_structures& operator=(const orth_plan_undi_graph_structures&) = delete;

  border_step_map<struct_orth_border_step_info> step_info;
  // The face records step_info is keyed by. A rebuild of the faces starts a
  // new set of records whose steps the map knows nothing of; holding the old
  // set weakly keeps its address from being handed to a new set, so comparing
  // addresses tells whether the map still fits the graph's faces.
  std::weak_ptr<plan_undi_graph_structures> faces;
  const plan_undi_graph_structures* faces_address = nullptr;
};

class orth_plan_undi_graph : public plan_undi_graph {
 public:
  // ---------------------------------------------------------------- life cycle
  // Two nodes joined by two edges, laid out with algorithm 2.
  orth_plan_undi_graph();
  // A planar copy of ug (fatal when ug is not connected; planarized when it
  // has no planar rotation of its own) laid out with the algorithm on its
  // first face as external face. err: an infeasible layout is fatal; without
  // it the cost is INT_MAX. Cost of the layout (O(n + m) to build).
  orth_plan_undi_graph(const undi_graph& ug, int algorithm, bool err);
  // A copy of pug (same ids, embedding, faces) laid out on its first face.
  orth_plan_undi_graph(const plan_undi_graph& pug, int algorithm, bool err);
  // The same with the copy's face of ext's id as external face (the first
  // face when ext is none).
  orth_plan_undi_graph(const plan_undi_graph& pug, face ext, int algorithm, bool err);
  // Same graph, records, bend constraints, flags and cost; no layout runs. O(n + m).
  orth_plan_undi_graph(const orth_plan_undi_graph& O);
  ~orth_plan_undi_graph();
  // The graph assigned, then laid out with algorithm 2 on its first face,
  // fatal when infeasible; the flags are kept. The representation is built
  // aside and replaces this one only once it is laid out, so a fatal error
  // that the handler turns into an exception leaves this one as it was.
  orth_plan_undi_graph& operator=(const undi_graph& ug);
  orth_plan_undi_graph& operator=(const plan_undi_graph& pug);
  // copy_from. O(n + m).
  orth_plan_undi_graph& operator=(const orth_plan_undi_graph& O);
  // Empties the graph and its records; flags kept. O(n + m).
  void clear();

  // Own records: fresh (flags cleared, every bend constraint MINIMAL, no
  // reference step), released, renewed (flags kept). O(m) for the bend
  // constraints, O(1) otherwise.
  void local_new();
  void local_del();
  void local_renew();
  // With faces: ext (first face when none) becomes the external face, the
  // algorithm is stored and the layout runs; the reference step becomes the
  // first step of the first face (none without faces). A layout that fails
  // (the error flag set, or a constraint refused) leaves the records, the
  // bend constraints and the own fields as they were. Cost of the layout,
  // plus O(m + bends) to keep the records aside.
  void local_init(face ext, int algorithm, bool err);

  // Takes over P's structures (P is left empty) and lays them out with the
  // algorithm on this graph's face of ext's id (P's first face when ext is
  // none); the flags are kept. Laid out aside: when the layout fails, this
  // graph and P stay as they were. Cost of the layout.
  void steal_from(plan_undi_graph& P, face ext, int algorithm, bool err);
  void steal_from(plan_undi_graph& P, int algorithm, bool err);
  // The base graph's structures go through a temporary plan_undi_graph that
  // embeds them (option 0, fatal when that fails); U has given them away
  // even when the layout fails, while this graph stays as it was. Cost of the
  // embedding plus the layout.
  void steal_from(undi_graph& U, int algorithm, bool err);
  // Both graphs see the same structures and records (nothing copied) until
  // one of them forgets them; this graph takes O's external face, algorithm,
  // flags, reference step and cost, and a copy of its bend constraints. O(m).
  void share_structures_of(orth_plan_undi_graph& O);
  // Fresh empty structures and records (as local_new); the old ones stay with
  // whoever shares them. O(1).
  void forget_structures();
  std::shared_ptr<orth_plan_undi_graph_structures> get_internal_structures() const { return r_.get(); }
  void set_internal_structures(std::shared_ptr<orth_plan_undi_graph_structures> s) { r_.set(std::move(s)); }

  // This graph becomes a copy of O with O's records, bend constraints, flags,
  // reference step and cost; no layout runs. O(n + m) expected.
  void copy_from(const orth_plan_undi_graph& O);
  // Room, taken at once, for the records of `nodes` more nodes and `edges`
  // more edges (their steps' records and bend constraints included), as
  // plan_undi_graph::reserve. O(room taken).
  void reserve(int nodes, int edges);

  // ---------------------------------------------------------------- own fields (O(1) unless said)
  // Both lay out again (fatal when infeasible) unless the value is the
  // present one; a layout that fails leaves everything as it was. Cost of the
  // layout, plus O(m + bends) to keep the records aside.
  void set_external_face(face f);  // none: the first face
  void set_layout_algorithm(int algorithm);
  void set_reference_border_step(border_step s) { reference_step_ = s; }
  // The step of e leaving v, which is returned; fatal when v is no end of e.
  border_step set_reference_border_step(node v, edge e);
  face external_face() const { return external_face_; }
  int layout_algorithm() const { return layout_algorithm_; }
  bool layout_is_frozen() const { return layout_frozen_; }
  bool diagnostic_output_is_enabled() const { return diagnostic_output_; }
  border_step reference_border_step() const { return reference_step_; }
  // INT_MAX when the last layout found no feasible representation.
  int cost_of_last_algorithm() const { return cost_of_last_algorithm_; }

  // bend_constraint_type per edge; rebuilt from the constraints before every layout.
  int bend_constraint_of_edge(edge e) const { return bend_constraint_.get(e); }
  void set_bend_constraint_of_edge(edge e, int value) { bend_constraint_[e] = value; }
  void set_bend_constraints(const edge_array<int>& values);  // O(m)
  void reset_bend_constraints();                             // every edge MINIMAL, O(m)

  // ---------------------------------------------------------------- record setters (O(1) unless said)
  // None of them touches the opposite step. O(length of the list) for the bends.
  void set_bends_of_border_step(border_step s, list<int> bends);
  void set_angle_of_border_step(border_step s, int angle);
  void set_thickness_of_border_step(border_step s, int thickness);
  void set_pin_number_of_border_step(border_step s, int pin);
  // Prepares s for a new layout: no bends, 90 degrees, thickness 1, pin -1.
  void reset_border_step_info(border_step s);
  // Both steps of e.
  void reset_edge_info(edge e);
  // The list reversed with 0 and 1 exchanged: the bends seen from the other side. O(|L|).
  static list<int> opposite_bend_list(const list<int>& L);

  // 0..4 give 0, 90, 180, 270, 360; any other code 0.
  static int angle_to_int(int code);
  // 0, 90, 180, 270, 360 give 0..4; any other value is fatal.
  static int int_to_angle(int degrees);
  // The printers' letter of an angle code: S R - L B for 0 to 360 degrees,
  // nothing for any other code.
  static const char* angle_letter(int code);

  // ---------------------------------------------------------------- queries (O(1) unless said)
  // The whole record of s (the default record for a step never written).
  const struct_orth_border_step_info& border_step_info(border_step s) const { return record(s); }
  list<int> bends_of_border_step(border_step s) const { return record(s).bends; }  // O(bends)
  int angle_of_border_step(border_step s) const { return record(s).angle; }
  int thickness_of_border_step(border_step s) const { return record(s).thickness; }
  int pin_number_of_border_step(border_step s) const { return record(s).pin_number; }
  // Both steps' thicknesses minus 1.
  int thickness_of_edge(edge e) const;
  int thickness_leaving_node(edge e, node v) const;
  int thickness_entering_node(edge e, node v) const;

  int number_of_bends(border_step s) const { return record(s).bends.size(); }
  // The bends of e's step leaving its source (each bend once).
  int number_of_bends(edge e) const;
  int number_of_bends(const list<edge>& L) const;  // O(|L|)
  int number_of_bends() const;                     // O(m)
  int number_of_left_bends(border_step s) const;   // O(bends)
  int number_of_right_bends(border_step s) const;  // O(bends)
  // 0 without edges. O(m)
  int max_number_of_bends_on_edge() const;
  // Over the edges (population deviation); 0 without edges. O(m)
  double mean_number_of_bends_on_edge() const;
  double bends_standard_deviation() const;

  // Turns: a right bend, a 90-degree corner count 1 right, a 0-degree corner
  // 2; a left bend, a 270-degree corner count 1 left, a 360-degree corner 2.
  int number_of_left_turns_in_face(face f) const;   // O(|f| + bends)
  int number_of_right_turns_in_face(face f) const;  // O(|f| + bends)
  // The steps s1 ... s2 of their face: every step's bends, and the stop
  // corners of all but s2. O(length of the path + bends)
  int number_of_left_turns_along_path(border_step s1, border_step s2) const;
  int number_of_right_turns_along_path(border_step s1, border_step s2) const;
  // Right turns exceed left turns by 4 (by -4 for the external face). O(|f| + bends)
  bool face_is_orthogonal(face f) const;

  // The corner at the start of s: the angle of the step before s in its face.
  bool start_angle_is_90(border_step s) const;
  bool start_angle_is_180(border_step s) const;
  bool start_angle_is_270(border_step s) const;
  bool start_angle_is_0_or_360(border_step s) const;
  // From item it (the first item when none) on, the first item of L whose
  // step starts with such a corner; none when there is none. O(|L|)
  list_item next_step_with_start_angle_270(const list<border_step>& L, list_item it) const;
  list_item next_step_with_start_angle_90(const list<border_step>& L, list_item it) const;
  list_item next_step_with_start_angle_270_0_or_360(const list<border_step>& L, list_item it) const;
  // The steps of f whose start corner is not 180 degrees, in face order. O(|f|)
  list<border_step> non_straight_border_steps(face f) const;

  // The edges at v by the side of v they leave from: edges with 0-degree
  // corners between them share a side, a 180-degree corner leaves one side
  // empty, 270 degrees two. L1 begins after the first edge (in v's rotation)
  // that ends a side. Four empty lists for a node without edges; fatal when
  // the corners at v do not add up to 360 degrees. O(deg v)
  void edges_on_sides_of_node(node v, list<edge>& L1, list<edge>& L2, list<edge>& L3, list<edge>& L4) const;
  // Degree 2 with 180 degrees on both sides.
  bool node_is_flat(node v) const;

  // ---------------------------------------------------------------- layout
  // Runs the stored algorithm (1 quick, 2 fewest bends, 3 fewest bends over all
  // embeddings, any other number nothing) unless the layout is frozen (cost 0),
  // checks the result with is_orthogonal and stores the cost. err: an
  // infeasible layout is fatal; without it the cost is INT_MAX. A layout that
  // fails (the error flag set, or a constraint or the graph refused) leaves
  // the records, the bend constraints and the own fields as they were. Cost
  // of the algorithm, plus O(m + bends) to keep the records aside unless the
  // layout is frozen.
  int apply_layout_algorithm(bool err);
  // Every edge's bend constraint from its NUMBER_OF_BENDS_ON_EDGE
  // constraints; fatal when two of them disagree, and then the bend
  // constraints stay as they were. O(m + constraints)
  void update_constraint_internal_structures();
  // The orthogonal representation of the fixed embedding with the fewest
  // bends that keeps the bend constraints, bend directions and fixed angles:
  // one minimum-cost flow from the nodes to the faces and between faces
  // (Tamassia's network, with zero-degree angles). Returns its cost, or
  // INT_MAX (every step reset) when none exists. A refused constraint (two
  // bend directions on one edge, an angle code out of range) leaves the
  // records as they were. O(n + m) plus the flow.
  int optimal_orth_for_fixed_embedding();
  // While frozen, apply_layout_algorithm does nothing and reports 0.
  void freeze_layout() { layout_frozen_ = true; }
  // Clears the flag and lays out again (fatal when infeasible); a layout that
  // fails leaves the flag set and the rest as apply_layout_algorithm does.
  void unfreeze_layout();
  void enable_diagnostic_output() { diagnostic_output_ = true; }
  void disable_diagnostic_output() { diagnostic_output_ = false; }
  // The angles at every node add up to 360 degrees (a node without edges
  // fails) and every face is orthogonal. O(n + m + bends)
  bool is_orthogonal() const;
  // The first face whose left turns exceed its right turns by 4; none. O(n + m + bends)
  face find_external_face() const;

  // ---------------------------------------------------------------- quick layout
  // (in _zx4_orth_quick.cpp)

  // Layout algorithm 1, for graphs whose nodes have at most four edges: a
  // visibility representation of the graph st-oriented from the first step
  // of the external face (nodes as horizontal bars, edges as vertical ones)
  // gives every node a fixed local shape by how many of its edges go up and
  // down; transformation_T1 to T3 then remove superfluous bends. Bend and
  // drawing constraints are not read; every edge's direction is kept. A graph
  // without edges is left at once; a node of more than four edges and a graph
  // that is not biconnected (beyond one edge) are fatal before anything
  // changes. Tamassia-Tollis visibility, O(n + m) plus the sorts of the edges
  // around every node.
  void quick_orth();
  // Opposite bends of one edge cancel; the number of edges changed. O(m + bends)
  int transformation_T1();
  // Bends of one kind that every edge at a node starts with go (the node is
  // turned instead); the number of edges changed. O(m + bends)
  int transformation_T2();
  // A corner of 180 degrees or more next to an edge that turns back towards
  // it takes the edge's bends into the corner; the number of edges changed.
  // O(m + bends)
  int transformation_T3();

  // ---------------------------------------------------------------- slow layout
  // (in _zx4_orth_slow.cpp)

  // Layout algorithm 3: the embedding with the fewest bends over all planar
  // embeddings of the graph, found by the branch and bound over its SPQR tree
  // (Bertolazzi, Di Battista, Didimo: "Computing orthogonal drawings with the
  // minimum number of bends"), is adopted together with the external face the
  // search chose, and the fewest-bends layout runs on it. Returns its cost;
  // INT_MAX, with the embedding and the records untouched, when no embedding
  // is feasible. The faces are rebuilt, so face and step handles taken before
  // do not survive; the reference step becomes the first step of the first
  // face. Fatal for a graph that is not biconnected and when no face of the
  // adopted embedding matches the search's external face. Exponential in the
  // worst case: the search's cost plus O(n + m) and one minimum-cost flow.
  int slow_orth();

  // ---------------------------------------------------------------- from an upward representation
  // (in _zx4_orth_from_upward.cpp)

  // A copy of U's embedded graph (same ids) whose angles and bends are
  // derived from U instead of by a layout: with mode 4 every edge leaves its
  // source upwards and enters its target from below, a node's entering edges
  // share one side and its leaving edges the opposite one, fanned out by
  // short jogs, and the bend nodes of U become bends; any other mode leaves
  // every corner at 90 degrees without bends. No layout runs and no
  // orthogonality test follows; the mode is stored as layout algorithm, the
  // cost as 0. O(n + m + bends).
  orth_plan_undi_graph(const upwa_plan_undi_graph& U, int mode);
  // The same on this object, with mode 4.
  orth_plan_undi_graph& operator=(const upwa_plan_undi_graph& U);
  // Fills the records from U (nodes and edges matched by id; U unchanged):
  // every step reset, U's external face taken, with mode 4 the sides and
  // jogs above; then, whatever the mode, the pieces between two bend nodes
  // (marker 1) are turned back, every bend node is welded away into a bend of
  // its edge, and opposite bends in the inside of an edge's bend list cancel.
  // The reference step becomes the first step of the first face. O(n + m + bends).
  void init_from_upward_representation(const upwa_plan_undi_graph& U, int mode);

  // ---------------------------------------------------------------- topology edits
  // (defined in _zx4_orth_edit.cpp)
  // Each edit runs the embedded graph's operation of the same name and then
  // writes the records of the steps it made, so that the representation stays
  // orthogonal without a new layout; the reference step and the external face
  // follow the elements that replace theirs. A new node on an edge has 180
  // degrees on both sides unless said otherwise. The base's own overloads
  // (plan_undi_graph::new_node, ...) stay reachable by their qualified names.
  // A refused split, leaf, new edge, deletion, weld or bend replacement (an
  // end off its edge, an id in use or none left, no room for an angle, a
  // face that would not close) changes nothing: all is checked before the
  // first change.

  // Splits the bendless edge e by a new node; fatal when e has a bend. O(1)
  node new_node(edge e, int id = AUTO_ID);
  // Splits e on its seg_num-th segment counted from v (1 .. bends + 1); the
  // bends before it stay with the part at v. The first (last) segment may be
  // split only when e is the middle edge of its side at v (at the other end).
  // O(deg of the ends + bends of e)
  node new_node(edge e, node v, int seg_num, int id = AUTO_ID);
  // A leaf joined to v by an edge right after e around v, with the angle code
  // alpha at v between e and the new edge (the rest of the old corner after
  // it, 360 degrees at the leaf). O(1)
  node new_node(node v, edge e, int alpha, int node_id = AUTO_ID, int edge_id = AUTO_ID);
  // A new edge across f between its nodes v and w, beside the first step of
  // f arriving at each (fatal "planarity violation." when one is not on f).
  // O(|f| + bends of f)
  edge new_edge(node v, node w, face f, int id = AUTO_ID);
  // A new edge from v to w right after ev around v and ew around w, with the
  // corners and bends of split_internal_face or split_external_face. O(|face| + bends)
  edge new_edge(node v, edge ev, node w, edge ew, int id = AUTO_ID);
  // Deletes e, merging the angles at its ends, and returns the merged face
  // (the external face when either side was). Fatal when the graph would
  // fall apart. O(|merged face|)
  face del_edge(edge e);
  // Deletes the edges of v (and so v) as del_edge does; the face of the last
  // deletion, none for a node without edges. Fatal when the rest of the graph
  // would fall apart. O(sum of the merged faces + deg v log deg v); O(n + m)
  // more when a face meets v twice (a cut node, a leaf neighbour, a loop).
  face del_node(node v);
  // Replaces the two edges of a degree-2 node by one edge whose bends are
  // theirs with the corner at v between them (90 and 270 degrees give one
  // bend). Fatal for another degree, a 0- or 360-degree corner, or sides of
  // different thickness or pin. O(bends of both edges)
  edge weld_edges_at_node(node v);
  // The k-th bend of e counted from v (1 .. bends) becomes a node x with 90
  // and 270 degrees; x goes to N, the two halves to E (replacing e there; the
  // half with the larger id takes e's id). Returns x. O(bends of e + |E|)
  node replace_bend_with_node(edge e, node v, int k, list<node>& N, list<edge>& E);
  // Every bend of e, from its source on; of the edges of a copy of f's edge
  // list; of every edge. O(bends + |E|) (O(bends + m + |E|) for all edges).
  void replace_bends_with_nodes(edge e, list<node>& N, list<edge>& E);
  void replace_bends_with_nodes(face f, list<node>& N, list<edge>& E);
  void replace_bends_with_nodes(list<node>& N, list<edge>& E);
  // Every bend turned into a node, then every face cut into rectangles (the
  // internal cut on every face, then the notches of the external face filled).
  // New nodes and edges are appended to N and E. Cost of the cuts.
  void make_faces_rectangular(list<node>& N, list<edge>& E);
  // Every bend turned into a node, then regularize_face on every face with
  // the algorithm; returns how many faces needed splitting. Every node and
  // edge of N and E carries marker 45 at the end (once). Cost of the splits:
  // O(sum over the faces split of their sizes) for 25, 26, 29, 30.
  int regularize_all_faces(list<node>& N, list<edge>& E, int algorithm);
  // e is the middle edge of one of v's four sides (split_list_of_edges_on_side). O(deg v + bends)
  bool edge_is_middle_of_side(edge e, node v);
  // The embedded graph's wholesale changes of the rotation, which build
  // every face anew: the records start over (every step reads the default
  // record until a layout or the caller writes it), the external face becomes
  // the first face and the reference step its first step, so that no handle
  // of the old faces is kept. Cost of the base operation plus O(m).
  bool make_embedding_as(const undi_graph& g);
  edge split_node(node v, edge e1, edge e2);
  node contract_edge(edge e);
  list<node> split_multiple_edges();
  list<node> contract_split_edges();
  // A new reference step running the same way as the present one, found
  // along its face by the turns of the corners (any other step of an edge
  // when there is none); call it while the present one still exists. O(|face|)
  void repair_reference_border_step();

  // ---------------------------------------------------------------- regularization
  // (defined in _zx4_orth_regularize.cpp; the representation has no bends)
  // These operations and the two drivers above make nodes, edges, faces and
  // constraints with AUTO_ID: one that would find no id left partway is
  // refused before anything changes, with the message of the id it lacks.
  // Where the ids left cover a bound of what the call may take (O(1) from
  // the face's size; O(m) for the drivers), nothing more is done; nearer
  // the end of the ids the call runs first on a copy (O(n + m) more).
  // true when f has no pair of kitty corners (two reflex corners whose
  // turns, counted from one to the other along f, add up to 2; on the external
  // face also -6); otherwise false with first and second at the steps ending
  // at such a pair. Both are none on entry. Fatal when f's corners do not
  // add up. O(|f|)
  bool find_kitty_corners(face f, border_step& first, border_step& second);
  // Splits f until no piece has kitty corners: 25, 26, 29, 30 join kitty
  // corners by new edges (marker 45), 23, 24, 27, 28 cut the face into
  // rectangles; true when f needed splitting. Every node and edge of N and
  // E carries marker 45 afterwards (at most once from here). Fatal, before
  // anything changes, when a step of f has bends; fatal for any other
  // algorithm once a face needs splitting. O(sum of the sizes of the
  // pieces examined)
  bool regularize_face(face f, list<node>& new_nodes, list<edge>& new_edges, int algorithm);
  // Cuts f into rectangles: from each reflex corner followed by two 90-degree
  // corners, an edge to the side after them (Tamassia's rectangularization).
  // A 0-degree corner counts as two 90-degree corners with the node's side
  // between them, so a piece may hold one. Fatal, before anything changes,
  // when a step of f has bends.
  // O(|f| * cuts) in the worst case, O(|f| + cuts) when the reflex corners
  // come apart.
  void make_internal_face_rectangular(face f, list<node>& new_nodes, list<edge>& new_edges);
  // Fills every 90-degree corner of the external face by an edge across it,
  // its bends turned into nodes. The filling needs every such corner between
  // two corners of 270 or 360 degrees; where one is not, the external face
  // is first cut as make_internal_face_rectangular cuts it (as
  // make_faces_rectangular does), which leaves it so. Fatal, before anything
  // changes, when a step of the external face has bends.
  // O(|external face| + bends of the new edges), plus the cut when it runs.
  void make_external_face_rectangular(list<node>& new_nodes, list<edge>& new_edges);

 protected:
  // At most what the regularizations take on faces of `steps` border steps
  // in all without bends (cut: a reflex corner has at most two quarter
  // turns to give, and every cut takes one of them; fill: one notch per
  // corner, and a cut adds at most two corners; join: two quarter turns per
  // join, see plan_undi_graph::ids_for_joins), and what turning `bends`
  // bends into nodes takes. O(1)
  id_need ids_for_cuts(long long steps) const;
  id_need ids_for_fills(long long steps) const;
  id_need ids_for_bends(long long bends) const;
  // regularize_face with the algorithm on faces of `steps` steps in all, the
  // external face among them or not (an unknown algorithm splits nothing).
  id_need ids_for_regularizing(long long steps, int algorithm, bool external) const;
  // What turning the bends of the edges of L into nodes takes: a node and
  // two halves per bend, and the constraints each split passes on. O(|L|
  // + constraints at them)
  id_need ids_for_bends_of(const list<edge>& L) const;
  // Fatal as the elements made with AUTO_ID by an edit would be, when fewer
  // ids than asked for are left for them (nodes, then edges, then faces);
  // changes nothing. O(1)
  void check_free_ids(long long nodes, long long edges, long long faces) const;
  // For the edits of a derived layer that split and merge faces at the
  // embedded level and know which new face lies outside: stores f, runs no layout.
  void keep_external_face(face f) { external_face_ = f; }
  // A graph without nodes and without records of this layer, for a
  // representation built aside: assign_and_lay_out, share_structures_of or
  // destruction must follow. O(1)
  struct aside_tag {};
  explicit orth_plan_undi_graph(aside_tag) : plan_undi_graph(empty_graph_tag{}) {}
  // What the assignments from g do, on a graph made with aside_tag: the
  // base := g, fresh records (the flags kept), laid out with algorithm 2 on
  // the first face, errors fatal. Cost of the layout.
  void assign_and_lay_out(const undi_graph& g);
  void assign_and_lay_out(const plan_undi_graph& g);
  // The assignment from g: assign_and_lay_out on a graph made aside, whose
  // records then replace this graph's; a failed layout leaves this graph as
  // it was. Cost of the layout.
  template <class G>
  void assign_aside(const G& g);
  // local_init for a graph whose records hold nothing to keep: nothing is
  // put back when the layout fails. Cost of the layout.
  void lay_out_fresh(face ext, int algorithm, bool err);
  // copy_from(O); with reuse, the structures and records that this graph
  // alone holds are emptied and filled again, keeping their room, instead of
  // being replaced (plan_undi_graph::copy_reusing_structures). O(n + m) expected.
  void copy_from(const orth_plan_undi_graph& O, bool reuse);

 private:
  // The caller's lists of new nodes and edges with the place of every edge
  // of E, so that a split piece is found and replaced in O(1); built once by
  // each public entry and handed down to the steps below.
  struct new_elements {
    new_elements(const orth_plan_undi_graph& O, list<node>& n, list<edge>& e);
    list<node>& N;
    list<edge>& E;
    edge_map<list_item> at;  // nil: not in E
    void append(edge e) { at[e] = E.append(e); }
    // e leaves E (when it is there).
    void drop(edge e);
    void mark_all(orth_plan_undi_graph& O, int marker);
  };
  // After the base built every face anew: fresh records, the first face
  // external, its first step the reference.
  void restart_after_rebuild();
  // del_edge without the connectivity check.
  face del_edge_unchecked(edge e);
  // The graph without v (and the neighbours that only v holds) is connected.
  bool stays_connected_without(node v) const;
  // Fatal as plan_undi_graph::new_edge(v, ev, w, ew, id) is once it has
  // begun (an end off its edge, v = w, the id, no id left for the two new
  // faces), but before anything changes. O(1)
  void check_new_edge_across_face(node v, edge ev, node w, edge ew, int id) const;
  // plan_undi_graph::try_aside_unless_ids_cover on this representation,
  // the edit given lists of its own for the new nodes and edges.
  void try_aside_unless_ids_cover(
      const id_need& need, const std::function<void(orth_plan_undi_graph&, new_elements&)>& edit) const;
  // The edges with bends, in edge order, and how many bends they have in
  // all: the edges whose bends the whole-representation edits turn into
  // nodes. O(m)
  struct bent_edges {
    list<edge> edges;
    long long bends = 0;
  };
  bent_edges edges_with_bends() const;
  // The bodies of make_faces_rectangular and regularize_all_faces (past the
  // refusal of an unknown algorithm), without the look at the ids; bent
  // holds edges_with_bends() of this representation as it is.
  void rectangularize_every_face(new_elements& L, const list<edge>& bent);
  int regularize_every_face(new_elements& L, int algorithm, const list<edge>& bent);
  // replace_bend_with_node; ea, eb are the halves at v and at the other end.
  node replace_bend(edge e, node v, int k, new_elements& L, edge& ea, edge& eb);
  void replace_bends_of_edge(edge e, new_elements& L);
  bool regularize_face(face f, new_elements& L, int algorithm);
  static bool is_regularization_algorithm(int algorithm);
  // For an algorithm regularize_face does not know, the refusal that
  // regularize_all_faces would give once its first face with kitty corners
  // is reached, raised before the bends are turned into nodes (the faces are
  // examined on a copy, which only such calls pay for). Nothing for a known
  // algorithm. O(n + m + bends) for an unknown one.
  void refuse_unknown_algorithm_aside(int algorithm) const;
  void make_internal_face_rectangular(face f, new_elements& L);
  void make_external_face_rectangular(new_elements& L);
  // The public make_external_face_rectangular past its checks: the cut
  // first where the notches need it, then the filling.
  void cut_and_fill_external_face(new_elements& L);
  // Every 90-degree corner of the external face lies between two corners of
  // 270 or 360 degrees (corner steps in face order, cyclically), or the face
  // has fewer than three corners: what the notch filling needs. O(|external face|)
  bool notches_between_reflex_corners() const;

 public:
  // ---------------------------------------------------------------- prints
  // Mode 0 and 1: the base graph's print; 2: every face on its line, each
  // after a line end; 4: modes 0 and 1, the constraints, then mode 2; any
  // other mode nothing. Node names go to standard output. O(n + m + bends)
  using plan_undi_graph::print;
  void print(int mode, std::ostream& os) const;
  // "<id> ext : " or "<id> int : ", then per step its start node, the corner
  // there (S R - L B) and its bends between " -" and "- ". O(|f| + bends)
  void print(face f, std::ostream& os) const;

  // ---------------------------------------------------------------- edge shapes and face splits
  // (defined in _zx4_orth_shape.cpp)
  // A shape is a text of "L" (left bend, code 1) and "R" (right bend, code 0)
  // read walking e from v; "" is a straight edge. a_v and a_w are the angle
  // codes at v and at the other end w, each stored on the step arriving there.
  // The step leaving v gets the shape, the other step its mirror. O(|shape|)
  void set_edge_shape(edge e, node v, const std::string& shape, int a_v, int a_w);
  // n bends all of code b seen from v (the other step n of the other code). O(n)
  void set_edge_shape(edge e, node v, int n, int b, int a_v, int a_w);
  // The same, the angles at both ends kept. O(n)
  void set_edge_shape(edge e, node v, int n, int b);
  // Both bend lists written as given: bends_from_w on the step leaving the
  // other end, bends_from_v on the step leaving v. O(bends)
  void set_edge_shape(edge e, node v, const list<int>& bends_from_w, const list<int>& bends_from_v, int a_v,
                      int a_w);
  // Bends added at v's end of e: the shape's codes appended to the step
  // arriving at v, their mirror prepended to the step leaving v; only the
  // angle at v changes, to a_v. O(bends of e + |shape|)
  void set_edge_shape_near_node(edge e, node v, const std::string& shape, int a_v);
  // The corner at the start of s (stored on the step before s in its face). O(1)
  void set_start_angle_270(border_step s);
  void set_start_angle_90(border_step s);
  void set_start_angle_180(border_step s);
  // 360 degrees when the step before s walks the same edge back, else 0.
  void set_start_angle_0_or_360(border_step s);
  // A new edge v -> w (not directed) placed as plan_undi_graph::new_edge(v,
  // ev, w, ew, id) places it, across an internal face (split_internal_face)
  // or the external one (split_external_face), with corners at v and w and
  // left or right bends chosen so that both new faces close orthogonally;
  // on the external face the side needing fewer bends stays outside (the
  // side of the step leaving v on a tie). Fatal when the arriving steps of
  // ev and ew lie in different faces, when either corner is 0 or 90
  // degrees, or when a new face does not close. O(|face| + bends of the face)
  edge split_internal_face(node v, edge ev, node w, edge ew, int id = AUTO_ID);
  edge split_external_face(node v, edge ev, node w, edge ew, int id = AUTO_ID);
  // The bends that new_edge(v, ev, w, ew) gives the new edge, by the same
  // choice; 0 where it would refuse. Changes nothing. O(|face| + bends of the face)
  int bends_of_new_edge(node v, edge ev, node w, edge ew) const;

  // ---------------------------------------------------------------- thick edges
  // (defined in _zx4_orth_thick.cpp)
  // A new edge v -> w placed as plan_undi_graph::new_edge(v, ev, w, ew, id),
  // shaped as given from v, with angle a_v at v inside the new face of its
  // step leaving v and a_w at w inside the other; the corners c_v, c_w found
  // there keep c_v - a_v and c_w - a_w on the other sides. Across the
  // external face, the new face that turns by -4 becomes the external face.
  // Fatal for arriving steps of ev and ew in different faces, a corner of 90
  // degrees, a given angle above its corner or below 0, or a new face that
  // does not close. O(|face| + bends of the face + |shape|)
  edge split_face_with_shaped_edge(node v, edge ev, int a_v, node w, edge ew, int a_w,
                                   const std::string& shape, int id = AUTO_ID);
  // The same across a face that closes, as every face of a representation
  // kept by the edits does: only the smaller new face is walked and the
  // other's turns follow from the old face's, so a face that was open
  // before goes unnoticed. O(the smaller new face + its bends + |shape|)
  edge split_closed_face_with_shaped_edge(node v, edge ev, int a_v, node w, edge ew, int a_w,
                                          const std::string& shape, int id = AUTO_ID);
  // Orders the edges of one side of v (in v's rotation) around its middle
  // edge: the straight one, else the first that bends left first, else the
  // last. right: the edges bending right first, nearest the middle first;
  // left: those bending left first, in order. Fatal when the side has a
  // second middle candidate or a last edge bending right after the middle. O(|side|)
  void split_list_of_edges_on_side(const list<edge>& side, node v, list<edge>& left, edge& middle,
                                   list<edge>& right) const;
  // Gathers the edges that share a side of v (0-degree corners between
  // them) into one thick edge leaving the side straight, forking at new
  // nodes (marker 39) into the edges it carries, each folded edge losing its
  // first bend there. Folded edges keep their ids, markers, constraints,
  // directions and pins; each step of the thick edge records how many edges
  // it carries on its side. The external face and the reference step follow
  // the edit. O(deg v + the faces the forks split and merge + bends)
  void compress_edges_on_node_sides(node v);

 private:
  // What a layout rewrites, kept while it runs and put back unless dismissed.
  class kept_layout;
  // External face and algorithm := ext and algorithm, then the layout
  // (fatal when infeasible), with what it rewrites put back when it fails.
  // Cost of the layout, plus O(m + bends) unless the layout is frozen.
  void lay_out_again(face ext, int algorithm);
  // apply_layout_algorithm without keeping anything: for callers that keep
  // what the layout rewrites themselves, or have nothing to keep.
  int run_layout_algorithm(bool err);
  // The record of s; the default record when the map does not fit the
  // present faces (a step of a rebuilt embedding that was never written).
  const struct_orth_border_step_info& record(border_step s) const {
    if (!records_fit_faces()) return default_record();
    return r_->step_info.get(s);
  }
  // The record of s for writing; a map that no longer fits the faces starts
  // over on them.
  struct_orth_border_step_info& record_for_write(border_step s) {
    if (!records_fit_faces()) bind_records_to_faces();
    return r_->step_info[s];
  }
  bool records_fit_faces() const {
    return r_ && r_->faces_address == border_step_index_kind::domain_of(*this);
  }
  void bind_records_to_faces();
  static const struct_orth_border_step_info& default_record();
  // The angle code at v between e and its cyclic successor around v.
  int angle_after_edge_at_node(edge e, node v) const;
  // The two splits with a shape; walk_both checks both new faces in full.
  edge split_with_shaped_edge(node v, edge ev, int a_v, node w, edge ew, int a_w, const std::string& shape,
                              int id, bool walk_both);
  template <class Pred>
  list_item next_step_with_start_angle(const list<border_step>& L, list_item it, Pred pred) const;

  face external_face_ = NULL_FACE;
  int layout_algorithm_ = 0;
  edge_map<int> bend_constraint_;
  layer_records<orth_plan_undi_graph, orth_plan_undi_graph_structures> r_{*this};
  bool layout_frozen_ = false;
  bool diagnostic_output_ = false;
  border_step reference_step_ = NULL_BORDER_STEP;
  int cost_of_last_algorithm_ = 0;
};
