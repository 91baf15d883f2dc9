#pragma once
// The numbers that choose a representation's layout algorithm: the int
// parameter of the constructors of the orthogonal, upward and dimensioned
// representations and of the drawn graph (which pass it on), and of the
// embedding search that costs its candidates with them. Declared here so
// that every layer can name them. The bend kinds of an edge (NONE, ANY, MINIMAL), the other numbers
// the layouts read, are declared with the constraint that sets them, in
// _zx4_constraint_kinds.h.

enum layout_algorithm {
  // Orthogonal representations (orth_plan_undi_graph).
  ORTH_QUICK = 1,
  ORTH_OPTIMAL = 2,  // fewest bends on the given embedding, by a minimum-cost flow
  ORTH_SLOW = 3,     // fewest bends over all embeddings
  ORTH_FROM_UPWARD = 4,

  // Upward representations (upwa_plan_undi_graph).
  UPWA_FIXED_EMBEDDING = 15,  // big angles by a minimum-cost flow on the given embedding
  UPWA_ALL_EMBEDDINGS = 16,   // the cheapest over all embeddings

  // Dimensioned representations (dime_orth_plan_undi_graph), on faces cut
  // into rectangles, with chain graphs: longest paths or a minimum-cost
  // flow. The second number of each pair differs only in the drawn graph,
  // which refines it after compaction.
  DIME_RECTANGULAR_LONGEST_PATH = 19,
  DIME_RECTANGULAR_LONGEST_PATH_REFINED = 20,
  DIME_RECTANGULAR_FLOW = 21,  // the default
  DIME_RECTANGULAR_FLOW_REFINED = 22,

  // On regular faces, with chain posets: faces cut into rectangles (CUT) or
  // kitty corners joined (KITTY); coordinates from longest paths or from a
  // compacted visibility representation. 27 to 30 compute as 23 to 26; of
  // them, the drawn graph refines 27 and 30 after compaction.
  DIME_CUT_LONGEST_PATH = 23,
  DIME_CUT_VISIBILITY = 24,
  DIME_KITTY_LONGEST_PATH = 25,
  DIME_KITTY_VISIBILITY = 26,
  DIME_CUT_LONGEST_PATH_REFINED = 27,
  DIME_CUT_VISIBILITY_SECOND = 28,
  DIME_KITTY_LONGEST_PATH_SECOND = 29,
  DIME_KITTY_VISIBILITY_REFINED = 30,  // the area drawer's

  DIME_FIRST = DIME_RECTANGULAR_LONGEST_PATH,
  DIME_LAST = DIME_KITTY_VISIBILITY_REFINED,

  // Drawn graphs (draw_undi_graph); an orthogonal representation is drawn
  // by the dimensioning numbers above, which it passes on.
  DRAW_BY_SOURCE = 0,  // the source's own choice of layout

  // Trees: leaves on consecutive columns, fathers centred over them; or
  // odd subtree widths, sons spread symmetrically under their father.
  DRAW_TREE_LEAF_COUNT = 5,
  DRAW_TREE_ODD_WIDTH = 6,

  // Visibility drawings of a planar graph: nodes as boxes or as points with
  // polyline edges, levels from longest paths or with the vertical lengths
  // compacted by a minimum-cost flow. An upward representation is made an
  // st-digraph first, its faces regularized for 11 to 14; a planar graph
  // draws 11 to 14 as 7 to 10.
  DRAW_BOXES = 7,
  DRAW_BOXES_COMPACTED = 8,
  DRAW_POLYLINES = 9,
  DRAW_POLYLINES_COMPACTED = 10,
  DRAW_REGULAR_BOXES = 11,
  DRAW_REGULAR_BOXES_COMPACTED = 12,
  DRAW_REGULAR_POLYLINES = 13,
  DRAW_REGULAR_POLYLINES_COMPACTED = 14,

  // Upward drawings of a planar graph: an upward embedding, drawn through
  // its upward representation as DRAW_POLYLINES_COMPACTED, or as
  // DRAW_REGULAR_POLYLINES_COMPACTED.
  DRAW_UPWARD = 17,
  DRAW_UPWARD_REGULAR = 18
};

// Dimensioning on rectangular faces with chain graphs (19 to 22), or on
// regular faces with chain posets (23 to 30).
constexpr bool dime_on_rectangular_faces(int algorithm) {
  return algorithm >= DIME_RECTANGULAR_LONGEST_PATH && algorithm <= DIME_RECTANGULAR_FLOW_REFINED;
}
constexpr bool dime_on_regular_faces(int algorithm) {
  return algorithm >= DIME_CUT_LONGEST_PATH && algorithm <= DIME_KITTY_VISIBILITY_REFINED;
}
// Of the regular-face numbers, those that cut faces into rectangles rather
// than join kitty corners.
constexpr bool dime_cuts_faces_into_rectangles(int algorithm) {
  return algorithm == DIME_CUT_LONGEST_PATH || algorithm == DIME_CUT_VISIBILITY ||
         algorithm == DIME_CUT_LONGEST_PATH_REFINED || algorithm == DIME_CUT_VISIBILITY_SECOND;
}
// The dimensioning numbers whose coordinates are longest-path levels.
constexpr bool dime_by_longest_paths(int algorithm) {
  return algorithm == DIME_RECTANGULAR_LONGEST_PATH || algorithm == DIME_RECTANGULAR_LONGEST_PATH_REFINED ||
         (dime_on_regular_faces(algorithm) && algorithm % 2 != 0);
}
// The dimensioning numbers after which the drawn graph refines its
// compacted drawing.
constexpr bool dime_refines_drawing(int algorithm) {
  return algorithm == DIME_RECTANGULAR_LONGEST_PATH_REFINED || algorithm == DIME_RECTANGULAR_FLOW_REFINED ||
         algorithm == DIME_CUT_LONGEST_PATH_REFINED || algorithm == DIME_KITTY_VISIBILITY_REFINED;
}

// The visibility drawings (7 to 14), and of them those that compact the
// vertical lengths and those that regularize an upward representation's
// faces first.
constexpr bool draw_by_visibility(int algorithm) {
  return algorithm >= DRAW_BOXES && algorithm <= DRAW_REGULAR_POLYLINES_COMPACTED;
}
constexpr bool draw_compacts(int algorithm) {
  return algorithm == DRAW_BOXES_COMPACTED || algorithm == DRAW_POLYLINES_COMPACTED ||
         algorithm == DRAW_REGULAR_BOXES_COMPACTED || algorithm == DRAW_REGULAR_POLYLINES_COMPACTED;
}
constexpr bool draw_regularizes_faces(int algorithm) {
  return algorithm >= DRAW_REGULAR_BOXES && algorithm <= DRAW_REGULAR_POLYLINES_COMPACTED;
}
