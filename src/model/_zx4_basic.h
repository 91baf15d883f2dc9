#pragma once
// The kit names that the toolkit uses bare, and the toolkit's shared codes.

#include <climits>
#include <string>

#include "kit/containers.h"
#include "kit/error.h"
#include "kit/geometry.h"
#include "kit/graph.h"
#include "kit/list.h"
#include "kit/node_pq.h"

using kit::edge;
using kit::edge_array;
using kit::edge_map;
using kit::error_handler;
using kit::list;
using kit::list_item;
using kit::node;
using kit::node_array;
using kit::node_map;
using kit::point;

inline constexpr node NULL_NODE = nullptr;
inline constexpr edge NULL_EDGE = nullptr;

// Takes one more than the largest id given so far.
inline constexpr int AUTO_ID = -1;

// a * b for a count of new ids, or a count beyond every id room (2^40)
// when that is larger, so that a bound never overflows. O(1)
inline constexpr long long id_count_product(long long a, long long b) {
  constexpr long long beyond = 1LL << 40;
  if (a <= 0 || b <= 0) return 0;
  return a > beyond / b ? beyond : a * b;
}

// Kinds of drawing constraint.
enum constraint_type {
  UNCROSSABLE_EDGE = 0,
  NUMBER_OF_BENDS_ON_EDGE = 1,
  BEND_DIRECTION_ON_EDGE = 2,
  SAME_FACE_NODES = 3,
  SAME_FACE_ORDERED_NODES = 4,
  NODE_WIDTH = 5,
  NODE_HEIGHT = 6,
  ANGLE_SWEEP = 7,
  EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER = 8,
  MIN_TIEING = 9
};

// Markers with which algorithms tag what they add.
enum marker_code {
  MARKER_BEND_NODE = 1,
  MARKER_DUMMY = 2,
  MARKER_CROSSING_NODE = 3,
  MARKER_UPWARD_BEND = 34,
  MARKER_ST_AUGMENTATION = 35,
  MARKER_MULTIPLE_EDGE_SPLIT = 36,
  MARKER_MAKE_CONNECTED = 37,
  MARKER_NODE_SPLIT = 38,
  MARKER_THICK_FORK = 39,
  MARKER_GADGET_NODE = 43,
  MARKER_GADGET_EDGE = 44,
  MARKER_REGULARIZATION = 45,
  MARKER_EXPANSION_AUX = 46
};
