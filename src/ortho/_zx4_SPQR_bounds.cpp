// Lower bounds of the cheapest-embedding search: pre-bounds per skeleton and
// neighbour, L bounds per subtree under the current rooting, and the bound
// of a partial assignment. They cost skeletons and partial graphs with the
// orthogonal and upward representations, as the search costs candidates.
//
// Every virtual skeleton edge carries a free-bends constraint while the
// search runs, and merges copy it, so a virtual edge that stays in a graph
// bends for free: the bends counted are those of real and path edges.

#include <algorithm>
#include <climits>
#include <iostream>
#include <unordered_set>
#include <utility>
#include <vector>

#include "_zx4_SPQR_costs.h"
#include "_zx4_SPQR_tree.h"
#include "_zx4_layout_algorithms.h"

namespace {

// Nodes of degree 5 or more need bends on edges at them that the flow of a
// partial graph may not see; the cost c of O is raised by the excess degree
// of the marked nodes that the bends on their edges do not pay for already.
// marked: ids of O's nodes with their degree in the whole graph; contribution(e)
// answers whether e counts as virtual and, if so, what it adds. O(m of O).
template <class Contribution>
int high_degree_correction(int c, const orth_plan_undi_graph& O,
                           const std::vector<std::pair<int, int>>& marked, const Contribution& contribution) {
  if (c == INT_MAX) return c;
  long long excess = 0;
  node_array<bool> flagged(O.nodes_and_edges(), false);
  for (const auto& [id, degree] : marked) {
    excess += degree - 4;
    const node v = O.find_node(id);
    if (v != NULL_NODE) flagged[v] = true;
  }
  if (excess <= 0) return c;
  long long credit = 0;
  for (edge e : O.edges()) {
    const int k = (flagged[O.source(e)] ? 1 : 0) + (flagged[O.target(e)] ? 1 : 0);
    int add = 0;
    if (contribution(e, add)) {
      if (k > 0) credit = add == INT_MAX ? LLONG_MAX / 2 : credit + add;
      continue;
    }
    const int b = O.number_of_bends(e);
    if (k == 1 && b >= 1) credit += 1;
    if (k == 2 && b >= 2) credit += 2;
    if (k == 2 && b == 1) credit += 1;
    if (credit >= excess) return c;
  }
  if (excess <= credit) return c;
  const long long raised = static_cast<long long>(c) + (excess - credit);
  return raised >= INT_MAX ? INT_MAX : static_cast<int>(raised);
}

// Exactly the three rows of the P-node table for three zero sons.
bool is_permutation_of(const std::vector<int>& q, int a, int b, int c) {
  std::vector<int> x = q, y{a, b, c};
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

}  // namespace

// ---------------------------------------------------------------- pre-bounds

void SPQR_tree::compute_pre_lower_bound(SPQR_node_pair_table<int>& pre, int alg) {
  for (node v : nodes()) {
    for (edge te : adj_edges(v)) {
      const node w = opposite(v, te);
      const int type = get_type_of_node(v);
      int& entry = pre(v, w);
      entry = 0;
      if (type == Q_NODE || type == S_NODE) continue;
      const skeleton& sk = *get_skeleton_of_node(v);
      const node p1 = sk.first_pole();
      const node p2 = sk.second_pole();
      const edge r = father_edge(v) == te ? sk.reference_edge() : get_father_skeleton_edge(te);
      if (type == P_NODE) {
        int i = 0, j = 0, k = 0;
        for (edge e : sk.edges()) {
          if (e == r || sk.get_edge_kind(e) == VIRTUAL) continue;
          ++i;
          if (!sk.edge_is_directed(e)) continue;
          if (sk.start(e) == p1) ++j;
          if (sk.start(e) == p2) ++k;
        }
        if (alg == ORTH_SLOW) entry = i > 0 ? 2 * i - 2 : 0;
        if (alg == UPWA_ALL_EMBEDDINGS) entry = 2 * std::min(j, k);
      } else if (type == R_NODE && alg == ORTH_SLOW) {
        plan_undi_graph C(static_cast<const plan_undi_graph&>(sk));
        const edge rc = C.find_edge(sk.id(r));
        const face ext = C.right_face_moving_along_edge(rc, C.source(rc));
        C.del_constraints_type_on_edge(NUMBER_OF_BENDS_ON_EDGE, rc);
        C.new_constraint_number_of_bends_on_edge(rc, ANY);
        entry = SPQR_orthogonal_cost(C, ext);
      }
    }
  }
}

// ---------------------------------------------------------------- L bounds

namespace {

// The pole-to-pole paths through the pertinent graph of v seen from its
// father: the shortest one (algorithm 3) or those with fewest switches in
// either direction, the one with fewer selected (algorithm 16).
void find_pertinent_paths(SPQR_tree& T, node v, struct_pertinent_paths& P, int alg) {
  const skeleton& sk = *T.get_skeleton_of_node(v);
  const int id1 = sk.id(sk.first_pole());
  const int id2 = sk.id(sk.second_pole());
  P.switch_path_0.clear();
  P.switch_path_1.clear();
  P.shortest_path.clear();
  P.switches_0 = P.switches_1 = INT_MAX;
  P.selected_path = 2;
  if (alg == ORTH_SLOW) {
    P.shortest_path = T.find_shortest_path_into_pertinent_graph_of_node(v, id1, id2);
  } else if (alg == UPWA_ALL_EMBEDDINGS) {
    P.switch_path_0 =
        T.find_minimum_switces_path_into_pertinent_graph_of_node(v, id1, id2, P.switches_0, false);
    P.switch_path_1 =
        T.find_minimum_switces_path_into_pertinent_graph_of_node(v, id1, id2, P.switches_1, true);
    P.selected_path = P.switches_0 > P.switches_1 ? 1 : 0;
  }
}

// The own term of a node's L bound (its skeleton's, its sons' bounds aside),
// one function per node type and algorithm. The sons' bounds and paths are
// in the tables already: the nodes are taken in post-order.
class own_terms {
 public:
  own_terms(SPQR_tree& T, SPQR_node_pair_table<int>& L, SPQR_node_pair_table<int>& pre,
            SPQR_node_pair_table<struct_pertinent_paths>& paths, bool refine_R_bounds, int alg)
      : T_(T), L_(L), pre_(pre), paths_(paths), refine_R_bounds_(refine_R_bounds), alg_(alg) {}

  // The term of v under its father f: Z sons of v have the bound 0, of which
  // zero_sons are not Q nodes (in son order). 0 for an S node and for an
  // algorithm other than 3 and 16.
  int of(node v, node f, int Z, const std::vector<node>& zero_sons) const {
    const int type = T_.get_type_of_node(v);
    if (type == P_NODE && alg_ == ORTH_SLOW) return P_bends(v, f, Z, zero_sons);
    if (type == P_NODE && alg_ == UPWA_ALL_EMBEDDINGS) return P_switches(v, f, zero_sons);
    if (type == R_NODE && alg_ == ORTH_SLOW)
      return refine_R_bounds_ && !zero_sons.empty() ? R_refined_bends(v, f, zero_sons) : pre_(v, f);
    if (type == R_NODE && alg_ == UPWA_ALL_EMBEDDINGS) return R_upward_cost(v);
    return 0;
  }

 private:
  // The bends that the parallel edges of a P node need, from the number of
  // its zero sons and their shortest paths (algorithm 3).
  int P_bends(node v, node f, int Z, const std::vector<node>& zero_sons) const;
  // Whether the poles of v (ids id1 and id2) are joined in the cycle of its
  // S father f by a path of fewer than 3 real edges.
  bool short_real_path_in_father(node f, int id1, int id2) const;
  // The switches that the edges of a P node leaving either pole need
  // (algorithm 16).
  int P_switches(node v, node f, const std::vector<node>& zero_sons) const;
  // The bends of an R skeleton whose zero sons stand as their shortest
  // paths, raised for nodes of high degree beyond the father (algorithm 3).
  int R_refined_bends(node v, node f, const std::vector<node>& zero_sons) const;
  // The upward cost of an R skeleton whose sons stand as their selected
  // paths, the cost of those whose bound is not 0 left to their bounds
  // (algorithm 16).
  int R_upward_cost(node v) const;

  SPQR_tree& T_;
  SPQR_node_pair_table<int>& L_;
  SPQR_node_pair_table<int>& pre_;
  SPQR_node_pair_table<struct_pertinent_paths>& paths_;
  const bool refine_R_bounds_;
  const int alg_;
};

int own_terms::P_bends(node v, node f, int Z, const std::vector<node>& zero_sons) const {
  const int V = static_cast<int>(zero_sons.size());
  std::vector<int> q;  // the lengths of the zero sons' shortest paths
  for (node s : zero_sons) q.push_back(paths_(s, v).shortest_path.size());
  if (Z <= 1) return pre_(v, f);
  if (Z == 2) {
    if (V == 0) return 2;
    if (V == 1) return q[0] == 2 ? 1 : 0;
    return 0;
  }
  if (Z == 3) {
    if (V == 0) return 4;
    if (V == 1) return q[0] == 2 ? 3 : 2;
    if (V == 2) return (q[0] == 2 && q[1] == 2) ? 2 : ((q[0] == 2) != (q[1] == 2) ? 1 : 0);
    return (q == std::vector<int>{2, 2, 2}) ? 2 : (is_permutation_of(q, 2, 2, 3) ? 1 : 0);
  }
  int y = Z - V;
  for (int qi : q)
    if (qi < 3) ++y;
  const int ft = T_.get_type_of_node(f);
  if (ft == Q_NODE) ++y;
  if (ft == S_NODE) {
    const skeleton& sk = *T_.get_skeleton_of_node(v);
    if (short_real_path_in_father(f, sk.id(sk.first_pole()), sk.id(sk.second_pole()))) ++y;
  }
  return 2 * y - 4;
}

bool own_terms::short_real_path_in_father(node f, int id1, int id2) const {
  const skeleton& fk = *T_.get_skeleton_of_node(f);
  undi_graph c(fk);
  std::vector<edge> virtuals;
  for (edge e : c.edges())
    if (fk.get_edge_kind(fk.find_edge(c.id(e))) == VIRTUAL) virtuals.push_back(e);
  for (edge e : virtuals) c.del_edge(e);
  const node a = c.find_node(id1);
  const node b = c.find_node(id2);
  list<node> pn;
  list<edge> pe;
  return a != NULL_NODE && b != NULL_NODE && c.find_shortest_path(a, b, pn, pe) < 3;
}

int own_terms::P_switches(node v, node f, const std::vector<node>& zero_sons) const {
  const skeleton& sk = *T_.get_skeleton_of_node(v);
  const int id1 = sk.id(sk.first_pole());
  int c1 = 0, c2 = 0;
  for (node s : zero_sons) {
    const skeleton& ssk = *T_.get_skeleton_of_node(s);
    bool swapped;
    if (ssk.id(ssk.first_pole()) == id1)
      swapped = false;
    else if (ssk.id(ssk.second_pole()) == id1)
      swapped = true;
    else
      error_handler(1, "compute_pre_lower_bound_type_L : not correspondence of poles");
    const struct_pertinent_paths& sp = paths_(s, v);
    if (sp.switches_0 == 0) ++(swapped ? c2 : c1);
    if (sp.switches_1 == 0) ++(swapped ? c1 : c2);
  }
  if (zero_sons.empty()) return pre_(v, f);
  for (edge e : sk.edges()) {
    if (sk.get_edge_kind(e) != REAL || !sk.edge_is_directed(e)) continue;
    if (sk.start(e) == sk.first_pole()) ++c1;
    if (sk.start(e) == sk.second_pole()) ++c2;
  }
  return 2 * std::min(c1, c2);
}

int own_terms::R_refined_bends(node v, node f, const std::vector<node>& zero_sons) const {
  const skeleton& sk = *T_.get_skeleton_of_node(v);
  undi_graph d;
  edge_map<edge> M(d.nodes_and_edges(), NULL_EDGE);
  edge dref = NULL_EDGE;
  node dpole2 = NULL_NODE;
  T_.merge_undi_graph_with_skeleton_of_node(d, v, 0, dref, dpole2, M);
  for (node s : zero_sons) T_.stand_in_path(d, M, v, T_.father_edge(s), paths_(s, v).shortest_path);
  d.del_constraints_type(SAME_FACE_NODES);
  d.del_constraints_type(SAME_FACE_ORDERED_NODES);
  plan_undi_graph D(d, 0, true);
  const edge r = D.find_edge(sk.id(sk.reference_edge()));
  D.del_constraints_type_on_edge(NUMBER_OF_BENDS_ON_EDGE, r);
  D.new_constraint_number_of_bends_on_edge(r, ANY);
  const face ext = D.right_face_moving_along_edge(r, D.source(r));
  orth_plan_undi_graph O(D, ext, ORTH_OPTIMAL, false);
  // Nodes of high degree whose other edges lie beyond the father.
  const plan_undi_graph& owner = *sk.get_owner();
  const skeleton* fk = T_.get_type_of_node(f) == Q_NODE ? nullptr : T_.get_skeleton_of_node(f);
  std::vector<std::pair<int, int>> marked;
  for (node u : sk.nodes()) {
    const node ou = owner.find_node(sk.id(u));
    const int deg = ou == NULL_NODE ? 0 : owner.degree(ou);
    if (deg >= 5 && (fk == nullptr || fk->find_node(sk.id(u)) == NULL_NODE))
      marked.push_back({sk.id(u), deg});
  }
  return high_degree_correction(O.cost_of_last_algorithm(), O, marked, [&](edge e, int& add) {
    const edge y = sk.find_edge(O.id(e));
    if (y == NULL_EDGE || sk.get_edge_kind(y) != VIRTUAL) return false;
    add = y == sk.reference_edge() ? 0 : L_(T_.opposite(v, T_.get_tree_edge_of_skeleton_edge(y, v)), v);
    return true;
  });
}

int own_terms::R_upward_cost(node v) const {
  undi_graph c;
  edge_map<edge> M(c.nodes_and_edges(), NULL_EDGE);
  edge cref = NULL_EDGE;
  node cpole2 = NULL_NODE;
  T_.merge_undi_graph_with_skeleton_of_node(c, v, 0, cref, cpole2, M);
  for (node s = T_.first_son(v); s != NULL_NODE; s = T_.son_succ(s, v)) {
    if (T_.get_type_of_node(s) == Q_NODE) continue;
    const struct_pertinent_paths& sp = paths_(s, v);
    if (sp.selected_path != 0 && sp.selected_path != 1)
      error_handler(1, "compute_pre_lower_bound_type_L : no path selected");
    const list<edge> fresh = T_.stand_in_path(c, M, v, T_.father_edge(s),
                                              sp.selected_path == 0 ? sp.switch_path_0 : sp.switch_path_1);
    if (L_(s, v) == 0) continue;
    // Their cost is in L already.
    for (edge e : fresh) {
      c.del_constraints_on_edge(e);
      c.new_constraint_number_of_bends_on_edge(e, ANY);
    }
  }
  plan_undi_graph U;
  U.plan_with_fixed_ext_face_of_undi_graph(c, cref, cpole2);
  const face ext = U.del_edge(U.find_edge(c.id(cref)));
  return SPQR_upward_cost(U, ext);
}

}  // namespace

void SPQR_tree::compute_pre_lower_bound_type_L(SPQR_node_pair_table<int>& L, SPQR_node_pair_table<int>& pre,
                                               SPQR_node_pair_table<struct_pertinent_paths>& paths,
                                               bool refine_R_bounds, int alg) {
  const own_terms term(*this, L, pre, paths, refine_R_bounds, alg);
  node_array<int> levels(nodes_and_edges(), 0);
  list<node> visit;
  post_order_visit(levels, visit, root(), 0);
  for (node v : visit) {
    if (v == root()) continue;
    const node f = father(v);
    const int type = get_type_of_node(v);
    if (type == Q_NODE) {
      L(v, f) = 0;
      continue;
    }
    find_pertinent_paths(*this, v, paths(v, f), alg);
    // L(v, f): the sons' bounds and the node's own term. The sons of an S
    // node only add up; those of a P or R node with the bound 0 are the
    // zero sons of its term.
    int sum = 0;
    int Z = 0;
    std::vector<node> zero_sons;  // non-Q sons with L = 0, in son order
    for (node s = first_son(v); s != NULL_NODE; s = son_succ(s, v)) {
      const int b = L(s, v);
      if (type == S_NODE || b != 0) {
        sum = SPQR_saturating_sum(sum, b);
        continue;
      }
      ++Z;
      if (get_type_of_node(s) != Q_NODE) zero_sons.push_back(s);
    }
    L(v, f) = SPQR_saturating_sum(sum, term.of(v, f, Z, zero_sons));
  }
}

// ---------------------------------------------------------------- the bound of a partial assignment

int SPQR_tree::compute_lower_bound(const kit::array<node>& order, const list<int>& assignment,
                                   SPQR_node_pair_table<int>& L,
                                   SPQR_node_pair_table<struct_pertinent_paths>& paths, int m, int remaining,
                                   SPQR_search_parameters& params, const kit::set<int>& tried_reference_edges,
                                   bool use_paths, int alg) {
  node_array<int> st;
  assignment_to_statuses(order, assignment, st);
  const auto fixed = [&](node w) { return get_type_of_node(w) == S_NODE || st[w] != -1; };
  bool path_switch = alg == UPWA_ALL_EMBEDDINGS;
  int open_sum = 0;
  undi_graph G;
  edge_map<edge> M(G.nodes_and_edges(), NULL_EDGE);
  std::vector<int> inner_ids;          // non-pole nodes of the fixed skeletons
  std::unordered_set<int> paid_paths;  // UPWA_ALL_EMBEDDINGS: path edges whose cost is in an L bound
  edge gref = NULL_EDGE;
  node gpole2 = NULL_NODE;

  const node t = first_son(root());
  // Nothing is fixed: no graph to cost.
  if (!fixed(t)) return 0;
  const auto add_inner = [&](node w) {
    const skeleton& K = *get_skeleton_of_node(w);
    for (node x : K.nodes())
      if (x != K.first_pole() && x != K.second_pole()) inner_ids.push_back(K.id(x));
  };
  merge_undi_graph_with_skeleton_of_node(G, t, get_type_of_node(t) == S_NODE ? 0 : st[t], gref, gpole2, M);
  add_inner(t);
  kit::queue<node> Q;
  Q.append(t);
  while (!Q.empty()) {
    const node o = Q.pop();
    for (node w = first_son(o); w != NULL_NODE; w = son_succ(w, o)) {
      const int wt = get_type_of_node(w);
      if (wt == Q_NODE) continue;
      if (fixed(w)) {
        add_inner(w);
        edge r_unused = NULL_EDGE;
        node p_unused = NULL_NODE;
        if (!merge_undi_graph_with_skeleton_of_node(G, w, wt == S_NODE ? 0 : st[w], r_unused, p_unused, M)) {
          std::cout << "\nMERGE FATAL ERROR IN LOWER BOUND COMPUTATION " << std::flush;
          return 0;
        }
        Q.append(w);
        continue;
      }
      const int B = L(w, o);
      if (B != 0) {
        open_sum = SPQR_saturating_sum(open_sum, B);
        if (alg == ORTH_SLOW) path_switch = false;
      } else if (alg == ORTH_SLOW) {
        path_switch = use_paths;
      }
      if (!path_switch) continue;  // the virtual edge stays, bending for free
      const struct_pertinent_paths& sp = paths(w, o);
      list<edge> path;
      if (sp.selected_path == 0)
        path = sp.switch_path_0;
      else if (sp.selected_path == 1)
        path = sp.switch_path_1;
      else if (sp.selected_path == 2)
        path = sp.shortest_path;
      else if (sp.selected_path == 3)
        error_handler(1, "GRID::compute_lower_bound (..) : no path selected");
      const list<edge> fresh = stand_in_path(G, M, o, father_edge(w), path);
      G.del_constraints_type(SAME_FACE_NODES);
      G.del_constraints_type(SAME_FACE_ORDERED_NODES);
      if (alg == UPWA_ALL_EMBEDDINGS && B != 0)
        for (edge e : fresh) paid_paths.insert(G.id(e));
    }
  }

  plan_undi_graph R;
  const face ext = R.plan_with_fixed_ext_face_of_undi_graph(G, gref, gpole2);

  // From the second reference edge on: a fixed real edge on the external face
  // that was a reference edge already has been searched with it.
  if (remaining < m) {
    for (edge e : ext->edges) {
      const edge ge = G.find_edge(R.id(e));
      const edge te = ge == NULL_EDGE ? NULL_EDGE : M[ge];
      if (te == NULL_EDGE || is_virtual_tree_edge(te) || !tried_reference_edges.member(R.id(e))) continue;
      if (params.verbose) std::cout << "\n  EDGE " << R.id(e) << " ALREADY TRIED" << std::flush;
      return INT_MAX;
    }
  }

  int c;
  if (alg == ORTH_SLOW) {
    orth_plan_undi_graph O(R, ext, ORTH_OPTIMAL, false);
    std::vector<std::pair<int, int>> marked;
    for (int id : inner_ids) {
      const node u = input_->find_node(id);
      if (u != NULL_NODE && input_->degree(u) >= 5) marked.push_back({id, input_->degree(u)});
    }
    c = high_degree_correction(O.cost_of_last_algorithm(), O, marked, [&](edge e, int& add) {
      const edge ge = G.find_edge(O.id(e));
      const edge te = ge == NULL_EDGE ? NULL_EDGE : M[ge];
      if (te == NULL_EDGE || !is_virtual_tree_edge(te)) return false;
      const node fa = father_of_edge(te);
      add = L(opposite(fa, te), fa);
      return true;
    });
  } else if (alg == UPWA_ALL_EMBEDDINGS) {
    std::vector<edge> paid;
    for (edge e : R.edges())
      if (paid_paths.count(R.id(e)) != 0) paid.push_back(e);
    for (edge e : paid) {
      R.del_constraints_on_edge(e);
      R.new_constraint_number_of_bends_on_edge(e, ANY);
    }
    c = SPQR_upward_cost(R, ext);
  } else {
    error_handler(1, "SPQR_tree::compute_lower_bound (..,alg) : invalid algorithm");
    return 0;
  }
  if (c == INT_MAX || open_sum == INT_MAX) return INT_MAX;
  return SPQR_saturating_sum(c, open_sum);
}
