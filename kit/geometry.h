#pragma once
// Plane geometry of the kit: points, segments, lines, circles and polygons
// as plain values in double precision. Nothing here knows about graphs.
//
// Predicates are exact on their inputs wherever that is cheap (equality,
// orientation signs of axis-parallel configurations); intersection points of
// axis-parallel segments are computed without rounding, so that drawings on a
// grid keep their coordinates.

#include <iosfwd>

#include "kit/list.h"

namespace kit {

// The value of pi that the drawings use for their angles.
inline constexpr double pi = 3.141592653589793;

// A point of the plane; also serves as a vector (offsets, directions).
class point {
 public:
  point() = default;
  point(double x, double y) : x_(x), y_(y) {}

  double xcoord() const { return x_; }
  double ycoord() const { return y_; }

  // Euclidean distance, and its square (no root).
  double distance(const point& q) const;
  double sqr_dist(const point& q) const;
  // Distance from the origin.
  double distance() const { return distance(point()); }

  point translate(double dx, double dy) const { return point(x_ + dx, y_ + dy); }
  point translate(const point& v) const { return translate(v.x_, v.y_); }

  // The point turned counter-clockwise by alpha radians about q (about the
  // origin without q). Quarter turns are exact: a sine or cosine within 1e-15
  // of zero counts as zero, so axis-parallel drawings stay axis-parallel.
  point rotate(const point& q, double alpha) const;
  point rotate(double alpha) const { return rotate(point(), alpha); }

  // Coordinate-wise sum and difference, and scaling as of vectors.
  point operator+(const point& q) const { return point(x_ + q.x_, y_ + q.y_); }
  point operator-(const point& q) const { return point(x_ - q.x_, y_ - q.y_); }
  point operator-() const { return point(-x_, -y_); }
  point operator*(double f) const { return point(x_ * f, y_ * f); }

  // Exact equality of both coordinates.
  bool operator==(const point& q) const { return x_ == q.x_ && y_ == q.y_; }
  bool operator!=(const point& q) const { return !(*this == q); }
  // By x, then y: the order of point sets.
  bool operator<(const point& q) const { return x_ < q.x_ || (x_ == q.x_ && y_ < q.y_); }

 private:
  double x_ = 0;
  double y_ = 0;
};

// The midpoint of p and q.
point midpoint(const point& p, const point& q);

// Sign of the turn p -> q -> r: +1 left (counter-clockwise), -1 right, 0
// collinear (also when two of the points coincide).
int orientation(const point& p, const point& q, const point& r);

// Writes "(" x "," y ")" with the stream's settings for doubles.
std::ostream& operator<<(std::ostream& os, const point& p);
// Reads the written form; a missing parenthesis or comma is tolerated, so
// "(1,2)", "1,2", "(1 2)" and "1 2" all give (1, 2). Sets failbit when a
// coordinate is missing.
std::istream& operator>>(std::istream& is, point& p);

// The closed segment from source() to target(); it may have length 0.
class segment {
 public:
  segment() = default;
  segment(const point& p, const point& q) : p_(p), q_(q) {}
  segment(double x1, double y1, double x2, double y2) : p_(x1, y1), q_(x2, y2) {}

  const point& source() const { return p_; }
  const point& target() const { return q_; }
  double xcoord1() const { return p_.xcoord(); }
  double ycoord1() const { return p_.ycoord(); }
  double xcoord2() const { return q_.xcoord(); }
  double ycoord2() const { return q_.ycoord(); }
  double dx() const { return q_.xcoord() - p_.xcoord(); }
  double dy() const { return q_.ycoord() - p_.ycoord(); }

  double length() const { return p_.distance(q_); }
  bool is_trivial() const { return p_ == q_; }
  bool is_vertical() const { return p_.xcoord() == q_.xcoord(); }
  bool is_horizontal() const { return p_.ycoord() == q_.ycoord(); }

  // The direction angle, atan2 of (dy, dx), in (-pi, pi]; 0 for length 0.
  double angle() const;

  // Distance from p to the nearest point of the segment: to the foot of the
  // perpendicular when it falls on the segment, else to the nearer end.
  double distance(const point& p) const;

  // Whether p lies on the segment (exactly collinear and between the ends).
  bool contains(const point& p) const;

  // Whether the two closed segments meet in exactly one point; if so, that
  // point goes to p. Collinear segments that overlap in more than one point
  // answer false; collinear ones that touch at one end answer true with it. A
  // trivial segment meets the other one when its point lies on it.
  bool intersection(const segment& t, point& p) const;

  segment translate(double dx, double dy) const {
    return segment(p_.translate(dx, dy), q_.translate(dx, dy));
  }
  segment reversed() const { return segment(q_, p_); }

  bool operator==(const segment& t) const { return p_ == t.p_ && q_ == t.q_; }
  bool operator!=(const segment& t) const { return !(*this == t); }

 private:
  point p_;
  point q_;
};

// The counter-clockwise angle from the direction of s to that of t, in
// [0, 2 pi); 0 when either has length 0.
double angle(const segment& s, const segment& t);

// Writes "[" source "===" target "]".
std::ostream& operator<<(std::ostream& os, const segment& s);

// The straight line through two distinct points, oriented from the first to
// the second. Built from two equal points it is trivial: it contains only
// that point, and intersections with it are empty.
class line {
 public:
  line() = default;
  line(const point& p, const point& q) : p_(p), q_(q) {}
  explicit line(const segment& s) : p_(s.source()), q_(s.target()) {}

  const point& point1() const { return p_; }
  const point& point2() const { return q_; }
  bool is_trivial() const { return p_ == q_; }
  bool is_vertical() const { return p_.xcoord() == q_.xcoord(); }
  bool is_horizontal() const { return p_.ycoord() == q_.ycoord(); }

  // dy / dx; only for a line that is not vertical.
  double slope() const;
  // The y of the line at x (not vertical), the x at y (not horizontal).
  double y_proj(double x) const;
  double x_proj(double y) const;

  // +1 when p lies left of the line (seen along its orientation), -1 right,
  // 0 on it.
  int side_of(const point& p) const { return orientation(p_, q_, p); }
  bool contains(const point& p) const { return side_of(p) == 0; }
  // Distance from p to the line (to point1 for a trivial line).
  double distance(const point& p) const;

  // Whether the line meets the other line, or the segment, in exactly one
  // point; if so, the point goes to p.
  bool intersection(const line& l, point& p) const;
  bool intersection(const segment& s, point& p) const;

 private:
  point p_;
  point q_;
};

// The circle about a centre with a radius >= 0.
class circle {
 public:
  circle() = default;
  circle(const point& c, double r) : c_(c), r_(r) {}

  const point& center() const { return c_; }
  double radius() const { return r_; }

  // On or inside the circle.
  bool contains(const point& p) const { return c_.sqr_dist(p) <= r_ * r_; }

  // The points where the circle meets the segment, ordered from the
  // segment's source; a tangent point once. O(1).
  list<point> intersection(const segment& s) const;
  // The points where the circle meets the line, ordered along the line.
  list<point> intersection(const line& l) const;

 private:
  point c_;
  double r_ = 0;
};

// A closed polygon given by its corners in order; the last corner joins the
// first. Corners may repeat.
class polygon {
 public:
  polygon() = default;
  explicit polygon(const list<point>& corners) : corners_(corners) {}

  const list<point>& vertices() const { return corners_; }
  int size() const { return corners_.size(); }
  bool empty() const { return corners_.empty(); }

  // The sides in order, from each corner to the next (cyclically).
  list<segment> segments() const;

  // The points where the sides meet the segment, ordered from the segment's
  // source, each point once (a segment through a corner meets two sides
  // there). A side collinear with the segment contributes nothing; its end
  // corners come in through the adjacent sides. O(k log k) for k sides.
  list<point> intersection(const segment& s) const;

  // On the boundary or inside, by the even-odd rule. O(k).
  bool contains(const point& p) const;

 private:
  list<point> corners_;
};

}  // namespace kit
