// orth_plan_undi_graph: seeded random sequences of edits on one
// representation, valid and invalid calls mixed, arguments drawn from the
// representation itself (its nodes, edges, faces and steps, ids in use, ids
// below -1, edges off the node, segments and bends past the last, angles
// without room, unknown algorithm numbers, faces with and without bends).
// A refused call must leave everything a caller can read as it was; after
// an accepted one the representation must pass the toolkit's consistency
// and orthogonality checks and the certificates of certificates.h (face
// walks by the walking rule, Euler's formula, angles around every node,
// mirrored bends, turn sums).
//
// The mix: topology edits (a node on an edge or on a segment, a leaf, new
// edges by every entry, shaped splits, deletions, welds, bends replaced by
// nodes, thick edges), the regularizations (regularize_face with algorithms
// 23 to 30 and unknown ones, the two rectangularizations alone, on faces
// with and without bends, and the drivers over all faces) and layout calls
// (another external face or algorithm, a layout run again, frozen and
// thawed, a new graph assigned). A representation grown past a bound is
// replaced by a fresh one, itself a step.
//
// Seeds, length and tracing: see random_edits.h (KGL_RANDOM_EDITS_SEED,
// KGL_RANDOM_EDITS_RUNS, KGL_RANDOM_EDITS_STEPS, KGL_RANDOM_EDITS_TRACE).
// A failure names its seed and step; with KGL_RANDOM_EDITS_TRACE=1 the calls
// up to it are printed.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_graph_state.h"
#include "random_edits.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using orth_redit_runner = random_edits_runner<orth_plan_undi_graph>;

// A representation grown past this many edges is replaced by a fresh one.
constexpr int orth_redit_max_edges = 70;

testing::AssertionResult orth_redit_checks(const orth_plan_undi_graph& O) {
  testing::AssertionResult faces = random_edits_faces_hold(O);
  if (!faces) return faces;
  if (O.number_of_edges() == 0) return testing::AssertionSuccess();
  bool external_found = false;
  for (face f : O.all_faces()) external_found = external_found || f == O.external_face();
  if (!external_found) return testing::AssertionFailure() << "the external face is none of the faces";
  if (!O.is_orthogonal()) return testing::AssertionFailure() << "is_orthogonal() is false";
  return orth_records_hold(O);
}

// ---------------------------------------------------------------- drawing arguments

node orth_redit_node(const orth_plan_undi_graph& O, random_edits_rng& r) { return r.any(O.all_nodes()); }
edge orth_redit_edge(const orth_plan_undi_graph& O, random_edits_rng& r) { return r.any(O.all_edges()); }
face orth_redit_face(const orth_plan_undi_graph& O, random_edits_rng& r) { return r.any(O.all_faces()); }

int orth_redit_face_bends(const orth_plan_undi_graph& O, face f) {
  int n = 0;
  for (border_step s : O.border_steps(f)) n += O.number_of_bends(s);
  return n;
}

// A face with bends (bent) or without, when there is one; else any face.
face orth_redit_face_by_bends(const orth_plan_undi_graph& O, random_edits_rng& r, bool bent) {
  list<face> L;
  for (face f : O.all_faces())
    if ((orth_redit_face_bends(O, f) > 0) == bent) L.append(f);
  return L.empty() ? orth_redit_face(O, r) : r.any(L);
}

// An edge with bends, when there is one; else any edge.
edge orth_redit_bent_edge(const orth_plan_undi_graph& O, random_edits_rng& r) {
  list<edge> L;
  for (edge e : O.edges())
    if (O.number_of_bends(e) > 0) L.append(e);
  return L.empty() ? orth_redit_edge(O, r) : r.any(L);
}

// An edge at v, mostly; sometimes any edge (perhaps not at v).
edge orth_redit_edge_at(const orth_plan_undi_graph& O, random_edits_rng& r, node v) {
  if (r.chance(85) && O.degree(v) > 0) return r.any(O.adj_edges(v));
  return orth_redit_edge(O, r);
}

// v mostly an end of e, sometimes any node.
node orth_redit_end_of(const orth_plan_undi_graph& O, random_edits_rng& r, edge e) {
  if (r.chance(90)) return r.chance(50) ? O.source(e) : O.target(e);
  return orth_redit_node(O, r);
}

std::string orth_redit_text(const orth_plan_undi_graph& O, node v) {
  return v == NULL_NODE ? "none" : "node " + std::to_string(O.id(v));
}
std::string orth_redit_text(const orth_plan_undi_graph& O, edge e) {
  if (e == NULL_EDGE) return "none";
  std::ostringstream os;
  os << "edge " << O.id(e) << " (" << O.id(O.source(e)) << "-" << O.id(O.target(e)) << ", "
     << O.number_of_bends(e) << " bends)";
  return os.str();
}
std::string orth_redit_text(const orth_plan_undi_graph& O, face f) {
  if (f == NULL_FACE) return "none";
  std::ostringstream os;
  os << "face " << O.id(f) << (f == O.external_face() ? " (external" : " (internal") << ", "
     << orth_redit_face_bends(O, f) << " bends)";
  return os.str();
}

// Two steps of one face (the split's ends are their stop nodes), mostly; the
// second sometimes from any face.
void orth_redit_two_steps(const orth_plan_undi_graph& O, random_edits_rng& r, border_step& a,
                          border_step& b) {
  const face f = orth_redit_face(O, r);
  const list<border_step> S = O.border_steps(f);
  a = r.any(S);
  b = r.chance(85) ? r.any(S) : r.any(O.border_steps(orth_redit_face(O, r)));
}

const char* const orth_redit_shapes[] = {"",   "",   "L",   "R",   "LL",   "RR",
                                         "LR", "RL", "LLL", "RRR", "LLLL", "RRRR"};

// A fresh representation: a grid-like graph of degree up to 4, or one of
// the toolkit's generated biconnected graphs (with 0-degree corners).
undi_graph orth_redit_fresh_graph(random_edits_rng& r) {
  if (r.chance(50)) return random_planar_degree4(3, 3 + r.below(2), static_cast<unsigned>(r.below(100000)));
  seed_random(static_cast<unsigned>(r.below(100000)));
  undi_graph g;
  g.generate_plan_biconnected(8 + r.below(5), 0.5, 4, false);
  return g;
}

// ---------------------------------------------------------------- one step

void orth_redit_step(orth_plan_undi_graph& O, random_edits_rng& r, orth_redit_runner& run) {
  list<node> N;
  list<edge> E;
  const int max_node = O.get_max_node_id(), max_edge = O.get_max_edge_id();
  auto some_node_id = [&] {
    return r.id(O.number_of_nodes() > 0 ? O.id(orth_redit_node(O, r)) : -1, max_node);
  };
  auto some_edge_id = [&] {
    return r.id(O.number_of_edges() > 0 ? O.id(orth_redit_edge(O, r)) : -1, max_edge);
  };

  if (O.number_of_edges() > orth_redit_max_edges || O.number_of_edges() == 0) {
    if (O.layout_is_frozen()) {
      run.run("unfreeze_layout()", [&] { O.unfreeze_layout(); });
      return;
    }
    undi_graph g = orth_redit_fresh_graph(r);
    if (run.near_top) random_edits_lift_ids(g, r);
    run.run("operator=(a fresh graph of " + std::to_string(g.number_of_edges()) + " edges)", [&] { O = g; });
    return;
  }
  const int op = r.below(100);
  if (op < 6) {  // a node on an edge
    const edge e = r.chance(60) ? orth_redit_edge(O, r) : orth_redit_bent_edge(O, r);
    const int id = some_node_id();
    run.run("new_node(" + orth_redit_text(O, e) + ", id " + std::to_string(id) + ")",
            [&] { O.new_node(e, id); });
  } else if (op < 11) {  // a node on a segment
    const edge e = orth_redit_bent_edge(O, r);
    const node v = orth_redit_end_of(O, r, e);
    const int seg = r.between(0, O.number_of_bends(e) + 2);
    const int id = some_node_id();
    run.run("new_node(" + orth_redit_text(O, e) + ", " + orth_redit_text(O, v) + ", seg " +
                std::to_string(seg) + ", id " + std::to_string(id) + ")",
            [&] { O.new_node(e, v, seg, id); });
  } else if (op < 17) {  // a leaf
    const node v = orth_redit_node(O, r);
    const edge e = orth_redit_edge_at(O, r, v);
    const int alpha = r.between(0, 5);
    const int nid = some_node_id(), eid = some_edge_id();
    run.run("new_node(" + orth_redit_text(O, v) + ", " + orth_redit_text(O, e) + ", alpha " +
                std::to_string(alpha) + ", ids " + std::to_string(nid) + " " + std::to_string(eid) + ")",
            [&] { O.new_node(v, e, alpha, nid, eid); });
  } else if (op < 22) {  // a new edge across a face
    const face f = orth_redit_face(O, r);
    const list<border_step> S = O.border_steps(f);
    const node v = r.chance(90) ? O.stop_node(r.any(S)) : orth_redit_node(O, r);
    const node w = r.chance(90) ? O.stop_node(r.any(S)) : orth_redit_node(O, r);
    const int id = some_edge_id();
    run.run("new_edge(" + orth_redit_text(O, v) + ", " + orth_redit_text(O, w) + ", " +
                orth_redit_text(O, f) + ", id " + std::to_string(id) + ")",
            [&] { O.new_edge(v, w, f, id); });
  } else if (op < 30) {  // a new edge beside given edges, or a split of a face by kind
    border_step a, b;
    orth_redit_two_steps(O, r, a, b);
    const node v = O.stop_node(a), w = O.stop_node(b);
    const edge ev = O.owner_edge(a), ew = r.chance(90) ? O.owner_edge(b) : orth_redit_edge(O, r);
    const int id = some_edge_id();
    const int kind = r.below(3);
    const std::string args = "(" + orth_redit_text(O, v) + ", " + orth_redit_text(O, ev) + ", " +
                             orth_redit_text(O, w) + ", " + orth_redit_text(O, ew) + ", id " +
                             std::to_string(id) + ") in " + orth_redit_text(O, O.owner_face(a));
    if (kind == 0)
      run.run("new_edge" + args, [&] { O.new_edge(v, ev, w, ew, id); });
    else if (kind == 1)
      run.run("split_internal_face" + args, [&] { O.split_internal_face(v, ev, w, ew, id); });
    else
      run.run("split_external_face" + args, [&] { O.split_external_face(v, ev, w, ew, id); });
  } else if (op < 35) {  // a shaped split
    border_step a, b;
    orth_redit_two_steps(O, r, a, b);
    const node v = O.stop_node(a), w = O.stop_node(b);
    const edge ev = O.owner_edge(a), ew = O.owner_edge(b);
    const int a_v = r.between(-1, 4), a_w = r.between(-1, 4);
    const std::string shape =
        orth_redit_shapes[r.below(sizeof orth_redit_shapes / sizeof *orth_redit_shapes)];
    const bool closed = r.chance(50);
    const int id = some_edge_id();
    run.run(std::string(closed ? "split_closed_face_with_shaped_edge(" : "split_face_with_shaped_edge(") +
                orth_redit_text(O, v) + ", " + orth_redit_text(O, ev) + ", " + std::to_string(a_v) + ", " +
                orth_redit_text(O, w) + ", " + orth_redit_text(O, ew) + ", " + std::to_string(a_w) + ", \"" +
                shape + "\", id " + std::to_string(id) + ") in " + orth_redit_text(O, O.owner_face(a)),
            [&] {
              if (closed)
                O.split_closed_face_with_shaped_edge(v, ev, a_v, w, ew, a_w, shape, id);
              else
                O.split_face_with_shaped_edge(v, ev, a_v, w, ew, a_w, shape, id);
            });
  } else if (op < 43) {  // deletions
    if (r.chance(75)) {
      const edge e = orth_redit_edge(O, r);
      run.run("del_edge(" + orth_redit_text(O, e) + ")", [&] { O.del_edge(e); });
    } else {
      const node v = orth_redit_node(O, r);
      run.run("del_node(" + orth_redit_text(O, v) + ", degree " + std::to_string(O.degree(v)) + ")",
              [&] { O.del_node(v); });
    }
  } else if (op < 47) {  // a weld, mostly at a node of degree 2
    list<node> two;
    for (node v : O.nodes())
      if (O.degree(v) == 2) two.append(v);
    const node v = r.chance(80) && !two.empty() ? r.any(two) : orth_redit_node(O, r);
    run.run("weld_edges_at_node(" + orth_redit_text(O, v) + ", degree " + std::to_string(O.degree(v)) + ")",
            [&] { O.weld_edges_at_node(v); });
  } else if (op < 53) {  // bends replaced by nodes
    const int kind = r.below(4);
    if (kind == 0) {
      const edge e = orth_redit_bent_edge(O, r);
      const node v = orth_redit_end_of(O, r, e);
      const int k = r.between(0, O.number_of_bends(e) + 1);
      run.run("replace_bend_with_node(" + orth_redit_text(O, e) + ", " + orth_redit_text(O, v) + ", " +
                  std::to_string(k) + ", N, E)",
              [&] { O.replace_bend_with_node(e, v, k, N, E); });
    } else if (kind == 1) {
      const edge e = orth_redit_bent_edge(O, r);
      run.run("replace_bends_with_nodes(" + orth_redit_text(O, e) + ", N, E)",
              [&] { O.replace_bends_with_nodes(e, N, E); });
    } else if (kind == 2) {
      const face f = orth_redit_face_by_bends(O, r, true);
      run.run("replace_bends_with_nodes(" + orth_redit_text(O, f) + ", N, E)",
              [&] { O.replace_bends_with_nodes(f, N, E); });
    } else {
      run.run("replace_bends_with_nodes(N, E)", [&] { O.replace_bends_with_nodes(N, E); });
    }
  } else if (op < 55) {  // thick edges
    const node v = orth_redit_node(O, r);
    run.run("compress_edges_on_node_sides(" + orth_redit_text(O, v) + ")",
            [&] { O.compress_edges_on_node_sides(v); });
  } else if (op < 70) {  // one face regularized, with and without bends
    const face f = orth_redit_face_by_bends(O, r, r.chance(50));
    static const int algorithms[] = {23, 24, 25, 26, 27, 28, 29, 30, 23, 23, 30, 22, 31, 99};
    const int algorithm = algorithms[r.below(sizeof algorithms / sizeof *algorithms)];
    run.run("regularize_face(" + orth_redit_text(O, f) + ", N, E, " + std::to_string(algorithm) + ")",
            [&] { O.regularize_face(f, N, E, algorithm); });
  } else if (op < 76) {  // the internal cut alone
    const face f = orth_redit_face_by_bends(O, r, r.chance(50));
    run.run("make_internal_face_rectangular(" + orth_redit_text(O, f) + ", N, E)",
            [&] { O.make_internal_face_rectangular(f, N, E); });
  } else if (op < 80) {  // the notch filling alone
    run.run("make_external_face_rectangular(N, E) on " + orth_redit_text(O, O.external_face()) + ", " +
                std::to_string(O.number_of_bends()) + " bends in all",
            [&] { O.make_external_face_rectangular(N, E); });
  } else if (op < 84) {  // the drivers over all faces
    if (r.chance(40)) {
      run.run("make_faces_rectangular(N, E)", [&] { O.make_faces_rectangular(N, E); });
    } else {
      const int algorithm = r.chance(85) ? r.between(23, 30) : 31;
      run.run("regularize_all_faces(N, E, " + std::to_string(algorithm) + ")",
              [&] { O.regularize_all_faces(N, E, algorithm); });
    }
  } else if (O.layout_is_frozen() && op >= 84) {
    // A frozen layout is not run again: an assignment or another external
    // face would leave records that do not fit.
    run.run("unfreeze_layout()", [&] { O.unfreeze_layout(); });
  } else if (op < 97) {  // layout calls
    const int kind = r.below(6);
    if (kind == 0 || kind == 1) {
      const face f = orth_redit_face(O, r);
      run.run("set_external_face(" + orth_redit_text(O, f) + ")", [&] { O.set_external_face(f); });
    } else if (kind == 2) {
      // The search over all embeddings (3) only on small graphs. (An
      // algorithm number the layout does not know runs nothing: the
      // records would then not fit another external face.)
      static const int algorithms[] = {1, 1, 2, 2, 3};
      int algorithm = algorithms[r.below(5)];
      if (algorithm == 3 && O.number_of_edges() > 16) algorithm = 2;
      run.run("set_layout_algorithm(" + std::to_string(algorithm) + ")",
              [&] { O.set_layout_algorithm(algorithm); });
    } else if (kind == 3) {
      const bool err = r.chance(70);
      run.run(std::string("apply_layout_algorithm(") + (err ? "true" : "false") + ") with algorithm " +
                  std::to_string(O.layout_algorithm()),
              [&] { O.apply_layout_algorithm(err); });
    } else if (kind == 4) {
      run.run("freeze_layout()", [&] { O.freeze_layout(); });
    } else {
      const node v = orth_redit_node(O, r);
      const edge e = orth_redit_edge_at(O, r, v);
      run.run("set_reference_border_step(" + orth_redit_text(O, v) + ", " + orth_redit_text(O, e) + ")",
              [&] { O.set_reference_border_step(v, e); });
    }
  } else {  // another graph assigned: a fresh one, or one that is not connected
    if (r.chance(70)) {
      undi_graph g = orth_redit_fresh_graph(r);
      if (run.near_top) random_edits_lift_ids(g, r);
      run.run("operator=(a fresh graph of " + std::to_string(g.number_of_edges()) + " edges)",
              [&] { O = g; });
    } else {
      const undi_graph g = make_graph(4, {{0, 1}, {2, 3}});
      run.run("operator=(a graph that is not connected)", [&] { O = g; });
    }
  }
}

// Runs the sequences of the configuration; each starts from a fresh
// representation of its seed.
void orth_redit_sequences(const random_edits_config& c) {
  for (std::size_t i = 0; i < c.seeds.size(); ++i) {
    const unsigned seed = c.seeds[i];
    random_edits_rng r(seed);
    orth_plan_undi_graph O(orth_redit_fresh_graph(r), 2, true);
    orth_redit_runner run(
        O, seed, c.trace, [](const orth_plan_undi_graph& G) { return orth_graph_state(G); },
        orth_redit_checks);
    run.near_top = c.near_top[i];
    if (run.near_top) random_edits_lift_ids(O, r);
    for (run.step = 0; run.step < c.steps && !run.failed; ++run.step) orth_redit_step(O, r, run);
    std::cout << "[          ] " << run.summary() << std::endl;
  }
}

}  // namespace

// Seed 20 takes the notch filling alone on an external face whose notches
// need the cut first (step 145). Seeds 106 and 110 start near the top of
// the ids (with constraints): on a library whose rectangularizations, bend
// replacements and edge splits did not check their ids first they meet
// refusals that changed the object.
TEST(OrthRandomEdits, RefusalsChangeNothingAndAcceptedEditsKeepTheRepresentation) {
  orth_redit_sequences(random_edits_config_of({17, 20, 46, 142, 166}, {106, 110}, 300));
}
