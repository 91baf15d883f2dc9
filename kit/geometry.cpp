#include "kit/geometry.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

namespace kit {

namespace {

double cross(const point& u, const point& v) { return u.xcoord() * v.ycoord() - u.ycoord() * v.xcoord(); }
double dot(const point& u, const point& v) { return u.xcoord() * v.xcoord() + u.ycoord() * v.ycoord(); }

int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// p + t (q - p). A coordinate in which p and q agree comes out unrounded,
// since its difference is an exact 0.
point along(const point& p, const point& q, double t) { return p + (q - p) * t; }

// Whether p lies in the closed box spanned by a and b.
bool in_box(const point& a, const point& b, const point& p) {
  return std::min(a.xcoord(), b.xcoord()) <= p.xcoord() && p.xcoord() <= std::max(a.xcoord(), b.xcoord()) &&
         std::min(a.ycoord(), b.ycoord()) <= p.ycoord() && p.ycoord() <= std::max(a.ycoord(), b.ycoord());
}

// The meeting point of the lines a-b and c-d, which are known to cross.
// Axis-parallel lines give their fixed coordinate unrounded, so that an
// orthogonal drawing's crossings lie exactly on its grid.
point crossing_point(const point& a, const point& b, const point& c, const point& d) {
  point p = along(a, b, cross(c - a, d - c) / cross(b - a, d - c));
  double x = p.xcoord();
  double y = p.ycoord();
  if (a.xcoord() == b.xcoord())
    x = a.xcoord();
  else if (c.xcoord() == d.xcoord())
    x = c.xcoord();
  if (a.ycoord() == b.ycoord())
    y = a.ycoord();
  else if (c.ycoord() == d.ycoord())
    y = c.ycoord();
  return point(x, y);
}

// Points sorted by their distance from p (then by coordinates, so that equal
// points lie side by side), each point once.
list<point> sorted_from(const point& p, std::vector<point>& pts) {
  std::sort(pts.begin(), pts.end(), [&p](const point& u, const point& v) {
    double du = p.sqr_dist(u);
    double dv = p.sqr_dist(v);
    return du < dv || (du == dv && u < v);
  });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  list<point> out;
  for (const point& q : pts) out.append(q);
  return out;
}

// Parameters t (ascending) where p + t (q - p) lies on the circle; p != q.
int circle_params(const point& c, double r, const point& p, const point& q, double t[2]) {
  point d = q - p;
  point f = p - c;
  double a = dot(d, d);
  double b = 2 * dot(d, f);
  double k = dot(f, f) - r * r;
  double disc = b * b - 4 * a * k;
  if (disc < 0) return 0;
  if (disc == 0) {
    t[0] = -b / (2 * a);
    return 1;
  }
  double root = std::sqrt(disc);
  t[0] = (-b - root) / (2 * a);
  t[1] = (-b + root) / (2 * a);
  return 2;
}

}  // namespace

double point::distance(const point& q) const { return std::hypot(x_ - q.x_, y_ - q.y_); }

double point::sqr_dist(const point& q) const {
  double dx = x_ - q.x_;
  double dy = y_ - q.y_;
  return dx * dx + dy * dy;
}

point point::rotate(const point& q, double alpha) const {
  double c = std::cos(alpha);
  double s = std::sin(alpha);
  if (std::fabs(c) < 1e-15) c = 0;
  if (std::fabs(s) < 1e-15) s = 0;
  double dx = x_ - q.x_;
  double dy = y_ - q.y_;
  return point(q.x_ + dx * c - dy * s, q.y_ + dx * s + dy * c);
}

point midpoint(const point& p, const point& q) {
  return point((p.xcoord() + q.xcoord()) / 2, (p.ycoord() + q.ycoord()) / 2);
}

int orientation(const point& p, const point& q, const point& r) { return sign(cross(q - p, r - p)); }

std::ostream& operator<<(std::ostream& os, const point& p) {
  return os << '(' << p.xcoord() << ',' << p.ycoord() << ')';
}

std::istream& operator>>(std::istream& is, point& p) {
  double x = 0;
  double y = 0;
  is >> std::ws;
  if (is.peek() == '(') is.get();
  if (!(is >> x)) return is;
  is >> std::ws;
  if (is.peek() == ',') is.get();
  if (!(is >> y)) return is;
  if (!is.eof() && is.peek() == ')') is.get();
  p = point(x, y);
  return is;
}

double segment::angle() const {
  if (is_trivial()) return 0;
  double a = std::atan2(dy(), dx());
  // atan2 answers -pi for a direction along -x with a negative zero dy.
  if (a <= -pi) a = pi;
  return a + 0.0;
}

double segment::distance(const point& p) const {
  if (is_trivial()) return p_.distance(p);
  point d = q_ - p_;
  double u = dot(p - p_, d);
  if (u <= 0) return p_.distance(p);
  if (u >= dot(d, d)) return q_.distance(p);
  return std::fabs(cross(d, p - p_)) / d.distance();
}

bool segment::contains(const point& p) const { return orientation(p_, q_, p) == 0 && in_box(p_, q_, p); }

bool segment::intersection(const segment& t, point& p) const {
  // Work on a canonical pair, so that s with t and t with s give the same
  // point bit for bit.
  point a = std::min(p_, q_), b = std::max(p_, q_);
  point c = std::min(t.p_, t.q_), d = std::max(t.p_, t.q_);
  if (std::make_pair(c, d) < std::make_pair(a, b)) {
    std::swap(a, c);
    std::swap(b, d);
  }
  if (a == b || c == d) {
    const point& single = a == b ? a : c;
    if (!segment(a, b).contains(single) || !segment(c, d).contains(single)) return false;
    p = single;
    return true;
  }
  int o1 = orientation(a, b, c);
  int o2 = orientation(a, b, d);
  int o3 = orientation(c, d, a);
  int o4 = orientation(c, d, b);
  if (o1 == 0 && o2 == 0) {
    // Collinear: the two spans along the line meet in one point only when
    // the first, which starts no later, ends where the second begins.
    if (b != c) return false;
    p = b;
    return true;
  }
  if (o1 * o2 > 0 || o3 * o4 > 0) return false;
  // An end on the other segment is the meeting point itself.
  if (o1 == 0)
    p = c;
  else if (o2 == 0)
    p = d;
  else if (o3 == 0)
    p = a;
  else if (o4 == 0)
    p = b;
  else
    p = crossing_point(a, b, c, d);
  return true;
}

double angle(const segment& s, const segment& t) {
  if (s.is_trivial() || t.is_trivial()) return 0;
  point u(s.dx(), s.dy());
  point v(t.dx(), t.dy());
  double a = std::atan2(cross(u, v), dot(u, v));
  if (a < 0) {
    a += 2 * pi;
    // Just short of a full turn must not read as no turn at all.
    if (a >= 2 * pi) a = std::nextafter(2 * pi, 0.0);
  }
  return a + 0.0;
}

std::ostream& operator<<(std::ostream& os, const segment& s) {
  return os << '[' << s.source() << "===" << s.target() << ']';
}

double line::slope() const { return (q_.ycoord() - p_.ycoord()) / (q_.xcoord() - p_.xcoord()); }

double line::y_proj(double x) const {
  if (is_horizontal()) return p_.ycoord();
  return p_.ycoord() + (x - p_.xcoord()) * slope();
}

double line::x_proj(double y) const {
  if (is_vertical()) return p_.xcoord();
  return p_.xcoord() + (y - p_.ycoord()) * (q_.xcoord() - p_.xcoord()) / (q_.ycoord() - p_.ycoord());
}

double line::distance(const point& p) const {
  if (is_trivial()) return p_.distance(p);
  point d = q_ - p_;
  return std::fabs(cross(d, p - p_)) / d.distance();
}

bool line::intersection(const line& l, point& p) const {
  if (is_trivial() || l.is_trivial()) return false;
  if (cross(q_ - p_, l.q_ - l.p_) == 0) return false;
  p = crossing_point(p_, q_, l.p_, l.q_);
  return true;
}

bool line::intersection(const segment& s, point& p) const {
  if (is_trivial()) return false;
  int o1 = side_of(s.source());
  int o2 = side_of(s.target());
  if (o1 == 0 && o2 == 0) {
    // A trivial segment on the line meets it in its one point; any other
    // segment on the line meets it everywhere.
    if (!s.is_trivial()) return false;
    p = s.source();
    return true;
  }
  if (o1 * o2 > 0) return false;
  if (o1 == 0)
    p = s.source();
  else if (o2 == 0)
    p = s.target();
  else
    p = crossing_point(s.source(), s.target(), p_, q_);
  return true;
}

list<point> circle::intersection(const segment& s) const {
  list<point> out;
  if (s.is_trivial()) {
    if (c_.sqr_dist(s.source()) == r_ * r_) out.append(s.source());
    return out;
  }
  double t[2];
  int k = circle_params(c_, r_, s.source(), s.target(), t);
  for (int i = 0; i < k; ++i)
    if (0 <= t[i] && t[i] <= 1) out.append(along(s.source(), s.target(), t[i]));
  return out;
}

list<point> circle::intersection(const line& l) const {
  list<point> out;
  if (l.is_trivial()) return out;
  double t[2];
  int k = circle_params(c_, r_, l.point1(), l.point2(), t);
  for (int i = 0; i < k; ++i) out.append(along(l.point1(), l.point2(), t[i]));
  return out;
}

list<segment> polygon::segments() const {
  list<segment> out;
  for (list_item it = corners_.first(); it; it = corners_.succ(it))
    out.append(segment(corners_[it], corners_[corners_.cyclic_succ(it)]));
  return out;
}

list<point> polygon::intersection(const segment& s) const {
  std::vector<point> pts;
  for (const segment& side : segments()) {
    point p;
    if (side.intersection(s, p)) pts.push_back(p);
  }
  return sorted_from(s.source(), pts);
}

bool polygon::contains(const point& p) const {
  bool inside = false;
  for (const segment& side : segments()) {
    if (side.contains(p)) return true;
    const point& a = side.source();
    const point& b = side.target();
    // A side counts when it straddles the horizontal through p (half-open in
    // y, so a corner on that horizontal is met once) and p lies left of it.
    if ((a.ycoord() > p.ycoord()) != (b.ycoord() > p.ycoord())) {
      double x =
          a.xcoord() + (p.ycoord() - a.ycoord()) * (b.xcoord() - a.xcoord()) / (b.ycoord() - a.ycoord());
      if (p.xcoord() < x) inside = !inside;
    }
  }
  return inside;
}

}  // namespace kit
