// draw_undi_graph: pulling leaves in after compaction, the direction queries
// it relies on, and the subdivision of polylines into short pieces.
//
// The refinement works in grid units: every candidate position of a leaf is
// its neighbour's centre plus whole unit steps.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "_zx4_draw_tolerances.h"
#include "_zx4_draw_undi_graph.h"

namespace {

// dy in [-0.5, 0.5) counts as horizontal; a zero vector points towards +x.
int code_of(const point& v) {
  const double dx = v.xcoord(), dy = v.ycoord();
  if (std::floor(dy + 0.5) != 0) return dy > 0 ? DIR_PLUS_Y : DIR_MINUS_Y;
  return dx < 0 ? DIR_MINUS_X : DIR_PLUS_X;
}

point unit_step(int code) {
  switch (code) {
    case DIR_MINUS_X:
      return point(-1, 0);
    case DIR_PLUS_X:
      return point(1, 0);
    case DIR_PLUS_Y:
      return point(0, 1);
    case DIR_MINUS_Y:
      return point(0, -1);
    default:
      return point(0, 0);
  }
}

int opposite_code(int code) { return code ^ 1; }

// Fatal beyond the int range (coordinate_range_message).
int nearest_int(double x) { return truncated_coordinate(std::floor(x + 0.5)); }

// A bend list whose first point is off both axes through c was written from
// the other end.
bool read_backwards(const list<point>& B, const point& c) {
  return std::fabs(B.front().xcoord() - c.xcoord()) >= 0.25 &&
         std::fabs(B.front().ycoord() - c.ycoord()) >= 0.25;
}

// The anchor point of e at the end other than v (the target for a loop).
point other_anchor_point(const draw_undi_graph& D, edge e, node v) {
  return v == D.source(e) ? D.anchor_target_point(e) : D.anchor_source_point(e);
}

// Distance from p to an axis-parallel segment: to the nearer end when p lies
// beyond it, else across; negative for a slanted segment, which is not measured.
double axis_distance(const point& p, const point& a, const point& b) {
  if (a.ycoord() == b.ycoord()) {
    const double lo = std::min(a.xcoord(), b.xcoord()), hi = std::max(a.xcoord(), b.xcoord());
    if (p.xcoord() < lo || p.xcoord() > hi) return std::min(p.distance(a), p.distance(b));
    return std::fabs(p.ycoord() - a.ycoord());
  }
  if (a.xcoord() == b.xcoord()) {
    const double lo = std::min(a.ycoord(), b.ycoord()), hi = std::max(a.ycoord(), b.ycoord());
    if (p.ycoord() < lo || p.ycoord() > hi) return std::min(p.distance(a), p.distance(b));
    return std::fabs(p.xcoord() - a.xcoord());
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- directions

int draw_undi_graph::direction_of_first_segment_of_edge(edge e, node v) const {
  const point P = anchor_point(e, v);
  if (number_of_bends(e) == 0) return code_of(other_anchor_point(*this, e, v) - P);
  const list<point> B = bends(e, v);
  const point Q = read_backwards(B, center(v)) ? B.back() : B.front();
  return code_of(Q - P);
}

int draw_undi_graph::direction_of_second_segment_of_edge(edge e, node v) const {
  const list<point> B = bends(e, v);
  if (B.empty()) {
    std::cerr << "WYN error    in draw_undi_graph::direction_of_second_segment_of_edge"
              << "The edge considered have one segment (no bends)" << std::endl;
    error_handler(1, "draw_undi_graph::direction_of_second_segment_of_edge : edge without bends");
  }
  const point P = B.front();
  const point Q = B.size() >= 2 ? B[B.succ(B.first())] : other_anchor_point(*this, e, v);
  return code_of(Q - P);
}

list<edge> draw_undi_graph::edges_with_direction(node v, int code) const {
  std::vector<edge> A;
  std::vector<bool> match;
  for (edge e : adj_edges(v)) {
    A.push_back(e);
    match.push_back(direction_of_first_segment_of_edge(e, v) == code);
  }
  list<edge> R;
  const std::size_t n = A.size();
  std::size_t i = 0;
  while (i < n && !match[i]) ++i;
  const std::size_t start = i;
  while (i < n && match[i]) R.append(A[i++]);
  // A run through the first edge may go on before it, from the last edge back.
  if (start == 0 && i < n)
    for (std::size_t j = n; j-- > i && match[j];) R.push(A[j]);
  return R;
}

// ---------------------------------------------------------------- positions

node draw_undi_graph::node_with_center_at(point p) const {
  for (node v : nodes())
    if (center(v).distance(p) <= POINT_TOLERANCE) return v;
  return NULL_NODE;
}

edge draw_undi_graph::point_on_edges(point p) const {
  edge best = NULL_EDGE;
  double best_distance = 0;
  for (edge e : edges()) {
    point prev = center(source(e));
    auto measure = [&](const point& next) {
      const double d = axis_distance(p, prev, next);
      if (d >= 0 && (best == NULL_EDGE || d < best_distance)) {
        best = e;
        best_distance = d;
      }
      prev = next;
    };
    for (const point& b : rec(e).bends) measure(b);
    measure(center(target(e)));
  }
  return best != NULL_EDGE && best_distance < 0.25 ? best : NULL_EDGE;
}

bool draw_undi_graph::free_position(point p, node, edge e, int code, const kit::set<point>& S, int k, int i,
                                    int& out) const {
  if (node_with_center_at(p) != NULL_NODE) {
    out = i + 1;
    return false;
  }
  const point step = unit_step(code);
  point q = p;
  for (int j = 0; j < k; ++j, q = q - step) {
    const edge f = point_on_edges(q);
    if (f == NULL_EDGE) continue;
    // Meeting the leaf's own edge means the new leg lies in ground the edge
    // held already, unless the point is where a crossing was.
    if (f == e && !S.member(q)) break;
    return false;
  }
  out = i + 1;
  return true;
}

bool draw_undi_graph::shorten_edge_at_leaf(edge f, node u, point c, int d, int n, const kit::set<point>& S,
                                           int& min_first) {
  const int len = nearest_int(length(f));
  for (int t = 2; t <= len; ++t) {
    for (int a = min_first; a < t; ++a) {
      const int b = t - a;
      point q;
      if (d == DIR_PLUS_X || d == DIR_MINUS_X) {
        const double s = n == DIR_MINUS_Y ? -1 : 1;
        q = c + point(d == DIR_PLUS_X ? a : -a, b * s);
      } else if (n == DIR_PLUS_X || n == DIR_MINUS_X) {
        const double s = d == DIR_MINUS_Y ? -1 : 1;
        q = c + point(n == DIR_PLUS_X ? b : -b, a * s);
      } else {
        continue;
      }
      if (free_position(q, u, f, n, S, b, a, min_first)) {
        set_center(u, q);
        return true;
      }
    }
  }
  return false;
}

bool draw_undi_graph::move_off_cross_points(node u, point c, int d, int m, const kit::set<point>& S) {
  const point step = unit_step(d);
  point q = c + step * (m + 1);
  // A direction without a step would never leave a crossing point.
  if (step != point(0, 0))
    while (S.member(q)) q = q + step;
  const point old = center(u);
  set_center(u, q);
  return old.distance(q) >= 0.25;
}

// ---------------------------------------------------------------- refinement

double draw_undi_graph::refine_after_compaction(const kit::set<point>& S) {
  const double T0 = total_edge_length();

  std::vector<node> leaves;
  for (node v : nodes()) {
    if (degree(v) != 1) continue;
    const edge e = first_adj_edge(v);
    if (source(e) != target(e) && number_of_bends(e) == 1) leaves.push_back(v);
  }
  node_array<bool> pending(nodes_and_edges(), false);

  // Every pass that changes something shortens an edge or settles a leaf;
  // the cap only guards against two leaves trading places for ever.
  const std::size_t max_passes = 4 * leaves.size() + 4;
  bool changed = true;
  for (std::size_t pass = 0; changed && pass < max_passes; ++pass) {
    changed = false;
    for (node v : leaves) pending[v] = true;
    for (node v : leaves) {
      if (!pending[v]) continue;
      pending[v] = false;
      const edge e = first_adj_edge(v);
      const node w = opposite(v, e);
      const int d = direction_of_first_segment_of_edge(e, w);
      const point c = center(w);
      std::vector<edge> E;
      for (edge x : edges_with_direction(w, d)) E.push_back(x);
      if (E.size() < 2) continue;

      // Visit the run from the end whose first bend lies nearest w.
      const list<point>& Bx = rec(E.front()).bends;
      const list<point>& By = rec(E.back()).bends;
      if (Bx.empty() || (!By.empty() && By.front().distance(c) < Bx.front().distance(c)))
        std::reverse(E.begin(), E.end());
      // The second leg is read off the first edge with bends; a run without
      // any bend has nothing to nest.
      auto bent = std::find_if(E.begin(), E.end(), [&](edge x) { return number_of_bends(x) > 0; });
      if (bent == E.end()) continue;
      int n = direction_of_second_segment_of_edge(*bent, w);

      const int size = static_cast<int>(E.size());
      int j = 0, h = 1, last = size - 1, passes_left = 2, min_first = 1, m = 0;
      while (passes_left != 0 && j * h <= last * h) {
        const edge f = E[static_cast<std::size_t>(j)];
        const node u = opposite(w, f);
        const bool leaf = degree(u) == 1 && u != w;
        const bool has_bends = number_of_bends(f) > 0;
        // Turning back: the rest of the run is visited from its far end, the
        // second legs the other way.
        auto turn_back = [&]() {
          n = opposite_code(n);
          last = j;
          j = size;
          h = -h;
          --passes_left;
        };
        if (leaf && !has_bends) {
          pending[u] = false;
          turn_back();
          if (passes_left == 0 && move_off_cross_points(u, c, d, m, S)) changed = true;
        } else if (leaf && direction_of_second_segment_of_edge(f, w) == n) {
          pending[u] = false;
          const point first_bend = rec(f).bends.front();
          point Z = first_bend;
          if (shorten_edge_at_leaf(f, u, c, d, n, S, min_first)) {
            const point cu = center(u);
            Z = d == DIR_MINUS_X || d == DIR_PLUS_X ? point(cu.xcoord(), first_bend.ycoord())
                                                    : point(first_bend.xcoord(), cu.ycoord());
            list<point> B;
            B.append(Z);
            set_bends(f, B);
            changed = true;
          }
          m = std::max(m, nearest_int(Z.distance(c)));
        } else if (leaf) {
          pending[u] = false;
          turn_back();
        } else {
          point to;
          if (!has_bends) {
            to = center(u);
          } else {
            const list<point>& B = rec(f).bends;
            to = B.size() == 1 || !read_backwards(B, c) ? B.front() : B.back();
          }
          const int first_length = nearest_int(c.distance(to));
          min_first = first_length;
          m = std::max(m, first_length);
        }
        j += h;
      }
    }
  }
  const double T1 = total_edge_length();
  return (T0 - T1) / T0;
}

// ---------------------------------------------------------------- subdivision

namespace {
// Pieces per segment at most, so that a tiny step cannot exhaust memory.
const long long kMaxPieces = 1LL << 20;
}  // namespace

list<point> draw_undi_graph::subdivide_segment(point a, point b, double step) {
  const double r = step > 0 ? a.distance(b) / step : 0;
  long long k = 0;
  if (r >= static_cast<double>(kMaxPieces))
    k = kMaxPieces;
  else if (r > 0)
    k = static_cast<long long>(r);
  list<point> R;
  R.append(a);
  const point ab = b - a;
  for (long long i = 1; i < k - 1; ++i) R.append(a + ab * (static_cast<double>(i) / r));
  R.append(b);
  return R;
}

list<point> draw_undi_graph::subdivide_polyline(const list<point>& P, double step) {
  list<point> R;
  if (P.size() < 2) return R;
  for (list_item it = P.first(); P.succ(it) != nullptr; it = P.succ(it)) {
    list<point> piece = subdivide_segment(P[it], P[P.succ(it)], step);
    piece.pop_back();
    R.conc(piece);
  }
  R.append(P.back());
  return R;
}
