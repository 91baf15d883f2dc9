// Not a timing: a check tool for work on the planarization. It planarizes a
// table of graphs (complete and complete bipartite graphs, random sparse
// non-planar graphs, grids with crossing diagonals, parallel and directed
// edges, uncrossable edges, same-face labels and ordered same-face lists as
// the area drawer puts on its frame nodes, option 1) and writes a full dump
// of every result: the count, every node with its markers and rotation,
// every edge with its ends, direction, markers and constraints, and every
// face walk, in the orders the library gives them. Two builds that must
// agree are compared by diffing their outputs; the seconds per graph go to
// standard error.
//
//   planarize_identity_bench [--quick] [--hash] [--only NAME] > out.txt
//
// --quick leaves out the graphs above 1000 nodes; --hash writes one hash per
// graph instead of its dump.

#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_planarize.h"
#include "builders.h"

namespace {

// Set by --hash in main and read after each graph, to choose between writing the dump text and
// writing its hash.
bool hash_only = false;

// Everything goes to os in the iteration orders the library gives, so any change in those orders
// shows up in a diff. With p null, only the graph part is written: counts, max ids, nodes, edges
// and constraints.
void dump(const undi_graph& g, const plan_undi_graph* p, int result, std::ostream& os) {
  os << "result " << result << " nodes " << g.number_of_nodes() << " edges " << g.number_of_edges()
     << " max ids " << g.get_max_node_id() << " " << g.get_max_edge_id() << "\n";
  for (node v : g.nodes()) {
    os << " n" << g.id(v) << " m[";
    for (int k : g.markers(v)) os << k << ",";
    os << "] rot:";
    // Walks the node's rotation from its first adjacent edge through adj_succ until NULL_EDGE, so
    // the cyclic order is printed from the library's chosen start.
    for (edge e = g.first_adj_edge(v); e != NULL_EDGE; e = g.adj_succ(e, v)) os << " " << g.id(e);
    os << "\n";
  }
  for (edge e : g.edges()) {
    os << " e" << g.id(e) << " " << g.id(g.source(e)) << "-" << g.id(g.target(e));
    // Only directed edges get the " from" field. An undirected edge prints its ends alone, so a
    // change in direction alters the line's shape, not just a number.
    if (g.edge_is_directed(e)) os << " from " << g.id(g.start(e));
    os << " m[";
    for (int k : g.markers(e)) os << k << ",";
    os << "] c[";
    for (constraint c : g.constraints_on_edge(e)) os << g.id(c) << ":" << g.type_of_constraint(c) << ",";
    os << "]\n";
  }
  os << " constraints:";
  for (constraint c : g.all_constraints()) os << " " << g.id(c) << ":" << g.type_of_constraint(c);
  os << "\n";
  // The option 2 path planarizes an undi_graph in place and has no faces, so it passes nullptr and
  // stops here.
  if (p == nullptr) return;
  os << " faces " << p->number_of_faces() << " crossings " << p->number_of_crossings() << "\n";
  for (face f : p->all_faces()) {
    os << " f" << p->id(f) << ":";
    // Each border step is written as start node id / owner edge id, in the order of the face walk.
    for (border_step s : p->border_steps(f))
      os << " " << p->id(p->start_node(s)) << "/" << p->id(p->owner_edge(s));
    os << "\n";
  }
}

// The sides of a rows x cols grid as the area drawer lists its frame nodes:
// north (left to right), west (top to bottom), south, east; every corner once.
list<node> frame_nodes(const undi_graph& g, int rows, int cols) {
  list<node> L;
  // Looks nodes up by id r * cols + c. For a 3 x 3 grid the list is north 0,1,2; west 3,6; south
  // 7,8; east 5. That makes 2 (rows + cols) - 4 = 8 nodes.
  auto at = [&](int r, int c) { return g.find_node(r * cols + c); };
  for (int c = 0; c < cols; ++c) L.append(at(0, c));
  for (int r = 1; r < rows; ++r) L.append(at(r, 0));
  for (int c = 1; c < cols; ++c) L.append(at(rows - 1, c));
  for (int r = rows - 2; r >= 1; --r) L.append(at(r, cols - 1));
  return L;
}

// Starts from the planar grid and, in each cell where rng() % one_in is 0, adds both diagonals,
// which cross each other. one_in 1 fills every cell, and 2 about half of them. The fixed seed
// makes two builds see the same edges.
kgl_test::edge_list sparse_non_planar_edges(int side, unsigned seed, int one_in) {
  std::mt19937 rng(seed);
  kgl_test::edge_list l = kgl_test::planar_grid_edges(side, side);
  for (int r = 0; r + 1 < side; ++r)
    for (int c = 0; c + 1 < side; ++c) {
      if (rng() % static_cast<unsigned>(one_in) != 0) continue;
      l.push_back({r * side + c, (r + 1) * side + c + 1});
      l.push_back({r * side + c + 1, (r + 1) * side + c});
    }
  return l;
}

struct entry {
  std::string name;
  int size;  // nodes, for --quick
  // Called once per run in main, so each graph is built fresh before planarization.
  std::function<undi_graph()> make;
  int option;  // 0 or 1: through plan_undi_graph; 2: undi_graph::planarize(1) alone
};

// The order here fixes the output order. --only compares a name exactly, and --quick drops entries
// whose size is above 1000.
std::vector<entry> table() {
  using namespace kgl_test;
  std::vector<entry> t;
  t.push_back({"K5", 5, [] { return make_graph(5, complete_edges(5)); }, 0});
  t.push_back({"K33", 6, [] { return make_graph(6, complete_bipartite_edges(3, 3)); }, 0});
  for (int n = 6; n <= 8; ++n)
    t.push_back({"K" + std::to_string(n), n, [n] { return make_graph(n, complete_edges(n)); }, 0});
  t.push_back({"K44", 8, [] { return make_graph(8, complete_bipartite_edges(4, 4)); }, 0});
  t.push_back({"petersen", 10, [] { return make_graph(10, petersen_edges()); }, 0});
  for (int n : {10, 30, 100, 300, 1000, 3000})
    for (unsigned seed : {1u, 2u}) {
      // From n 1000 up, only seed 1 is kept. random1000_1 (size 1000, not above 1000) survives
      // --quick, while random3000_1 does not.
      if (n >= 1000 && seed == 2) continue;
      t.push_back({"random" + std::to_string(n) + "_" + std::to_string(seed), n,
                   [n, seed] { return random_connected(n, n + n / 2, seed); }, 0});
    }
  t.push_back({"random_dense60", 60, [] { return random_connected(60, 240, 7); }, 0});
  // diag32 (1024 nodes) and diag50 (2500 nodes) are the diagonal grids that --quick leaves out.
  for (int side : {6, 12, 20, 32, 50})
    t.push_back({"diag" + std::to_string(side), side * side,
                 [side] { return make_graph(side * side, sparse_non_planar_edges(side, 4711, 10)); }, 0});
  t.push_back({"diag_full7", 49, [] { return make_graph(49, sparse_non_planar_edges(7, 3, 1)); }, 0});
  t.push_back({"diag_half15", 225, [] { return make_graph(225, sparse_non_planar_edges(15, 5, 2)); }, 0});
  // Parallel edges, a loop-free multigraph, and directed edges with markers.
  t.push_back({"multi_K5", 5,
               [] {
                 edge_list l = complete_edges(5);
                 // Adds 0-1 twice more, once reversed as 1-0, and 2-4 once, giving parallel edges
                 // on top of K5.
                 l.push_back({0, 1});
                 l.push_back({2, 4});
                 l.push_back({1, 0});
                 return make_graph(5, l);
               },
               0});
  t.push_back({"directed_K6", 6,
               [] {
                 undi_graph g = make_graph(6, complete_edges(6));
                 int k = 0;
                 for (edge e : g.all_edges()) {
                   // By edge position k: k % 3 == 0 gets make_directed with the source, k % 3 == 1
                   // with the target, and k % 3 == 2 stays undirected. Every fourth edge (k = 0,
                   // 4, 8, ...) also gets marker 7, so edge 0 is both directed and marked.
                   if (k % 3 == 0) g.make_directed(e, g.source(e));
                   if (k % 3 == 1) g.make_directed(e, g.target(e));
                   if (k % 4 == 0) g.mark(e, 7);
                   ++k;
                 }
                 return g;
               },
               0});
  // Uncrossable edges.
  t.push_back({"uncrossable_K6", 6,
               [] {
                 undi_graph g = make_graph(6, complete_edges(6));
                 int k = 0;
                 for (edge e : g.all_edges())
                   if (k++ % 4 == 0) g.new_constraint_uncrossable_edge(e);
                 return g;
               },
               0});
  t.push_back({"uncrossable_random100", 100,
               [] {
                 undi_graph g = random_connected(100, 150, 9);
                 int k = 0;
                 for (edge e : g.all_edges())
                   if (k++ % 7 == 0) g.new_constraint_uncrossable_edge(e);
                 return g;
               },
               0});
  // Same-face labels.
  t.push_back({"same_face_grid10", 100,
               [] {
                 undi_graph g = make_grid(10, 10);
                 // Two separate same-face groups, label 1 with four nodes and label 2 with three.
                 for (int i : {3, 27, 55, 91}) g.new_constraint_same_face_node(g.find_node(i), 1);
                 for (int i : {12, 48, 77}) g.new_constraint_same_face_node(g.find_node(i), 2);
                 return g;
               },
               0});
  t.push_back({"same_face_K5", 5,
               [] {
                 undi_graph g = make_graph(5, complete_edges(5));
                 g.new_constraint_same_face_node(g.find_node(0), 4);
                 g.new_constraint_same_face_node(g.find_node(3), 4);
                 return g;
               },
               0});
  // Ordered same-face lists as the area drawer makes them.
  for (int side : {5, 10, 20, 30})
    t.push_back({"frame_grid" + std::to_string(side), side * side,
                 [side] {
                   undi_graph g = make_grid(side, side);
                   // One ordered constraint over all boundary nodes. For side 30 that is 4 * 30 -
                   // 4 = 116 nodes.
                   g.new_constraint_same_face_ordered_nodes(frame_nodes(g, side, side));
                   return g;
                 },
                 0});
  t.push_back({"frame_diag12", 144,
               [] {
                 undi_graph g = make_graph(144, sparse_non_planar_edges(12, 77, 5));
                 g.new_constraint_same_face_ordered_nodes(frame_nodes(g, 12, 12));
                 return g;
               },
               0});
  t.push_back({"frame_diag25", 625,
               [] {
                 undi_graph g = make_graph(625, sparse_non_planar_edges(25, 78, 10));
                 g.new_constraint_same_face_ordered_nodes(frame_nodes(g, 25, 25));
                 return g;
               },
               0});
  t.push_back({"frame_two_random50", 50,
               [] {
                 undi_graph g = random_connected(50, 75, 11);
                 list<node> L;
                 L.append(g.find_node(3));
                 L.append(g.find_node(40));
                 // A two-node ordered list on a random graph, the shortest list the constraint
                 // takes here.
                 g.new_constraint_same_face_ordered_nodes(L);
                 return g;
               },
               0});
  t.push_back({"frame_and_labels_grid8", 64,
               [] {
                 undi_graph g = make_grid(8, 8);
                 list<node> L;
                 // With ids r * 8 + c these are the corners top left, top right, bottom right and
                 // bottom left.
                 for (int i : {0, 7, 63, 56}) L.append(g.find_node(i));
                 g.new_constraint_same_face_ordered_nodes(L);
                 g.new_constraint_same_face_node(g.find_node(27), 3);
                 g.new_constraint_same_face_node(g.find_node(36), 3);
                 int k = 0;
                 for (edge e : g.all_edges())
                   if (k++ % 9 == 0) g.new_constraint_uncrossable_edge(e);
                 return g;
               },
               0});
  // Option 1.
  t.push_back({"opt1_K6", 6, [] { return make_graph(6, complete_edges(6)); }, 2});
  t.push_back({"opt1_grid6", 36, [] { return make_grid(6, 6); }, 2});
  t.push_back({"opt1_random200", 200, [] { return random_connected(200, 300, 13); }, 2});
  t.push_back({"opt1_diag12", 144, [] { return make_graph(144, sparse_non_planar_edges(12, 4711, 10)); }, 2});
  t.push_back({"opt1_plan_K7", 7, [] { return make_graph(7, complete_edges(7)); }, 1});
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string only;
  // Unknown arguments are ignored. --only takes the next argument and skips it, and is dropped if
  // it comes last.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    if (std::strcmp(argv[i], "--hash") == 0) hash_only = true;
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
  }
  for (const entry& e : table()) {
    if (quick && e.size > 1000) continue;
    if (!only.empty() && e.name != only) continue;
    const undi_graph g = e.make();
    std::ostringstream os;
    // The header is flushed before the work starts, so a run that stops or hangs shows which graph
    // it was on.
    std::cout << "== " << e.name << "\n" << std::flush;
    // Taken after e.make(), so building the graph is not timed. On the option 2 path the copy into
    // h is timed.
    const auto t0 = std::chrono::steady_clock::now();
    if (e.option == 2) {
      undi_graph h(g);
      const int r = h.planarize(1);
      const auto t1 = std::chrono::steady_clock::now();
      std::cerr << e.name << " " << std::chrono::duration<double>(t1 - t0).count() << " s\n";
      dump(h, nullptr, r, os);
    } else {
      const plan_undi_graph p(g, e.option, false);
      const auto t1 = std::chrono::steady_clock::now();
      std::cerr << e.name << " " << std::chrono::duration<double>(t1 - t0).count() << " s\n";
      // p is passed both as the graph and as the embedding, so the planarized graph's nodes and
      // edges are dumped together with its faces and crossings.
      dump(p, &p, p.get_planarization_result(), os);
    }
    // Hashes the same text the dump would print, so --hash runs are diffed the same way with one
    // line per graph. std::dec restores decimal output for the next header.
    if (hash_only)
      std::cout << std::hex << kgl_test::fnv1a(os.str()) << std::dec << "\n";
    else
      std::cout << os.str();
  }
  return 0;
}
