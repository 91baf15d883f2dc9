// The inputs of the drawing pipeline's benchmarks: three families at about
// 10^2, 10^3 and 10^4 nodes.

#pragma once

#include <random>

#include "builders.h"

namespace pipeline_inputs {

struct size_row {
  const char* label;
  int side;
};
inline const size_row rows[] = {{"1e2", 10}, {"1e3", 32}, {"1e4", 100}};

inline undi_graph planar_grid(int side, unsigned) { return kgl_test::make_grid(side, side); }

// A grid thinned out with pendant leaves: about 1.25 side^2 nodes.
inline undi_graph random_planar(int side, unsigned seed) {
  const int s = static_cast<int>(side * 0.9);
  return kgl_test::random_planar(s, s, seed);
}

// A grid with both diagonals in about one cell in ten.
inline undi_graph sparse_non_planar(int side, unsigned seed) {
  std::mt19937 rng(seed);
  return kgl_test::make_graph(side * side, kgl_test::sparse_crossed_grid_edges(side, rng));
}

}  // namespace pipeline_inputs
