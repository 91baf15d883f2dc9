// plan_undi_graph: upward embedding of the fixed embedding with a given
// external face.

#include <climits>
#include <deque>
#include <utility>

#include "_zx4_flow_dire_graph.h"
#include "_zx4_plan_undi_graph.h"
#include "_zx4_random.h"

namespace {

const char* const kInvalidFlowValue = "plan_undi_graph::make_upward_embedding : invalid flow value";
const char* const kInconsistent = "plan_undi_graph::make_upward_embedding : flow/upward inconsistency";

}  // namespace

void plan_undi_graph::make_upward_embedding(face ext, node_array<edge>& big, int k) {
  bool known = false;
  if (ext != NULL_FACE)
    for (face f : all_faces())
      if (f == ext) known = true;
  if (!known) error_handler(1, "plan_undi_graph::make_upward_embedding : invalid external face");

  make_undirected();

  // Corner network: every node sends 2 units into the faces around it, one
  // unit per corner and arc; a face takes 2 fewer units than it has corners
  // (the external face 2 more). The value of a corner (0, 1, 2) is a small
  // switch angle, a non-switch angle, a large switch angle.
  flow_dire_graph net;
  node_map<node> node_of(nodes_and_edges(), NULL_NODE);
  for (node v : nodes()) {
    const node x = net.new_node(id(v));
    net.set_balance(x, 2);
    node_of[v] = x;
  }
  face_array<node> face_of(*this, NULL_NODE);
  for (face f : all_faces()) {
    const node x = net.new_node(AUTO_ID);
    const int d = degree(f, true);
    net.set_balance(x, f == ext ? -d - 2 : 2 - d);
    face_of[f] = x;
  }
  border_step_array<edge> first_arc(*this, NULL_EDGE);
  edge_map<border_step> step_of_arc(net.nodes_and_edges(), NULL_BORDER_STEP);
  edge_map<edge> second_arc(net.nodes_and_edges(), NULL_EDGE);
  const int first_cost = k == INT_MAX ? 1 : 0;
  for (face f : all_faces()) {
    for (border_step b : f->border_steps) {
      const node from = node_of[start_node(b)];
      const edge a1 = net.new_edge(from, face_of[f], AUTO_ID);
      net.set_edge_info(a1, 1, 0, first_cost, 0);
      const edge a2 = net.new_edge(from, face_of[f], net.id(a1) + 1);
      net.set_edge_info(a2, 1, 0, 1, 0);
      first_arc[b] = a1;
      step_of_arc[a1] = b;
      second_arc[a1] = a2;
    }
  }

  if (!net.min_cost_flow())
    error_handler(1, "plan_undi_graph::make_upward_embedding : upward embedding doesn't exist");

  auto arc_value = [&](edge a1) { return net.get_flow(a1) + net.get_flow(second_arc[a1]); };
  auto corner = [&](border_step b) { return arc_value(first_arc[b]); };

  if (k < INT_MAX) {
    for (edge a1 : net.edges())
      if (step_of_arc[a1] != NULL_BORDER_STEP && net.get_flow(a1) == 0 && net.get_flow(second_arc[a1]) > 0)
        error_handler(1, "plan_undi_graph::make_upward_embedding : invalid pair of flow values");
  }

  // A node with two non-switch corners in one face may trade them for a
  // large and a small angle there: both sums stay as they are.
  if (k > 0 && k < INT_MAX) {
    int changes = 0;
    for (node v : nodes()) {
      if (changes == k) break;
      edge remembered = NULL_EDGE;
      for (edge a1 : net.adj_edges(node_of[v])) {
        const border_step b = step_of_arc[a1];
        if (b == NULL_BORDER_STEP || arc_value(a1) != 1) continue;
        if (remembered == NULL_EDGE) {
          remembered = a1;
          continue;
        }
        if (owner_face(b) != owner_face(step_of_arc[remembered])) continue;
        const int r = random_int(0, 1);
        net.set_flow(a1, r);
        net.set_flow(second_arc[a1], r);
        net.set_flow(remembered, 1 - r);
        net.set_flow(second_arc[remembered], 1 - r);
        ++changes;
        break;
      }
    }
  }

  for (node v : nodes()) big[v] = NULL_EDGE;

  border_step first = NULL_BORDER_STEP;
  for (edge a1 : net.edges()) {
    const border_step b = step_of_arc[a1];
    if (b != NULL_BORDER_STEP && arc_value(a1) == 2) {
      first = b;
      break;
    }
  }
  // A feasible flow gives the external face at least two large angles.
  if (first == NULL_BORDER_STEP)
    error_handler(1, "plan_undi_graph::make_upward_embedding : upward embedding doesn't exist");

  std::deque<std::pair<edge, node>> queue;
  const node s = start_node(first);
  for (edge e : adj_edges(s)) {
    make_directed(e, s);
    queue.emplace_back(e, opposite(s, e));
  }
  big[s] = owner_edge(cyclic_pred_border_step(first));

  // Going once around a node checks or sets every corner at it, so a node
  // reached again by a later edge would only repeat the same answers.
  node_map<bool> scanned(nodes_and_edges(), false);
  while (!queue.empty()) {
    const auto [e, w] = queue.front();
    queue.pop_front();
    if (scanned[w]) continue;
    scanned[w] = true;
    edge c = e;
    const int d = degree(w);
    for (int i = 0; i < d; ++i) {
      const edge x = cyclic_adj_succ(c, w);
      const int m = corner(border_step_moving_along_edge(x, w));
      const bool c_leaves = start(c) == w;
      if (!edge_is_directed(x)) {
        if (m < 0 || m > 2) error_handler(1, kInvalidFlowValue);
        const node u = opposite(w, x);
        // Across a non-switch angle the direction turns, across a switch
        // angle it stays.
        const bool x_leaves = m == 1 ? !c_leaves : c_leaves;
        make_directed(x, x_leaves ? w : u);
        queue.emplace_back(x, u);
        if (m == 2) big[w] = c_leaves ? c : x;
      } else {
        const bool alike = start(c) == start(x) || stop(c) == stop(x);
        if (m == 1) {
          if (alike) error_handler(1, kInconsistent);
        } else if (m == 0 || m == 2) {
          if (!alike) error_handler(1, kInconsistent);
          if (m == 2) big[w] = c_leaves ? c : x;
        } else {
          error_handler(1, kInvalidFlowValue);
        }
      }
      c = x;
    }
  }
}
