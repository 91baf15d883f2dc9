// Not a timing: a check tool for work on the split decomposition. It runs
// the decomposition, single splits on chosen pairs and the SPQR tree on many
// random biconnected embedded graphs (parallel edges among them) and writes
// one line per graph with a hash of a full canonical dump: every node,
// rotation, edge, face walk, pair list, twin link and tree node, in the
// orders the library gives them. Two builds that must agree are compared by
// diffing their outputs.
//
//   split_identity_bench [--full] [--large] [--certify] > out.txt
//
// --full writes the dumps themselves instead of their hashes; --large adds
// graphs of 10^4 nodes; --huge runs two graphs of 10^5 nodes alone; --certify checks the pieces of the
// decomposition and of the tree of graphs of 10^4 and 10^5 nodes with parallel edges against the
// triconnected-component certificate and prints the S, P and R counts
// (--certify-last: the last graph alone); --only NAME and --prefix TEXT
// pick graphs by name.

#include <algorithm>
#include <climits>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_SPQR_tree.h"
#include "builders.h"

namespace {

bool full_dump = false;
// Graphs of 10^5 nodes: the present owner nodes are then asked for the
// counterparts of a piece's nodes alone, not for every owner node.
bool huge_dump = false;
std::string only;    // a graph's name: that graph alone
std::string prefix;  // the graphs whose names start with it

void dump_graph(const plan_undi_graph& g, std::ostream& os) {
  os << "nodes " << g.number_of_nodes() << " edges " << g.number_of_edges() << " faces "
     << g.number_of_faces() << "\n";
  for (node v : g.nodes()) {
    os << " n" << g.id(v) << " m[";
    for (int k : g.markers(v)) os << k << ",";
    os << "] rot:";
    for (edge e = g.first_adj_edge(v); e != NULL_EDGE; e = g.adj_succ(e, v)) os << " " << g.id(e);
    os << "\n";
  }
  for (edge e : g.edges()) {
    os << " e" << g.id(e) << " " << g.id(g.source(e)) << "-" << g.id(g.target(e));
    if (g.edge_is_directed(e)) os << " from " << g.id(g.start(e));
    os << " m[";
    for (int k : g.markers(e)) os << k << ",";
    os << "]\n";
  }
  for (face f : g.all_faces()) {
    os << " f" << g.id(f) << ":";
    for (border_step s : g.border_steps(f))
      os << " " << g.id(g.start_node(s)) << "/" << g.id(g.owner_edge(s));
    os << "\n";
  }
}

void dump_component(const split_component& c, const std::map<const split_component*, int>& index,
                    std::ostream& os) {
  dump_graph(c, os);
  const plan_undi_graph* owner = c.get_owner();
  os << " type " << c.get_type() << " owner " << (owner != nullptr) << "\n";
  if (owner != nullptr) {
    os << " present:";
    if (huge_dump) {
      for (node v : c.nodes()) {
        const node t = c.get_twin_node(v);
        if (t != NULL_NODE) os << " " << c.is_present(t);
      }
    } else {
      for (node v : owner->nodes())
        if (c.is_present(v)) os << " " << owner->id(v);
    }
    os << "\n";
  }
  for (node v : c.nodes()) {
    const node t = c.get_twin_node(v);
    os << " tn" << c.id(v) << "=" << (t == NULL_NODE || owner == nullptr ? -1 : owner->id(t));
  }
  os << "\n";
  for (edge e : c.edges()) {
    os << " ek" << c.id(e) << "=" << c.get_edge_kind(e);
    const edge t = c.get_twin_edge(e);
    const split_component* d = c.get_twin_owner(e);
    if (c.get_edge_kind(e) == VIRTUAL) {
      auto it = index.find(d);
      os << " twin "
         << (d == nullptr        ? -2
             : it == index.end() ? -1
                                 : it->second)
         << "/" << (d == nullptr || t == NULL_EDGE ? -1 : d->id(t));
    } else {
      os << " twin " << (t == NULL_EDGE || owner == nullptr ? -1 : owner->id(t));
    }
    os << "\n";
  }
  os << " pairs:";
  for (const separation_pair* p : c.get_separation_pairs()) {
    os << " (" << c.id(p->v1()) << "," << c.id(p->v2()) << ":";
    for (face f : p->faces()) os << " " << c.id(f);
    os << ")";
  }
  os << "\n";
  std::ostringstream printed;
  c.print(4, !huge_dump, printed);  // the details name every owner node
  os << printed.str() << "\n";
}

void dump_pieces(const std::vector<const split_component*>& pieces, std::ostream& os) {
  std::map<const split_component*, int> index;
  for (std::size_t i = 0; i < pieces.size(); ++i) index[pieces[i]] = static_cast<int>(i);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    os << "piece " << i << "\n";
    dump_component(*pieces[i], index, os);
  }
}

// The decomposition of a component of G.
void dump_decomposition(const plan_undi_graph& G, std::ostream& os) {
  split_component c(G);
  list<split_component*> L = c.decompose_with_constraints();
  std::vector<std::unique_ptr<split_component>> owned;
  std::vector<const split_component*> pieces;
  for (split_component* x : L) {
    owned.emplace_back(x);
    pieces.push_back(x);
  }
  os << "decomposition\n";
  dump_pieces(pieces, os);
}

// Splits on pairs away from the front of the list: each step picks the
// component and the pair by a fixed rule and splits once.
void dump_chosen_splits(const plan_undi_graph& G, unsigned seed, std::ostream& os) {
  std::vector<std::unique_ptr<split_component>> comps;
  comps.emplace_back(new split_component(G));
  int id = comps.front()->generate_edge_id();
  unsigned r = seed * 2654435761u + 12345u;
  for (int step = 0; step < 40; ++step) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < comps.size(); ++i)
      if (comps[i]->get_type() == NOT_COMPLETE) open.push_back(i);
    if (open.empty()) break;
    r = r * 1103515245u + 12345u;
    split_component& c = *comps[open[(r >> 8) % open.size()]];
    const list<separation_pair*> P = c.get_separation_pairs();
    r = r * 1103515245u + 12345u;
    std::size_t k = (r >> 8) % static_cast<std::size_t>(P.size());
    separation_pair* sp = nullptr;
    for (separation_pair* p : P)
      if (k-- == 0) sp = p;
    split_component* part = nullptr;
    const bool ok = c.split_on_separation_pair(sp, part, id++);
    os << "split step " << step << " " << ok << "\n";
    if (part != nullptr) comps.emplace_back(part);
  }
  std::vector<const split_component*> pieces;
  for (auto& p : comps) pieces.push_back(p.get());
  os << "chosen splits\n";
  dump_pieces(pieces, os);
}

struct fatal_error {
  std::string message;
};
void raise(int, const char* message) { throw fatal_error{message}; }

void dump_tree(plan_undi_graph& G, std::ostream& os) {
  std::unique_ptr<SPQR_tree> made;
  try {
    made.reset(new SPQR_tree(G));
  } catch (const fatal_error& f) {
    os << "tree error: " << f.message << "\n";
    return;
  }
  SPQR_tree& T = *made;
  os << "tree nodes " << T.number_of_nodes() << " root " << T.id(T.root()) << "\n";
  std::vector<const split_component*> pieces;
  for (node v : T.nodes()) {
    os << " t" << T.id(v) << " type " << T.get_type_of_node(v);
    if (T.has_numbered_statuses(v)) {
      os << " status " << T.get_highest_status(v);
    } else {
      // A bond too wide for its highest status: the orders of a few of its
      // statuses, the largest int among them.
      const skeleton& K = *T.get_skeleton_of_node(v);
      os << " unnumbered statuses";
      for (int status : {0, 1, 12345, INT_MAX}) {
        os << " [";
        for (edge e : T.get_status_P_node_rotation(status, v)) os << " " << K.id(e);
        os << " ]";
      }
    }
    os << " rot:";
    for (edge e = T.first_adj_edge(v); e != NULL_EDGE; e = T.adj_succ(e, v)) os << " " << T.id(e);
    os << "\n";
    const skeleton* s = T.get_skeleton_of_node(v);
    if (s != nullptr) pieces.push_back(s);
  }
  for (edge e : T.edges()) {
    os << " te" << T.id(e) << " " << T.id(T.source(e)) << "-" << T.id(T.target(e));
    const edge f = T.get_father_skeleton_edge(e);
    os << " fse " << (f == NULL_EDGE ? -1 : 0) << "\n";
  }
  std::map<const split_component*, int> index;
  for (std::size_t i = 0; i < pieces.size(); ++i) index[pieces[i]] = static_cast<int>(i);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const skeleton& s = static_cast<const skeleton&>(*pieces[i]);
    os << "skeleton " << i << " ref " << (s.reference_edge() == NULL_EDGE ? -1 : s.id(s.reference_edge()))
       << "\n";
    dump_component(s, index, os);
    std::ostringstream printed;
    s.print(0, false, printed);
    os << printed.str() << "\n";
  }
}

// A random biconnected embedded graph with parallel edges: the builder's
// joins across faces may link neighbours, and a few edges are doubled
// beside themselves.
plan_undi_graph random_with_parallels(int n, int split_percent, unsigned seed, int doubled,
                                      bool joined_neighbours = true) {
  plan_undi_graph P = kgl_test::random_biconnected(n, split_percent, seed, joined_neighbours);
  std::vector<edge> E;
  for (edge e : P.edges()) E.push_back(e);
  for (int i = 0; i < doubled && !E.empty(); ++i) {
    const edge e = E[static_cast<std::size_t>(random_int(0, static_cast<int>(E.size()) - 1))];
    const face f = P.right_face_moving_along_edge(e, P.source(e));
    P.new_edge(P.source(e), P.target(e), f, AUTO_ID);
  }
  return P;
}

void run(const std::string& name, plan_undi_graph& G, unsigned seed, bool splits) {
  if (!only.empty() && name != only) return;
  if (name.compare(0, prefix.size(), prefix) != 0) return;
  std::ostringstream os;
  dump_graph(G, os);
  dump_decomposition(G, os);
  if (splits) dump_chosen_splits(G, seed, os);
  dump_tree(G, os);
  if (full_dump)
    std::cout << "=== " << name << "\n" << os.str();
  else
    std::cout << name << " " << std::hex << kgl_test::fnv1a(os.str()) << std::dec << " " << os.str().size()
              << std::endl;
}

// Whether the graph stays biconnected without any one node: a depth-first
// search for cut nodes (Hopcroft and Tarjan) per removed node, O(n (n + m)).
bool triconnected(const undi_graph& g) {
  std::map<node, int> index;
  std::vector<node> N;
  for (node v : g.nodes()) {
    index[v] = static_cast<int>(N.size());
    N.push_back(v);
  }
  const int n = static_cast<int>(N.size());
  std::vector<std::vector<int>> adj(static_cast<std::size_t>(n));
  for (edge e : g.edges()) {
    const int a = index[g.source(e)], b = index[g.target(e)];
    adj[static_cast<std::size_t>(a)].push_back(b);
    adj[static_cast<std::size_t>(b)].push_back(a);
  }
  std::vector<int> num(static_cast<std::size_t>(n)), low(static_cast<std::size_t>(n)),
      parent(static_cast<std::size_t>(n)), next(static_cast<std::size_t>(n));
  for (int gone = 0; gone < n; ++gone) {
    std::fill(num.begin(), num.end(), 0);
    const int root = gone == 0 ? 1 : 0;
    int counter = 0, root_children = 0;
    std::vector<int> stack{root};
    num[static_cast<std::size_t>(root)] = low[static_cast<std::size_t>(root)] = ++counter;
    parent[static_cast<std::size_t>(root)] = -1;
    next[static_cast<std::size_t>(root)] = 0;
    while (!stack.empty()) {
      const int x = stack.back();
      const std::size_t ux = static_cast<std::size_t>(x);
      if (next[ux] < static_cast<int>(adj[ux].size())) {
        const int y = adj[ux][static_cast<std::size_t>(next[ux]++)];
        const std::size_t uy = static_cast<std::size_t>(y);
        if (y == gone) continue;
        if (num[uy] == 0) {
          num[uy] = low[uy] = ++counter;
          parent[uy] = x;
          next[uy] = 0;
          stack.push_back(y);
          if (x == root) ++root_children;
        } else if (y != parent[ux]) {
          low[ux] = std::min(low[ux], num[uy]);
        }
        continue;
      }
      stack.pop_back();
      const int p = parent[ux];
      if (p < 0) continue;
      const std::size_t up = static_cast<std::size_t>(p);
      low[up] = std::min(low[up], low[ux]);
      if (p != root && low[ux] >= num[up]) return false;
    }
    if (counter != n - 1 || root_children > 1) return false;
  }
  return true;
}

struct piece_summary {
  int S = 0, P = 0, R = 0;
};

// The certificate of the triconnected components on the tree's skeletons:
// every piece what its type claims (a simple cycle, two nodes with three
// edges or more, a simple graph without a separation pair checked by the
// pair test of this library and by a degree count), every real edge once,
// every virtual id one pair of twins between two pieces on the same ends,
// no two S or two P pieces joined, and the pieces one tree.
std::string certify(const std::vector<std::pair<int, const split_component*>>& typed,
                    const plan_undi_graph& G, piece_summary& sum) {
  std::map<int, std::pair<int, int>> real;
  for (edge e : G.edges()) real[G.id(e)] = {G.id(G.source(e)), G.id(G.target(e))};
  std::map<int, int> real_seen;
  std::map<int, std::vector<std::pair<int, std::pair<int, int>>>> pairs;
  std::vector<int> kinds;
  for (auto [t, piece] : typed) {
    const split_component& s = *piece;
    const int i = static_cast<int>(kinds.size());
    kinds.push_back(t);
    std::map<int, int> degree;
    std::set<std::pair<int, int>> simple;
    bool parallel = false;
    for (edge e : s.edges()) {
      const int a = s.id(s.source(e)), b = s.id(s.target(e));
      if (a == b) return "a loop";
      ++degree[a];
      ++degree[b];
      if (!simple.insert({std::min(a, b), std::max(a, b)}).second) parallel = true;
      if (s.get_edge_kind(e) == REAL) {
        auto it = real.find(s.id(e));
        if (it == real.end()) return "a real edge not of the graph";
        if (!(it->second == std::make_pair(a, b) || it->second == std::make_pair(b, a)))
          return "a real edge on other ends";
        ++real_seen[s.id(e)];
      } else {
        if (real.count(s.id(e))) return "a virtual edge with a real id";
        pairs[s.id(e)].push_back({i, {std::min(a, b), std::max(a, b)}});
      }
    }
    if (!s.is_connected()) return "a piece not connected";
    if (t == S_NODE) {
      ++sum.S;
      if (degree.size() < 3 || static_cast<int>(degree.size()) != s.number_of_edges()) return "a bad polygon";
      for (auto [x, d] : degree)
        if (d != 2) return "a polygon node of degree != 2";
    } else if (t == P_NODE) {
      ++sum.P;
      if (degree.size() != 2 || s.number_of_edges() < 3) return "a bad bond";
    } else if (t == R_NODE) {
      ++sum.R;
      if (degree.size() < 4 || parallel) return "a triconnected piece too small or with parallel edges";
      for (auto [x, d] : degree)
        if (d < 3) return "a triconnected node of degree < 3";
      if (!triconnected(s)) return "a triconnected piece with a separation pair";
    } else {
      return "a piece left NOT_COMPLETE";
    }
  }
  for (auto& [id, ends] : real)
    if (real_seen[id] != 1) return "a real edge not in exactly one piece";
  std::vector<int> root(kinds.size());
  for (std::size_t i = 0; i < root.size(); ++i) root[i] = static_cast<int>(i);
  auto find = [&](int x) {
    while (root[static_cast<std::size_t>(x)] != x)
      x = root[static_cast<std::size_t>(x)] =
          root[static_cast<std::size_t>(root[static_cast<std::size_t>(x)])];
    return x;
  };
  for (auto& [id, twins] : pairs) {
    if (twins.size() != 2 || twins[0].first == twins[1].first || twins[0].second != twins[1].second)
      return "a virtual id that is not one pair of twins";
    const int k0 = kinds[static_cast<std::size_t>(twins[0].first)];
    const int k1 = kinds[static_cast<std::size_t>(twins[1].first)];
    if (k0 == k1 && k0 != R_NODE) return "two S or two P pieces joined";
    const int a = find(twins[0].first), b = find(twins[1].first);
    if (a == b) return "a cycle of pieces";
    root[static_cast<std::size_t>(a)] = b;
  }
  if (pairs.size() + 1 != kinds.size()) return "the pieces are not one tree";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  kit::set_error_handler(&raise);
  bool large = false;
  bool certify_large = false;
  bool tree_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) full_dump = true;
    if (std::strcmp(argv[i], "--large") == 0) large = true;
    if (std::strcmp(argv[i], "--huge") == 0) huge_dump = true;
    if (std::strcmp(argv[i], "--certify") == 0) certify_large = true;
    if (std::strcmp(argv[i], "--certify-last") == 0) certify_large = tree_only = true;
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
    if (std::strcmp(argv[i], "--prefix") == 0 && i + 1 < argc) prefix = argv[++i];
  }
  if (huge_dump) {
    plan_undi_graph G = kgl_test::random_biconnected(100000, 40, 7);
    run("huge bench graph", G, 7, false);
    plan_undi_graph H = random_with_parallels(100000, 40, 5, 2000, false);
    run("huge parallels", H, 5, false);
    return 0;
  }
  if (!certify_large) {
    int count = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
      for (int n : {5, 8, 13, 21, 34, 55, 89, 144}) {
        for (int split : {15, 40, 70}) {
          plan_undi_graph G = random_with_parallels(n, split, seed * 977 + static_cast<unsigned>(n), n / 10);
          run("par s" + std::to_string(seed) + " n" + std::to_string(n) + " p" + std::to_string(split), G,
              seed, true);
          ++count;
        }
      }
    }
    for (unsigned seed = 1; seed <= 6; ++seed) {
      for (int n : {300, 700, 2000}) {
        for (int split : {20, 45, 75}) {
          plan_undi_graph G = random_with_parallels(n, split, seed * 31 + static_cast<unsigned>(n), n / 10);
          run("mid s" + std::to_string(seed) + " n" + std::to_string(n) + " p" + std::to_string(split), G,
              seed, true);
          plan_undi_graph H = kgl_test::random_biconnected(n, split, seed + 1000);
          run("simple s" + std::to_string(seed) + " n" + std::to_string(n) + " p" + std::to_string(split), H,
              seed, false);
          count += 2;
        }
      }
    }
    for (unsigned seed = 1; seed <= 20; ++seed) {
      plan_undi_graph G;
      kgl_test::generate_biconnected(G, seed, 10 + 7 * static_cast<int>(seed), 0.3, 6, true);
      run("gen s" + std::to_string(seed), G, seed, true);
      ++count;
    }
    if (large) {
      for (unsigned seed = 1; seed <= 3; ++seed) {
        plan_undi_graph G = random_with_parallels(10000, 20 + 20 * static_cast<int>(seed), seed, 1000);
        run("large s" + std::to_string(seed), G, seed, false);
        ++count;
      }
      plan_undi_graph H = kgl_test::random_biconnected(10000, 40, 7);
      run("large bench graph", H, 7, false);
      ++count;
    }
    std::cout << "graphs " << count << std::endl;
    return 0;
  }
  // The last graph has fewer parallel edges (chosen when a bond of more
  // than 12 edges still stopped the tree; kept so that the counts compare).
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const int n = seed <= 2 ? 10000 : 100000;
    if (tree_only && seed < 5) continue;
    plan_undi_graph G = seed < 5 ? random_with_parallels(n, 40, seed, n / 10)
                                 : random_with_parallels(n, 40, seed, 2000, false);
    std::cout << "n " << n << " edges " << G.number_of_edges() << std::endl;
    {
      split_component c(G);
      list<split_component*> L = c.decompose_with_constraints();
      std::vector<std::unique_ptr<split_component>> owned;
      std::vector<std::pair<int, const split_component*>> typed;
      for (split_component* x : L) {
        owned.emplace_back(x);
        const int t = x->get_type();
        typed.push_back({t == POLYGON        ? S_NODE
                         : t == MAXIMAL_BOND ? P_NODE
                         : t == TRICONNECTED ? R_NODE
                                             : -1,
                         x});
      }
      piece_summary sum;
      const std::string fault = certify(typed, G, sum);
      std::cout << "  decomposition: S " << sum.S << " P " << sum.P << " R " << sum.R << " : "
                << (fault.empty() ? "certified" : fault) << std::endl;
    }
    try {
      SPQR_tree T(G);
      std::vector<std::pair<int, const split_component*>> typed;
      for (node v : T.nodes())
        if (T.get_type_of_node(v) != Q_NODE)
          typed.push_back({T.get_type_of_node(v), T.get_skeleton_of_node(v)});
      piece_summary sum;
      const std::string fault = certify(typed, G, sum);
      std::cout << "  SPQR tree: S " << sum.S << " P " << sum.P << " R " << sum.R << " Q "
                << T.number_of_nodes_of_type(Q_NODE) << " : " << (fault.empty() ? "certified" : fault)
                << std::endl;
    } catch (const fatal_error& f) {
      std::cout << "  SPQR tree: " << f.message << std::endl;
    }
  }
  return 0;
}
