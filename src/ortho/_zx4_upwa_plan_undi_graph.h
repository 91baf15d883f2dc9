#pragma once
// upwa_plan_undi_graph: the upward representation of a directed graph with a
// fixed planar embedding.
//
// For every source and every sink the representation records which of the
// node's angles is its big one (wider than a straight angle in an upward
// drawing), and every face holds as many big angles as its switches demand.
// A node keeps two candidate edges: the first edge of its entering run in
// the cyclic successor order and the first edge of its leaving run in the
// cyclic predecessor order. A source's big angle lies after its leaving
// candidate, a sink's before its entering candidate. A candidate whose
// ordered flag is clear is recomputed from the rotation before it is read.
//
// The members are defined by topic:
//   _zx4_upwa_plan_undi_graph.cpp  records, construction, candidates, angle and face queries,
//                                  edits that keep the candidates, prints
//   _zx4_upwa_regularize.cpp       regular faces, saturation, st-digraphs (their steps in
//                                  _zx4_upward_augmentation.h, shared with the chain posets of
//                                  the dimensioned representation)
//   _zx4_upwa_layout.cpp           the layouts that choose the big angles

#include <memory>
#include <ostream>

#include "_zx4_layout_algorithms.h"
#include "_zx4_plan_undi_graph.h"
#include "_zx4_records.h"
#include "_zx4_upward_augmentation.h"

class upwa_plan_undi_graph;

// Per node: the candidates and whether each is known to be right.
struct struct_upwa_node_info {
  edge first_in_cand = nullptr;
  edge first_out_cand = nullptr;
  bool in_ordered = false;
  bool out_ordered = false;
};

// The records of the upward layer. A rebuild of the base graph (a new
// platform graph) or of its faces makes them stale: the graph renews them on
// every such reassignment.
struct upwa_plan_undi_graph_structures : record_holders<upwa_plan_undi_graph> {
  face ext_face = nullptr;
  int algorithm = UPWA_FIXED_EMBEDDING;
  edge_map<int> bend_value;  // bend_constraint_type per edge; MINIMAL by default
  node_map<struct_upwa_node_info> node_info;
  int cost = 0;
};

class upwa_plan_undi_graph : public plan_undi_graph {
 public:
  // ---------------------------------------------------------------- life cycle
  // Every constructor and assignment that is handed a graph computes the
  // representation at once with the algorithm given (UPWA_FIXED_EMBEDDING
  // on the present embedding, UPWA_ALL_EMBEDDINGS over all embeddings, any
  // other number nothing); with err a layout that finds none is fatal,
  // without it the cost reads INT_MAX.
  // O(n + m) (plus the embedding for an undi_graph) plus the layout.

  // Two nodes joined by two edges, both leaving the first node;
  // UPWA_FIXED_EMBEDDING.
  upwa_plan_undi_graph();
  // g embedded as plan_undi_graph::operator= does; the first face is external.
  explicit upwa_plan_undi_graph(const undi_graph& g, int algorithm = UPWA_FIXED_EMBEDDING, bool err = true);
  explicit upwa_plan_undi_graph(const plan_undi_graph& p, int algorithm = UPWA_FIXED_EMBEDDING,
                                bool err = true);
  // The external face is the copy's face with f's id.
  upwa_plan_undi_graph(const plan_undi_graph& p, face f, int algorithm, bool err);
  // The big angles given by the caller: big[v] is, for every source v of p,
  // the edge before its big angle and, for every sink, the edge after it. No
  // layout runs; the external face is the first face that can hold its big
  // angles as the outer one. Fatal unless every edge is directed, every node
  // a candidate node and the result upward consistent. O(n + m).
  upwa_plan_undi_graph(const plan_undi_graph& p, const node_array<edge>& big);
  // The same, taking p's records over instead of copying them (p is left
  // empty); big is indexed by p's nodes, which become this graph's. Each
  // rotation keeps p's start, where a copy starts at the node's edge first in
  // edge order; otherwise the result is the copying constructor's. O(n + m).
  upwa_plan_undi_graph(plan_undi_graph&& p, const node_array<edge>& big);
  upwa_plan_undi_graph(const upwa_plan_undi_graph& u);
  ~upwa_plan_undi_graph();
  // Computed aside: the representation replaces this one only once it is
  // computed, so a fatal error that the handler turns into an exception
  // leaves this one as it was.
  upwa_plan_undi_graph& operator=(const undi_graph& g);
  upwa_plan_undi_graph& operator=(const plan_undi_graph& p);
  upwa_plan_undi_graph& operator=(const upwa_plan_undi_graph& u);
  void clear();

  // Records: fresh (no candidates, every bend value 2), released, renewed.
  void local_new();
  void local_del() { r_.release(); }
  void local_renew() { local_new(); }
  // Fatal when an edge is undirected; then f becomes the external face, every
  // node takes its first entering and leaving edge (rotation order) as
  // unordered candidates, and the algorithm runs (apply_layout_algorithm).
  // A layout that fails leaves the candidates, bend values, external face,
  // algorithm and cost as they were. O(n + m) plus the layout.
  void local_init(face f, int algorithm, bool err);
  // Same ids, candidates (translated by ids), flags, bend values, external
  // face, algorithm and cost. O(n + m) expected.
  void copy_from(const upwa_plan_undi_graph& u);

  // Take over p's structures (p keeps empty ones) and compute with f as
  // external face (the first face for none). Computed aside: when the layout
  // fails, this graph and p stay as they were (a plain graph g has given its
  // structures to the embedding by then). O(1) plus local_init.
  void steal_from(plan_undi_graph& p, face f, int algorithm, bool err);
  void steal_from(plan_undi_graph& p, int algorithm, bool err);
  void steal_from(undi_graph& g, int algorithm, bool err);
  // Both graphs see the same records, the upward ones included. O(1).
  void share_structures_of(upwa_plan_undi_graph& u);
  void forget_structures();
  std::shared_ptr<upwa_plan_undi_graph_structures> get_internal_structures() const { return r_.get(); }
  void set_internal_structures(std::shared_ptr<upwa_plan_undi_graph_structures> s) { r_.set(std::move(s)); }

  // ---------------------------------------------------------------- settings and results (O(1))
  face get_ext_face() const { return r_->ext_face; }
  void set_ext_face(face f) { r_->ext_face = f; }
  int layout_algorithm() const { return r_->algorithm; }
  void set_layout_algorithm(int a) { r_->algorithm = a; }
  int get_cost() const { return r_->cost; }
  int bend_constraint_of_edge(edge e) const { return r_->bend_value.get(e); }
  void set_bend_constraint_of_edge(edge e, int b) { r_->bend_value[e] = b; }
  void set_bend_constraints(const edge_array<int>& b);  // O(m)
  // Every bend value 2, then the NUMBER_OF_BENDS_ON_EDGE constraints in
  // constraint order; two different values on one edge are fatal, and then
  // the bend values stay as they were. O(m + constraints).
  void update_constraint_internal_structures();

  // ---------------------------------------------------------------- candidates
  // Recompute a candidate whose flag is clear: an internal node's entering
  // run starts at the first entering edge after a leaving one, its leaving
  // run (read backwards) at the first leaving edge before an entering one; a
  // sink without an entering candidate takes its first entering edge, a
  // source without a leaving one its first leaving edge. Fatal for a node that
  // is no candidate node. O(deg v).
  void order_in_cand(node v);
  void order_out_cand(node v);
  void order_cand(node v);
  void order_all_cands();  // O(n + m)
  edge first_in_cand_edge(node v);
  edge first_out_cand_edge(node v);
  // The next edge of e's run around v (entering runs forwards, leaving runs
  // backwards), none after the last; read from the rotation. O(1) inside a
  // run, O(deg v) at its end.
  edge cand_edge_succ(edge e, node v);
  // The edge before e in its run, none at the first. O(deg v) at worst.
  edge cand_edge_pred(edge e, node v);
  list<edge> in_cand_edges(node v);   // O(deg v)
  list<edge> out_cand_edges(node v);  // O(deg v)

  // ---------------------------------------------------------------- angles and faces
  // The angle at v after e (between e and its cyclic successor) is v's big
  // angle. O(deg v) when a candidate must be recomputed, else O(1).
  bool is_big_angle(node v, edge e);
  bool has_big_angle_in_face(node v, face f);
  // At the stop node of s, after s's edge: 2 no switch, 1 small switch, 3 big
  // switch, 4 big switch at a node of degree 1.
  int switch_label(border_step s);
  // The stop nodes of f's steps followed by a switch, in walking order. O(|f|).
  list<node> switches_of_face(face f) const;
  int number_of_switches(face f) const;  // O(|f|)
  // The big angles that f must hold: switches / 2 - 1, 2 more for the
  // external face. O(|f|).
  int face_capacity(face f) const;
  list<node> big_angle_nodes_of_face(face f);  // O(|f|)
  // Every face holds exactly its capacity of big angles. O(n + m).
  bool is_upward_consistent();
  // Nodes marked 34, and the most of them on one chain. O(n).
  int number_of_bends() const;
  int max_number_of_bends_on_edge() const;
  // O(deg v): the edges at v with f on a side all leave (enter) v; no two
  // consecutive of them are one leaving and one entering edge.
  bool all_face_edges_leave(node v, face f) const;
  bool all_face_edges_enter(node v, face f) const;
  bool is_switch_in_face(node v, face f) const;
  bool is_not_switch_in_face(node v, face f) const { return !is_switch_in_face(v, f); }

  // ---------------------------------------------------------------- edits that keep the candidates
  using plan_undi_graph::new_edge;
  using plan_undi_graph::new_node;
  // Splits e; the new node's candidates are its two edges, and a candidate
  // equal to e passes to the piece at its node. O(1) plus the constraints of e.
  node new_node(edge e, int id = AUTO_ID);
  // A new edge directed from v to w across f (beside ev and ew); the runs it
  // joins are marked for recomputation. When f was the external face, the
  // new edge's right face walked from v becomes it until the caller decides.
  // O(|f|).
  edge new_edge(node v, node w, face f, int id = AUTO_ID);
  edge new_edge(node v, edge ev, node w, edge ew, int id = AUTO_ID);
  // Clears a candidate equal to e; the merged face stays external when e
  // touched the external face. O(|merged face|).
  face del_edge(edge e);
  // A candidate equal to e passes to its node's first edge of the kind; all
  // four flags of e's ends are cleared. O(deg of the ends).
  void reverse(edge e);
  void direct_edge_from(edge e, node v);
  // v's big angle becomes one of its angles in f (the source's leaving
  // candidate the latest edge with f on its left, the sink's entering
  // candidate the latest with f on its right, walking v's rotation until both
  // are seen). Fatal for an internal node and for a node not on f; a node of
  // degree 1 keeps its only angle. O(deg v).
  void make_big_angle(node v, face f);

  // ---------------------------------------------------------------- regularization and st-digraphs
  // (in _zx4_upwa_regularize.cpp; every operation keeps the big angles
  // consistent and the external face named; one that would find no id left
  // partway for its new elements is refused before anything changes: near
  // the end of the ids it runs first on a copy, O(n + m) more)

  // True when f is regular; otherwise the two steps whose stop nodes hold
  // the big switches to join. Big switches count -1, small ones +1 around f;
  // a pair whose running sums differ by one (or by three the other way on the
  // external face) can be joined upward. O(|f|).
  bool find_switch_pair(face f, border_step& first, border_step& second);
  // Joins pairs of big switches across f and the faces this makes until all
  // are regular, appending the new edges (marker 45) to new_edges; true when
  // f was not regular. O(|f|^2) at worst, plus a scan of all faces per split
  // of the external face.
  bool regularize_face(face f, list<edge>& new_edges);
  // regularize_face on every face; the number split. Fatal when the result is
  // not upward consistent. O(sum over the faces of |f|^2) at worst.
  int regularize_all_faces(list<edge>& new_edges);

  struct saturation_switch {
    node v;
    bool big;  // the switch is v's big angle
  };
  // From `from` (the first item for none) to the last item, the first x
  // that is a big switch followed (cyclically) by two small ones; none when
  // there is none. O(|L|).
  list_item find_saturation_triple(const list<saturation_switch>& L, list_item from = nullptr) const;
  // Joins every big switch of f to the second small switch after it, the
  // edge directed away from a sink or towards a source, and returns the new
  // edges; f becomes the face that is left (the external face follows it).
  // O(|f|) per edge added.
  list<edge> saturate_face(face& f);
  // Every face but the external one, then the external one. O(sum of the
  // faces' costs).
  list<edge> saturate_all_faces();
  // Saturates every face and closes the external face with a new source and
  // sink (marker 35) joined to its big sources and sinks: the graph becomes
  // an st-digraph, upward consistent with the new nodes' big angles on the
  // external face. Returns every edge added, in order. Saturation after
  // Bertolazzi, Di Battista, Liotta and Mannino. O(|f|) per edge added.
  list<edge> make_st_digraph(node& source, node& sink);
  // regularize_all_faces' edges, then make_st_digraph's; the costs of both.
  list<edge> regularize_and_make_st_digraph(node& source, node& sink);

  // ---------------------------------------------------------------- layouts
  // (in _zx4_upwa_layout.cpp)

  // Resets the bend values from the constraints and runs the algorithm
  // (UPWA_FIXED_EMBEDDING optimal_upwa_for_fixed_embedding,
  // UPWA_ALL_EMBEDDINGS slow_upward, any other 0); stores and returns the
  // cost, fatal for INT_MAX with err set. A layout that fails leaves the
  // candidates, bend values and cost as they were. O(n + m + constraints)
  // plus the algorithm.
  int apply_layout_algorithm(bool err);
  int optimal_upwa_for_fixed_embedding();
  // Chooses every big angle by a minimum-cost flow from the sources and
  // sinks to the faces, crossing edges between faces at a cost of 2 per
  // bend pair (0 for edges whose bends are free, never for edges without
  // bends); a unit across an edge splits it by a source and a sink (marker
  // 34). Returns the cost, INT_MAX with nothing changed when no flow exists.
  // Bertolazzi-Di Battista-Liotta-Mannino upward flow network;
  // O(flow on n + m) plus O(n + m) per edge crossed.
  int make_upward();
  // The cheapest representation over all embeddings: node splits, the
  // search over the SPQR tree (UPWA_ALL_EMBEDDINGS of the search), then
  // make_upward on the embedding found; INT_MAX, nothing changed, when the
  // search finds no feasible embedding. Exponential in the worst case: the
  // search's cost plus O(n + m) and make_upward.
  int slow_upward();
  // The part of slow_upward after the search: s is the embedding found for q
  // (the split copy g, embedded) and s_ext its external face. g takes s's
  // embedding and is joined again, this graph takes the result's embedding,
  // the external face is fixed by an edge of s_ext outside the node splits,
  // and make_upward runs. Fatal when no such edge exists. O(n + m) plus make_upward.
  int finish_slow_upward(undi_graph& g, const plan_undi_graph& q, const plan_undi_graph& s, face s_ext);

  // ---------------------------------------------------------------- prints
  using plan_undi_graph::print;
  // The topology header and plan_undi_graph::print(mode); with cands the
  // candidate runs of every node too. O(n + m).
  void print(int mode, bool cands, std::ostream& os);
  // With flag the entering and leaving runs of v, else v's plain print. O(deg v).
  void print_cand_lists(node v, bool flag, std::ostream& os);

 private:
  // A graph without nodes and without upward records, for a representation
  // computed aside: share_structures_of or destruction must follow. O(1)
  struct aside_tag {};
  explicit upwa_plan_undi_graph(aside_tag) : plan_undi_graph(empty_graph_tag{}) {}
  // local_init for a graph whose records hold nothing to keep. O(n + m) plus
  // the layout.
  void lay_out_fresh(face f, int algorithm, bool err);
  // What a layout rewrites, kept while it runs and put back unless dismissed.
  class kept_layout;
  // apply_layout_algorithm without keeping anything.
  int run_layout_algorithm(bool err);
  // The graph takes over fresh's structures, fresh is left empty. O(1)
  void take_over(upwa_plan_undi_graph& fresh);
  struct_upwa_node_info& rec(node v) { return r_->node_info[v]; }
  // The first edge of v's rotation that enters (leaves) v; none when there
  // is none. Read from the rotation, so an edge directed late counts at its
  // place. O(deg v).
  edge first_entering_in_rotation(node v) const;
  edge first_leaving_in_rotation(node v) const;
  // Candidates of every node from the rotation, flags clear. O(n + m).
  void reset_candidates();
  // After the big angles are set: orders every node's candidates, takes the
  // first face with one big angle more than half its switches as the
  // external one and checks the result is upward. O(n + m).
  void settle_after_big_angles();
  // For a new edge from a to b that ends at a big or small switch: brings
  // a's entering run and b's leaving run up to date before the edge is made
  // (the edge changes neither), so that they may stay marked ordered. O(deg).
  void order_runs_kept_by(node a, node b);
  void mark_runs_kept_by(node a, node b);
  // saturate_face on the ring of switches given, which saturate_all_faces
  // keeps from face to face.
  list<edge> saturate_face(face& f, upward_augmentation::switch_ring<node>& L);
  // The bodies of the public operations of the same names past their look
  // at the ids (see try_aside_unless_ids_cover).
  bool join_switch_pairs(face f, list<edge>& new_edges);
  int join_switch_pairs_in_every_face(list<edge>& new_edges);
  list<edge> saturate_every_face();
  list<edge> saturate_and_close(node& source, node& sink);
  // At most what make_st_digraph takes on a graph of m edges: saturation
  // (joins, see plan_undi_graph::ids_for_joins, one per big switch), then
  // the edges to a new source and sink on the external face (at most its
  // steps), and the edge split twice by them. O(1)
  static id_need ids_for_st_digraph(long long m);
  // Whether f's big switches outnumber its small ones by 2. O(|f|).
  bool is_outer_by_switches(face f);
  // The external face after a split of it into made1 and made2: the one of
  // them with 2 more big switches than small ones when exactly one has that,
  // otherwise the first such face in the face list; fatal when there is none.
  // O(|made1| + |made2|), O(n + m) in the fallback.
  face find_external_face(face made1, face made2);
  // The search over all embeddings for slow_upward.
  int search_all_embeddings(plan_undi_graph& q, plan_undi_graph& s, face& s_ext);

  layer_records<upwa_plan_undi_graph, upwa_plan_undi_graph_structures> r_{*this};
};
