// kit geometry: points, segments, lines, circles and polygons.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kit/geometry.h"

namespace {

using kit::point;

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
  EXPECT_EQ(p.distance(o), 5.0);
  EXPECT_EQ(o.distance(p), 5.0);
  EXPECT_EQ(p.sqr_dist(o), 25.0);
  EXPECT_EQ(p, point(3, 4));
  EXPECT_NE(p, point(3, 4 + 1e-12));
  EXPECT_EQ(p + point(1, -1), point(4, 3));
  EXPECT_EQ(p - point(1, -1), point(2, 5));
  EXPECT_EQ(p.translate(-3, 1), point(0, 5));
  EXPECT_EQ(p * 2, point(6, 8));
}

TEST(Point, QuarterTurnsAreExact) {
  EXPECT_EQ(point(1, 0).rotate(point(0, 0), kit::pi / 2), point(0, 1));
  EXPECT_EQ(point(12, 4).rotate(point(10, 4), kit::pi), point(8, 4));
  EXPECT_EQ(point(3, 5).rotate(point(1, 1), -kit::pi / 2), point(5, -1));
  EXPECT_EQ(point(3, 5).rotate(point(1, 1), 3 * kit::pi / 2), point(5, -1));
  point r = point(2, 0).rotate(kit::pi / 6);
  EXPECT_DOUBLE_EQ(r.xcoord(), std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(r.ycoord(), 1.0);
}

TEST(Point, TextForm) {
  EXPECT_EQ(text(point(1.5, -2)), "(1.5,-2)");
  EXPECT_EQ(text(point(1234567, 0.1)), "(1.23457e+06,0.1)");
  for (const char* in : {"(1.5,-2)", "1.5,-2", "(1.5 -2)", "1.5 -2", "  (1.5, -2 )"}) {
    std::istringstream is(in);
    point p;
    EXPECT_TRUE(static_cast<bool>(is >> p)) << in;
    EXPECT_EQ(p, point(1.5, -2)) << in;
  }
  std::istringstream bad("(1.5,");
  point p(7, 7);
  EXPECT_FALSE(static_cast<bool>(bad >> p));
  EXPECT_EQ(p, point(7, 7));
}

}  // namespace
