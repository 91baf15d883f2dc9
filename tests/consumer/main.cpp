// Builds a planar graph through the installed headers and library and checks
// its faces: prints "ok" and exits 0 when Euler's formula holds.
#include <iostream>

#include "_zx4_plan_undi_graph.h"

int main() {
  undi_graph g;
  node v[4];
  for (node& x : v) x = g.new_node();
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) g.new_edge(v[i], v[j]);
  plan_undi_graph p(g);
  const bool ok = p.number_of_nodes() - p.number_of_edges() + p.number_of_faces() == 2;
  std::cout << (ok ? "ok" : "wrong face count") << '\n';
  return ok ? 0 : 1;
}
