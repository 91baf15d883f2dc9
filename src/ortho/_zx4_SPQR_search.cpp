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

// One run of find_optimal_embedding: its parameters, counters and best
// candidate from the first total upper bound to the end, over every local
// computation (one per reference edge). The steps are those of the search in
// their order.
class embedding_search {
 public:
  embedding_search(SPQR_tree& T, plan_undi_graph& seed, SPQR_search_parameters& params, int alg,
                   SPQR_search_statistics& stats)
      : T_(T),
        seed_(seed),
        params_(params),
        alg_(alg),
        stats_(stats),
        verbose_(params.verbose),
        last_statuses_(T.nodes_and_edges(), -1),
        saved_statuses_(T.nodes_and_edges(), -1),
        default_statuses_(T.nodes_and_edges(), 0),
        m_(seed.number_of_edges()),
        remaining_(m_) {}

  // The pre-bounds, once for every direction of every tree edge.
  void compute_pre_bounds();
  // With every edge as reference edge, the best of random embeddings seeds
  // the running best, and its reference edge becomes the start; true when
  // it costs nothing, which ends the search.
  bool first_total_upper_bound(edge& start);
  // A local computation for every reference edge from start on, in edge
  // order (start alone without all_reference_edges), until the best cost is
  // 0 or the extraction limit is reached.
  void local_computations(edge start);
  // The best candidate found, into result and ext, and its cost: after a
  // first upper bound of cost 0 or after the last local computation.
  // INT_MAX, result left the seed and ext nil, when none was feasible.
  int best(plan_undi_graph& result, face& ext) const;

 private:
  // The search over the statuses with `current` as reference edge.
  void local_computation(edge current);
  // The queue of one local computation emptied: the running best reached the
  // root's bound, and nothing cheaper can come.
  void reach_root_bound(kit::queue<list<int>>& Q) const;
  // An upper bound for the extracted assignment a, as often as the
  // frequency asks (always for a complete one); INT_MAX when none is computed.
  int upper_bound_of(const list<int>& a, bool complete);
  // A cheaper UB becomes the running best; after 50 upper bounds without
  // gain the frequency grows by 20.
  void take_upper_bound(int UB, kit::queue<list<int>>& Q);
  // The children of a partial assignment a, in status order: complete ones
  // queued as they are, the others queued when their lower bound is below
  // the running best and counted as cut otherwise.
  void branch(const list<int>& a, kit::queue<list<int>>& Q);
  bool limit_reached() const {
    return params_.extraction_limit != 0 && extractions_ == static_cast<long long>(params_.extraction_limit);
  }

  SPQR_tree& T_;
  plan_undi_graph& seed_;  // the graph with every status 0: the edges to take as reference edges
  SPQR_search_parameters& params_;
  const int alg_;
  SPQR_search_statistics& stats_;
  const bool verbose_;

  SPQR_node_pair_table<int> pre_lower_bounds_;
  SPQR_node_pair_table<int> lower_bounds_L_;
  SPQR_node_pair_table<struct_pertinent_paths> pertinent_paths_;
  kit::array<node> order_;                  // the status order of the current rooting
  int K_ = 0;                               // its length
  int root_bound_ = 0;                      // L of the root's son: no embedding costs less
  node_array<int> last_statuses_;           // of the last upper bound
  node_array<int> saved_statuses_;          // of the running best
  const node_array<int> default_statuses_;  // every status 0
  kit::set<int> tried_reference_edges_;     // ids of the edges whose local computation is done

  int no_gain_ = 0;  // upper bounds since the running best last fell
  static constexpr int no_gain_limit = 50;
  static constexpr int frequency_step = 20;
  int skip_ = 0;                // partial assignments without an upper bound since the last one
  int best_cost_ = INT_MAX;     // the least running best at the end of a local computation
  int running_best_ = INT_MAX;  // the least cost of a candidate so far, over every reference edge
  const int m_;                 // the edges of the graph
  long long extractions_ = 0;   // over the whole search
  int remaining_;               // m_ less the local computations done
  plan_undi_graph candidate_;   // the embedding of the best cost, with its external face
  face candidate_face_ = NULL_FACE;
};

void embedding_search::compute_pre_bounds() {
  const float t0 = used_time();
  if (verbose_) std::cout << "\nWAIT FOR PREPROCESSING GLOBAL LOWER BOUNDS... " << std::flush;
  T_.compute_pre_lower_bound(pre_lower_bounds_, alg_);
  if (verbose_)
    std::cout << "\nPREPROCESSING GLOBAL LOWER BOUNDS OK! "
              << "\nTIME NEEDED = " << used_time() - t0 << std::flush;
}

bool embedding_search::first_total_upper_bound(edge& start) {
  const float t0 = used_time();
  if (verbose_) std::cout << "\nWAIT FOR PREPROCESSING UPPER BOUND.." << std::flush;
  if (params_.all_reference_edges) {
    edge chosen = start;
    int alg = alg_;
    T_.compute_first_total_upper_bound(chosen, seed_, candidate_, candidate_face_, best_cost_, running_best_,
                                       params_, alg);
    start = chosen;
  }
  if (verbose_)
    std::cout << "\nPREPROCESSING UPPER BOUND OK!"
              << "\nTIME NEEDED = " << used_time() - t0 << std::flush;
  return params_.all_reference_edges && running_best_ == 0;
}

void embedding_search::local_computations(edge start) {
  if (verbose_) std::cout << "\n\nSTART TOTAL COMPUTATION\n" << std::flush;
  const float t0 = used_time();
  edge current = start;
  do {
    local_computation(current);
    if (params_.all_reference_edges) {
      tried_reference_edges_.insert(seed_.id(current));
      current = seed_.succ_edge(current);
      if (current == NULL_EDGE) current = seed_.first_edge();
      T_.make_root(T_.find_Q_node_of_edge_id(seed_.id(current)));
    }
    --remaining_;
  } while (current != start && best_cost_ != 0 && !limit_reached());
  if (verbose_)
    std::cout << "\n\nEND TOTAL COMPUTATION"
              << "\n\nTIME NEEDED = " << used_time() - t0 << std::flush;
}

void embedding_search::local_computation(edge current) {
  if (verbose_) std::cout << "\n  START LOCAL COMPUTATION FOR EDGE " << seed_.id(current) << std::flush;
  T_.make_root(T_.find_Q_node_of_edge_id(seed_.id(current)));
  T_.compute_pre_lower_bound_type_L(lower_bounds_L_, pre_lower_bounds_, pertinent_paths_,
                                    params_.refine_R_bounds, alg_);
  T_.order_status_nodes(order_, 0);
  K_ = order_.size();
  T_.count_search_tree_nodes(order_, stats_.subtree_sizes);
  stats_.search_tree_nodes = saturating_add(stats_.search_tree_nodes, stats_.subtree_sizes.get(K_ - 1));

  skip_ = 0;
  kit::queue<list<int>> Q;
  Q.append(list<int>());
  root_bound_ = lower_bounds_L_(T_.first_son(T_.root()), T_.root());
  if (running_best_ == root_bound_) reach_root_bound(Q);

  // First in, first out: the assignments are examined level by level.
  while (!Q.empty() && !limit_reached()) {
    const list<int> a = Q.pop();
    const bool complete = a.size() == K_;
    const int UB = upper_bound_of(a, complete);
    if (verbose_) {
      std::cout << "\n\n  EXTRACTED ASSIGNMENT : ";
      print_statuses(a, std::cout);
      std::cout << "\n  Upper Bound = " << UB << std::flush;
    }
    take_upper_bound(UB, Q);
    if (verbose_) std::cout << "\n  Best Upper Bound = " << running_best_ << std::flush;
    stats_.extracted_assignments = saturating_add(stats_.extracted_assignments, 1);
    if (!complete) branch(a, Q);
    ++extractions_;
    if (running_best_ == 0) break;
  }
  if (verbose_) std::cout << "\n\n  END LOCAL COMPUTATION" << std::flush;

  if (running_best_ < best_cost_) {
    best_cost_ = running_best_;
    candidate_face_ = T_.build_candidate(saved_statuses_, candidate_);
    if (verbose_) {
      std::cout << "\n\nBEST pug :";
      candidate_.print(4, std::cout);
      std::cout << std::flush;
    }
  }
}

void embedding_search::reach_root_bound(kit::queue<list<int>>& Q) const {
  Q.clear();
  if (verbose_) std::cout << "\n  REACHED MAX PRE-LB " << std::flush;
}

int embedding_search::upper_bound_of(const list<int>& a, bool complete) {
  if (params_.upper_bound_frequency != 0 && !complete) {
    if (skip_ != params_.upper_bound_frequency) {
      ++skip_;
      return INT_MAX;
    }
    skip_ = 0;
  }
  ++no_gain_;
  return T_.compute_upper_bound(order_, a, last_statuses_, m_, remaining_, default_statuses_, params_, alg_);
}

void embedding_search::take_upper_bound(int UB, kit::queue<list<int>>& Q) {
  // Equal costs never replace: the first candidate at a cost stays.
  if (UB < running_best_) {
    no_gain_ = 0;
    running_best_ = UB;
    saved_statuses_ = last_statuses_;
    if (running_best_ == root_bound_) reach_root_bound(Q);
  }
  if (no_gain_ == no_gain_limit) {
    no_gain_ = 0;
    params_.upper_bound_frequency += frequency_step;
    if (verbose_)
      std::cout << "\n  INCREASING UPPER BOUND FREQUENCE TO " << params_.upper_bound_frequency << std::flush;
  }
}

void embedding_search::branch(const list<int>& a, kit::queue<list<int>>& Q) {
  const node v = order_[a.size()];
  const int high = T_.get_highest_status(v);
  for (int s = 0; s <= high; ++s) {
    list<int> child = a;
    child.append(s);
    if (child.size() == K_) {
      if (verbose_) {
        std::cout << "\n  APPENDED ASSIGNMENT : ";
        print_statuses(child, std::cout);
      }
      Q.append(child);
      continue;
    }
    if (verbose_) {
      std::cout << "\n  Computing New Lower Bound From : ";
      print_statuses(child, std::cout);
      std::cout << std::flush;
    }
    const int LB = T_.compute_lower_bound(order_, child, lower_bounds_L_, pertinent_paths_, m_, remaining_,
                                          params_, tried_reference_edges_, true, alg_);
    if (verbose_) std::cout << "\n  Lower Bound = " << LB << std::flush;
    if (LB < running_best_) {
      if (verbose_) std::cout << "\n  APPENDED ASSIGNMENT" << std::flush;
      Q.append(child);
    } else {
      if (verbose_) std::cout << "\n  CUTTED ASSIGNMENT" << std::flush;
      stats_.pruned_nodes =
          saturating_add(stats_.pruned_nodes, stats_.subtree_sizes.get(K_ - 1 - child.size()));
      stats_.cut_assignments = saturating_add(stats_.cut_assignments, 1);
    }
  }
}

int embedding_search::best(plan_undi_graph& result, face& ext) const {
  if (best_cost_ == INT_MAX) {
    // Nothing feasible: the seed stays, without an external face.
    ext = NULL_FACE;
    return INT_MAX;
  }
  result = candidate_;
  ext = result.corresponding_face(candidate_face_, candidate_);
  return best_cost_;
}

}  // namespace

// ---------------------------------------------------------------- upper bounds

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
  // Every P node's statuses are numbered in an int, the search's children
  // and completions among them.
  for (node v : nodes())
    if (!has_numbered_statuses(v))
      error_handler(1,
                    "SPQR_tree::find_optimal_embedding : a P_NODE with more than 12 items to order has more "
                    "statuses than an int can number");
  // The seed: every status 0.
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

  std::unique_ptr<SPQR_search_statistics> own_stats;
  if (stats == nullptr) {
    own_stats = std::make_unique<SPQR_search_statistics>();
    stats = own_stats.get();
  }
  stats->search_tree_nodes = stats->pruned_nodes = stats->extracted_assignments = stats->cut_assignments = 0;
  const free_virtual_bends temporary(*this);

  embedding_search search(*this, result, params, alg, *stats);
  search.compute_pre_bounds();
  if (search.first_total_upper_bound(start)) return search.best(result, ext);
  search.local_computations(start);
  return search.best(result, ext);
}
