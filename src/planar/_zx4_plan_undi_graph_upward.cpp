// plan_undi_graph: upward embedding of the fixed embedding with a given
// external face.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "_zx4_flow_graph_network.h"
#include "_zx4_plan_undi_graph.h"
#include "_zx4_random.h"

namespace {

const char* const kInvalidFlowValue = "plan_undi_graph::make_upward_embedding : invalid flow value";
const char* const kInconsistent = "plan_undi_graph::make_upward_embedding : flow/upward inconsistency";
const char* const kNoEmbedding = "plan_undi_graph::make_upward_embedding : upward embedding doesn't exist";

// The corner network: every node sends 2 units into the faces around it, one
// unit per corner and arc; a face takes 2 fewer units than it has corners
// (the external face 2 more). A corner is the angle in a face at the start
// node of one of its border steps; its value (0, 1, 2), the flow on its two
// arcs, makes it a small switch angle, a non-switch angle, a large switch
// angle. Corners are numbered in the order their arcs are made, faces in
// face-list order and each face along its walk; corner c has the arcs 2c
// (free below INT_MAX) and 2c + 1.
struct corner_network {
  explicit corner_network(const plan_undi_graph& g) : corner_at(g, -1) {}

  int value(int c) const {
    const std::size_t a = 2 * static_cast<std::size_t>(c);
    return static_cast<int>(flow[a] + flow[a + 1]);
  }
  int value(border_step b) const { return value(corner_at[b]); }
  // Both arcs of c carry f.
  void set_value_per_arc(int c, int f) {
    const std::size_t a = 2 * static_cast<std::size_t>(c);
    flow[a] = f;
    flow[a + 1] = f;
  }
  int corners() const { return static_cast<int>(step.size()); }

  flow_graph_network net;
  std::vector<border_step> step;  // per corner
  border_step_array<int> corner_at;
  std::vector<long long> flow;  // per arc, once found
};

bool holds_face(const plan_undi_graph& g, face f) {
  if (f == NULL_FACE) return false;
  for (face h : g.all_faces())
    if (h == f) return true;
  return false;
}

// The network in the order a flow graph of it would hold it, which fixes the
// flow that comes out: the graph's nodes (node order, with their ids), then
// a node per face (face-list order, the next free ids), then the two arcs of
// every corner.
void build_corner_network(const plan_undi_graph& g, face ext, int k, corner_network& C) {
  node_array<int> node_at(g.nodes_and_edges(), -1);
  int last_id = -1;
  for (node v : g.nodes()) {
    node_at[v] = C.net.new_node(g.id(v), 2);
    last_id = std::max(last_id, g.id(v));
  }
  face_array<int> face_at(g, -1);
  for (face f : g.all_faces()) {
    const int d = g.degree(f, true);
    face_at[f] = C.net.new_node(++last_id, f == ext ? -d - 2 : 2 - d);
  }
  const long long first_cost = k == INT_MAX ? 1 : 0;
  for (face f : g.all_faces()) {
    for (border_step b : f->border_steps) {
      const int from = node_at[g.start_node(b)];
      C.corner_at[b] = C.corners();
      C.step.push_back(b);
      C.net.new_arc(from, face_at[f], 0, 1, first_cost);
      C.net.new_arc(from, face_at[f], 0, 1, 1);
    }
  }
}

// Below INT_MAX the first arc of a corner costs less than the second, so an
// optimal flow never takes the second alone.
void check_corner_pairs(const corner_network& C) {
  for (int c = 0; c < C.corners(); ++c) {
    const std::size_t a = 2 * static_cast<std::size_t>(c);
    if (C.flow[a] == 0 && C.flow[a + 1] > 0)
      error_handler(1, "plan_undi_graph::make_upward_embedding : invalid pair of flow values");
  }
}

// A node with two non-switch corners in one face may trade them for a large
// and a small angle there: both sums stay as they are. Nodes in node order,
// each with its corners in the order they were made, one change per node
// and k in all.
void make_random_changes(const plan_undi_graph& g, corner_network& C, int k) {
  node_array<std::vector<int>> corners_at(g.nodes_and_edges());
  for (int c = 0; c < C.corners(); ++c)
    corners_at[g.start_node(C.step[static_cast<std::size_t>(c)])].push_back(c);
  int changes = 0;
  for (node v : g.nodes()) {
    if (changes == k) break;
    int remembered = -1;
    for (int c : corners_at[v]) {
      if (C.value(c) != 1) continue;
      if (remembered < 0) {
        remembered = c;
        continue;
      }
      if (g.owner_face(C.step[static_cast<std::size_t>(c)]) !=
          g.owner_face(C.step[static_cast<std::size_t>(remembered)]))
        continue;
      const int r = random_int(0, 1);
      C.set_value_per_arc(c, r);
      C.set_value_per_arc(remembered, 1 - r);
      ++changes;
      break;
    }
  }
}

// The first large angle in the order the corners were made. A feasible flow
// gives the external face at least two.
border_step starting_corner(const corner_network& C) {
  for (int c = 0; c < C.corners(); ++c)
    if (C.value(c) == 2) return C.step[static_cast<std::size_t>(c)];
  error_handler(1, kNoEmbedding);
}

// Directs the edges from the starting corner's node, made a source, node by
// node: around a node the corner between two consecutive edges tells whether
// the direction turns.
void orient(plan_undi_graph& g, const corner_network& C, border_step first, node_array<edge>& big) {
  std::deque<std::pair<edge, node>> queue;
  const node s = g.start_node(first);
  for (edge e : g.adj_edges(s)) {
    g.make_directed(e, s);
    queue.emplace_back(e, g.opposite(s, e));
  }
  big[s] = g.owner_edge(g.cyclic_pred_border_step(first));

  // Going once around a node checks or sets every corner at it, so a node
  // reached again by a later edge would only repeat the same answers.
  node_map<bool> scanned(g.nodes_and_edges(), false);
  while (!queue.empty()) {
    const auto [e, w] = queue.front();
    queue.pop_front();
    if (scanned[w]) continue;
    scanned[w] = true;
    edge c = e;
    const int d = g.degree(w);
    for (int i = 0; i < d; ++i) {
      const edge x = g.cyclic_adj_succ(c, w);
      const int m = C.value(g.border_step_moving_along_edge(x, w));
      const bool c_leaves = g.start(c) == w;
      if (!g.edge_is_directed(x)) {
        if (m < 0 || m > 2) error_handler(1, kInvalidFlowValue);
        const node u = g.opposite(w, x);
        // Across a non-switch angle the direction turns, across a switch
        // angle it stays.
        const bool x_leaves = m == 1 ? !c_leaves : c_leaves;
        g.make_directed(x, x_leaves ? w : u);
        queue.emplace_back(x, u);
        if (m == 2) big[w] = c_leaves ? c : x;
      } else {
        const bool alike = g.start(c) == g.start(x) || g.stop(c) == g.stop(x);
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

}  // namespace

void plan_undi_graph::make_upward_embedding(face ext, node_array<edge>& big, int k) {
  if (!holds_face(*this, ext))
    error_handler(1, "plan_undi_graph::make_upward_embedding : invalid external face");
  // The network reads no direction: the old directions go only once the
  // flow is found, so that a graph without an upward embedding keeps them.
  corner_network C(*this);
  build_corner_network(*this, ext, k, C);
  if (!flow_graph_min_cost_flow(C.net, C.flow)) error_handler(1, kNoEmbedding);
  if (k < INT_MAX) check_corner_pairs(C);
  if (k > 0 && k < INT_MAX) make_random_changes(*this, C, k);
  const border_step first = starting_corner(C);

  make_undirected();
  for (node v : nodes()) big[v] = NULL_EDGE;
  orient(*this, C, first, big);
}
