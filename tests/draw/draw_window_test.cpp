// A drawn graph on a kit window: the figures drawn for nodes, edges and
// shadows, and the mouse editor driven by scripted events, all on the
// recording window, whose lines are compared exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw_checks.h"
#include "kit/window_recorder.h"

using namespace draw_test;
using kit::window_recorder;

namespace {

// Two rectangles 5 x 5 at (0, 0) (id 0) and (20, 0) (id 1), the edge 0
// between them.
struct two_nodes {
  // Nodes u and w are 5 × 5, so their borders facing each other lie at x = 2.5 and x = 17.5.
  draw_undi_graph D;
  node u, w;
  edge e;
  two_nodes() {
    u = add_node(D, 0, 0);
    w = add_node(D, 20, 0);
    e = add_edge(D, u, w);
  }
};

// Each line is followed by a newline, which is the form W.text() returns, so the two can be
// compared as whole strings.
std::string joined(const std::vector<std::string>& L) {
  std::string s;
  for (const std::string& l : L) s += l + "\n";
  return s;
}

// The figures for u: a body filled in colour 5, an outline in colour 1, and the id "0" as its
// label at the centre. The corners are ±2.5 because the width is 5.
const std::vector<std::string> node_u = {"filled_polygon (-2.5,-2.5) (-2.5,2.5) (2.5,2.5) (2.5,-2.5) 5",
                                         "rectangle (-2.5,-2.5) (2.5,2.5) 1", "ctext (0,0) \"0\" 1"};
const std::vector<std::string> node_w = {"filled_polygon (17.5,-2.5) (17.5,2.5) (22.5,2.5) (22.5,-2.5) 5",
                                         "rectangle (17.5,-2.5) (22.5,2.5) 1", "ctext (20,0) \"1\" 1"};

// Joins lists of expected lines in order, so a case can be built from node_u, node_w and its own
// edge lines.
std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// ---------------------------------------------------------------- drawing

TEST(DrawWindow, DrawsTheFixtureCallByCall) {
  struct {
    const char* name;
    void (*prepare)(two_nodes&);
    bool spline;
    double step;
    std::vector<std::string> expected;
  } cases[] = {
      {"plain", [](two_nodes&) {}, false, 0.4,
       cat({{"clear"}, node_u, node_w, {"segment (2.5,0) (17.5,0) 1", "ctext (10,1.5) \"0\" 1"}})},
      {"directed from the target: the arrow ends at the source",
       [](two_nodes& f) { f.D.make_directed(f.e, f.w); }, false, 0.4,
       cat({{"clear"}, node_u, node_w, {"arrow (17.5,0) (2.5,0) 1", "ctext (10,1.5) \"0\" 1"}})},
      {"shadows first: edges, then nodes, without outlines",
       [](two_nodes& f) {
         // With shadows on, u's shadow moves by its depth of 0.5 to (−3,−3)…(2,2), and w's moves
         // by 1.5 to (16,−4)…(21,1). The edge shadow runs between the two moved centres,
         // (−0.5,−0.5) and (18.5,−1.5), not between the borders.
         f.D.shadow_on();
         f.D.set_depth(f.w, 1.5);
       },
       false, 0.4,
       cat({{"clear", "segment (-0.5,-0.5) (18.5,-1.5) 13", "filled_polygon (-3,-3) (-3,2) (2,2) (2,-3) 13",
             "filled_polygon (16,-4) (16,1) (21,1) (21,-4) 13"},
            node_u,
            node_w,
            {"segment (2.5,0) (17.5,0) 1", "ctext (10,1.5) \"0\" 1"}})},
      {"a bend: segments with a disc at the bend",
       [](two_nodes& f) {
         // The label goes to (5,6.5), which is 1.5 above the midpoint (5,5) of the centre-to-bend
         // piece, just as (10,1.5) lies above (10,0) when there is no bend. The disc radius 0.5 is
         // the default bend radius.
         f.D.set_bends(f.e, list<point>{point(10, 10)});
         f.D.refresh_label_position(f.e);
       },
       false, 0.4,
       cat({{"clear"},
            node_u,
            node_w,
            {"segment (2.5,2.5) (10,10) 1", "disc (10,10) 0.5 1", "segment (10,10) (17.5,2.5) 1",
             "ctext (5,6.5) \"0\" 1"}})},
      {"a bend with shadows: the depth falls evenly along the bends",
       [](two_nodes& f) {
         // The bend's shadow is at (9,9), moved by 1: that is halfway between u's depth of 0.5 and
         // w's depth of 1.5.
         f.D.set_bends(f.e, list<point>{point(10, 10)});
         f.D.refresh_label_position(f.e);
         f.D.shadow_on();
         f.D.set_depth(f.w, 1.5);
         f.D.fig_node_labels_off();
         f.D.fig_edge_labels_off();
       },
       false,
       0.4,
       {"clear", "segment (-0.5,-0.5) (9,9) 13", "disc (9,9) 0.5 13", "segment (9,9) (18.5,-1.5) 13",
        "filled_polygon (-3,-3) (-3,2) (2,2) (2,-3) 13", "filled_polygon (16,-4) (16,1) (21,1) (21,-4) 13",
        "filled_polygon (-2.5,-2.5) (-2.5,2.5) (2.5,2.5) (2.5,-2.5) 5", "rectangle (-2.5,-2.5) (2.5,2.5) 1",
        "filled_polygon (17.5,-2.5) (17.5,2.5) (22.5,2.5) (22.5,-2.5) 5",
        "rectangle (17.5,-2.5) (22.5,2.5) 1", "segment (2.5,2.5) (10,10) 1", "disc (10,10) 0.5 1",
        "segment (10,10) (17.5,2.5) 1"}},
      {"spline with a bend: one curve, an arrow when directed",
       [](two_nodes& f) {
         // The 300 given to draw reappears as the first number of the bezier_arrow line.
         f.D.set_bends(f.e, list<point>{point(10, 10)});
         f.D.refresh_label_position(f.e);
         f.D.make_directed(f.e, f.u);
       },
       true, 0.4,
       cat({{"clear"},
            node_u,
            node_w,
            {"bezier_arrow 300 (2.5,2.5) (10,10) (17.5,2.5) 1", "ctext (5,6.5) \"0\" 1"}})},
      {"spline with step 0: straight segments",
       [](two_nodes& f) {
         f.D.set_bends(f.e, list<point>{point(10, 10)});
         f.D.refresh_label_position(f.e);
       },
       true, 0.0,
       cat({{"clear"},
            node_u,
            node_w,
            {"segment (2.5,2.5) (10,10) 1", "disc (10,10) 0.5 1", "segment (10,10) (17.5,2.5) 1",
             "ctext (5,6.5) \"0\" 1"}})},
      {"spline without bends: a segment", [](two_nodes&) {}, true, 0.4,
       cat({{"clear"}, node_u, node_w, {"segment (2.5,0) (17.5,0) 1", "ctext (10,1.5) \"0\" 1"}})},
      {"an anchor outside its node is a point of the line",
       [](two_nodes& f) { f.D.set_anchor_source(f.e, point(0, 10)); }, false, 0.4,
       cat({{"clear"},
            node_u,
            node_w,
            {"segment (0,2.5) (0,10) 1", "disc (0,10) 0.5 1", "segment (0,10) (17.5,1.25) 1",
             "ctext (10,1.5) \"0\" 1"}})},
  };
  // A fresh fixture for each case keeps one case's preparation from reaching the next.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    two_nodes f;
    c.prepare(f);
    window_recorder W;
    f.D.draw(W, c.spline, 300, c.step);
    EXPECT_EQ(W.text(), joined(c.expected));
  }
}

TEST(DrawWindow, SplineCurveRunsThroughTheSubdividedPolyline) {
  // A long first segment gets inner points every scale * step.
  two_nodes f;
  // With w at (100,0), the segment from u's border (0,2.5) up to the bend (0,22.5) is long enough
  // to be split.
  f.D.set_center(f.w, point(100, 0));
  f.D.set_bends(f.e, list<point>{point(0, 22.5)});
  window_recorder W;
  f.D.fig_edge_labels_off();
  f.D.draw_edge(f.e, W, true, 50, 0.25);
  // From (0,2.5) to (0,22.5): 20 / 2.5 = 8 pieces, inner points 1..6.
  const std::string line = W.lines().at(0);
  EXPECT_EQ(line.rfind("bezier 50 (0,2.5) (0,5) (0,7.5) (0,10) (0,12.5) (0,15) (0,17.5) (0,22.5) ", 0), 0u)
      << line;
}

TEST(DrawWindow, NodeShapes) {
  struct {
    int shape;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {"filled_ellipse (0,0) 2 1 5", "ellipse (0,0) 2 1 1", "ctext (0,0) \"0\" 1"}},
      {1,
       {"filled_polygon (-2,-1) (-2,1) (2,1) (2,-1) 5", "rectangle (-2,-1) (2,1) 1", "ctext (0,0) \"0\" 1"}},
      {2,
       {"filled_triangle (-2,-1) (2,-1) (0,1) 5", "triangle (-2,-1) (2,-1) (0,1) 1", "ctext (0,0) \"0\" 1"}},
      {7, {"ctext (0,0) \"0\" 1"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.shape);
    draw_undi_graph D;
    node v = add_node(D, 0, 0);
    // Width 4 and height 2 give half-sizes of 2 and 1, which are the ellipse radii and the polygon
    // corners. Shapes 0 to 2 draw a body and an outline; shape 7 draws only the label.
    D.set_shape(v, c.shape);
    D.set_width(v, 4);
    D.set_height(v, 2);
    window_recorder W;
    D.draw_node(v, W);
    EXPECT_EQ(W.text(), joined(c.expected));
    // The shadow: the same figure moved by the depth, filled only.
    window_recorder S;
    D.draw_node_shadow(v, S);
    // Only shapes 0, 1 and 2 give a shadow line, as one filled figure.
    EXPECT_EQ(S.lines().size(), c.shape >= 0 && c.shape <= 2 ? 1u : 0u);
  }
}

TEST(DrawWindow, EdgeSegmentsAndBendMarks) {
  draw_undi_graph D;
  D.set_bend_radius(2);
  window_recorder W;
  // A disc of bend radius 2 is drawn at every point, the two ends included, and every figure uses
  // the colour 4 passed in.
  D.draw_edge_segments(W, list<point>{point(0, 0), point(1, 0), point(1, 1)}, 4);
  EXPECT_EQ(W.text(), joined({"disc (0,0) 2 4", "segment (0,0) (1,0) 4", "disc (1,0) 2 4",
                              "segment (1,0) (1,1) 4", "disc (1,1) 2 4"}));
}

// ---------------------------------------------------------------- the editor

// Runs the editor on D until the script is used up; the recorder's lines.
std::vector<std::string> run(draw_undi_graph& D, window_recorder& W, bool draw_first = false) {
  // The recorder is handed the stop flag so that it can end the edit loop once the scripted events
  // run out; the check afterwards confirms that edit read all of them.
  bool stop = false;
  W.set_stop_flag(&stop);
  D.edit(W, stop, draw_first);
  EXPECT_EQ(W.events_left(), 0u);
  return W.lines();
}

// On entry, the editor remaps the buttons to negative numbers, sets drawing mode 1, turns on the
// coordinate display and shows the undirected mode. On leaving, it redraws cleared, goes back to
// mode 0 and restores buttons 1 2 3.
const std::vector<std::string> entry = {"buttons -1 -2 -3", "mode 1", "coordinates on",
                                        "message \"edge undirected\""};
const std::vector<std::string> leave = {"redraw cleared", "mode 0", "buttons 1 2 3"};

constexpr int L = 1, M = 2, R = 3;  // physical buttons

// The directions of the first segments around every node with three edges
// or more turn counter-clockwise in adjacency order.
void expect_rotations_follow_drawing(const draw_undi_graph& D) {
  // For each node of degree 3 or more, this takes the angle of each edge's first point (its first
  // bend, or else the opposite centre) in adjacency order. A counter-clockwise cycle falls exactly
  // once, at the wrap. For example, 0, π/2, π, −π/2 has one fall, from π to −π/2. Equal angles
  // count as a fall because of <=.
  for (node v : D.nodes()) {
    if (D.degree(v) < 3) continue;
    const point c = D.center(v);
    std::vector<double> a;
    for (edge e : D.adj_edges(v)) {
      const list<point> B = D.bends(e, v);
      const point q = B.empty() ? D.center(D.opposite(v, e)) : B.front();
      a.push_back(std::atan2(q.ycoord() - c.ycoord(), q.xcoord() - c.xcoord()));
    }
    int descents = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[(i + 1) % a.size()] <= a[i]) ++descents;
    EXPECT_EQ(descents, 1) << "node " << D.id(v) << " is not in counter-clockwise order";
  }
}

TEST(DrawWindowEditor, NewNodeOnEmptySpace) {
  two_nodes f;
  window_recorder W;
  // A left click on empty space adds a node with the next id, 2, and width 5, and draws just that
  // node.
  W.click(L, point(40, 40), 1000);
  EXPECT_EQ(joined(run(f.D, W)),
            joined(cat({entry,
                        {"filled_polygon (37.5,37.5) (37.5,42.5) (42.5,42.5) (42.5,37.5) 5",
                         "rectangle (37.5,37.5) (42.5,42.5) 1", "ctext (40,40) \"2\" 1"},
                        leave})));
  ASSERT_EQ(f.D.number_of_nodes(), 3);
  node v = f.D.find_node(2);
  ASSERT_NE(v, NULL_NODE);
  EXPECT_EQ(f.D.center(v), point(40, 40));
  EXPECT_EQ(f.D.width(v), 5.0);
}

TEST(DrawWindowEditor, ClicksInAnotherWindowAndOtherButtonsAreIgnored) {
  two_nodes f;
  window_recorder W;
  // Neither a click in another window nor a click with button 4 may add a node or draw anything.
  W.click_other_window(L, point(40, 40), 1000);
  W.click(4, point(40, 40), 2000);
  EXPECT_EQ(joined(run(f.D, W)), joined(cat({entry, leave})));
  EXPECT_EQ(f.D.number_of_nodes(), 2);
}

TEST(DrawWindowEditor, DirectedEdgeWithABend) {
  two_nodes f;
  window_recorder W;
  // Here SHIFT only switches the mode. The middle click at (0,1) hits u, but the rubber band and
  // anchor start at u's centre (0,0). The trail segment to the bend is drawn twice, once to draw
  // it and once to erase it.
  W.click(R, point(100, 100), 500, 50, true);  // SHIFT: directed mode
  W.click(M, point(0, 1), 1000);               // from u
  W.click(L, point(10, -10), 2000);            // a bend
  W.click(L, point(20, 1), 3000);              // on w
  EXPECT_EQ(
      joined(run(f.D, W)),
      joined(cat({entry,
                  {"del_messages", "message \"edge directed..\"", "del_messages", "message \"new edge\"",
                   "rubber_band (0,0)", "segment (0,0) (10,-10) 1", "disc (10,-10) 0.5 1",
                   "rubber_band (10,-10)", "segment (0,0) (10,-10) 1", "disc (10,-10) 0.5 1",
                   "segment (2.5,-2.5) (10,-10) 1", "disc (10,-10) 0.5 1", "arrow (10,-10) (17.5,-2.5) 1",
                   "ctext (5,-3.5) \"1\" 1", "del_messages", "message \"edge directed..\""},
                  leave})));
  // The new edge gets id 1 and the label "1". Its label (5,−3.5) is 1.5 above the midpoint (5,−5)
  // of the piece from the centre to the bend.
  ASSERT_EQ(f.D.number_of_edges(), 2);
  edge g = f.D.find_edge(1);
  ASSERT_NE(g, NULL_EDGE);
  EXPECT_EQ(f.D.source(g), f.u);
  EXPECT_EQ(f.D.start(g), f.u);
  EXPECT_EQ(to_vector(f.D.bends(g)), std::vector<point>{point(10, -10)});
  EXPECT_EQ(f.D.anchor_source(g), point(0, 0));
  EXPECT_EQ(f.D.label(g), "1");
}

TEST(DrawWindowEditor, MiddleOnEmptySpaceEndsTheEdgeAtANewNode) {
  two_nodes f;
  window_recorder W;
  // The edge starts at w, and the second middle click, on empty space, creates its end node at
  // (20,30). Since the mode was never switched, the edge is undirected.
  W.click(M, point(20, 0), 1000);
  W.click(M, point(20, 30), 2000);
  run(f.D, W);
  ASSERT_EQ(f.D.number_of_nodes(), 3);
  ASSERT_EQ(f.D.number_of_edges(), 2);
  edge g = f.D.find_edge(1);
  EXPECT_EQ(f.D.source(g), f.w);
  EXPECT_EQ(f.D.center(f.D.target(g)), point(20, 30));
  EXPECT_FALSE(f.D.edge_is_directed(g));
}

TEST(DrawWindowEditor, CancelledEdges) {
  struct {
    const char* name;
    std::vector<std::pair<int, point>> clicks;  // after the middle click on u
  } cases[] = {
      {"right button", {{L, point(10, 10)}, {R, point(30, 30)}}},
      {"back on the start node", {{L, point(10, 10)}, {L, point(1, 1)}}},
      {"middle on the start node", {{M, point(0, 0)}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    two_nodes f;
    window_recorder W;
    // Each case starts an edge at u with a middle click. The remaining clicks are spaced 1000
    // apart so that each one is read as a separate click.
    W.click(M, point(0, 0), 1000);
    unsigned long t = 2000;
    for (auto& [b, p] : c.clicks) W.click(b, p, t += 1000);
    const std::vector<std::string> lines = run(f.D, W);
    EXPECT_EQ(f.D.number_of_edges(), 1);
    EXPECT_EQ(f.D.number_of_nodes(), 2);
    // Every trail segment and disc drawn is drawn again (erased).
    for (const std::string& l : lines) {
      // Every trail segment or disc drawn while the edge was being built has to be drawn again to
      // erase it, so each such line appears an even number of times.
      if (l.rfind("segment", 0) == 0 || l.rfind("disc", 0) == 0) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), l) % 2, 0) << l;
      }
    }
  }
}

TEST(DrawWindowEditor, AmbiguousEdgeIsRejected) {
  // Two edges leave u exactly towards +x; a new edge leaving u that way has
  // no place in u's rotation.
  two_nodes f;
  // Now u and w share two straight edges that both leave u towards +x, in the same direction as
  // the new edge's first piece to the bend at (10,0).
  add_edge(f.D, f.u, f.w);
  node x = add_node(f.D, 40, 20);
  window_recorder W;
  W.click(M, point(0, 0), 1000);
  W.click(L, point(10, 0), 2000);
  W.click(L, point(40, 20), 3000);
  const std::vector<std::string> lines = run(f.D, W);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "acknowledge \"Ambiguous embedding, edge rejected\""),
            lines.end());
  EXPECT_EQ(f.D.number_of_edges(), 2);
  EXPECT_EQ(f.D.degree(x), 0);
}

TEST(DrawWindowEditor, CtrlLeftCyclesShapesAndThickness) {
  // Each CTRL left click advances u's shape through rectangle, ellipse, triangle and back to
  // rectangle. Each one on the edge advances its thickness through 0, 1, 2 and back to 0, which is
  // clicks % 3. The shape of w is never touched.
  for (int clicks = 1; clicks <= 3; ++clicks) {
    SCOPED_TRACE(clicks);
    two_nodes f;
    window_recorder W;
    for (int i = 0; i < clicks; ++i) {
      // The last two arguments are SHIFT (false) and CTRL (true).
      W.click(L, point(0, 0), 1000 * i + 1000, 50, false, true);
      W.click(L, point(10, 0), 1000 * i + 1500, 50, false, true);
    }
    const std::vector<std::string> lines = run(f.D, W);
    const int shapes[] = {SHAPE_ELLIPSE, SHAPE_TRIANGLE, SHAPE_RECTANGLE};
    EXPECT_EQ(f.D.shape(f.u), shapes[clicks - 1]);
    EXPECT_EQ(f.D.thickness(f.e), clicks % 3);
    EXPECT_EQ(f.D.shape(f.w), SHAPE_RECTANGLE);
  }
  // A shape outside the cycle stays.
  // (on a node without edges: an edge cannot meet an outline of no shape)
  two_nodes f;
  node x = add_node(f.D, 50, 50);
  // Shape 5 and thickness 9 lie outside the cycles, so CTRL clicks must leave them as they are.
  f.D.set_shape(x, 5);
  f.D.set_thickness(f.e, 9);
  window_recorder W;
  W.click(L, point(50, 50), 1000, 50, false, true);
  W.click(L, point(10, 0), 2000, 50, false, true);
  run(f.D, W);
  EXPECT_EQ(f.D.shape(x), 5);
  EXPECT_EQ(f.D.thickness(f.e), 9);
}

TEST(DrawWindowEditor, CtrlMiddleAndRightPrintWhatTheyHit) {
  struct {
    int button;
    point p;
    std::string out;
  } cases[] = {
      {M, point(0, 0), "\nCTRL-MIDDLE on node 0 (no action currently assigned)"},
      {M, point(10, 0), "\nCTRL-MIDDLE on edge 0 (no action currently assigned)"},
      {R, point(20, 0), "\nCTRL-RIGHT on node 1 (no action currently assigned)"},
      {R, point(10, 0), "\nCTRL-RIGHT on edge 0 (no action currently assigned)"},
      {M, point(50, 50), ""},
  };
  for (auto& c : cases) {
    two_nodes f;
    // (10,0) is the middle of the edge, so it hits the edge rather than either node. The click at
    // (50,50) hits nothing and prints nothing.
    f.D.set_label(f.e, "0");
    window_recorder W;
    W.click(c.button, c.p, 1000, 50, false, true);
    testing::internal::CaptureStdout();
    const std::vector<std::string> lines = run(f.D, W);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    // CTRL middle and CTRL right only print; between the entry and leave lines nothing is drawn.
    EXPECT_EQ(joined(lines), joined(cat({entry, leave})));  // nothing drawn, nothing changed
    EXPECT_EQ(f.D.number_of_nodes(), 2);
  }
}

TEST(DrawWindow, ShiftClickPrints) {
  two_nodes f;
  testing::internal::CaptureStdout();
  // shift_click is called directly, without edit. A miss, like the one at (50,50), adds nothing to
  // the output.
  f.D.shift_click(kit::MOUSE_BUTTON_LEFT, point(0, 0));
  f.D.shift_click(kit::MOUSE_BUTTON_MIDDLE, point(10, 0));
  f.D.shift_click(kit::MOUSE_BUTTON_RIGHT, point(20, 0));
  f.D.shift_click(kit::MOUSE_BUTTON_RIGHT, point(50, 50));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nSHIFT-LEFT on node 0 (no action currently assigned)"
            "\nSHIFT-MIDDLE on edge 0 (no action currently assigned)"
            "\nSHIFT-RIGHT on node 1 (no action currently assigned)");
}

TEST(DrawWindowEditor, ShiftOnlySwitchesTheDirectedMode) {
  two_nodes f;
  window_recorder W;
  // With SHIFT, the clicks on the node and on the edge do nothing but switch the mode to directed
  // and back to undirected. The edge stays undirected.
  W.click(L, point(0, 0), 1000, 50, true);   // on a node
  W.click(R, point(10, 0), 2000, 50, true);  // on the edge
  EXPECT_EQ(joined(run(f.D, W)), joined(cat({entry,
                                             {"del_messages", "message \"edge directed..\"", "del_messages",
                                              "message \"edge undirected..\""},
                                             leave})));
  EXPECT_EQ(f.D.number_of_edges(), 1);
  EXPECT_FALSE(f.D.edge_is_directed(f.e));
}

TEST(DrawWindowEditor, LeftClickOnAnEdgeTogglesTheArrowAtTheNearerEnd) {
  // The edge runs from u at x = 0 to w at x = 20, so a click at x = 15 is nearer w and one at x =
  // 5 is nearer u. A click at 10 is equally far from both, and the last case shows that an edge
  // directed from u stays that way.
  enum { none, from_u, from_w };
  struct {
    int before;
    double x;
    int after;
  } cases[] = {
      {none, 15, from_u},   // near the target: arrow at the target
      {from_u, 15, none},   // already there: taken off
      {from_u, 5, from_w},  // near the source of an edge from the source: reversed
      {from_w, 5, none},   {none, 5, from_w}, {from_w, 15, from_u}, {from_u, 10, from_u},  // equal distances
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " at " << c.x);
    two_nodes f;
    if (c.before == from_u) f.D.make_directed(f.e, f.u);
    if (c.before == from_w) f.D.make_directed(f.e, f.w);
    window_recorder W;
    W.click(L, point(c.x, 0), 1000);
    const std::vector<std::string> lines = run(f.D, W);
    const node expected = c.after == none ? NULL_NODE : c.after == from_u ? f.u : f.w;
    EXPECT_EQ(f.D.start(f.e), expected);
    // Toggling erases and redraws the edge's line and its label, which makes four lines between
    // entry and leave.
    EXPECT_EQ(lines.size(), entry.size() + leave.size() + 4);  // erased and drawn: line and label twice
  }
}

TEST(DrawWindowEditor, RightButtonDeletesAndIdsFollowTheLargestLeft) {
  two_nodes f;
  // After node 2 and edge 0 are deleted, the largest ids left are node 1 and no edge at all. So
  // the next node gets id 2 again, the next edge id 0, and the new node's label is "2".
  add_node(f.D, 40, 40);  // id 2
  window_recorder W;
  W.click(R, point(40, 40), 1000);  // deletes node 2
  W.click(R, point(10, 0), 2000);   // deletes edge 0
  W.click(L, point(60, 60), 3000);  // a node: id 2 again
  W.click(M, point(0, 0), 4000);    // an edge u - w: id 0 again
  W.click(L, point(20, 0), 5000);
  W.click(R, point(90, 90), 6000);  // nothing there
  run(f.D, W);
  ASSERT_EQ(f.D.number_of_nodes(), 3);
  ASSERT_EQ(f.D.number_of_edges(), 1);
  ASSERT_NE(f.D.find_node(2), NULL_NODE);
  EXPECT_EQ(f.D.center(f.D.find_node(2)), point(60, 60));
  ASSERT_NE(f.D.find_edge(0), NULL_EDGE);
  EXPECT_EQ(f.D.label(f.D.find_node(2)), "2");
}

TEST(DrawWindowEditor, DeletingANodeErasesItsEdges) {
  two_nodes f;
  window_recorder W;
  // Deleting w first erases its edge by drawing the line and label again, then erases w's own
  // figures.
  W.click(R, point(20, 0), 1000);
  EXPECT_EQ(joined(run(f.D, W)),
            joined(cat({entry, {"segment (2.5,0) (17.5,0) 1", "ctext (10,1.5) \"0\" 1"}, node_w, leave})));
  EXPECT_EQ(f.D.number_of_nodes(), 1);
  EXPECT_EQ(f.D.number_of_edges(), 0);
}

TEST(DrawWindowEditor, DraggingANode) {
  struct {
    const char* name;
    point drop;
    unsigned long held;
    point expected;
  } cases[] = {
      {"a long drag moves it (by the offset of the press)", point(0, 30), 1000, point(0, 29)},
      {"dropped on another node it goes back", point(20, 1), 1000, point(0, 0)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    two_nodes f;
    window_recorder W;
    // The press is 1 above u's centre, so dropping at (0,30) puts the centre at (0,29). A drop
    // onto w at (20,1) sends u back to (0,0). The label position follows the centre in both cases.
    W.press(L, point(0, 1), 1000);
    W.motion(point(0, 11), 1100);
    W.motion(c.drop, 1150);
    W.release(L, c.drop, 1000 + c.held);
    run(f.D, W);
    EXPECT_EQ(f.D.center(f.u), c.expected);
    EXPECT_EQ(f.D.label_position(f.u), c.expected);
    EXPECT_EQ(f.D.number_of_edges(), 1);
    EXPECT_EQ(f.D.number_of_nodes(), 2);
  }
}

TEST(DrawWindowEditor, AShortClickOnANodeStartsAnEdge) {
  two_nodes f;
  window_recorder W;
  // A press and a release 200 apart, with no motion in between, act as a click on u, so an edge
  // starts from u's centre.
  W.press(L, point(1, 1), 1000);
  W.release(L, point(1, 1), 1200);
  W.click(L, point(20, 0), 2000);
  const std::vector<std::string> lines = run(f.D, W);
  EXPECT_EQ(f.D.number_of_edges(), 2);
  // The rubber band starts at the node's centre.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rubber_band (0,0)"), lines.end());
}

TEST(DrawWindowEditor, ANodeDroppedOnAnotherNodeIsReembeddedWhereItWas) {
  // u has three edges; dragged through a position where their order around
  // it differs and dropped on a, it must come back in the old order.
  draw_undi_graph D;
  // The edges leave u towards +x (a), +y (b) and −x (c). While u passes above b, the edge to b
  // points down and the order around u differs.
  node u = add_node(D, 0, 0);
  node a = add_node(D, 40, 0), b = add_node(D, 0, 40), c = add_node(D, -40, 0);
  add_edge(D, u, a);
  add_edge(D, u, b);
  add_edge(D, u, c);
  const std::vector<int> before = cyclic_rotation_ids(D, u);
  window_recorder W;
  W.press(L, point(0, 0), 1000);
  W.motion(point(0, 60), 1100);  // above b: the edge to b now leaves downwards
  W.motion(point(40, 1), 1200);  // onto a
  W.release(L, point(40, 1), 2000);
  run(D, W);
  EXPECT_EQ(D.center(u), point(0, 0));
  EXPECT_EQ(cyclic_rotation_ids(D, u), before);
  expect_rotations_follow_drawing(D);
}

TEST(DrawWindowEditor, ADragIntoAnAmbiguousPositionKeepsEveryEdge) {
  // Dragged onto the line of its three neighbours, v's edges all leave the
  // same way: none may be lost.
  draw_undi_graph D;
  // At (0,0), v would have all three neighbours (20,0), (40,0) and (60,0) in the same direction.
  // The drag must still keep edge ids 0 to 2 and v's degree of 3.
  node v = add_node(D, 0, 20);
  for (int x : {20, 40, 60}) add_edge(D, v, add_node(D, x, 0));
  window_recorder W;
  W.press(L, point(0, 20), 1000);
  W.motion(point(0, 0), 1100);
  W.release(L, point(0, 0), 2000);
  run(D, W);
  EXPECT_EQ(D.center(v), point(0, 0));
  EXPECT_EQ(D.number_of_edges(), 3);
  EXPECT_EQ(D.degree(v), 3);
  for (int id = 0; id < 3; ++id) EXPECT_NE(D.find_edge(id), NULL_EDGE);
}

TEST(DrawWindowEditor, DraggingABendReembedsAtTheEndItIsNextTo) {
  // A hub with edges towards +x and -x; the edge to the hub's partner runs
  // over bends. Dragging the bend next to an end below the hub changes the
  // order there.
  struct {
    const char* name;
    std::vector<point> bends;  // of the edge hub - far, from the hub
    bool hub_is_source;
    int dragged;  // index from the hub
    point to;
    bool hub_reembedded;
  } cases[] = {
      {"only bend, hub the source", {point(10, 10)}, true, 0, point(10, -10), true},
      {"only bend, hub the target: the source's edge comes back placed at both ends",
       {point(10, 10)},
       false,
       0,
       point(10, -10),
       true},
      {"first of two, hub the source", {point(10, 10), point(10, 30)}, true, 0, point(10, -10), true},
      {"last of two, hub the target", {point(10, 10), point(10, 30)}, false, 0, point(10, -10), true},
      {"middle of three: nothing re-embedded",
       {point(10, 10), point(20, 20), point(10, 30)},
       true,
       1,
       point(30, -5),
       false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    draw_undi_graph D;
    // The two plain edges from the hub get ids 0 and 1, so g is always id 2. Moving a bend at the
    // hub's end below the hub (y < 0) turns the hub's first piece downwards and changes the hub's
    // rotation.
    node hub = add_node(D, 0, 0);
    node far = add_node(D, 0, 40);
    add_edge(D, hub, add_node(D, 40, 0));
    add_edge(D, hub, add_node(D, -40, 0));
    edge g = c.hub_is_source ? add_edge(D, hub, far, c.bends) : add_edge(D, far, hub, c.bends);
    if (!c.hub_is_source)
      D.set_bends(g, hub, [&] {
        list<point> B;
        for (const point& p : c.bends) B.append(p);
        return B;
      }());
    // The rotations as the drawing has them before the drag.
    D.reembed_edges_at_node(hub);
    D.reembed_edges_at_node(far);
    const std::vector<int> before = cyclic_rotation_ids(D, hub);
    const point from = c.bends[c.dragged];
    window_recorder W;
    // Pressing 0.1 to the right of the bend grabs the bend itself. The first motion of 5 starts
    // the drag before the bend jumps to its target.
    W.press(L, from + point(0.1, 0), 1000);
    W.motion(from + point(0.1, 5), 1100);
    W.motion(c.to + point(0.1, 0), 1200);
    W.release(L, c.to + point(0.1, 0), 2000);
    run(D, W);
    ASSERT_EQ(D.number_of_edges(), 3);
    g = D.find_edge(2);
    // size() is compared as an int. The dragged bend must sit at its old index, counted from the
    // hub.
    EXPECT_EQ(D.bends(g, hub).size(), static_cast<int>(c.bends.size()));
    EXPECT_EQ(to_vector(D.bends(g, hub))[c.dragged], c.to);
    if (c.hub_reembedded) {
      expect_rotations_follow_drawing(D);
      EXPECT_NE(cyclic_rotation_ids(D, hub), before);
    } else {
      EXPECT_EQ(cyclic_rotation_ids(D, hub), before);
    }
  }
}

TEST(DrawWindowEditor, StateIsRestoredOnExit) {
  for (bool shadow : {false, true}) {
    SCOPED_TRACE(shadow);
    two_nodes f;
    if (shadow) f.D.shadow_on();
    window_recorder W;
    // The recorder starts with button table {7,8,9} and a redraw callback. clear_lines drops the
    // lines written while setting up.
    W.set_button_table({7, 8, 9});
    int redraws = 0;
    W.set_redraw([&](kit::window&) { ++redraws; });
    W.clear_lines();
    W.click(L, point(40, 40), 1000);
    const std::vector<std::string> lines = run(f.D, W, true);
    // After edit, the drawing mode, the button table and the redraw are back as they were, while
    // the coordinate display stays on.
    EXPECT_EQ(W.drawing_mode(), kit::src_mode);
    EXPECT_EQ(W.button_table(), (kit::window_button_table{7, 8, 9}));
    EXPECT_FALSE(W.has_redraw());
    EXPECT_TRUE(W.show_coordinates());  // left on
    EXPECT_EQ(f.D.shadow(), shadow);
    EXPECT_EQ(redraws, 1);  // by the first drawing's clear
    // The first drawing has no shadows, and the click came through the standard table.
    for (const std::string& l : lines) EXPECT_EQ(l.find(" 13"), std::string::npos) << l;
    EXPECT_EQ(f.D.number_of_nodes(), 3);
    EXPECT_EQ(lines.back(), "buttons 7 8 9");
  }
}

TEST(DrawWindowEditor, StopSetBeforehandReadsNoClick) {
  two_nodes f;
  window_recorder W;
  W.click(L, point(40, 40), 1000);
  bool stop = true;
  // With stop already true, edit reads no event, so both events of the click, the press and the
  // release, remain.
  f.D.edit(W, stop, false);
  EXPECT_EQ(W.events_left(), 2u);
  EXPECT_EQ(f.D.number_of_nodes(), 2);
}

}  // namespace
