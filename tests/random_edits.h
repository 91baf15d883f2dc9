#pragma once
// Seeded random edit sequences: the driver that the sequences of the
// embedded graph and of the orthogonal representation share.
//
// Every step is one public call with arguments drawn from the object (some
// of them wrong on purpose), run under a handler that throws. A call may be
// refused or accepted, both are fine; the step fails when
// - a refused call changed what a caller can read (the snapshot text, or the
//   face records under their handles), or left the object failing its checks;
// - an accepted call left the object failing its checks;
// - the call threw anything but the handler's error.
// A failure names the seed and the step, so that the sequence can be
// replayed with the environment variables below; the object is then put back
// as it was before the step (a copy taken before every call) and the
// sequence goes on, up to random_edits_max_failures failures.
//
// Some sequences start near the top of the int range: an element of each
// kind (chosen with even odds) holds an id a little below INT_MAX, and so do
// the graphs the sequence takes on the way, so that the calls that make
// elements soon find no id left and must be refused before they change
// anything; their graphs carry constraints, which splits and merges pass on.
//
// Environment, read by every sequence test:
//   KGL_RANDOM_EDITS_SEED   a seed: its sequence alone is run (the test's own
//                           seeds when unset)
//   KGL_RANDOM_EDITS_RUNS   how many sequences, with seeds counting up from
//                           KGL_RANDOM_EDITS_SEED (or the test's first seed)
//   KGL_RANDOM_EDITS_STEPS  steps per sequence
//   KGL_RANDOM_EDITS_TRACE  when set (not "0"), every call is printed to
//                           standard error before it runs (for a crash)
//   KGL_RANDOM_EDITS_TOP    1: the sequences named by the variables above
//                           start near the top of the ids, 0: they do not
//                           (unset: the odd seeds do)

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "certificates.h"
#include "test_support.h"

namespace kgl_test {

struct random_edits_config {
  std::vector<unsigned> seeds;
  std::vector<bool> near_top;  // per seed
  int steps;
  bool trace;
};

// The number in the environment variable, or fallback when it is unset or
// not a number.
inline long long random_edits_env(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  return end != nullptr && *end == '\0' ? value : fallback;
}

// The test's own seeds and length (the seeds of top_seeds starting near the
// top of the ids), unless the environment names others: a seed alone is one
// sequence (the one to replay), KGL_RANDOM_EDITS_RUNS sequences count up
// from it (from the first default seed when no seed is named).
inline random_edits_config random_edits_config_of(const std::vector<unsigned>& default_seeds,
                                                  const std::vector<unsigned>& top_seeds, int steps) {
  random_edits_config c;
  const long long seed = random_edits_env("KGL_RANDOM_EDITS_SEED", -1);
  const long long runs = random_edits_env("KGL_RANDOM_EDITS_RUNS", -1);
  const long long top = random_edits_env("KGL_RANDOM_EDITS_TOP", -1);
  if (seed < 0 && runs < 0) {
    c.seeds = default_seeds;
    c.near_top.assign(default_seeds.size(), false);
    for (unsigned s : top_seeds) {
      c.seeds.push_back(s);
      c.near_top.push_back(true);
    }
  } else {
    const unsigned first = seed >= 0 ? static_cast<unsigned>(seed) : default_seeds.front();
    for (long long k = 0; k < (runs < 0 ? 1 : runs); ++k) {
      c.seeds.push_back(first + static_cast<unsigned>(k));
      c.near_top.push_back(top < 0 ? c.seeds.back() % 2 == 1 : top != 0);
    }
  }
  c.steps = static_cast<int>(random_edits_env("KGL_RANDOM_EDITS_STEPS", steps));
  c.trace = random_edits_env("KGL_RANDOM_EDITS_TRACE", 0) != 0;
  return c;
}

// The draws of one sequence: the same on every platform (no standard
// distribution, whose results the libraries may choose differently).
class random_edits_rng {
 public:
  explicit random_edits_rng(unsigned seed) : g_(seed) {}
  // 0 .. n - 1 (0 for n <= 0).
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(g_() % static_cast<std::uint32_t>(n)); }
  // lo .. hi.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  // True in percent of the draws.
  bool chance(int percent) { return below(100) < percent; }
  // A random element of a kit list (null for an empty one).
  template <class T>
  T any(const list<T>& L) {
    int k = below(L.size());
    for (const T& x : L)
      if (k-- == 0) return x;
    return T();
  }
  // An id for a new element: mostly AUTO_ID, else one in use, an illegal
  // one, or a free one above every id in use (INT_MAX at most).
  int id(int in_use, int max_id) {
    const int r = below(100);
    if (r < 70) return AUTO_ID;
    if (r < 82 && in_use >= 0) return in_use;
    if (r < 90) return -2 - below(3);
    const long long above = static_cast<long long>(max_id) + 1 + below(5);
    return static_cast<int>(std::min<long long>(above, INT_MAX));
  }

 private:
  std::mt19937 g_;
};

// The graphs of a sequence near the top carry constraints that the splits
// and merges pass on (each with fresh ids): some edges uncrossable, some
// nodes with a width.
inline void random_edits_constrain(undi_graph& g, random_edits_rng& r) {
  for (edge e : g.all_edges())
    if (r.chance(30)) g.new_constraint_uncrossable_edge(e, AUTO_ID);
  for (node v : g.all_nodes())
    if (r.chance(20)) g.new_constraint_node_width(v, 1.0 + r.below(4), AUTO_ID);
}

// Ids a little below INT_MAX: the last node and the last edge, the last
// face of a graph with faces and the first constraint, each with even odds,
// take the id INT_MAX - k for k from 1 to 12 (none of them in use).
inline void random_edits_lift_ids(undi_graph& g, random_edits_rng& r) {
  random_edits_constrain(g, r);
  if (g.number_of_nodes() > 0 && r.chance(50)) g.assign_id(g.last_node(), INT_MAX - r.between(1, 12));
  if (g.number_of_edges() > 0 && r.chance(50)) g.assign_id(g.last_edge(), INT_MAX - r.between(1, 12));
  if (g.number_of_constraints() > 0 && r.chance(50))
    g.assign_id(g.first_constraint(), INT_MAX - r.between(1, 12));
}
inline void random_edits_lift_ids(plan_undi_graph& P, random_edits_rng& r) {
  random_edits_lift_ids(static_cast<undi_graph&>(P), r);
  if (P.number_of_faces() > 0 && r.chance(50)) P.assign_id(P.last_face(), INT_MAX - r.between(1, 12));
}

// One sequence's steps on an object of type G: runs each call, classifies it,
// and reports the first failure.
// Failures after which a sequence stops.
constexpr int random_edits_max_failures = 10;

template <class G>
class random_edits_runner {
 public:
  using snapshot_fn = std::function<std::string(const G&)>;
  using check_fn = std::function<testing::AssertionResult(const G&)>;

  random_edits_runner(G& g, unsigned seed, bool trace, snapshot_fn snapshot, check_fn check)
      : g_(g), seed_(seed), trace_(trace), snapshot_(std::move(snapshot)), check_(std::move(check)) {}

  int step = 0;
  bool near_top = false;  // the graphs the sequence takes get ids near the top too
  int accepted = 0;
  int refused = 0;
  std::map<std::string, int> messages;  // refusal message -> how often
  int failures = 0;
  bool failed = false;  // the sequence stops

  // Runs call (described by what) on the object; false when the step failed.
  template <class F>
  bool run(const std::string& what, F&& call) {
    if (failed) return false;
    if (trace_) std::cerr << "seed " << seed_ << ", step " << step << ": " << what << std::endl;
    const G saved(g_);
    const std::string before = snapshot_(g_);
    const std::vector<face> faces_before = g_.all_faces().to_vector();
    throwing_handler guard;
    std::string refusal;
    bool was_refused = false;
    try {
      call();
    } catch (const fatal_error& e) {
      was_refused = true;
      refusal = e.what();
    } catch (const std::exception& e) {
      return fail(saved, what, std::string("threw ") + e.what());
    }
    if (was_refused) {
      ++refused;
      ++messages[refusal];
      const std::string after = snapshot_(g_);
      if (after != before || g_.all_faces().to_vector() != faces_before)
        return fail(
            saved, what,
            "refused with \"" + refusal + "\" and changed the object:\n" + first_difference(before, after));
      const testing::AssertionResult ok = checked();
      if (!ok)
        return fail(saved, what, "refused with \"" + refusal + "\", then the checks fail: " + ok.message());
    } else {
      ++accepted;
      const testing::AssertionResult ok = checked();
      if (!ok) return fail(saved, what, std::string("accepted, then the checks fail: ") + ok.message());
    }
    return true;
  }

  // What the sequence did, for the test's log.
  std::string summary() const {
    std::ostringstream os;
    os << "seed " << seed_ << (near_top ? " (ids near the top)" : "") << ": " << step << " steps, "
       << accepted << " accepted, " << refused << " refused, " << failures << " failed";
    return os.str();
  }

 private:
  // The checks, themselves under the throwing handler: a consistency check
  // that finds a broken link raises a fatal error.
  testing::AssertionResult checked() {
    try {
      return check_(g_);
    } catch (const fatal_error& e) {
      return testing::AssertionFailure() << "fatal error \"" << e.what() << "\"";
    }
  }

  // Reports the failure and puts the object back as it was before the step.
  bool fail(const G& saved, const std::string& what, const std::string& how) {
    failed = ++failures >= random_edits_max_failures;
    g_ = saved;
    ADD_FAILURE() << "seed " << seed_ << ", step " << step << ": " << what << "\n  " << how
                  << "\n  (replay: KGL_RANDOM_EDITS_SEED=" << seed_ << " KGL_RANDOM_EDITS_STEPS=" << step + 1
                  << " KGL_RANDOM_EDITS_TOP=" << (near_top ? 1 : 0) << ")";
    return false;
  }

  // The first line where two snapshots differ, with both versions.
  static std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    int line = 1;
    while (true) {
      const bool ga = static_cast<bool>(std::getline(ia, la)), gb = static_cast<bool>(std::getline(ib, lb));
      if (!ga && !gb) return "  (the face records differ)";
      if (!ga) la = "(end)";
      if (!gb) lb = "(end)";
      if (la != lb || !ga || !gb)
        return "  line " + std::to_string(line) + " before: " + la + "\n  line " + std::to_string(line) +
               " after:  " + lb;
      ++line;
    }
  }

  G& g_;
  unsigned seed_;
  bool trace_;
  snapshot_fn snapshot_;
  check_fn check_;
};

// The walks of the faces follow the rotation (each step's successor leaves
// its stop node along the next edge around it), the faces are those the
// walking rule traces, and Euler's formula holds. O(m log m)
inline testing::AssertionResult random_edits_faces_hold(const plan_undi_graph& P) {
  if (!P.internal_consistency_check()) return testing::AssertionFailure() << "internal_consistency_check";
  const undi_graph& U = P;
  for (face f : P.all_faces())
    for (border_step b : P.border_steps(f)) {
      const border_step c = P.cyclic_succ_border_step(b);
      const node w = P.stop_node(b);
      if (P.owner_face(b) != f)
        return testing::AssertionFailure() << "a step of face " << P.id(f) << " elsewhere";
      if (P.start_node(c) != w || P.owner_edge(c) != U.cyclic_adj_succ(P.owner_edge(b), w))
        return testing::AssertionFailure() << "the walk of face " << P.id(f) << " breaks the walking rule";
    }
  // A graph whose last edge went keeps the face it had (without steps).
  if (P.number_of_edges() == 0) return testing::AssertionSuccess();
  const int traced = count_faces(U);
  if (traced != P.number_of_faces())
    return testing::AssertionFailure() << traced << " face walks traced, " << P.number_of_faces() << " faces";
  if (P.number_of_nodes() - P.number_of_edges() + traced != 2)
    return testing::AssertionFailure() << "Euler's formula fails";
  return testing::AssertionSuccess();
}

}  // namespace kgl_test
