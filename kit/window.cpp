// Parts of the window interface that every backend shares.

#include "kit/window.h"

#include <vector>

namespace kit {

list<point> bezier_points(const list<point>& P, int n) {
  if (n < 2 || P.size() < 3) return P;
  std::vector<point> control;
  control.reserve(P.size());
  for (const point& q : P) control.push_back(q);
  std::vector<point> work(control.size());
  list<point> R;
  for (int i = 0; i < n; ++i) {
    // The ends are the first and last control points exactly.
    if (i == 0) {
      R.append(control.front());
      continue;
    }
    if (i == n - 1) {
      R.append(control.back());
      continue;
    }
    const double t = static_cast<double>(i) / (n - 1);
    work = control;
    for (std::size_t k = work.size() - 1; k > 0; --k)
      for (std::size_t j = 0; j < k; ++j) work[j] = work[j] * (1 - t) + work[j + 1] * t;
    R.append(work[0]);
  }
  return R;
}

}  // namespace kit
