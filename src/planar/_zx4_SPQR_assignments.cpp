// The parts of the cheapest-embedding search that only read and rebuild the
// SPQR tree: the order of the nodes whose statuses the search fixes,
// assignments of statuses and their completions, the candidate embedding
// that statuses choose, paths standing in for subtrees, and the prints of
// node types and statuses. The search and its bounds, which cost
// candidates with the orthogonal and upward representations, are in
// src/ortho (_zx4_SPQR_search.cpp, _zx4_SPQR_bounds.cpp).

#include <climits>
#include <ostream>
#include <vector>

#include "_zx4_SPQR_tree.h"
#include "_zx4_random.h"

const SPQR_search_parameters SPQR_default_search_parameters{-1, true, false, true, true, 0, 0, 25, 0, 0};

// ---------------------------------------------------------------- candidates

face SPQR_tree::build_candidate(const node_array<int>& statuses, plan_undi_graph& P) {
  undi_graph G;
  edge_map<edge> M(G.nodes_and_edges(), NULL_EDGE);
  edge ref = NULL_EDGE;
  node pole2 = NULL_NODE;
  if (!build_pertinent_graph_with_statuses(G, first_son(root()), statuses, ref, pole2, M)) return NULL_FACE;
  return P.plan_with_fixed_ext_face_of_undi_graph(G, ref, pole2);
}

// ---------------------------------------------------------------- status order and assignments

void SPQR_tree::order_status_nodes(kit::array<node>& order, int mode) const {
  node_array<int> levels(nodes_and_edges(), 0);
  list<node> visit;
  if (mode == 0)
    breadth_first_visit(levels, visit, root(), 0);
  else if (mode == 1)
    pre_order_visit(levels, visit, root(), 0);
  std::vector<node> kept;
  for (node v : visit) {
    const int t = get_type_of_node(v);
    if (t == P_NODE || t == R_NODE) kept.push_back(v);
  }
  order.resize(0, static_cast<int>(kept.size()) - 1);
  for (std::size_t i = 0; i < kept.size(); ++i) order[static_cast<int>(i)] = kept[i];
}

void SPQR_tree::assignment_to_statuses(const kit::array<node>& order, const list<int>& assignment,
                                       node_array<int>& statuses) const {
  statuses = node_array<int>(nodes_and_edges(), -1);
  int i = 0;
  for (int s : assignment) statuses[order[i++]] = s;
}

void SPQR_tree::count_search_tree_nodes(const kit::array<node>& order,
                                        kit::h_map<int, long long>& subtree_sizes) const {
  const int K = order.size();
  long long T = 0;
  for (int i = 0; i < K; ++i) {
    const long long s = static_cast<long long>(get_highest_status(order[K - 1 - i])) + 1;
    // T(i) = T(i-1) * s + 1, T(-1) = 1; kept below LLONG_MAX.
    const long long prev = i == 0 ? 1 : T;
    T = (s != 0 && prev > (LLONG_MAX - 1) / s) ? LLONG_MAX : prev * s + 1;
    subtree_sizes[i] = T;
  }
}

list<int> SPQR_tree::complete_assignment(const kit::array<node>& order, const list<int>& assignment,
                                         const node_array<int>& default_statuses,
                                         SPQR_search_parameters& params) {
  list<int> c = assignment;
  const int K = order.size();
  const bool empty = assignment.empty();
  const int last = empty ? 0 : assignment.back();
  for (int i = assignment.size(); i < K; ++i) {
    const node v = order[i];
    const int high = get_highest_status(v);
    if (empty)
      c.append(params.random_first_completion == 0 ? default_statuses[v] : random_int(0, high));
    else if (params.random_completion != 0)
      c.append(random_int(0, high));
    else
      c.append(last == 0 ? high : 0);  // the far side of the subtree from the fixed part
  }
  return c;
}

// ---------------------------------------------------------------- paths standing in for subtrees

list<edge> SPQR_tree::stand_in_path(undi_graph& G, edge_map<edge>& M, node v, edge te,
                                    const list<edge>& path) {
  const edge x = get_father_skeleton_edge(te);
  const skeleton& K = *get_skeleton_of_node(v);
  const edge e = x == NULL_EDGE ? NULL_EDGE : G.find_edge(K.id(x));
  if (e == NULL_EDGE || M[e] != te || path.empty()) return list<edge>();
  M[e] = NULL_EDGE;
  list<edge> fresh = G.replace_edge_with_path_of_graph(e, path, *input_);
  for (edge y : fresh) M[y] = NULL_EDGE;
  return fresh;
}

// ---------------------------------------------------------------- prints

void SPQR_tree::print_node_type(int type, std::ostream& os) { os << node_type_name(type); }

void SPQR_tree::print_node_status(node v, std::ostream& os) {
  os << "\nPRINTING NODE STATUS" << std::flush;
  const int t = get_type_of_node(v);
  if (t == R_NODE) {
    for (int s = 0; s <= 1; ++s) {
      os << "\n" << s << " STATUS : " << std::flush;
      os << (get_status_R_node_rotation(s, v) ? "ORDER IN ADJACENT LISTS" : "REVERSE ORDER IN ADJACENT LISTS")
         << std::flush;
    }
  } else if (t == P_NODE) {
    const skeleton& K = *get_skeleton_of_node(v);
    const int high = get_highest_status(v);
    for (int s = 0; s <= high; ++s) {
      const list<edge> L = get_status_P_node_rotation(s, v);
      if (L.empty()) break;
      os << "\n" << s << " STATUS : " << std::flush;
      for (edge e : L) os << K.id(e) << " ";
      os << std::flush;
    }
  }
}
