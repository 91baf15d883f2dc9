#pragma once
// SPQR_tree: every planar embedding of a biconnected embedded graph at once.
//
// A rooted tree whose nodes stand for the pieces of the split decomposition:
// an S node for a maximal cycle, a P node for a bundle of parallel edges, an
// R node for a triconnected piece, each holding a skeleton whose reference
// edge leads toward the root, and a Q node for every real edge (the root is
// the Q node of the reference edge). An embedding of the whole graph is
// chosen by a status per node: an R node keeps (0) or mirrors (1) its
// skeleton, a P node orders its parallel edges by one permutation. From a
// status per node the tree rebuilds the graph with that embedding, skeleton
// by skeleton.

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "_zx4_SPQR_search.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_split_component.h"
#include "_zx4_tree.h"

// Node types.
enum { S_NODE = 0, P_NODE = 1, Q_NODE = 2, R_NODE = 3 };

// The most items of a P node whose statuses an int numbers all: 12! - 1 is
// the highest that fits. A wider P node still has a status for every int
// (each a different order of its items), but no highest status.
inline constexpr int SPQR_MAX_P_ITEMS = 12;

struct struct_SPQR_node_info {
  explicit struct_SPQR_node_info(skeleton* s);
  struct_SPQR_node_info(const struct_SPQR_node_info&) = delete;
  struct_SPQR_node_info& operator=(const struct_SPQR_node_info&) = delete;

  int node_type = Q_NODE;
  int highest_status = 0;
  skeleton* node_skeleton = nullptr;  // the tree owns it (owned_skeleton)
  edge_map<edge> tree_edge_of;        // skeleton edge -> tree edge
  // R nodes whose statuses were set: status 0 keeps the skeleton's rotation,
  // status 1 mirrors it (any other status mirrors as well).
  bool r_statuses = false;

  // P nodes: the edge order of every P status asked for so far (the others
  // are made from p_items on demand); the items in walking order around the
  // second pole, and the blocks of edges leaving the first and the second
  // pole.
  struct P_part {
    kit::h_map<int, list<edge>> P_status;
    std::vector<edge> p_items;
    list<edge> p_block1;
    list<edge> p_block2;
    node p_pole1 = NULL_NODE;
    node p_pole2 = NULL_NODE;
  };
  // R nodes: the order in which a merge places the skeleton's edges, with
  // the nearest edge placed before each one around its ends, for a merge
  // that builds the skeleton ([0]) and one that puts it in the place of its
  // reference edge ([1], the reference edge first). Made by the first such
  // merge for the current reference edge.
  struct R_part {
    std::vector<edge> r_order[2];
    earlier_rotation_neighbours r_before[2];
  };
  // Made for the nodes of their type only: most nodes are of neither. Null
  // reads as empty.
  std::unique_ptr<P_part> p;
  std::unique_ptr<R_part> r;
  P_part& p_part() {
    if (!p) p = std::make_unique<P_part>();
    return *p;
  }
  R_part& r_part() {
    if (!r) r = std::make_unique<R_part>();
    return *r;
  }

  std::unique_ptr<skeleton> owned_skeleton;
};

class SPQR_tree : public tree {
 public:
  // The tree of g, which must be biconnected (fatal otherwise) and must
  // outlive the tree, with ref (the first edge when nil) as the reference
  // edge of the root. With direction_blocks, P statuses permute the blocks
  // of edges leaving either pole instead of single edges.
  // O(split decomposition + size of all skeletons + P statuses asked for).
  explicit SPQR_tree(plan_undi_graph& g, edge ref = NULL_EDGE, bool direction_blocks = false);
  SPQR_tree(const SPQR_tree&) = delete;
  SPQR_tree& operator=(const SPQR_tree&) = delete;
  ~SPQR_tree();

  void local_new();
  void local_del();
  void local_renew();
  void local_init(plan_undi_graph& g, edge ref, bool direction_blocks);
  void clear();

  // ---------------------------------------------------------------- fields
  static int node_type_of_component(int component_type);
  // "S", "P", "Q" or "R"; empty for any other code.
  static std::string node_type_name(int type);
  int get_type_of_node(node v) const { return info(v)->node_type; }
  void set_type_of_node(node v, int t) {
    if (t != Q_NODE || q_record_ == nullptr || info(v) != q_record_) own(v)->node_type = t;
  }
  skeleton* get_skeleton_of_node(node v) const { return info(v)->node_skeleton; }
  // The tree takes ownership of s (the node's former skeleton is deleted).
  void set_skeleton_of_node(node v, skeleton* s);
  bool get_direction_blocks() const { return direction_blocks_; }
  void set_direction_blocks(bool b) { direction_blocks_ = b; }
  edge get_tree_edge_of_skeleton_edge(edge e, node v) const { return info(v)->tree_edge_of[e]; }
  void set_tree_edge_of_skeleton_edge(edge e, node v, edge te) { own(v)->tree_edge_of[e] = te; }
  edge get_father_skeleton_edge(edge te) const { return father_skeleton_edge_[te]; }
  void set_father_skeleton_edge(edge te, edge e) { father_skeleton_edge_[te] = e; }
  // The largest status of v: R 1, P (items)! - 1, S and Q 0. Fatal for a P
  // node of more than SPQR_MAX_P_ITEMS items, whose highest status an int
  // cannot hold. O(1).
  int get_highest_status(node v) const;
  // Whether an int holds every status of v: false only for a P node of more
  // than SPQR_MAX_P_ITEMS items. O(1).
  bool has_numbered_statuses(node v) const;

  // R status: true keeps the skeleton's rotation, false mirrors it; fatal
  // unless v is an R node. O(1).
  bool get_status_R_node_rotation(int status, node v) const;
  // The skeleton edges (reference edge aside) of a P status in their order
  // around the second pole; empty outside 0..highest (every status from 0 on
  // of a P node too wide for a highest status); fatal unless v is a P node.
  // O(items^2 + edges) the first time a status is asked for, O(copy) after.
  list<edge> get_status_P_node_rotation(int status, node v);

  int number_of_nodes_of_type(int type) const;  // O(n)
  // Neither end is a Q node. O(1).
  bool is_virtual_tree_edge(edge te) const;
  // The Q node whose real edge has the id; nil when none. O(n).
  node find_Q_node_of_edge_id(int id) const;
  // A new son (next free ids) with a record holding s, which the tree owns. O(1).
  node new_son_with_skeleton(node father, skeleton* s);
  // The statuses of v for the current rooting; the order of each P status
  // is made only when asked for. O(size of the skeleton).
  void init_node_statuses(node v);

  // Re-roots the tree at the Q node rv (fatal for another type): reference
  // edges, father skeleton edges and every status follow; no tree node or
  // edge is made or deleted. O(n + size of all skeletons).
  void make_root(node rv);

  // Merges the skeleton of v (S, P or R; fatal for Q) with the given status
  // into G: into an empty G it builds the skeleton and sets ref_out and
  // pole2_out; otherwise it replaces G's edge with the reference edge's id
  // (false, nothing added, when there is none). M records the tree edge of
  // every new edge. O(size of the skeleton + degrees at its poles).
  bool merge_undi_graph_with_skeleton_of_node(undi_graph& G, node v, int status, edge& ref_out,
                                              node& pole2_out, edge_map<edge>& M);
  // The graph below w (breadth first, every S, P and R node merged with its
  // status) built into G, which is expected empty; for a Q node its edge
  // alone. Rebuilds the whole input graph from the root's son. O(size of the
  // skeletons below w).
  bool build_pertinent_graph_with_statuses(undi_graph& G, node w, const node_array<int>& status,
                                           edge& ref_out, node& pole2_out, edge_map<edge>& M);
  // With every status 0; the reference edge is dropped when it is virtual.
  void build_pertinent_graph(undi_graph& G, node w);

  // A path with fewest edges from the node with id_v1 to the node with id_v2
  // of w's pertinent graph: its node ids (returned) and edge ids (edge_ids,
  // emptied first). O(size of the pertinent graph).
  list<int> find_shortest_path_into_pertinent_graph_of_node(node w, int id_v1, int id_v2,
                                                            list<int>& edge_ids);
  // The same path as edges of the input graph.
  list<edge> find_shortest_path_into_pertinent_graph_of_node(node w, int id_v1, int id_v2);
  // A path with fewest changes of direction (switches) in the directed
  // pertinent graph, as edges of the input graph. O(size of the pertinent graph).
  list<edge> find_minimum_switces_path_into_pertinent_graph_of_node(node w, int id_v1, int id_v2,
                                                                    int& switches, bool dir);

  // ================================================================ the cheapest-embedding search
  // The search and its bounds cost candidate embeddings with the orthogonal
  // (algorithm 3: layout 2, bends) and upward (algorithm 16: layout 15)
  // representations, so they are defined with those, in src/ortho
  // (_zx4_SPQR_search.cpp: find_optimal_embedding and the upper bounds;
  // _zx4_SPQR_bounds.cpp: the lower bounds). What only reads and rebuilds
  // the tree (status orders, assignments, candidates, prints) is in
  // _zx4_SPQR_assignments.cpp here.

  // The embedding of the graph with the least cost over the embeddings this
  // tree represents, by branch and bound over the statuses of its P and R
  // nodes (Bertolazzi, Di Battista, Didimo: "Computing orthogonal drawings
  // with the minimum number of bends"), for every edge as reference edge in
  // turn or for one. result receives the embedding (the graph's ids) and ext
  // its external face; returns its cost, INT_MAX when none is feasible (then
  // result is the graph with every status 0 and ext none). The tree is
  // re-rooted and carries temporary constraints while the search runs.
  // Exponential in the worst case: O(product of the status counts) bounds,
  // each O(n + m) plus a minimum-cost flow.
  int find_optimal_embedding(plan_undi_graph& result, face& ext,
                             SPQR_search_parameters params = SPQR_default_search_parameters,
                             int alg = ORTH_SLOW, SPQR_search_statistics* stats = nullptr);
  // The best of params.upper_bound_tries embeddings with random reference
  // edges and statuses: its reference edge (an edge of g), embedding, face
  // and cost (both cost outputs). O(tries * (n + m + flow)).
  void compute_first_total_upper_bound(edge& ref, plan_undi_graph& g, plan_undi_graph& best_graph,
                                       face& best_face, int& best_cost, int& running_best,
                                       SPQR_search_parameters& params, int& alg);
  // The cost of a completion of assignment (the least of several for the
  // empty assignment of the first local search with one reference edge);
  // statuses receives the statuses of the completion costed.
  // O(completions * (n + m + flow)).
  int compute_upper_bound(const kit::array<node>& order, const list<int>& assignment,
                          node_array<int>& statuses, int m, int remaining,
                          const node_array<int>& default_statuses, SPQR_search_parameters& params, int alg);
  // A complete assignment that begins with assignment. O(K).
  list<int> complete_assignment(const kit::array<node>& order, const list<int>& assignment,
                                const node_array<int>& default_statuses, SPQR_search_parameters& params);
  // -1 for every tree node, then the i-th status for order[i]. O(n).
  void assignment_to_statuses(const kit::array<node>& order, const list<int>& assignment,
                              node_array<int>& statuses) const;
  // The P and R nodes breadth first (mode 0) or in pre-order (mode 1) from
  // the root; order is resized to hold them (another mode: none). O(n).
  void order_status_nodes(kit::array<node>& order, int mode) const;
  // subtree_sizes[i]: the assignments in the search subtree of one that
  // leaves the last i + 1 nodes of order open (saturating). O(K).
  void count_search_tree_nodes(const kit::array<node>& order,
                               kit::h_map<int, long long>& subtree_sizes) const;
  static void print_node_type(int type, std::ostream& os);
  // Every status of an R or P node (fatal, as get_highest_status, for a P
  // node too wide to number). O(statuses * items).
  void print_node_status(node v, std::ostream& os);

  // pre_lower_bounds(v, w): a bound on the cost of v's skeleton seen from its
  // neighbour w, for every pair of neighbours. O(sum over R skeletons of
  // their size plus a flow, twice per tree edge).
  void compute_pre_lower_bound(SPQR_node_pair_table<int>& pre_lower_bounds, int alg);
  // L(v, father) for every node under the current rooting and the
  // pole-to-pole paths of every S, P and R node. O(n * pertinent graph) for
  // the paths plus a flow per R node.
  void compute_pre_lower_bound_type_L(SPQR_node_pair_table<int>& lower_bounds_L,
                                      SPQR_node_pair_table<int>& pre_lower_bounds,
                                      SPQR_node_pair_table<struct_pertinent_paths>& pertinent_paths,
                                      bool refine_R_bounds, int alg);
  // A lower bound on the cost of every completion of a partial assignment:
  // the fixed skeletons merged, open subtrees standing as free virtual edges
  // or paths with their L bounds added. O(n + m) plus a flow.
  int compute_lower_bound(const kit::array<node>& order, const list<int>& assignment,
                          SPQR_node_pair_table<int>& lower_bounds_L,
                          SPQR_node_pair_table<struct_pertinent_paths>& pertinent_paths, int m, int remaining,
                          SPQR_search_parameters& params, const kit::set<int>& tried_reference_edges,
                          bool use_paths, int alg);

  // The embedding that statuses choose (every P and R node's), rebuilt from
  // the root's son into P; its external face (on the right of the reference
  // edge walked from its second pole), nil when a merge fails. O(n + m).
  face build_candidate(const node_array<int>& statuses, plan_undi_graph& P);
  // The virtual edge of G (M: G's edges to tree edges) standing for the son
  // across tree edge te of father v replaced by a copy of path (edges of
  // the input graph); the new edges, returned, stand for no tree edge.
  // Nothing is replaced (an empty list) when G has no such edge or path is
  // empty. O(|path|).
  list<edge> stand_in_path(undi_graph& G, edge_map<edge>& M, node v, edge te, const list<edge>& path);
  // ================================================================ end of the search

 private:
  struct_SPQR_node_info* info(node v) const { return spqr_node_info_[v]; }
  struct_SPQR_node_info* new_record(node v, skeleton* s);
  // The record of a Q node without a skeleton, which every such node shares
  // until something of its own is set: the leaves are most of the tree, and
  // a record apiece would cost their memory. Made on first use. O(1).
  struct_SPQR_node_info* shared_Q_record();
  // v's record, a record of its own (a copy of the shared one) first when v
  // shares the Q record. O(1).
  struct_SPQR_node_info* own(node v);
  // The real edge of the Q node v, and in K the skeleton that holds it: the
  // root's is the reference edge of its son's skeleton, a leaf's is its
  // father skeleton edge. Nil (K null) when there is none. O(1).
  edge real_edge_of_Q_node(node v, const skeleton*& K) const;
  // build_pertinent_graph_with_statuses with status_of(node) for the status
  // of a P or R node.
  template <class Status>
  bool build_pertinent_graph_by(undi_graph& G, node w, const Status& status_of, edge& ref_out,
                                node& pole2_out, edge_map<edge>& M);
  void build_pertinent_graph_for_path(undi_graph& G, node w, int id_v1, int id_v2, const char* message,
                                      node& A, node& B);

  node_map<struct_SPQR_node_info*> spqr_node_info_;
  std::deque<struct_SPQR_node_info> records_;  // stay in place as more come
  struct_SPQR_node_info* q_record_ = nullptr;  // in records_, shared (see shared_Q_record)
  edge_map<edge> father_skeleton_edge_;
  bool direction_blocks_ = false;
  plan_undi_graph* input_ = nullptr;
};
