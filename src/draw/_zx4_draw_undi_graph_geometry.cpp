// draw_undi_graph: where edges leave node outlines, crossings between edge
// polylines, hit tests, the bounding box and the metrics of a drawing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "_zx4_draw_tolerances.h"
#include "_zx4_draw_undi_graph.h"

namespace {

// The polyline of e: its source's centre, its bends from the source, its
// target's centre.
std::vector<point> polyline(const draw_undi_graph& D, edge e) {
  std::vector<point> P;
  P.push_back(D.center(D.source(e)));
  for (const point& b : D.bends(e)) P.push_back(b);
  P.push_back(D.center(D.target(e)));
  return P;
}

// Distance from p to the nearest segment of the polyline P.
double distance_to_polyline(const std::vector<point>& P, const point& p) {
  double best = std::numeric_limits<double>::max();
  for (std::size_t i = 1; i < P.size(); ++i) best = std::min(best, segment(P[i - 1], P[i]).distance(p));
  return best;
}

// The first point of L, or (0, 0) when L is empty (the segment missed the
// outline, which the trapezoid of a triangle allows).
point first_or_origin(const list<point>& L) { return L.empty() ? point() : L.front(); }

// The point where the line through g and f leaves the ellipse with half axes
// a, b about c, on f's side of the centre. O(1)
point ellipse_exit(const point& c, double a, double b, const point& g, const point& f) {
  double fx = f.xcoord() - c.xcoord();
  double fy = f.ycoord() - c.ycoord();
  auto same_side = [&](double x, double y) { return x * fx >= 0 && y * fy >= 0; };
  double x[2];
  double y[2];
  if (g.xcoord() == f.xcoord()) {
    double u = (g.xcoord() - c.xcoord()) / a;
    double r = 1 - u * u;
    if (r < 0) return point();
    x[0] = x[1] = g.xcoord() - c.xcoord();
    y[0] = b * std::sqrt(r);
    y[1] = -y[0];
  } else {
    // y = m x + k relative to the centre, put into (x/a)^2 + (y/b)^2 = 1.
    line l(g, f);
    double m = l.slope();
    double k = l.y_proj(c.xcoord()) - c.ycoord();
    double qa = 1 / (a * a) + m * m / (b * b);
    double qb = 2 * m * k / (b * b);
    double qc = k * k / (b * b) - 1;
    double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return point();
    double root = std::sqrt(disc);
    x[0] = (-qb + root) / (2 * qa);
    x[1] = (-qb - root) / (2 * qa);
    y[0] = m * x[0] + k;
    y[1] = m * x[1] + k;
  }
  int pick = same_side(x[0], y[0]) || !same_side(x[1], y[1]) ? 0 : 1;
  return point(c.xcoord() + x[pick], c.ycoord() + y[pick]);
}

// The box of a polyline.
struct box {
  double xmin, xmax, ymin, ymax;
};

box box_of(const std::vector<point>& P) {
  box b{P[0].xcoord(), P[0].xcoord(), P[0].ycoord(), P[0].ycoord()};
  for (const point& p : P) {
    b.xmin = std::min(b.xmin, p.xcoord());
    b.xmax = std::max(b.xmax, p.xcoord());
    b.ymin = std::min(b.ymin, p.ycoord());
    b.ymax = std::max(b.ymax, p.ycoord());
  }
  return b;
}

// The crossing points of two polylines, by the segments of the first, then
// of the second, leaving out the given end centres.
void polyline_intersections(const std::vector<point>& P, const std::vector<point>& Q, const point ends[4],
                            list<point>& out) {
  for (std::size_t i = 1; i < P.size(); ++i) {
    segment s(P[i - 1], P[i]);
    for (std::size_t j = 1; j < Q.size(); ++j) {
      point p;
      if (!s.intersection(segment(Q[j - 1], Q[j]), p)) continue;
      if (p == ends[0] || p == ends[1] || p == ends[2] || p == ends[3]) continue;
      out.append(p);
    }
  }
}

// Points in order, each dropped when an earlier point that was kept lies
// closer than tol. Kept points are hashed into cells of side tol, so a point
// looks at the nine cells around its own: O(k) for k points spread out.
list<point> merge_close_points(const list<point>& L, double tol) {
  auto cell_of = [tol](double v) -> std::int64_t {
    double c = std::floor(v / tol);
    const double lim = 9e18;
    if (!(c > -lim)) return static_cast<std::int64_t>(-lim);  // also NaN
    if (c > lim) return static_cast<std::int64_t>(lim);
    return static_cast<std::int64_t>(c);
  };
  struct cell_hash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& c) const {
      return std::hash<std::int64_t>()(c.first * 1000003 + c.second);
    }
  };
  std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::vector<point>, cell_hash> kept;
  list<point> out;
  for (const point& p : L) {
    std::int64_t cx = cell_of(p.xcoord());
    std::int64_t cy = cell_of(p.ycoord());
    bool close = false;
    for (std::int64_t dx = -1; dx <= 1 && !close; ++dx)
      for (std::int64_t dy = -1; dy <= 1 && !close; ++dy) {
        auto it = kept.find({cx + dx, cy + dy});
        if (it == kept.end()) continue;
        for (const point& q : it->second)
          if (q.distance(p) < tol) {
            close = true;
            break;
          }
      }
    if (close) continue;
    kept[{cx, cy}].push_back(p);
    out.append(p);
  }
  return out;
}

}  // namespace

point draw_undi_graph::intersection_edge_node(edge e, node v) const {
  const node w = opposite(v, e);
  const point a = anchor_point(e, v);
  const list<point>& B = rec(e).bends;
  point next;
  if (!B.empty())
    next = v == source(e) ? B.front() : B.back();
  else
    next = anchor_point(e, w);

  const point c = center(v);
  point g = c;
  point f = a;
  if (node_contains_point(v, a)) {
    g = a;
    f = next;
  }
  if (node_contains_point(v, f)) return kit::midpoint(g, f);

  const int sh = shape(v);
  if (sh != SHAPE_ELLIPSE && sh != SHAPE_RECTANGLE && sh != SHAPE_TRIANGLE)
    error_handler(1, "draw_undi_graph::intersection_edge_node : no code for node shape");
  const double w2 = width(v) / 2;
  const double h2 = height(v) / 2;
  // A node without extent is its centre, and so is its outline.
  if (w2 == 0 || h2 == 0) return c;
  const double cx = c.xcoord();
  const double cy = c.ycoord();
  const segment s(g, f);
  switch (sh) {
    case SHAPE_RECTANGLE: {
      if (std::fabs(g.xcoord() - f.xcoord()) < POINT_TOLERANCE)
        return point(f.xcoord(), cy > f.ycoord() ? cy - h2 : cy + h2);
      polygon box(list<point>({point(cx - w2, cy - h2), point(cx + w2, cy - h2), point(cx + w2, cy + h2),
                               point(cx - w2, cy + h2)}));
      return first_or_origin(box.intersection(s));
    }
    case SHAPE_TRIANGLE: {
      // The outline drawn for a triangle is a trapezoid whose top side is an
      // eighth of the base.
      polygon trapezoid(list<point>({point(cx - w2, cy - h2), point(cx + w2, cy - h2),
                                     point(cx + w2 / 8, cy + h2), point(cx - w2 / 8, cy + h2)}));
      return first_or_origin(trapezoid.intersection(s));
    }
    default:
      if (w2 == h2) return first_or_origin(circle(c, w2).intersection(s));
      return ellipse_exit(c, w2, h2, g, f);
  }
}

list<point> draw_undi_graph::intersections(edge e1, edge e2) const {
  const point ends[4] = {center(source(e1)), center(target(e1)), center(source(e2)), center(target(e2))};
  list<point> out;
  polyline_intersections(polyline(*this, e1), polyline(*this, e2), ends, out);
  return out;
}

list<point> draw_undi_graph::crossings() const {
  // Only pairs of edges whose polyline boxes overlap can cross: sweep the
  // boxes by their left side, then visit the candidate pairs in edge order.
  std::vector<edge> E;
  std::vector<std::vector<point>> P;
  std::vector<box> B;
  for (edge e : edges()) {
    E.push_back(e);
    P.push_back(polyline(*this, e));
    B.push_back(box_of(P.back()));
  }
  const std::size_t m = E.size();
  std::vector<std::size_t> by_left(m);
  for (std::size_t i = 0; i < m; ++i) by_left[i] = i;
  std::sort(by_left.begin(), by_left.end(), [&B](std::size_t i, std::size_t j) {
    return B[i].xmin < B[j].xmin || (B[i].xmin == B[j].xmin && i < j);
  });
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t a = 0; a < m; ++a) {
    const box& ba = B[by_left[a]];
    for (std::size_t b = a + 1; b < m && B[by_left[b]].xmin <= ba.xmax; ++b) {
      const box& bb = B[by_left[b]];
      if (bb.ymin > ba.ymax || bb.ymax < ba.ymin) continue;
      pairs.emplace_back(std::min(by_left[a], by_left[b]), std::max(by_left[a], by_left[b]));
    }
  }
  std::sort(pairs.begin(), pairs.end());

  list<point> all;
  for (const auto& [i, j] : pairs) {
    const point ends[4] = {P[i].front(), P[i].back(), P[j].front(), P[j].back()};
    polyline_intersections(P[i], P[j], ends, all);
  }
  return merge_close_points(all, CROSSING_MERGE_TOLERANCE);
}

bool draw_undi_graph::node_contains_point(node v, point p) const {
  const point c = center(v);
  const double w2 = width(v) / 2;
  const double h2 = height(v) / 2;
  const int sh = shape(v);
  if (sh != SHAPE_ELLIPSE && sh != SHAPE_RECTANGLE && sh != SHAPE_TRIANGLE) return false;
  if (w2 == 0 || h2 == 0) return p == c;
  const double cx = c.xcoord();
  const double cy = c.ycoord();
  switch (sh) {
    case SHAPE_ELLIPSE: {
      double dx = (p.xcoord() - cx) / w2;
      double dy = (p.ycoord() - cy) / h2;
      return dx * dx + dy * dy <= 1;
    }
    case SHAPE_RECTANGLE:
      return cx - w2 <= p.xcoord() && p.xcoord() <= cx + w2 && cy - h2 <= p.ycoord() && p.ycoord() <= cy + h2;
    default: {
      const point left(cx - w2, cy - h2);
      const point right(cx + w2, cy - h2);
      const point apex(cx, cy + h2);
      return p.ycoord() >= cy - h2 && kit::orientation(left, apex, p) <= 0 &&
             kit::orientation(apex, right, p) <= 0;
    }
  }
}

bool draw_undi_graph::edge_contains_point(edge e, point p) const {
  return distance_to_polyline(polyline(*this, e), p) < POINT_TOLERANCE;
}

node draw_undi_graph::node_at_point(point p) const {
  for (node v : nodes())
    if (node_contains_point(v, p)) return v;
  return NULL_NODE;
}

edge draw_undi_graph::edge_at_point(point p) const {
  double best = std::numeric_limits<double>::max();
  edge found = NULL_EDGE;
  for (edge e : edges()) {
    double d = distance_to_polyline(polyline(*this, e), p);
    if (d < best) {
      best = d;
      found = e;
    }
  }
  return best < 0.25 * r_->parameters.edge_hit_factor ? found : NULL_EDGE;
}

list_item draw_undi_graph::bend_at_point(point p, edge& e) const {
  const double radius = r_->parameters.bend_radius;
  for (edge f : edges()) {
    const list<point>& B = rec(f).bends;
    for (list_item it = B.first(); it; it = B.succ(it))
      if (B[it].distance(p) < radius) {
        e = f;
        return it;
      }
  }
  e = NULL_EDGE;
  return nullptr;
}

void draw_undi_graph::bounding_box(double& xmin, double& xmax, double& ymin, double& ymax) const {
  xmin = xmax = ymin = ymax = 0;
  bool first = true;
  auto take = [&](double x0, double x1, double y0, double y1) {
    if (first) {
      xmin = x0, xmax = x1, ymin = y0, ymax = y1;
      first = false;
      return;
    }
    xmin = std::min(xmin, x0);
    xmax = std::max(xmax, x1);
    ymin = std::min(ymin, y0);
    ymax = std::max(ymax, y1);
  };
  for (node v : nodes()) {
    const point c = center(v);
    const double w2 = width(v) / 2;
    const double h2 = height(v) / 2;
    take(c.xcoord() - w2, c.xcoord() + w2, c.ycoord() - h2, c.ycoord() + h2);
  }
  for (edge e : edges())
    for (const point& b : rec(e).bends) take(b.xcoord(), b.xcoord(), b.ycoord(), b.ycoord());
}

double draw_undi_graph::width() const {
  double xmin, xmax, ymin, ymax;
  bounding_box(xmin, xmax, ymin, ymax);
  return xmax - xmin;
}

double draw_undi_graph::height() const {
  double xmin, xmax, ymin, ymax;
  bounding_box(xmin, xmax, ymin, ymax);
  return ymax - ymin;
}

double draw_undi_graph::area() const {
  double xmin, xmax, ymin, ymax;
  bounding_box(xmin, xmax, ymin, ymax);
  return (xmax - xmin) * (ymax - ymin);
}

point draw_undi_graph::center() const {
  double xmin, xmax, ymin, ymax;
  bounding_box(xmin, xmax, ymin, ymax);
  return point((xmin + xmax) / 2, (ymin + ymax) / 2);
}

double draw_undi_graph::length(edge e) const {
  const std::vector<point> P = polyline(*this, e);
  double sum = 0;
  for (std::size_t i = 1; i < P.size(); ++i) sum += P[i - 1].distance(P[i]);
  return sum;
}

int draw_undi_graph::number_of_bends() const {
  int n = 0;
  for (edge e : edges()) n += number_of_bends(e);
  return n;
}

int draw_undi_graph::number_of_bends(const list<edge>& L) const {
  int n = 0;
  for (edge e : L) n += number_of_bends(e);
  return n;
}

int draw_undi_graph::max_number_of_bends() const {
  int n = 0;
  for (edge e : edges()) n = std::max(n, number_of_bends(e));
  return n;
}

// The mean and standard deviation of a drawing without edges are 0.
double draw_undi_graph::mean_number_of_bends() const {
  const int m = number_of_edges();
  return m == 0 ? 0 : static_cast<double>(number_of_bends()) / m;
}

double draw_undi_graph::bends_standard_deviation() const {
  const int m = number_of_edges();
  if (m == 0) return 0;
  const double mean = mean_number_of_bends();
  double sum = 0;
  for (edge e : edges()) {
    double d = number_of_bends(e) - mean;
    sum += d * d;
  }
  return std::sqrt(sum / m);
}

double draw_undi_graph::total_edge_length() const {
  double sum = 0;
  for (edge e : edges()) sum += length(e);
  return sum;
}

double draw_undi_graph::max_edge_length() const {
  double best = 0;
  for (edge e : edges()) best = std::max(best, length(e));
  return best;
}

double draw_undi_graph::mean_edge_length() const {
  const int m = number_of_edges();
  return m == 0 ? 0 : total_edge_length() / m;
}

double draw_undi_graph::edge_length_standard_deviation() const {
  const int m = number_of_edges();
  if (m == 0) return 0;
  const double mean = mean_edge_length();
  double sum = 0;
  for (edge e : edges()) {
    double d = length(e) - mean;
    sum += d * d;
  }
  return std::sqrt(sum / m);
}

double draw_undi_graph::max_node_size() const {
  double best = 0;
  for (node v : nodes()) best = std::max({best, width(v), height(v)});
  return 2 * best;
}

// The shorter side of the bounding box over the longer one: 1 for a square,
// towards 0 for a long thin drawing, 0 when the box has no extent.
double draw_undi_graph::screen_ratio() const {
  double xmin, xmax, ymin, ymax;
  bounding_box(xmin, xmax, ymin, ymax);
  const double w = xmax - xmin;
  const double h = ymax - ymin;
  if (w <= 0 || h <= 0) return 0;
  return std::min(w, h) / std::max(w, h);
}

void draw_undi_graph::external_start(node& a, edge& e) const {
  a = NULL_NODE;
  e = NULL_EDGE;
  node top_node = NULL_NODE;
  edge top_edge = NULL_EDGE;
  list_item top_bend = nullptr;
  double top = 0;
  for (node v : nodes()) {
    const double y = center(v).ycoord();
    if (top_node == NULL_NODE || y > top) {
      top = y;
      top_node = v;
    }
  }
  if (top_node == NULL_NODE) return;
  for (edge f : edges()) {
    const list<point>& B = rec(f).bends;
    for (list_item it = B.first(); it; it = B.succ(it))
      if (B[it].ycoord() > top) {
        top = B[it].ycoord();
        top_edge = f;
        top_bend = it;
      }
  }

  if (top_edge == NULL_EDGE) {
    const point g = center(top_node);
    bool ambiguous = false;
    e = edge_after_direction(top_node, point(g.xcoord(), g.ycoord() + 1), ambiguous);
    if (e != NULL_EDGE) a = opposite(top_node, e);
    return;
  }

  // The top bend: leave towards the end whose side of the bend turns less
  // far clockwise from the direction +x.
  e = top_edge;
  const list<point>& B = rec(e).bends;
  const point g = B[top_bend];
  const list_item before = B.pred(top_bend);
  const list_item after = B.succ(top_bend);
  const point s = before ? B[before] : center(source(e));
  const point r = after ? B[after] : center(target(e));
  const segment east(g, g.translate(1, 0));
  double to_s = kit::angle(east, segment(g, s));
  double to_r = kit::angle(east, segment(g, r));
  if (to_s > 0) to_s -= 2 * kit::pi;
  if (to_r > 0) to_r -= 2 * kit::pi;
  a = to_s > to_r ? source(e) : target(e);
}
