// orth_plan_undi_graph: the quick layout (algorithm 1), from a visibility
// representation and a table of node shapes, and its three bend-removing
// transformations.

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"

namespace {

// The caller's edge directions come back however the layout ends.
class direction_keeper {
 public:
  explicit direction_keeper(orth_plan_undi_graph& g) : g_(g) {
    starts_.reserve(static_cast<std::size_t>(g.number_of_edges()));
    for (edge e : g.edges()) starts_.emplace_back(e, g.start(e));
  }
  direction_keeper(const direction_keeper&) = delete;
  direction_keeper& operator=(const direction_keeper&) = delete;
  ~direction_keeper() { restore(); }
  void restore() {
    for (const auto& [e, v] : starts_) {
      if (v == NULL_NODE)
        g_.make_undirected(e);
      else
        g_.make_directed(e, v);
    }
    starts_.clear();
  }

 private:
  orth_plan_undi_graph& g_;
  std::vector<std::pair<edge, node>> starts_;
};

// The shape and the angle after the edge for every edge of a node, by how
// many of its edges go down (j) and up (i >= j), up edges first, each group
// in column order. Angles are codes.
struct node_shape {
  const char* shape;
  int angle;
};

const node_shape* shapes_for(int down, int up) {
  static const node_shape s01[] = {{"", 4}};
  static const node_shape s02[] = {{"L", 3}, {"", 1}};
  static const node_shape s03[] = {{"L", 2}, {"", 1}, {"R", 1}};
  static const node_shape s04[] = {{"LL", 1}, {"L", 1}, {"", 1}, {"R", 1}};
  static const node_shape s11[] = {{"", 2}, {"", 2}};
  static const node_shape s12[] = {{"L", 1}, {"", 1}, {"", 2}};
  static const node_shape s13[] = {{"L", 1}, {"", 1}, {"R", 1}, {"", 1}};
  static const node_shape s22[] = {{"L", 1}, {"", 1}, {"", 1}, {"L", 1}};
  if (down == 0 && up == 1) return s01;
  if (down == 0 && up == 2) return s02;
  if (down == 0 && up == 3) return s03;
  if (down == 0 && up == 4) return s04;
  if (down == 1 && up == 1) return s11;
  if (down == 1 && up == 2) return s12;
  if (down == 1 && up == 3) return s13;
  if (down == 2 && up == 2) return s22;
  return nullptr;
}

}  // namespace

void orth_plan_undi_graph::quick_orth() {
  if (number_of_edges() == 0) return;
  // Refused before anything changes: the shape table has rows for four
  // edges at most, and the st-orientation needs two disjoint ways between
  // every two nodes.
  for (node v : nodes())
    if (degree(v) > 4) error_handler(1, "orth_plan_undi_graph::quick_orth : node with more than four edges");
  if (number_of_edges() > 1 && !is_biconnected())
    error_handler(1, "orth_plan_undi_graph::quick_orth : graph is not biconnected");

  if (diagnostic_output_) std::cout << "\n\nApplying the quick-orthogonal layout algorithm ...";
  if (number_of_edges() == 1) {
    if (diagnostic_output_) std::cout << "\n. Applying shortcut for one-edge graph ... ";
    const edge e = first_edge();
    set_edge_shape(e, first_node(), "", 4, 4);
    if (diagnostic_output_) std::cout << "\n. Algorithm completed\n" << std::flush;
    return;
  }

  for (face f : all_faces())
    for (border_step s : f->border_steps) reset_border_step_info(s);

  direction_keeper directions(*this);
  const border_step s0 = first_border_step(external_face_);
  const edge e0 = owner_edge(s0);
  make_st_orientation(start_node(s0), stop_node(s0));
  plan_undi_graph dual;
  face_map<node> face_node(*this, NULL_NODE);
  make_dual_for_visibility(dual, e0, face_node);
  if (diagnostic_output_)
    std::cout << "done"
              << "\n. Creating visibility representation ... " << std::flush;

  // Rows of the nodes; an edge's column is the level of the face on its
  // left, so columns grow from left to right.
  node_array<int> y(nodes_and_edges(), 0);
  longest_path_levels(y);
  node_array<int> dual_level(dual.nodes_and_edges(), 0);
  dual.longest_path_levels(dual_level);
  edge_array<int> x(nodes_and_edges(), 0);
  for (edge e : edges()) x[e] = dual_level[face_node.get(left_face_moving_along_edge(e, start(e)))];
  if (diagnostic_output_)
    std::cout << "done"
              << "\n. Translating to orthogonal representation ... " << std::flush;

  directions.restore();

  std::vector<edge> up, down;
  auto by_column = [&](edge a, edge b) { return x[a] < x[b]; };
  for (node v : nodes()) {
    up.clear();
    down.clear();
    for (edge e : nodes_and_edges().adj(v)) (y[opposite(v, e)] > y[v] ? up : down).push_back(e);
    std::stable_sort(up.begin(), up.end(), by_column);
    std::stable_sort(down.begin(), down.end(), by_column);
    // A node with more edges below than above is drawn turned upside down.
    if (down.size() > up.size()) {
      std::swap(up, down);
      std::reverse(up.begin(), up.end());
      std::reverse(down.begin(), down.end());
    }
    const node_shape* table = shapes_for(static_cast<int>(down.size()), static_cast<int>(up.size()));
    if (table == nullptr) continue;
    std::size_t k = 0;
    for (edge e : up) set_edge_shape_near_node(e, v, table[k].shape, table[k].angle), ++k;
    for (edge e : down) set_edge_shape_near_node(e, v, table[k].shape, table[k].angle), ++k;
  }
  if (diagnostic_output_)
    std::cout << "done"
              << "\n. Stretching bends ... " << std::flush;

  transformation_T1();
  transformation_T2();
  transformation_T3();
  if (diagnostic_output_) std::cout << "\n. Algorithm completed\n" << std::flush;
}

int orth_plan_undi_graph::transformation_T1() {
  int count = 0;
  for (edge e : edges()) {
    const node v = source(e);
    const border_step s = border_step_moving_along_edge(e, v);
    const int L = number_of_left_bends(s), R = number_of_right_bends(s);
    if (L == 0 || R == 0) continue;
    if (R < L)
      set_edge_shape(e, v, L - R, 1);
    else
      set_edge_shape(e, v, R - L, 0);
    ++count;
  }
  if (diagnostic_output_ && count > 0)
    std::cout << "\n.. Transformation T1 applied " << count << " times" << std::flush;
  return count;
}

int orth_plan_undi_graph::transformation_T2() {
  int left = 0, right = 0;
  for (node v : nodes()) {
    if (degree(v) == 0) continue;
    const border_step first = border_step_moving_along_edge(first_adj_edge(v), v);
    int a = number_of_left_bends(first), c = number_of_right_bends(first);
    for (edge e : nodes_and_edges().adj(v)) {
      if (a == 0 && c == 0) break;
      const border_step s = border_step_moving_along_edge(e, v);
      a = std::min(a, number_of_left_bends(s));
      c = std::min(c, number_of_right_bends(s));
    }
    if (a == 0 && c == 0) continue;
    const int code = a > 0 ? 1 : 0;
    const int common = a > 0 ? a : c;
    for (edge e : adj_edges(v)) {
      const border_step s = border_step_moving_along_edge(e, v);
      const int have = code == 1 ? number_of_left_bends(s) : number_of_right_bends(s);
      set_edge_shape(e, v, have - common, code);
      ++(code == 1 ? left : right);
    }
  }
  if (diagnostic_output_ && left > 0)
    std::cout << "\n.. Transformation T2-left  applied " << left << " times" << std::flush;
  if (diagnostic_output_ && right > 0)
    std::cout << "\n.. Transformation T2-right applied " << right << " times" << std::flush;
  return left + right;
}

int orth_plan_undi_graph::transformation_T3() {
  int left = 0, right = 0;
  for (node v : nodes()) {
    for (edge r : adj_edges(v)) {
      const edge p = cyclic_adj_succ(r, v);
      // At a node of one edge r and p are the same edge and the two angles
      // below are one; nothing can move between them.
      if (p == r) continue;
      const node w = opposite(v, p);
      const border_step r_in = border_step_moving_along_edge(r, opposite(v, r));
      const border_step p_out = border_step_moving_along_edge(p, v);
      const border_step p_in = border_step_moving_along_edge(p, w);
      const int e = angle_of_border_step(r_in);
      const int g = angle_of_border_step(p_in);
      const int f = angle_of_border_step(p_out);
      const int L = number_of_left_bends(p_out), R = number_of_right_bends(p_out);
      if (e >= 2 && R >= 1) {
        const int m = std::min(e - 1, R);
        set_angle_of_border_step(r_in, e - m);
        set_edge_shape(p, v, R - m, 0, g + m, f);
        ++right;
      } else if (g >= 2 && L >= 1) {
        const int m = std::min(g - 1, L);
        set_angle_of_border_step(r_in, e + m);
        set_edge_shape(p, v, L - m, 1, g - m, f);
        ++left;
      }
    }
  }
  if (diagnostic_output_ && left > 0)
    std::cout << "\n.. Transformation T3-left  applied " << left << " times" << std::flush;
  if (diagnostic_output_ && right > 0)
    std::cout << "\n.. Transformation T3-right applied " << right << " times" << std::flush;
  return left + right;
}
