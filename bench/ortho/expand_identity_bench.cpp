// Not a timing: a check tool for work on node expansion and its packing
// passes. It expands many laid-out graphs (grids, random planar graphs with
// pendant leaves, graphs of degree at most 4, grids with diagonals, sparse
// non-planar graphs planarized with crossing nodes) in all three forms (full,
// centred, with pins) under random node sizes 0 ... 3 (points, segments and
// boxes) and writes one line per case with a hash of a full dump of the
// result: every node with its id, position and markers, every edge with its
// id, ends and markers, the owner of every node and the total edge length
// before the first pass and after each pass. Two builds that must agree are
// compared by diffing their outputs.
//
//   expand_identity_bench [--dump] [--large] [--only NAME] > out.txt
//
// --dump writes the dumps themselves instead of their hashes; --large adds
// graphs of about 10^4 nodes; --only NAME runs the cases whose name starts
// with NAME; --no-ids dumps the result without the ids of its own elements
// and without their order: every node by its position, markers, owner and
// the positions of its neighbours round it, every edge by the positions of
// its ends (in order when it is directed) and its markers, each list sorted.
// Two builds that make the same drawing from differently numbered or ordered
// pieces agree there.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "builders.h"

namespace {

bool full_dump = false;
bool large = false;
bool without_ids = false;
std::string only;

struct fatal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void raise(int, const char* message) { throw fatal_error(message); }

// The drawing pipeline's source: bend-minimal layout, algorithm 30, the
// dummies of compaction removed and every bend a node marked as a bend.
bool laid_out(const undi_graph& g, dime_orth_plan_undi_graph& D) {
  const plan_undi_graph P(g, 0, true);
  orth_plan_undi_graph O(P, 2, true);
  dime_orth_plan_undi_graph X(O, 30, NORTH);
  X.remove_dummy_nodes_and_edges();
  list<node> bend_nodes;
  list<edge> bend_edges;
  X.replace_bends_with_nodes(bend_nodes, bend_edges);
  for (node v : bend_nodes) X.mark(v, MARKER_BEND_NODE);
  D = X;
  return true;
}

void dump_result(const dime_orth_plan_undi_graph& X, const node_map<node>& owner,
                 const dime_orth_plan_undi_graph& D, const std::vector<int>& totals, std::ostream& os) {
  os << "totals";
  for (int t : totals) os << " " << t;
  os << "\nnodes " << X.number_of_nodes() << " edges " << X.number_of_edges() << "\n";
  for (node v : X.nodes()) {
    const point p = X.position_of_node(v);
    os << " n" << X.id(v) << " (" << p.xcoord() << "," << p.ycoord() << ") m[";
    for (int k : X.markers(v)) os << k << ",";
    const node o = owner[v];
    os << "] o" << (o == NULL_NODE ? -1 : D.id(o)) << " rot:";
    for (edge e = X.first_adj_edge(v); e != NULL_EDGE; e = X.adj_succ(e, v)) os << " " << X.id(e);
    os << "\n";
  }
  for (edge e : X.edges()) {
    os << " e" << X.id(e) << " " << X.id(X.source(e)) << "-" << X.id(X.target(e)) << " m[";
    for (int k : X.markers(e)) os << k << ",";
    os << "]\n";
  }
}

std::string position_text(const dime_orth_plan_undi_graph& X, node v) {
  std::ostringstream os;
  os.precision(17);
  const point p = X.position_of_node(v);
  os << "(" << p.xcoord() << "," << p.ycoord() << ")";
  return os.str();
}

void dump_result_without_ids(const dime_orth_plan_undi_graph& X, const node_map<node>& owner,
                             const dime_orth_plan_undi_graph& D, const std::vector<int>& totals,
                             std::ostream& os) {
  os << "totals";
  for (int t : totals) os << " " << t;
  os << "\nnodes " << X.number_of_nodes() << " edges " << X.number_of_edges() << "\n";
  std::vector<std::string> lines;
  for (node v : X.nodes()) {
    std::ostringstream line;
    line << " n" << position_text(X, v) << " m[";
    for (int k : X.markers(v)) line << k << ",";
    const node o = owner[v];
    line << "] o" << (o == NULL_NODE ? -1 : D.id(o)) << " rot:";
    // The neighbours round v, from the smallest text on.
    std::vector<std::string> round;
    for (edge e = X.first_adj_edge(v); e != NULL_EDGE; e = X.adj_succ(e, v))
      round.push_back(position_text(X, X.opposite(v, e)));
    if (!round.empty()) {
      const auto first = std::min_element(round.begin(), round.end());
      std::rotate(round.begin(), first, round.end());
    }
    for (const std::string& r : round) line << " " << r;
    lines.push_back(line.str());
  }
  for (edge e : X.edges()) {
    std::string a = position_text(X, X.source(e)), b = position_text(X, X.target(e));
    const bool directed = X.edge_is_directed(e);
    if (directed && X.start(e) != X.source(e)) std::swap(a, b);
    if (!directed && b < a) std::swap(a, b);
    std::ostringstream line;
    line << " e " << a << (directed ? "->" : "-") << b << " m[";
    for (int k : X.markers(e)) line << k << ",";
    line << "]";
    lines.push_back(line.str());
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) os << l << "\n";
}

enum class form { full, centred, pins };
const char* const form_name[] = {"full", "centred", "pins"};

void run_case(const std::string& name, const undi_graph& g, unsigned seed, int min_size, int max_size) {
  if (!only.empty() && name.compare(0, only.size(), only) != 0) return;
  dime_orth_plan_undi_graph D;
  std::ostringstream prep;
  try {
    laid_out(g, D);
  } catch (const fatal_error& e) {
    std::cout << name << " layout error: " << e.what() << std::endl;
    return;
  }
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> size(min_size, max_size);
  node_array<int> W(D.nodes_and_edges(), 0), H(D.nodes_and_edges(), 0);
  for (node v : D.nodes()) {
    if (!D.node_is_real(v)) continue;
    W[v] = size(rng);
    H[v] = size(rng);
  }
  for (form f : {form::full, form::centred, form::pins}) {
    std::ostringstream os;
    std::vector<int> totals;
    const std::clock_t t0 = std::clock();
    try {
      dime_orth_plan_undi_graph X;
      node_map<node> owner;
      owner.init(X.nodes_and_edges(), NULL_NODE);
      auto record = [&totals](int, int total) { totals.push_back(total); };
      if (f == form::pins)
        D.compute_dime_with_expanded_nodes_and_pins(W, H, X, owner, record);
      else
        D.compute_dime_with_expanded_nodes(W, H, X, owner, f == form::centred, record);
      if (without_ids)
        dump_result_without_ids(X, owner, D, totals, os);
      else
        dump_result(X, owner, D, totals, os);
    } catch (const fatal_error& e) {
      os << "error: " << e.what() << "\n";
    }
    const double s = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
    const std::string dump = os.str();
    std::cout << name << " " << form_name[static_cast<int>(f)] << " nodes " << D.number_of_nodes()
              << " passes " << (totals.empty() ? 0 : totals.size() - 1);
    if (full_dump)
      std::cout << "\n" << dump;
    else
      std::cout << " hash " << std::hex << kgl_test::fnv1a(dump) << std::dec;
    std::cout << std::endl;
    std::cerr << name << " " << form_name[static_cast<int>(f)] << " " << s << " s of processor time"
              << std::endl;
  }
}

// A grid with both diagonals in about one cell in ten: one crossing each.
undi_graph sparse_non_planar(int side, unsigned seed) {
  std::mt19937 rng(seed);
  return kgl_test::make_graph(side * side, kgl_test::sparse_crossed_grid_edges(side, rng));
}

undi_graph grid_with_diagonals(int side, unsigned seed) {
  std::mt19937 rng(seed);
  return kgl_test::make_graph(side * side, kgl_test::grid_with_diagonals_edges(side, side, rng));
}

std::string label(const char* family, int a, int b, unsigned seed, int lo, int hi) {
  return std::string(family) + "/" + std::to_string(a) + "x" + std::to_string(b) + "/s" +
         std::to_string(seed) + "/z" + std::to_string(lo) + std::to_string(hi);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump") == 0) full_dump = true;
    if (std::strcmp(argv[i], "--large") == 0) large = true;
    if (std::strcmp(argv[i], "--no-ids") == 0) without_ids = true;
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
  }
  kit::set_error_handler(raise);
  std::cout.precision(17);
  // Small and middle graphs: every family, several seeds and size ranges.
  const int sides[] = {3, 4, 5, 7, 10, 14};
  unsigned seed = 1;
  for (int s : sides)
    for (int lo_hi : {3, 13, 1}) {  // sizes 0..3, 1..3, 0..1
      const int lo = lo_hi == 13 ? 1 : 0;
      const int hi = lo_hi == 1 ? 1 : 3;
      ++seed;
      run_case(label("grid", s, s + 1, seed, lo, hi), kgl_test::make_grid(s, s + 1), seed, lo, hi);
      run_case(label("planar", s, s, seed, lo, hi), kgl_test::random_planar(s, s, seed), seed, lo, hi);
      run_case(label("deg4", s, s, seed, lo, hi), kgl_test::random_planar_degree4(s, s, seed), seed, lo, hi);
      run_case(label("diag", s, s, seed, lo, hi), grid_with_diagonals(s, seed), seed, lo, hi);
      run_case(label("nonplanar", s, s, seed, lo, hi), sparse_non_planar(s, seed), seed, lo, hi);
    }
  // Larger ones, one of each family and sizes 0..3, then the pipeline's rows.
  for (int s : {20, 28}) {
    ++seed;
    run_case(label("grid", s, s, seed, 0, 3), kgl_test::make_grid(s, s), seed, 0, 3);
    run_case(label("planar", s, s, seed, 0, 3), kgl_test::random_planar(s, s, seed), seed, 0, 3);
    run_case(label("deg4", s, s, seed, 0, 3), kgl_test::random_planar_degree4(s, s, seed), seed, 0, 3);
    run_case(label("diag", s, s, seed, 0, 3), grid_with_diagonals(s, seed), seed, 0, 3);
    run_case(label("nonplanar", s, s, seed, 0, 3), sparse_non_planar(s, seed), seed, 0, 3);
  }
  run_case(label("grid", 32, 32, 17, 1, 3), kgl_test::make_grid(32, 32), 17, 1, 3);
  run_case(label("planar", 40, 40, 18, 0, 3), kgl_test::random_planar(40, 40, 18), 18, 0, 3);
  if (large) {
    run_case(label("grid", 100, 100, 17, 1, 3), kgl_test::make_grid(100, 100), 17, 1, 3);
    run_case(label("planar", 90, 90, 19, 0, 3), kgl_test::random_planar(90, 90, 19), 19, 0, 3);
  }
  return 0;
}
