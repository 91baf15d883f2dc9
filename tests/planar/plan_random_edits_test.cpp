// plan_undi_graph: seeded random sequences of edits on one embedded graph,
// valid and invalid calls mixed, arguments drawn from the graph itself (its
// nodes, edges, faces and steps, ids in use, ids below -1, edges off the
// node, ends in two faces, nodes of degree other than 2, and the elements of
// another graph where a call takes another graph). A refused call must leave
// everything a caller can read as it was, face handles included; after an
// accepted one the graph must pass the toolkit's consistency check and the
// certificates: every face walk follows the rotation, the walks are the
// faces the walking rule traces, and Euler's formula holds.
//
// The mix: nodes on edges, leaves, nodes in faces, new edges by both entries,
// deletions of edges (the graph kept connected: a bridge between two
// components is left to the caller) and of nodes, welds, sources turned,
// face ids, contractions, multiple edges split and contracted again, and
// other graphs taken (assigned, stolen, or with a fixed external face).
//
// Seeds, length and tracing: see random_edits.h (KGL_RANDOM_EDITS_SEED,
// KGL_RANDOM_EDITS_RUNS, KGL_RANDOM_EDITS_STEPS, KGL_RANDOM_EDITS_TRACE).

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "_zx4_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "plan_graph_state.h"
#include "random_edits.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using plan_redit_runner = random_edits_runner<plan_undi_graph>;

constexpr int plan_redit_max_edges = 60;

// The graph stays in one piece (said first: Euler's formula would fail
// too), and the shared face checks.
testing::AssertionResult plan_redit_checks(const plan_undi_graph& P) {
  const undi_graph& U = P;
  if (P.number_of_edges() != 0 && P.internal_consistency_check() && !connected_without(U))
    return testing::AssertionFailure() << "the graph fell apart";
  return random_edits_faces_hold(P);
}

std::string plan_redit_text(const plan_undi_graph& P, node v) {
  return v == NULL_NODE ? "none" : "node " + std::to_string(P.id(v));
}
std::string plan_redit_text(const plan_undi_graph& P, edge e) {
  if (e == NULL_EDGE) return "none";
  return "edge " + std::to_string(P.id(e)) + " (" + std::to_string(P.id(P.source(e))) + "-" +
         std::to_string(P.id(P.target(e))) + ")";
}
std::string plan_redit_text(const plan_undi_graph& P, face f) {
  return f == NULL_FACE ? "none"
                        : "face " + std::to_string(P.id(f)) + " of " + std::to_string(P.degree(f, true));
}

// A biconnected graph, or one with bridges and pendant trees.
undi_graph plan_redit_fresh_graph(random_edits_rng& r) {
  const unsigned seed = static_cast<unsigned>(r.below(100000));
  if (r.chance(50)) return undi_graph(random_biconnected(6 + r.below(6), 30, seed));
  return random_planar(3, 3 + r.below(2), seed);
}

// An edge whose deletion keeps the graph connected: its sides lie in two
// faces, or one end is a leaf.
bool plan_redit_deletable(const plan_undi_graph& P, edge e) {
  return P.right_face_moving_along_edge(e, P.source(e)) != P.left_face_moving_along_edge(e, P.source(e)) ||
         P.degree(P.source(e)) == 1 || P.degree(P.target(e)) == 1;
}

void plan_redit_step(plan_undi_graph& P, random_edits_rng& r, plan_redit_runner& run) {
  const int max_node = P.get_max_node_id(), max_edge = P.get_max_edge_id();
  auto any_node = [&] { return r.any(P.all_nodes()); };
  auto any_edge = [&] { return r.any(P.all_edges()); };
  auto any_face = [&] { return r.any(P.all_faces()); };
  auto some_node_id = [&] { return r.id(P.id(any_node()), max_node); };
  auto some_edge_id = [&] { return r.id(P.id(any_edge()), max_edge); };

  if (P.number_of_edges() > plan_redit_max_edges || P.number_of_edges() == 0) {
    undi_graph g = plan_redit_fresh_graph(r);
    if (run.near_top) random_edits_lift_ids(g, r);
    run.run("operator=(a fresh graph of " + std::to_string(g.number_of_edges()) + " edges)", [&] { P = g; });
    return;
  }
  const int op = r.below(100);
  if (op < 10) {  // a node on an edge
    const edge e = any_edge();
    const int id = some_node_id();
    run.run("new_node(" + plan_redit_text(P, e) + ", id " + std::to_string(id) + ")",
            [&] { P.new_node(e, id); });
  } else if (op < 20) {  // a leaf
    const node v = any_node();
    const edge e = r.chance(85) ? r.any(P.adj_edges(v)) : any_edge();
    const int nid = some_node_id(), eid = some_edge_id();
    run.run("new_node(" + plan_redit_text(P, v) + ", " + plan_redit_text(P, e) + ", ids " +
                std::to_string(nid) + " " + std::to_string(eid) + ")",
            [&] { P.new_node(v, e, nid, eid); });
  } else if (op < 24) {  // a node in a face
    const face f = any_face();
    run.run("new_node_in_face(" + plan_redit_text(P, f) + ")", [&] { P.new_node_in_face(f); });
  } else if (op < 36) {  // a new edge beside given edges
    const face f = any_face();
    const border_step a = r.any(P.border_steps(f));
    const border_step b = r.chance(85) ? r.any(P.border_steps(f)) : r.any(P.border_steps(any_face()));
    const node v = P.stop_node(a), w = P.stop_node(b);
    const edge ev = P.owner_edge(a), ew = r.chance(90) ? P.owner_edge(b) : any_edge();
    const int id = some_edge_id();
    run.run("new_edge(" + plan_redit_text(P, v) + ", " + plan_redit_text(P, ev) + ", " +
                plan_redit_text(P, w) + ", " + plan_redit_text(P, ew) + ", id " + std::to_string(id) +
                ") in " + plan_redit_text(P, f),
            [&] { P.new_edge(v, ev, w, ew, id); });
  } else if (op < 44) {  // a new edge across a face
    const face f = any_face();
    const node v = r.chance(90) ? P.start_node(r.any(P.border_steps(f))) : any_node();
    const node w = r.chance(90) ? P.start_node(r.any(P.border_steps(f))) : any_node();
    const int id = some_edge_id();
    run.run("new_edge(" + plan_redit_text(P, v) + ", " + plan_redit_text(P, w) + ", " +
                plan_redit_text(P, f) + ", id " + std::to_string(id) + ")",
            [&] { P.new_edge(v, w, f, id); });
  } else if (op < 58) {  // deletions that keep the graph connected
    list<edge> L;
    for (edge e : P.edges())
      if (plan_redit_deletable(P, e)) L.append(e);
    const int kind = r.below(3);
    if (kind < 2 && !L.empty()) {
      const edge e = r.any(L);
      if (kind == 0)
        run.run("del_edge(" + plan_redit_text(P, e) + ")", [&] { P.del_edge(e); });
      else
        run.run("del_edge_unpinned(" + plan_redit_text(P, e) + ")", [&] { P.del_edge_unpinned(e); });
    } else {
      const node v = any_node();
      std::set<node> gone{v};
      for (edge e : P.adj_edges(v))
        if (P.degree(P.opposite(v, e)) == 1) gone.insert(P.opposite(v, e));
      if (connected_without(P, gone))
        run.run("del_node(" + plan_redit_text(P, v) + ")", [&] { P.del_node(v); });
    }
  } else if (op < 66) {  // a weld, mostly at a node of degree 2
    list<node> two;
    for (node v : P.nodes())
      if (P.degree(v) == 2) two.append(v);
    const node v = r.chance(80) && !two.empty() ? r.any(two) : any_node();
    run.run("weld_edges_at_node(" + plan_redit_text(P, v) + ", degree " + std::to_string(P.degree(v)) + ")",
            [&] { P.weld_edges_at_node(v); });
  } else if (op < 72) {  // a source turned, the node perhaps no end
    const edge e = any_edge();
    const node v = r.chance(80) ? (r.chance(50) ? P.source(e) : P.target(e)) : any_node();
    run.run("set_source(" + plan_redit_text(P, e) + ", " + plan_redit_text(P, v) + ")",
            [&] { P.set_source(e, v); });
  } else if (op < 78) {  // face ids
    const face f = any_face();
    const int id = r.id(P.id(any_face()), P.get_max_face_id());
    run.run("assign_id(" + plan_redit_text(P, f) + ", " + std::to_string(id) + ")",
            [&] { P.assign_id(f, id); });
  } else if (op < 84) {  // contractions and multiple edges
    const int kind = r.below(3);
    if (kind == 0) {
      const edge e = any_edge();
      run.run("contract_edge(" + plan_redit_text(P, e) + ")", [&] { P.contract_edge(e); });
    } else if (kind == 1) {
      run.run("split_multiple_edges()", [&] { P.split_multiple_edges(); });
    } else {
      run.run("contract_split_edges()", [&] { P.contract_split_edges(); });
    }
  } else {  // another graph taken
    undi_graph g = r.chance(80) ? plan_redit_fresh_graph(r) : make_graph(4, {{0, 1}, {2, 3}});
    if (run.near_top) random_edits_lift_ids(g, r);
    const std::string what = "a graph of " + std::to_string(g.number_of_edges()) + " edges" +
                             (g.is_connected() ? "" : ", not connected");
    const int kind = r.below(3);
    if (kind == 0) {
      run.run("operator=(" + what + ")", [&] { P = g; });
    } else if (kind == 1) {
      undi_graph h(g);
      run.run("steal_from(" + what + ")", [&] { P.steal_from(h, 0, true); });
    } else {
      // The start edge and node are the other graph's; the node sometimes
      // not an end of the edge.
      const edge e = r.any(g.all_edges());
      const node v = r.chance(70) ? g.source(e) : r.any(g.all_nodes());
      run.run("plan_with_fixed_ext_face_of_undi_graph(" + what + ", edge " + std::to_string(g.id(e)) +
                  ", node " + std::to_string(g.id(v)) + ")",
              [&] { P.plan_with_fixed_ext_face_of_undi_graph(g, e, v); });
    }
  }
}

void plan_redit_sequences(const random_edits_config& c) {
  for (std::size_t i = 0; i < c.seeds.size(); ++i) {
    const unsigned seed = c.seeds[i];
    random_edits_rng r(seed);
    plan_undi_graph P(plan_redit_fresh_graph(r));
    plan_redit_runner run(
        P, seed, c.trace, [](const plan_undi_graph& G) { return plan_graph_state(G); }, plan_redit_checks);
    run.near_top = c.near_top[i];
    if (run.near_top) random_edits_lift_ids(P, r);
    for (run.step = 0; run.step < c.steps && !run.failed; ++run.step) plan_redit_step(P, r, run);
    std::cout << "[          ] " << run.summary() << std::endl;
  }
}

}  // namespace

// Seeds 114 and 120 start near the top of the ids (with constraints): on a
// library whose edge splits and welds did not check the ids of the
// constraints they pass on they meet refusals that changed the graph.
TEST(PlanRandomEdits, RefusalsChangeNothingAndAcceptedEditsKeepTheEmbedding) {
  plan_redit_sequences(random_edits_config_of({1, 2, 3, 4}, {114, 120}, 400));
}
