#pragma once
// Flow networks shaped like those of the packing, shared by the flow tests
// and the benchmarks: faces of a sliced drawing, one arc per edge from the
// face on its one side to the face on its other, with a minimum length as
// lower bound, mostly no upper one and a cost of 0 or 1 (pinned edges have
// lower = upper). Here layers of faces joined upwards straight and aslant,
// numbered at random, between a face at the bottom and one at the top; the
// lower bounds leave many small excesses and deficits, and most paths cost
// nothing. Deterministic for the generator's state.

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "_zx4_min_cost_flow.h"

namespace kgl_test {

struct layered_faces {
  int nodes = 0;
  std::vector<mcf::arc> arcs;  // in random order
  int bottom = 0;              // where the height enters
  int top = 0;                 // where it leaves
  long long lower_sum = 0;     // of every arc's lower bound
};

inline layered_faces packing_like_network(int rows, int cols, std::mt19937& rng) {
  auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
  layered_faces N;
  N.nodes = rows * cols + 2;
  std::vector<int> number(static_cast<std::size_t>(N.nodes));
  for (int v = 0; v < N.nodes; ++v) number[static_cast<std::size_t>(v)] = v;
  std::shuffle(number.begin(), number.end(), rng);
  auto face = [&](int i, int j) { return number[static_cast<std::size_t>(i * cols + j)]; };
  N.bottom = number[static_cast<std::size_t>(rows * cols)];
  N.top = number[static_cast<std::size_t>(rows * cols + 1)];
  auto add = [&](int tail, int head, long long lower, long long upper, long long cost) {
    N.arcs.push_back({tail, head, lower, upper, cost});
    N.lower_sum += lower;
  };
  for (int j = 0; j < cols; ++j) {
    add(N.bottom, face(0, j), 0, mcf::unbounded, 0);
    add(face(rows - 1, j), N.top, pick(2), mcf::unbounded, pick(2));
  }
  for (int i = 0; i + 1 < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      add(face(i, j), face(i + 1, j), pick(4), mcf::unbounded, pick(2));
      if (j + 1 < cols && pick(2) == 0) add(face(i, j), face(i + 1, j + 1), pick(3), mcf::unbounded, pick(2));
      if (j > 0 && pick(3) == 0) add(face(i, j), face(i + 1, j - 1), pick(2), mcf::unbounded, pick(2));
      if (pick(5) == 0) {
        const long long pinned = pick(3);
        add(face(i, j), face(i + 1, j), pinned, pinned, 0);
      }
    }
  std::shuffle(N.arcs.begin(), N.arcs.end(), rng);
  return N;
}

}  // namespace kgl_test
