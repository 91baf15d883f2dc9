// draw_undi_graph: drawings of an embedded graph from its visibility
// representation (nodes as bars or as points), the two layouts of a rooted
// tree, and the plain view of a dimensioned representation.
//
// Positions are computed on the grid and stored as c * s + s, s being the
// scale at that moment; sizes and relative anchors are stored in drawing
// units directly.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "_zx4_draw_undi_graph.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_visibility.h"

namespace {

// The segments of a visibility representation of Q with g0 kept outside.
// When Q already is an st-digraph, its source and sink are joined across the
// last face holding both (g0 when it does) and that edge serves as the
// st-edge; otherwise Q is st-oriented from g0's first border step for the
// computation. lengths (over P, matched by ids) price the vertical lengths of
// the compacted form.
void visibility_of(plan_undi_graph& Q, face g0, const plan_undi_graph& P, edge_array<int>* lengths,
                   bool compact, node_array<visibility_segment>& NV, edge_array<visibility_segment>& EV) {
  edge st = NULL_EDGE;
  node s = NULL_NODE, t = NULL_NODE;
  if (Q.is_st_digraph(s, t)) {
    face holder = NULL_FACE;
    for (face g : Q.all_faces()) {
      if (!Q.node_belongs_to_face(s, g) || !Q.node_belongs_to_face(t, g)) continue;
      holder = g;
      if (g == g0) break;
    }
    if (holder != NULL_FACE) {
      st = Q.new_edge(s, t, holder, AUTO_ID);
      Q.make_directed(st, s);
    }
  }
  NV.init(Q.nodes_and_edges(), visibility_segment());
  EV.init(Q.nodes_and_edges(), visibility_segment());

  std::unique_ptr<edge_array<int>> W;
  if (lengths != nullptr) {
    W = std::make_unique<edge_array<int>>(Q.nodes_and_edges(), 0);
    for (edge e : P.edges()) {
      const edge q = Q.find_edge(P.id(e));
      if (q != NULL_EDGE) (*W)[q] = (*lengths)[e];
    }
  }
  if (st != NULL_EDGE) {
    if (W) (*W)[st] = 0;
    Q.compute_visibility_representation(NV, EV, st, compact, W.get());
    Q.del_edge(st);
  } else {
    Q.compute_visibility_representation(NV, EV, g0, compact, W.get());
  }
}

// The grid position of the middle of a node's bar.
point bar_center(const visibility_segment& v, double s) {
  return point((v.low + v.high) / 2.0 * s + s, v.fixed * s + s);
}

void visibility_boxes(draw_undi_graph& D, const plan_undi_graph& p, bool compact, face f,
                      edge_array<int>* lengths) {
  if (f == NULL_FACE) f = p.first_face();
  plan_undi_graph Q(p);
  const face g0 = f == NULL_FACE ? NULL_FACE : Q.find_face(p.id(f));
  node_array<visibility_segment> NV;
  edge_array<visibility_segment> EV;
  visibility_of(Q, g0, p, lengths, compact, NV, EV);
  const double s = D.scale();

  for (node v : D.nodes()) {
    D.init_node_from_defaults(v);
    const visibility_segment& b = NV[Q.find_node(D.id(v))];
    D.set_center(v, bar_center(b, s));
    D.set_shape(v, SHAPE_RECTANGLE);
    D.set_height(v, 0.5 * s);
    D.set_width(v, (b.high - b.low) * s + 0.25 * s);
    D.set_label_position(v, D.default_label_position(v));
  }
  for (edge e : D.edges()) {
    D.init_edge_from_defaults(e);
    const int x = EV[Q.find_edge(D.id(e))].fixed;
    const point cs = D.center(D.source(e)), ct = D.center(D.target(e));
    double hs = D.height(D.source(e)) / 2, ht = D.height(D.target(e)) / 2;
    // The line leaves each bar on the side facing the other bar.
    if (ct.ycoord() > cs.ycoord())
      ht = -ht;
    else
      hs = -hs;
    if ((cs.xcoord() - s) / s != x) D.set_anchor_source(e, point(x * s + s - cs.xcoord(), hs));
    if ((ct.xcoord() - s) / s != x) D.set_anchor_target(e, point(x * s + s - ct.xcoord(), ht));
    D.set_label_position(e, D.default_label_position(e));
  }
}

void visibility_polylines(draw_undi_graph& D, const plan_undi_graph& p, bool compact, face f,
                          edge_array<int>* lengths) {
  if (f == NULL_FACE) f = p.first_face();
  // The outer face is found again beside its first edge, by the ids of the
  // edge and its ends: the embedding below numbers its faces afresh.
  int e0 = -1, a = -1, b = -1;
  if (f != NULL_FACE) {
    const edge first = p.first_adj_edge(f);
    const node bn =
        p.right_face_moving_along_edge(first, p.source(first)) == f ? p.source(first) : p.target(first);
    e0 = p.id(first);
    b = p.id(bn);
    a = p.id(p.opposite(bn, first));
  }

  // Parallel edges would share a column; each further one runs through a
  // node of its own until the end.
  D.split_multiple_edges();
  undi_graph U(D);
  U.del_all_constraints();
  plan_undi_graph Q(U, 0, true);

  face g0 = NULL_FACE;
  const edge e1 = e0 < 0 ? NULL_EDGE : Q.find_edge(e0);
  if (e1 != NULL_EDGE) {
    const node s1 = Q.source(e1), t1 = Q.target(e1);
    if (Q.id(s1) == a)
      g0 = Q.left_face_moving_along_edge(e1, s1);
    else if (Q.id(s1) == b)
      g0 = Q.right_face_moving_along_edge(e1, s1);
    else if (Q.id(t1) == a)
      g0 = Q.left_face_moving_along_edge(e1, t1);
    else if (Q.id(t1) == b)
      g0 = Q.right_face_moving_along_edge(e1, t1);
  }
  node_array<visibility_segment> NV;
  edge_array<visibility_segment> EV;
  visibility_of(Q, g0, p, lengths, compact, NV, EV);
  const double s = D.scale();

  for (node v : D.nodes()) {
    D.init_node_from_defaults(v);
    D.set_center(v, bar_center(NV[Q.find_node(D.id(v))], s));
    D.set_label_position(v, D.default_label_position(v));
  }
  for (edge e : D.edges()) {
    const edge g = Q.find_edge(D.id(e));
    const int x = EV[g].fixed;
    const bool source_lower = NV[Q.source(g)].fixed < NV[Q.target(g)].fixed;
    const node lower = source_lower ? Q.source(g) : Q.target(g);
    const node upper = Q.opposite(lower, g);
    const int yl = NV[lower].fixed, yu = NV[upper].fixed;
    const node cl = D.find_node(Q.id(lower)), cu = D.find_node(Q.id(upper));
    // The line turns into its column one row above the lower end and out of
    // it one row below the upper end, wherever a node does not sit on it.
    list<point> B;
    if (yu - yl > 1) {
      if (std::fabs(x - (D.center(cl).xcoord() - s) / s) > 0.001)
        B.append(point(x * s + s, (yl + 1) * s + s));
      if ((yu - yl > 2 || B.empty()) && std::fabs(x - (D.center(cu).xcoord() - s) / s) > 0.001)
        B.append(point(x * s + s, (yu - 1) * s + s));
    }
    D.set_bends(e, cl, B);
  }
  for (node v : D.nodes_with_marker(MARKER_MULTIPLE_EDGE_SPLIT)) D.remove_two_degree_node(v);
  for (edge e : D.edges()) D.init_edge_from_defaults(e);
}

void tree_layout_leaf_count(const tree& t, node_array<double>& X, node_array<double>& Y) {
  node_array<int> L(t.nodes_and_edges(), 0), C(t.nodes_and_edges(), 0);
  list<node> PO;
  const int depth = t.post_order_visit(L, PO, NULL_NODE, 0);
  for (node v : PO) {
    if (t.degree(v) == 1 && v != t.root()) C[v] = 1;
    const node father = t.father(v);
    if (father != NULL_NODE) C[father] += C[v];
  }
  list<node> BF;
  t.breadth_first_visit(L, BF, NULL_NODE, 0);
  for (node v : BF) {
    const node father = t.father(v);
    if (father == NULL_NODE) {
      X[v] = 0;
    } else if (t.first_son(father) == v) {
      X[v] = X[father];
    } else {
      const node pred = t.son_pred(v, father);
      X[v] = X[pred] + C[pred];
    }
    Y[v] = depth - L[v];
  }
  for (node v : PO) {
    const node first = t.first_son(v);
    if (first != NULL_NODE) X[v] = (X[t.last_son(v)] - X[first]) / 2 + X[first];
  }
}

void tree_layout_odd_width(const tree& t, node_array<double>& X, node_array<double>& Y) {
  node_array<int> L(t.nodes_and_edges(), 0), S(t.nodes_and_edges(), 0), M(t.nodes_and_edges(), 0);
  list<node> PO;
  t.post_order_visit(L, PO, NULL_NODE, 0);
  for (node v : PO) {
    if (t.first_son(v) == NULL_NODE) {
      S[v] = 1;
      continue;
    }
    int k = 0;
    for (node w = t.first_son(v); w != NULL_NODE; w = t.son_succ(w, v), ++k) M[v] = std::max(M[v], S[w]);
    S[v] = M[v] * k;
    if (S[v] % 2 == 0) S[v] += 1;
  }
  list<node> BF;
  const int depth = t.breadth_first_visit(L, BF, NULL_NODE, 0);
  std::vector<node> sons;
  for (node v : BF) {
    Y[v] = depth - L[v];
    if (v == t.root()) X[v] = S[v] / 2;
    sons.clear();
    for (node w = t.first_son(v); w != NULL_NODE; w = t.son_succ(w, v)) sons.push_back(w);
    const std::size_t n = sons.size();
    if (n == 1) X[sons[0]] = X[v];
    if (n < 2) continue;
    // Sons spread symmetrically: one in the middle when their number is odd,
    // the two inner ones half a width off the middle when it is even.
    const std::size_t half = n / 2;
    const bool odd = n % 2 == 1;
    const double inner = odd ? M[v] : (M[v] + 1) / 2;
    if (odd) X[sons[half]] = X[v];
    for (std::size_t i = 0; i < half; ++i) {
      const double off = inner + static_cast<double>(i) * M[v];
      X[sons[half - 1 - i]] = X[v] - off;
      X[sons[n - half + i]] = X[v] + off;
    }
  }
}

// The upward drawing of p: an upward embedding with f outside, drawn through
// its upward representation as a compacted visibility drawing with
// polylines (10 for 17; 14, with the faces regularized, for 18); the edges
// then take p's directions again.
void upward_drawing(draw_undi_graph& D, const plan_undi_graph& p, int algorithm, face f, bool cross,
                    int upward_option) {
  if (f == NULL_FACE) f = p.first_face();
  plan_undi_graph Q(p);
  const face g0 = Q.corresponding_face(f, p);
  node_array<edge> big(Q.nodes_and_edges(), NULL_EDGE);
  Q.make_upward_embedding(g0, big, upward_option);
  const upwa_plan_undi_graph R(Q, big);
  D = draw_undi_graph(
      R, algorithm == DRAW_UPWARD ? DRAW_POLYLINES_COMPACTED : DRAW_REGULAR_POLYLINES_COMPACTED, cross);
  for (edge e : D.edges()) {
    const edge ep = p.find_edge(D.id(e));
    if (ep == NULL_EDGE) continue;
    if (!p.edge_is_directed(ep)) {
      D.make_undirected(e);
      continue;
    }
    // An edge joined over a crossing node may no longer end where its piece
    // in p started; it keeps the direction the drawing gave it.
    const node start = D.find_node(p.id(p.start(ep)));
    if (start != NULL_NODE && D.node_belongs_to_edge(start, e)) D.make_directed(e, start);
  }
}

}  // namespace

// ---------------------------------------------------------------- embedded graphs

void draw_undi_graph::local_init(const plan_undi_graph& p, int algorithm, face f, bool cross,
                                 edge_array<int>* lengths, int upward_option) {
  if (algorithm == DRAW_BY_SOURCE) algorithm = is_biconnected() ? DRAW_POLYLINES_COMPACTED : DRAW_UPWARD;
  switch (algorithm) {
    case DRAW_BOXES:
    case DRAW_BOXES_COMPACTED:
    case DRAW_REGULAR_BOXES:
    case DRAW_REGULAR_BOXES_COMPACTED:
      visibility_boxes(*this, p, draw_compacts(algorithm), f, lengths);
      break;
    case DRAW_POLYLINES:
    case DRAW_POLYLINES_COMPACTED:
    case DRAW_REGULAR_POLYLINES:
    case DRAW_REGULAR_POLYLINES_COMPACTED:
      visibility_polylines(*this, p, draw_compacts(algorithm), f, lengths);
      break;
    case DRAW_UPWARD:
    case DRAW_UPWARD_REGULAR:
      upward_drawing(*this, p, algorithm, f, cross, upward_option);
      break;
    default:
      // No layout of this number: the records stay as they are.
      break;
  }
  if (cross) remove_cross_nodes();
}

// ---------------------------------------------------------------- trees

void draw_undi_graph::local_init(const tree& t, int algorithm, bool cross) {
  if (algorithm == DRAW_BY_SOURCE) algorithm = DRAW_TREE_LEAF_COUNT;
  if (t.root() != NULL_NODE && (algorithm == DRAW_TREE_LEAF_COUNT || algorithm == DRAW_TREE_ODD_WIDTH)) {
    node_array<double> X(t.nodes_and_edges(), 0.0), Y(t.nodes_and_edges(), 0.0);
    if (algorithm == DRAW_TREE_LEAF_COUNT)
      tree_layout_leaf_count(t, X, Y);
    else
      tree_layout_odd_width(t, X, Y);
    const double s = scale();
    for (node v : t.nodes()) set_center(find_node(t.id(v)), point(X[v] * s + s, Y[v] * s + s));
  }
  for (node v : nodes()) init_node_from_defaults(v);
  for (edge e : edges()) {
    init_edge_from_defaults(e);
    set_label_position(e, default_label_position(e));
  }
  if (cross) remove_cross_nodes();
}

// ---------------------------------------------------------------- upward representations

draw_undi_graph::draw_undi_graph(const upwa_plan_undi_graph& u, int algorithm, bool cross) : undi_graph(u) {
  local_new();
  local_init(u, algorithm, cross);
}

// Made aside as the other assignments: an upward representation that cannot
// be drawn leaves this drawing as it was.
draw_undi_graph& draw_undi_graph::operator=(const upwa_plan_undi_graph& u) {
  if (&u == static_cast<const undi_graph*>(this)) return *this;
  draw_undi_graph fresh(u, DRAW_BY_SOURCE, true);
  take_over(fresh);
  return *this;
}

void draw_undi_graph::local_init(const upwa_plan_undi_graph& u, int algorithm, bool cross) {
  if (algorithm == DRAW_BY_SOURCE) algorithm = DRAW_POLYLINES_COMPACTED;
  if (!draw_by_visibility(algorithm)) error_handler(1, "draw_undi_graph::local_init : invalid algorithm");

  upwa_plan_undi_graph V(u);
  node s = NULL_NODE, t = NULL_NODE;
  const list<edge> added =
      draw_regularizes_faces(algorithm) ? V.regularize_and_make_st_digraph(s, t) : V.make_st_digraph(s, t);
  const plan_undi_graph Q(V);
  // The augmentation's edges cost nothing in the compaction: only the
  // graph's own edges are kept short.
  std::unique_ptr<edge_array<int>> W;
  if (draw_compacts(algorithm)) {
    W = std::make_unique<edge_array<int>>(Q.nodes_and_edges(), 1);
    for (edge e : added) {
      const edge q = Q.find_edge(V.id(e));
      if (q != NULL_EDGE) (*W)[q] = 0;
    }
  }
  draw_undi_graph D(Q, algorithm, NULL_FACE, false, W.get(), 0);
  for (edge e : added) {
    const edge d = D.find_edge(V.id(e));
    if (d != NULL_EDGE) D.del_edge(d);
  }
  for (node v : {s, t}) {
    const node d = v == NULL_NODE ? NULL_NODE : D.find_node(V.id(v));
    if (d != NULL_NODE) D.del_node(d);
  }
  *this = D;

  list<int> upward_bends;
  upward_bends.append(MARKER_UPWARD_BEND);
  for (node v : nodes_with_marker(MARKER_UPWARD_BEND)) remove_two_degree_node(v, &upward_bends);
  for (edge e : edges()) {
    set_label(e, std::to_string(id(e)));
    set_label_position(e, default_label_position(e));
  }
  if (cross) remove_cross_nodes();
}

// ---------------------------------------------------------------- plain view of a dimensioned representation

void draw_undi_graph::local_init(int mode, const dime_orth_plan_undi_graph& d) {
  const double s = scale();
  auto to_drawing = [s](const point& p) { return point(p.xcoord() * s + s, p.ycoord() * s + s); };
  // Later markers win: a crossing node that also stands for a bend shows as a crossing.
  struct look {
    int marker;
    color body;
    int shape;
  };
  static const look looks[] = {{MARKER_BEND_NODE, palette::green, SHAPE_ELLIPSE},
                               {MARKER_DUMMY, palette::green, SHAPE_RECTANGLE},
                               {MARKER_THICK_FORK, palette::cyan, SHAPE_ELLIPSE},
                               {MARKER_CROSSING_NODE, palette::red, SHAPE_TRIANGLE}};
  for (node v : nodes()) {
    const node u = d.find_node(id(v));
    if (u != NULL_NODE) set_center(v, to_drawing(d.position_of_node(u)));
    init_node_from_defaults(v);
    set_label_position(v, default_label_position(v));
    for (const look& l : looks) {
      if (!node_has_marker(v, l.marker)) continue;
      set_body_color(v, l.body);
      set_shape(v, l.shape);
      set_width(v, 3.0);
      set_height(v, 3.0);
      set_label_color(v, node_defaults().label_color);
    }
    if (node_has_marker(v, MARKER_EXPANSION_AUX)) {
      set_body_color(v, palette::blue);
      set_shape(v, SHAPE_RECTANGLE);
      set_label_color(v, palette::yellow);
    }
  }
  for (edge e : edges()) {
    const edge f = d.find_edge(id(e));
    const node a = d.find_node(id(source(e)));
    if (f != NULL_EDGE && a != NULL_NODE && d.node_belongs_to_edge(a, f)) {
      list<point> B;
      for (const point& p : d.position_of_bends_along_edge(f, a)) B.append(to_drawing(p));
      set_bends(e, B);
    }
    init_edge_from_defaults(e);
    set_label_position(e, default_label_position(e));
    if (mode == 0 && edge_has_marker(e, MARKER_DUMMY)) set_body_color(e, palette::green);
  }
}
