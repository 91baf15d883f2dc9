// kit geometry: points, segments, lines, circles and polygons.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kit/geometry.h"

namespace {

using kit::circle;
using kit::line;
using kit::list;
using kit::pi;
using kit::point;
using kit::polygon;
using kit::segment;

// Converts the kit list to a std::vector so that EXPECT_EQ can compare it with a vector literal,
// and print both sides when they differ.
std::vector<point> pts(const list<point>& L) { return L.to_vector(); }

// Returns exactly what operator<< writes for the point, so the text-form test can compare whole
// strings.
std::string text(const point& p) {
  std::ostringstream os;
  os << p;
  return os.str();
}

TEST(Point, CoordinatesDistanceAndEquality) {
  point o;
  EXPECT_EQ(o.xcoord(), 0.0);
  EXPECT_EQ(o.ycoord(), 0.0);
  point p(3, 4);
  // A 3-4-5 triangle, so the distance is exactly 5 and needs no tolerance.
  EXPECT_EQ(p.distance(o), 5.0);
  EXPECT_EQ(o.distance(p), 5.0);
  EXPECT_EQ(p.sqr_dist(o), 25.0);
  EXPECT_EQ(p, point(3, 4));
  // Point equality has no tolerance: a difference of 1e-12 in one coordinate makes the points
  // unequal.
  EXPECT_NE(p, point(3, 4 + 1e-12));
  EXPECT_EQ(p + point(1, -1), point(4, 3));
  EXPECT_EQ(p - point(1, -1), point(2, 5));
  // translate returns the moved point and leaves p as it was, which the next check relies on,
  // since p * 2 is still (6, 8).
  EXPECT_EQ(p.translate(-3, 1), point(0, 5));
  EXPECT_EQ(p * 2, point(6, 8));
}

TEST(Point, QuarterTurnsAreExact) {
  // Quarter turns must come out exact, with no residue such as cos(pi / 2) != 0, because EXPECT_EQ
  // compares exactly.
  EXPECT_EQ(point(1, 0).rotate(point(0, 0), kit::pi / 2), point(0, 1));
  EXPECT_EQ(point(12, 4).rotate(point(10, 4), kit::pi), point(8, 4));
  // (3, 5) is (2, 4) from the centre (1, 1); a clockwise quarter turn gives (4, -2), and adding
  // the centre back gives (5, -1). The next line reaches the same point with three
  // counterclockwise quarters.
  EXPECT_EQ(point(3, 5).rotate(point(1, 1), -kit::pi / 2), point(5, -1));
  EXPECT_EQ(point(3, 5).rotate(point(1, 1), 3 * kit::pi / 2), point(5, -1));
  // With one argument the turn is about the origin; pi / 6 is no quarter turn, so only closeness
  // is checked.
  point r = point(2, 0).rotate(kit::pi / 6);
  EXPECT_DOUBLE_EQ(r.xcoord(), std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(r.ycoord(), 1.0);
}

TEST(Point, TextForm) {
  EXPECT_EQ(text(point(1.5, -2)), "(1.5,-2)");
  // The default stream precision of six significant digits turns 1234567 into 1.23457e+06.
  EXPECT_EQ(text(point(1234567, 0.1)), "(1.23457e+06,0.1)");
  // Reading accepts the point with or without parentheses, with a comma or a blank between the
  // coordinates, and with extra blanks.
  for (const char* in : {"(1.5,-2)", "1.5,-2", "(1.5 -2)", "1.5 -2", "  (1.5, -2 )"}) {
    std::istringstream is(in);
    point p;
    EXPECT_TRUE(static_cast<bool>(is >> p)) << in;
    EXPECT_EQ(p, point(1.5, -2)) << in;
  }
  std::istringstream bad("(1.5,");
  point p(7, 7);
  // A truncated input fails the stream and leaves the target point untouched.
  EXPECT_FALSE(static_cast<bool>(bad >> p));
  EXPECT_EQ(p, point(7, 7));
}

TEST(Point, OrientationAndOrder) {
  // Orientation is 1 for a counterclockwise turn, -1 for a clockwise one and 0 when the points are
  // collinear, which includes two coincident points.
  EXPECT_EQ(kit::orientation(point(0, 0), point(1, 0), point(1, 1)), 1);
  EXPECT_EQ(kit::orientation(point(0, 0), point(1, 0), point(1, -1)), -1);
  EXPECT_EQ(kit::orientation(point(0, 0), point(1, 0), point(7, 0)), 0);
  EXPECT_EQ(kit::orientation(point(2, 2), point(2, 2), point(7, 1)), 0);
  // The order is by x first and by y only on equal x, so (1, 5) comes before (2, 0).
  EXPECT_TRUE(point(1, 5) < point(2, 0));
  EXPECT_TRUE(point(1, 0) < point(1, 5));
  EXPECT_FALSE(point(1, 5) < point(1, 5));
  EXPECT_EQ(kit::midpoint(point(1, 2), point(4, -2)), point(2.5, 0));
}

TEST(Segment, DirectionAngle) {
  struct row {
    segment s;
    double angle;
  };
  // The direction angle lies in (-pi, pi]. A negative-zero y still gives pi, where atan2 alone
  // would give -pi. A segment of length 0 gets angle 0.
  const std::vector<row> rows = {
      {segment(0, 0, 5, 0), 0},        {segment(1, 1, 1, 3), pi / 2},
      {segment(0, 0, -2, 0), pi},      {segment(point(0, 0), point(-2, -0.0)), pi},  // never -pi
      {segment(0, 0, 0, -1), -pi / 2}, {segment(0, 0, -1, -1), -3 * pi / 4},
      {segment(4, 4, 4, 4), 0},
  };
  for (const row& r : rows) EXPECT_DOUBLE_EQ(r.s.angle(), r.angle) << r.s;
}

TEST(Segment, CounterClockwiseAngleBetweenSegments) {
  const segment east(0, 0, 1, 0);
  struct row {
    segment t;
    double angle;
  };
  const std::vector<row> rows = {
      {segment(5, 5, 9, 5), 0},            // same direction, elsewhere
      {segment(0, 0, 0, 3), pi / 2},       // north
      {segment(0, 0, -1, 0), pi},          // west
      {segment(0, 0, 0, -1), 3 * pi / 2},  // south
      {segment(0, 0, 1, -1), 7 * pi / 4},  // south-east
      {segment(2, 2, 2, 2), 0},            // length 0
  };
  // kit::angle is the counterclockwise turn from the first direction to the second, taken in [0, 2
  // pi), so south from east is 3 pi / 2 and not -pi / 2.
  for (const row& r : rows) EXPECT_DOUBLE_EQ(kit::angle(east, r.t), r.angle) << r.t;
  EXPECT_EQ(kit::angle(segment(1, 1, 1, 1), east), 0.0);
  // A hair clockwise of the first direction is almost a full turn, not 0.
  double a = kit::angle(east, segment(0, 0, 1, -1e-300));
  EXPECT_GT(a, 0.0);
  EXPECT_LT(a, 2 * pi);
  // The two direction vectors are proportional, so the result must be exactly 0 rather than a tiny
  // positive value or almost 2 pi.
  EXPECT_EQ(kit::angle(segment(0, 0, 0.1, 0.3), segment(0, 0, 0.2, 0.6)), 0.0);
}

TEST(Segment, AnglesStayInRangeAndComplement) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> coord(-10, 10);
  for (int i = 0; i < 2000; ++i) {
    segment s(coord(gen), coord(gen), coord(gen), coord(gen));
    segment t(coord(gen), coord(gen), coord(gen), coord(gen));
    double st = kit::angle(s, t);
    double ts = kit::angle(t, s);
    ASSERT_GE(st, 0.0);
    ASSERT_LT(st, 2 * pi);
    ASSERT_GT(s.angle(), -pi);
    ASSERT_LE(s.angle(), pi);
    // Turning from s to t and back is a whole number of turns.
    double sum = st + ts;
    // The sum is 0 only when both angles are 0; otherwise the two turns add up to one full turn.
    ASSERT_TRUE(std::fabs(sum) < 1e-9 || std::fabs(sum - 2 * pi) < 1e-9) << s << " " << t;
    // The angle agrees with the difference of the direction angles.
    double d = std::fmod(t.angle() - s.angle() + 4 * pi, 2 * pi);
    ASSERT_TRUE(std::fabs(d - st) < 1e-9 || std::fabs(std::fabs(d - st) - 2 * pi) < 1e-9);
  }
}

TEST(Segment, DistanceToPoint) {
  const segment s(0, 0, 4, 0);
  EXPECT_DOUBLE_EQ(s.distance(point(2, 3)), 3.0);  // foot inside
  EXPECT_DOUBLE_EQ(s.distance(point(2, -0.2)), 0.2);
  // Past the target the distance is to the end itself: (7, 4) - (4, 0) = (3, 4), which gives 5.
  EXPECT_DOUBLE_EQ(s.distance(point(7, 4)), 5.0);    // beyond the target
  EXPECT_DOUBLE_EQ(s.distance(point(-3, -4)), 5.0);  // before the source
  EXPECT_DOUBLE_EQ(s.distance(point(4, 0)), 0.0);
  // The foot of (0, 2) on the diagonal is (1, 1), which lies at distance sqrt(2).
  EXPECT_DOUBLE_EQ(segment(0, 0, 3, 3).distance(point(0, 2)), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(segment(1, 1, 1, 1).distance(point(4, 5)), 5.0);
  EXPECT_TRUE(s.contains(point(1.5, 0)));
  EXPECT_FALSE(s.contains(point(4.5, 0)));
  // contains has no tolerance either, so a point 1e-9 off the segment is outside it.
  EXPECT_FALSE(s.contains(point(1, 1e-9)));
}

TEST(Segment, IntersectionCases) {
  struct row {
    const char* what;
    segment s, t;
    bool meet;
    point p;
  };
  // A meeting means exactly one common point. Collinear overlaps of positive length and identical
  // segments report false, while collinear segments that touch at one end, and length-0 segments
  // lying on the other, report true.
  const std::vector<row> rows = {
      {"cross", segment(0, 0, 4, 4), segment(0, 4, 4, 0), true, point(2, 2)},
      {"axis cross", segment(0.1, 0.7, 0.1, -3.3), segment(-1.3, 0.3, 5.9, 0.3), true, point(0.1, 0.3)},
      {"T", segment(0, 0, 4, 0), segment(2, 0, 2, 5), true, point(2, 0)},
      {"shared end", segment(0, 0, 4, 0), segment(4, 0, 4, 5), true, point(4, 0)},
      {"apart", segment(0, 0, 1, 1), segment(2, 0, 3, -5), false, point()},
      {"lines cross outside", segment(0, 0, 1, 0), segment(2, -1, 2, 1), false, point()},
      {"parallel", segment(0, 0, 4, 0), segment(0, 1, 4, 1), false, point()},
      {"collinear overlap", segment(0, 0, 4, 0), segment(2, 0, 6, 0), false, point()},
      {"collinear inside", segment(0, 0, 4, 0), segment(1, 0, 2, 0), false, point()},
      {"same", segment(0, 0, 4, 4), segment(4, 4, 0, 0), false, point()},
      {"collinear touch", segment(0, 0, 4, 0), segment(6, 0, 4, 0), true, point(4, 0)},
      {"collinear touch vertical", segment(3, 5, 3, 1), segment(3, 5, 3, 9), true, point(3, 5)},
      {"collinear apart", segment(0, 0, 4, 0), segment(5, 0, 6, 0), false, point()},
      {"trivial on", segment(2, 0, 2, 0), segment(0, 0, 4, 0), true, point(2, 0)},
      {"trivial at end", segment(0, 0, 4, 0), segment(4, 0, 4, 0), true, point(4, 0)},
      {"trivial off", segment(2, 1, 2, 1), segment(0, 0, 4, 0), false, point()},
      {"trivial equal", segment(2, 1, 2, 1), segment(2, 1, 2, 1), true, point(2, 1)},
      {"trivial apart", segment(2, 1, 2, 1), segment(2, 2, 2, 2), false, point()},
  };
  for (const row& r : rows) {
    // Each row runs with every combination of reversed directions and with both call orders. The
    // answer and the point must be identical each time.
    for (int flip = 0; flip < 4; ++flip) {
      segment s = flip & 1 ? r.s.reversed() : r.s;
      segment t = flip & 2 ? r.t.reversed() : r.t;
      // p starts away from every expected point, so a meeting reported without writing p fails the
      // comparison.
      point p(-99, -99);
      EXPECT_EQ(s.intersection(t, p), r.meet) << r.what << " " << flip;
      if (r.meet) {
        EXPECT_EQ(p, r.p) << r.what << " " << flip;
      }
      point q(-99, -99);
      EXPECT_EQ(t.intersection(s, q), r.meet) << r.what << " swapped " << flip;
      if (r.meet) {
        EXPECT_EQ(q, r.p) << r.what << " swapped " << flip;
      }
    }
  }
}

// Whether two segments with small integer ends meet in exactly one point,
// decided in integers: solve a + x (b - a) = c + y (d - c) by Cramer's rule
// and compare the fractions with 0 and 1; collinear spans by projection.
bool meet_in_one_point(int ax, int ay, int bx, int by, int cx, int cy, int dx, int dy) {
  // The 2D cross product, taken in 64 bits so that products of small coordinate differences cannot
  // overflow.
  auto cr = [](std::int64_t ux, std::int64_t uy, std::int64_t vx, std::int64_t vy) {
    return ux * vy - uy * vx;
  };
  // r = b - a and s = d - c are the direction vectors; a length-0 vector makes its segment a
  // single point.
  std::int64_t rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
  bool s_trivial = rx == 0 && ry == 0, t_trivial = sx == 0 && sy == 0;
  auto on = [&](int px, int py, int qx, int qy, int x, int y) {
    return cr(qx - px, qy - py, x - px, y - py) == 0 && std::min(px, qx) <= x && x <= std::max(px, qx) &&
           std::min(py, qy) <= y && y <= std::max(py, qy);
  };
  // A single point meets the other segment only if it is collinear with it and within its bounding
  // box. When both are points, this reduces to the two being equal.
  if (s_trivial) return on(cx, cy, dx, dy, ax, ay);
  if (t_trivial) return on(ax, ay, bx, by, cx, cy);
  // den = r x s is 0 exactly when the segments are parallel or collinear.
  std::int64_t den = cr(rx, ry, sx, sy);
  if (den == 0) {
    if (cr(rx, ry, cx - ax, cy - ay) != 0) return false;  // parallel lines
    // Positions along the line, scaled by |r|^2.
    std::int64_t t0 = (cx - ax) * rx + (cy - ay) * ry, t1 = (dx - ax) * rx + (dy - ay) * ry;
    // The overlap of [0, |r|^2] with the span of c and d. For (0,0)-(4,0) against (6,0)-(4,0): t0
    // = 24 and t1 = 16, so lo = 16 and hi = 16, giving one point. A gap gives lo > hi, and an
    // overlap gives lo < hi.
    std::int64_t lo = std::max<std::int64_t>(0, std::min(t0, t1));
    std::int64_t hi = std::min(rx * rx + ry * ry, std::max(t0, t1));
    return lo == hi;
  }
  // The fractions along each segment are xn / den and yn / den; comparing numerators with den
  // avoids any division.
  std::int64_t xn = cr(cx - ax, cy - ay, sx, sy), yn = cr(cx - ax, cy - ay, rx, ry);
  // Negating all three makes den positive, so the inequalities below keep their direction.
  if (den < 0) den = -den, xn = -xn, yn = -yn;
  return 0 <= xn && xn <= den && 0 <= yn && yn <= den;
}

TEST(Segment, IntersectionAgreesWithIntegerArithmeticOnASmallGrid) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> c(0, 4);
  int met = 0;
  // Coordinates from 0 to 4 produce many parallel, collinear, touching and length-0 pairs, which
  // the floating answer must match case by case.
  for (int i = 0; i < 20000; ++i) {
    int v[8];
    for (int& x : v) x = c(gen);
    segment s(v[0], v[1], v[2], v[3]);
    segment t(v[4], v[5], v[6], v[7]);
    point p, q;
    bool m = s.intersection(t, p);
    ASSERT_EQ(m, meet_in_one_point(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])) << s << " " << t;
    ASSERT_EQ(t.intersection(s, q), m);
    if (!m) continue;
    ++met;
    // Both call orders must yield the same point exactly, not merely close ones.
    ASSERT_EQ(p, q) << s << " " << t;
    ASSERT_LT(s.distance(p), 1e-12);
    ASSERT_LT(t.distance(p), 1e-12);
  }
  // Makes sure the meeting branch, with its point checks, actually ran often.
  EXPECT_GT(met, 1000);
}

TEST(Segment, IntersectionOfRandomSegmentsIsSymmetricAndOnBoth) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> coord(-5, 5);
  for (int i = 0; i < 5000; ++i) {
    segment s(coord(gen), coord(gen), coord(gen), coord(gen));
    segment t(coord(gen), coord(gen), coord(gen), coord(gen));
    point p, q, r;
    bool m = s.intersection(t, p);
    // Reversing either segment, or swapping them, must change neither the answer nor the point.
    ASSERT_EQ(t.reversed().intersection(s, q), m);
    ASSERT_EQ(s.reversed().intersection(t.reversed(), r), m);
    if (!m) continue;
    ASSERT_EQ(p, q);
    ASSERT_EQ(p, r);
    ASSERT_LT(s.distance(p), 1e-9);
    ASSERT_LT(t.distance(p), 1e-9);
  }
}

TEST(Line, ProjectionsSidesAndDistance) {
  line l(point(0, 1), point(2, 5));
  EXPECT_DOUBLE_EQ(l.slope(), 2.0);
  // The line through (0, 1) and (2, 5) is y = 1 + 2x, so y is 7 at x = 3, and x is -1 where y =
  // -1.
  EXPECT_DOUBLE_EQ(l.y_proj(3), 7.0);
  EXPECT_DOUBLE_EQ(l.x_proj(-1), -1.0);
  // side_of is 1 to the left of the direction from the first point to the second: (2, 4) x (0, 4)
  // = 8 > 0.
  EXPECT_EQ(l.side_of(point(0, 5)), 1);
  EXPECT_EQ(l.side_of(point(5, 0)), -1);
  EXPECT_TRUE(l.contains(point(1, 3)));
  EXPECT_DOUBLE_EQ(line(point(0, 0), point(5, 0)).distance(point(100, -3)), 3.0);
  line v(segment(3, 0, 3, 1));
  EXPECT_TRUE(v.is_vertical());
  // A vertical line returns its own x whatever y is asked; a horizontal line likewise returns its
  // own y.
  EXPECT_EQ(v.x_proj(17.3), 3.0);
  EXPECT_EQ(line(point(0, 4), point(9, 4)).y_proj(-2.5), 4.0);
}

TEST(Line, Intersections) {
  point p;
  EXPECT_TRUE(line(point(0, 0), point(1, 1)).intersection(line(point(0, 2), point(2, 0)), p));
  EXPECT_EQ(p, point(1, 1));
  EXPECT_TRUE(line(point(0.3, 0), point(0.3, 1)).intersection(line(point(0, 0.7), point(1, 0.7)), p));
  EXPECT_EQ(p, point(0.3, 0.7));
  EXPECT_FALSE(line(point(0, 0), point(1, 1)).intersection(line(point(0, 1), point(1, 2)), p));
  // Two coincident points define no line, so there is no intersection.
  EXPECT_FALSE(line(point(1, 1), point(1, 1)).intersection(line(point(0, 0), point(2, 2)), p));

  line h(point(0, 0), point(1, 0));
  // The line reaches past its defining points, but the point must lie on the segment.
  EXPECT_TRUE(h.intersection(segment(5, -1, 5, 3), p));  // beyond the defining points
  EXPECT_EQ(p, point(5, 0));
  EXPECT_TRUE(h.intersection(segment(5, 0, 6, 3), p));
  EXPECT_EQ(p, point(5, 0));
  EXPECT_FALSE(h.intersection(segment(5, 1, 6, 3), p));
  // A segment lying along the line has no single common point, so the result is false, as with
  // collinear segments.
  EXPECT_FALSE(h.intersection(segment(5, 0, 6, 0), p));  // along the line
  EXPECT_TRUE(h.intersection(segment(5, 0, 5, 0), p));
  EXPECT_EQ(p, point(5, 0));
}

TEST(Circle, IntersectionWithSegmentsOrderedFromTheSource) {
  circle c(point(0, 0), 1);
  // Points come ordered from the segment's source, so reversing the segment reverses the list.
  EXPECT_EQ(pts(c.intersection(segment(0, 0, 10, 0))), std::vector<point>({point(1, 0)}));
  EXPECT_EQ(pts(c.intersection(segment(-10, 0, 10, 0))), std::vector<point>({point(-1, 0), point(1, 0)}));
  EXPECT_EQ(pts(c.intersection(segment(10, 0, -10, 0))), std::vector<point>({point(1, 0), point(-1, 0)}));
  EXPECT_EQ(pts(c.intersection(segment(-3, 1, 3, 1))), std::vector<point>({point(0, 1)}));  // tangent
  EXPECT_TRUE(c.intersection(segment(-3, 2, 3, 2)).empty());
  // A segment wholly inside the circle never meets its boundary.
  EXPECT_TRUE(c.intersection(segment(0, 0, 0.5, 0)).empty());  // inside
  EXPECT_EQ(pts(c.intersection(segment(0, 1, 0, 1))), std::vector<point>({point(0, 1)}));
  EXPECT_TRUE(c.intersection(segment(0, 0, 0, 0)).empty());
  EXPECT_EQ(pts(circle(point(5, 5), 2).intersection(segment(5, 5, 5, -10))),
            std::vector<point>({point(5, 3)}));
  // For a line the order follows its direction, here downwards from (0, 5) towards (0, 4).
  EXPECT_EQ(pts(c.intersection(line(point(0, 5), point(0, 4)))),
            std::vector<point>({point(0, 1), point(0, -1)}));
  // The boundary counts as contained: 0.36 + 0.64 = 1.
  EXPECT_TRUE(c.contains(point(0.6, 0.8)));
  EXPECT_FALSE(c.contains(point(0.6, 0.81)));
}

TEST(Polygon, IntersectionWithASegment) {
  const polygon box(list<point>({point(-2, -1), point(2, -1), point(2, 1), point(-2, 1)}));
  EXPECT_EQ(box.size(), 4);
  EXPECT_EQ(box.segments().size(), 4);
  // The last side closes the polygon from the last corner back to the first.
  EXPECT_EQ(box.segments().back(), segment(-2, 1, -2, -1));
  EXPECT_EQ(pts(box.intersection(segment(0, 0, 10, 0))), std::vector<point>({point(2, 0)}));
  EXPECT_EQ(pts(box.intersection(segment(0, 0, 4, 1))), std::vector<point>({point(2, 0.5)}));
  EXPECT_EQ(pts(box.intersection(segment(-10, 0.5, 10, 0.5))),
            std::vector<point>({point(-2, 0.5), point(2, 0.5)}));
  // Through two corners: each corner once.
  EXPECT_EQ(pts(box.intersection(segment(4, 2, -4, -2))), std::vector<point>({point(2, 1), point(-2, -1)}));
  // Along a side: the side's corners come from the neighbouring sides.
  EXPECT_EQ(pts(box.intersection(segment(-5, 1, 5, 1))), std::vector<point>({point(-2, 1), point(2, 1)}));
  EXPECT_TRUE(box.intersection(segment(0, 0, 1, 0.5)).empty());
  EXPECT_TRUE(box.intersection(segment(3, 3, 5, 5)).empty());
  EXPECT_TRUE(polygon().intersection(segment(0, 0, 1, 1)).empty());
}

TEST(Polygon, ContainsByEvenOddWithBoundary) {
  // An L shape: the notch at the upper right is outside.
  const polygon L(
      list<point>({point(0, 0), point(4, 0), point(4, 2), point(2, 2), point(2, 4), point(0, 4)}));
  EXPECT_TRUE(L.contains(point(1, 1)));
  EXPECT_TRUE(L.contains(point(1, 3)));
  EXPECT_FALSE(L.contains(point(3, 3)));
  EXPECT_TRUE(L.contains(point(4, 1)));  // on a side
  EXPECT_TRUE(L.contains(point(2, 2)));  // reflex corner
  EXPECT_TRUE(L.contains(point(0, 0)));
  // A horizontal ray from this point runs level with corners of the polygon, and the point must
  // still count as outside.
  EXPECT_FALSE(L.contains(point(-1, 2)));  // level with a corner
  EXPECT_FALSE(L.contains(point(5, 2)));
  // An empty polygon contains no point.
  EXPECT_FALSE(polygon().contains(point(0, 0)));
}

}  // namespace
