#include "_zx4_random.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace {
bool generator_not_seeded = true;
}  // namespace

int random_int(int a, int b) {
  if (generator_not_seeded) {
    std::srand(static_cast<unsigned>(std::time(nullptr) % 100 + 1));
    generator_not_seeded = false;
  }
  const double r = static_cast<double>(std::rand());
  // One more than the largest value rand() can give, so that x stays below b + 1
  // whatever the library's range.
  const double span = static_cast<double>(b) - static_cast<double>(a) + 1.0;
  const double x = r * span / (static_cast<double>(RAND_MAX) + 1.0) + static_cast<double>(a);
  int result = static_cast<int>(x);
  if (b >= a && result > b) result = b;  // rounding of a huge span must not step outside
  return result;
}

int factorial(int n) {
  if (n == 0) return 0;
  int f = 1;
  for (int i = 2; i <= n; ++i) {
    if (f > INT_MAX / i) return INT_MAX;
    f *= i;
  }
  return f;
}

kit::array<list<int>> all_permutations(int n) {
  if (n > 12) error_handler(1, "all_permutations : too many permutations");
  const int count = factorial(n);
  kit::array<list<int>> result(count);
  if (n <= 0) return result;  // nothing to permute: no entry for 0, one empty entry below 0

  std::vector<int> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) p[static_cast<std::size_t>(i)] = i;
  for (int i = 0; i < n; ++i) result[0].append(i);

  for (int next = 1; next < count; ++next) {
    // The rightmost ascent p[i] < p[i + 1] exists while permutations remain.
    int i = n - 2;
    while (i >= 0 && p[static_cast<std::size_t>(i)] >= p[static_cast<std::size_t>(i + 1)]) --i;
    if (i < 0) break;
    auto at = [&p](int k) -> int& { return p[static_cast<std::size_t>(k)]; };
    int j = i + 1;
    for (int m = i + 2; m < n; ++m)
      if (at(i) < at(m) && at(m) < at(j)) j = m;
    std::swap(at(i), at(j));
    for (int m = 1; m <= (n - i - 1) / 2; ++m) std::swap(at(i + m), at(n - m));
    for (int v : p) result[next].append(v);
  }
  return result;
}
