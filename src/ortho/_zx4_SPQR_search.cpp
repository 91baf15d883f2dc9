// The search for the cheapest embedding over an SPQR tree: a branch and bound
// over the statuses of the P and R nodes, level by level, with upper bounds
// from completions and lower bounds from _zx4_SPQR_bounds.cpp. Candidates
// are costed by the orthogonal (bends) or upward representation built on
// them, which is why the search lives here rather than beside the tree.

#include <climits>
#include <ctime>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "_zx4_SPQR_costs.h"
#include "_zx4_SPQR_tree.h"
#include "_zx4_random.h"

namespace {

// Processor time in seconds.
float used_time() { return static_cast<float>(std::clock()) / CLOCKS_PER_SEC; }

long long saturating_add(long long a, long long b) { return a > LLONG_MAX - b ? LLONG_MAX : a + b; }

void print_statuses(const list<int>& a, std::ostream& os) {
  for (int s : a) os << s << " ";
}

// Every virtual edge of every skeleton bends for free while the search runs;
// the constraints go on every way out, also when the error handler throws.
class free_virtual_bends {
 public:
  explicit free_virtual_bends(SPQR_tree& T) {
    for (node v : T.nodes()) {
      skeleton* K = T.get_skeleton_of_node(v);
      if (K == nullptr) continue;
      for (edge e : K->edges())
        if (K->get_edge_kind(e) == VIRTUAL)
          added_.push_back({K, K->new_constraint_number_of_bends_on_edge(e, ANY)});
    }
  }
  free_virtual_bends(const free_virtual_bends&) = delete;
  free_virtual_bends& operator=(const free_virtual_bends&) = delete;
  ~free_virtual_bends() {
    for (auto& [K, c] : added_) K->del_constraint(c);
  }

 private:
  std::vector<std::pair<skeleton*, constraint>> added_;
};

}  // namespace

int SPQR_tree::compute_upper_bound(const kit::array<node>& order, const list<int>& assignment,
                                   node_array<int>& statuses, int m, int remaining,
                                   const node_array<int>& default_statuses, SPQR_search_parameters& params,
                                   int alg) {
  const int tries =
      (assignment.empty() && remaining == m && !params.all_reference_edges) ? params.upper_bound_tries : 1;
  // The first completion keeps the default statuses, the others are random.
  struct restore {
    int& field;
    int value;
    ~restore() { field = value; }
  } keep{params.random_first_completion, params.random_first_completion};
  int best = INT_MAX;
  node_array<int> own;
  for (int t = 0; t < tries; ++t) {
    const list<int> c = complete_assignment(order, assignment, default_statuses, params);
    node_array<int>& st = tries == 1 ? statuses : own;
    assignment_to_statuses(order, c, st);
    params.random_first_completion = 1;
    plan_undi_graph P;
    const face ext = build_candidate(st, P);
    int cost;
    if (ext == NULL_FACE) {
      std::cout << "\nERROR REBUILDING THE VECTOR : ";
      for (node v : nodes()) std::cout << st[v] << " ";
      std::cout << "\nWHEN remaining_edges = " << remaining << "\n";
      cost = INT_MAX;
    } else {
      cost = SPQR_cost_of_candidate(P, ext, alg,
                                    "SPQR_tree::compute_upper_bound(..,alg) : invalid algorithm alg");
    }
    if (tries == 1) {
      best = cost;
    } else if (cost < best) {
      best = cost;
      statuses = own;
    }
  }
  return best;
}

void SPQR_tree::compute_first_total_upper_bound(edge& ref, plan_undi_graph& g, plan_undi_graph& best_graph,
                                                face& best_face, int& best_cost, int& running_best,
                                                SPQR_search_parameters& params, int& alg) {
  best_cost = running_best = INT_MAX;
  std::vector<edge> E;
  for (edge e : g.edges()) E.push_back(e);
  const int m = static_cast<int>(E.size());
  kit::array<node> order;
  node_array<int> statuses;
  for (int t = 1; t <= params.upper_bound_tries && m > 0; ++t) {
    const edge e = E[static_cast<std::size_t>(random_int(0, m - 1))];
    make_root(find_Q_node_of_edge_id(g.id(e)));
    order_status_nodes(order, 0);
    list<int> a;
    for (int i = 0; i < order.size(); ++i) a.append(random_int(0, get_highest_status(order[i])));
    assignment_to_statuses(order, a, statuses);
    plan_undi_graph P;
    const face ext = build_candidate(statuses, P);
    int cost;
    if (ext == NULL_FACE) {
      std::cout << "\nERROR REBUILDING THE VECTOR IN COMPUTE FIRST TOTAL UPPER BOUND " << std::flush;
      cost = INT_MAX;
    } else {
      cost = SPQR_cost_of_candidate(P, ext, alg,
                                    "GRID::compute_first_total_upper_bound(..,alg) : invalid algorithm alg");
    }
    if (cost < running_best) {
      best_cost = running_best = cost;
      ref = e;
      best_graph = P;
      best_face = best_graph.corresponding_face(ext, P);
    }
  }
}

// ---------------------------------------------------------------- the search

int SPQR_tree::find_optimal_embedding(plan_undi_graph& result, face& ext, SPQR_search_parameters params,
                                      int alg, SPQR_search_statistics* stats) {
  const bool verbose = params.verbose;
  // Every P node's statuses are numbered in an int, the search's children
  // and completions among them.
  for (node v : nodes())
    if (!has_numbered_statuses(v))
      error_handler(1,
                    "SPQR_tree::find_optimal_embedding : a P_NODE with more than 12 items to order has more "
                    "statuses than an int can number");
  // 1. The seed: every status 0.
  {
    undi_graph G;
    build_pertinent_graph(G, first_son(root()));
    result = G;
  }
  ext = result.first_face();
  edge start =
      params.reference_edge_id == -1 ? result.first_edge() : result.find_edge(params.reference_edge_id);
  if (start == NULL_EDGE)
    error_handler(1, "SPQR_tree::find_optimal_embedding : no edge with the reference edge id");
  edge current = start;

  std::unique_ptr<SPQR_search_statistics> own_stats;
  if (stats == nullptr) {
    own_stats.reset(new SPQR_search_statistics());
    stats = own_stats.get();
  }
  const free_virtual_bends temporary(*this);

  // Pre-bounds, once for every direction of every tree edge.
  SPQR_node_pair_table<int> pre_lower_bounds;
  SPQR_node_pair_table<int> lower_bounds_L;
  SPQR_node_pair_table<struct_pertinent_paths> pertinent_paths;
  float t0 = used_time();
  if (verbose) std::cout << "\nWAIT FOR PREPROCESSING GLOBAL LOWER BOUNDS... " << std::flush;
  compute_pre_lower_bound(pre_lower_bounds, alg);
  if (verbose)
    std::cout << "\nPREPROCESSING GLOBAL LOWER BOUNDS OK! "
              << "\nTIME NEEDED = " << used_time() - t0 << std::flush;

  int no_gain = 0;
  const int no_gain_limit = 50;
  const int frequency_step = 20;
  kit::array<node> order;
  node_array<int> last_statuses(nodes_and_edges(), -1);
  node_array<int> saved_statuses(nodes_and_edges(), -1);
  const node_array<int> default_statuses(nodes_and_edges(), 0);
  kit::set<int> tried_reference_edges;
  int best_cost = INT_MAX;
  int running_best = INT_MAX;
  const int m = result.number_of_edges();
  stats->search_tree_nodes = stats->pruned_nodes = stats->extracted_assignments = stats->cut_assignments = 0;
  long long extractions = 0;
  int remaining = m;
  plan_undi_graph candidate;
  face candidate_face = NULL_FACE;
  const auto limit_reached = [&] {
    return params.extraction_limit != 0 && extractions == static_cast<long long>(params.extraction_limit);
  };

  // The first total upper bound.
  t0 = used_time();
  if (verbose) std::cout << "\nWAIT FOR PREPROCESSING UPPER BOUND.." << std::flush;
  if (params.all_reference_edges) {
    edge chosen = start;
    compute_first_total_upper_bound(chosen, result, candidate, candidate_face, best_cost, running_best,
                                    params, alg);
    start = current = chosen;
  }
  if (verbose)
    std::cout << "\nPREPROCESSING UPPER BOUND OK!"
              << "\nTIME NEEDED = " << used_time() - t0 << std::flush;
  if (params.all_reference_edges && running_best == 0) {
    result = candidate;
    ext = result.corresponding_face(candidate_face, candidate);
    return 0;
  }

  if (verbose) std::cout << "\n\nSTART TOTAL COMPUTATION\n" << std::flush;
  t0 = used_time();
  do {
    // One local search: the current edge on the external face.
    if (verbose) std::cout << "\n  START LOCAL COMPUTATION FOR EDGE " << result.id(current) << std::flush;
    make_root(find_Q_node_of_edge_id(result.id(current)));
    compute_pre_lower_bound_type_L(lower_bounds_L, pre_lower_bounds, pertinent_paths, params.refine_R_bounds,
                                   alg);
    order_status_nodes(order, 0);
    const int K = order.size();
    count_search_tree_nodes(order, stats->subtree_sizes);
    stats->search_tree_nodes = saturating_add(stats->search_tree_nodes, stats->subtree_sizes.get(K - 1));

    int skip = 0;
    kit::queue<list<int>> Q;
    Q.append(list<int>());
    const node top = first_son(root());
    const int root_bound = lower_bounds_L(top, root());
    const auto reached_root_bound = [&] {
      Q.clear();
      if (verbose) std::cout << "\n  REACHED MAX PRE-LB " << std::flush;
    };
    if (running_best == root_bound) reached_root_bound();

    while (!Q.empty() && !limit_reached()) {
      const list<int> a = Q.pop();
      const bool complete = a.size() == K;
      int UB = INT_MAX;
      if (params.upper_bound_frequency == 0 || complete) {
        UB = compute_upper_bound(order, a, last_statuses, m, remaining, default_statuses, params, alg);
        ++no_gain;
      } else if (skip == params.upper_bound_frequency) {
        UB = compute_upper_bound(order, a, last_statuses, m, remaining, default_statuses, params, alg);
        skip = 0;
        ++no_gain;
      } else {
        ++skip;
      }
      if (verbose) {
        std::cout << "\n\n  EXTRACTED ASSIGNMENT : ";
        print_statuses(a, std::cout);
        std::cout << "\n  Upper Bound = " << UB << std::flush;
      }
      // Equal costs never replace: the first candidate at a cost stays.
      if (UB < running_best) {
        no_gain = 0;
        running_best = UB;
        saved_statuses = last_statuses;
        if (running_best == root_bound) reached_root_bound();
      }
      if (no_gain == no_gain_limit) {
        no_gain = 0;
        params.upper_bound_frequency += frequency_step;
        if (verbose)
          std::cout << "\n  INCREASING UPPER BOUND FREQUENCE TO " << params.upper_bound_frequency
                    << std::flush;
      }
      if (verbose) std::cout << "\n  Best Upper Bound = " << running_best << std::flush;
      stats->extracted_assignments = saturating_add(stats->extracted_assignments, 1);

      if (!complete) {
        const node v = order[a.size()];
        const int high = get_highest_status(v);
        for (int s = 0; s <= high; ++s) {
          list<int> child = a;
          child.append(s);
          if (child.size() == K) {
            if (verbose) {
              std::cout << "\n  APPENDED ASSIGNMENT : ";
              print_statuses(child, std::cout);
            }
            Q.append(child);
            continue;
          }
          if (verbose) {
            std::cout << "\n  Computing New Lower Bound From : ";
            print_statuses(child, std::cout);
            std::cout << std::flush;
          }
          const int LB = compute_lower_bound(order, child, lower_bounds_L, pertinent_paths, m, remaining,
                                             params, tried_reference_edges, true, alg);
          if (verbose) std::cout << "\n  Lower Bound = " << LB << std::flush;
          if (LB < running_best) {
            if (verbose) std::cout << "\n  APPENDED ASSIGNMENT" << std::flush;
            Q.append(child);
          } else {
            if (verbose) std::cout << "\n  CUTTED ASSIGNMENT" << std::flush;
            stats->pruned_nodes =
                saturating_add(stats->pruned_nodes, stats->subtree_sizes.get(K - 1 - child.size()));
            stats->cut_assignments = saturating_add(stats->cut_assignments, 1);
          }
        }
      }
      ++extractions;
      if (running_best == 0) break;
    }
    if (verbose) std::cout << "\n\n  END LOCAL COMPUTATION" << std::flush;

    if (running_best < best_cost) {
      best_cost = running_best;
      candidate_face = build_candidate(saved_statuses, candidate);
      if (verbose) {
        std::cout << "\n\nBEST pug :";
        candidate.print(4, std::cout);
        std::cout << std::flush;
      }
    }
    if (params.all_reference_edges) {
      tried_reference_edges.insert(result.id(current));
      current = result.succ_edge(current);
      if (current == NULL_EDGE) current = result.first_edge();
      make_root(find_Q_node_of_edge_id(result.id(current)));
    }
    --remaining;
  } while (current != start && best_cost != 0 && !limit_reached());
  if (verbose)
    std::cout << "\n\nEND TOTAL COMPUTATION"
              << "\n\nTIME NEEDED = " << used_time() - t0 << std::flush;

  if (best_cost == INT_MAX) {
    // Nothing feasible: the seed stays, without an external face.
    ext = NULL_FACE;
    return INT_MAX;
  }
  result = candidate;
  ext = result.corresponding_face(candidate_face, candidate);
  return best_cost;
}
