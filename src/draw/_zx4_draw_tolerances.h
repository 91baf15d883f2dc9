#pragma once

// Distances under which the drawing layer takes two things as one. Drawn
// coordinates come from integer grids scaled by the caller's units; these
// only absorb the rounding of the floating-point steps in between.

// Two points whose x (or y) differ by less lie on one vertical (horizontal)
// line: how a thick edge's step tells its direction.
constexpr double AXIS_TOLERANCE = 0.05;

// A point this close to a polyline, a centre or a side lies on it.
constexpr double POINT_TOLERANCE = 0.01;

// Two directions whose angles differ from a half turn by at most this many
// radians make a straight line through a node.
constexpr double STRAIGHT_ANGLE_TOLERANCE = 0.01;

// Crossing points closer than this are one crossing.
constexpr double CROSSING_MERGE_TOLERANCE = 1e-4;
