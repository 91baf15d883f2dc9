// The area drawer's input side: the id and point chains, the side record,
// the input graph that insertNode and insertEdge build, and the graph and
// parameters files.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "OspfDrawer.h"
#include "SideConstraints.h"
#include "_zx4_constraint_kinds.h"
#include "area_drawing.h"
#include "builders.h"
#include "graph_state.h"
#include "module_registration.h"
#include "orth_graph_state.h"
#include "test_support.h"

namespace {

using kgl_test::edge_list;
using kgl_test::fatal_error;
using kgl_test::file_text;
using kgl_test::throwing_handler;

std::vector<int> values(const IdChainNode* chain) {
  std::vector<int> v;
  for (; chain != nullptr; chain = chain->next) v.push_back(chain->value);
  return v;
}

IdChain chain_of(std::initializer_list<int> ids) { return chainFromList(list<int>(ids)); }

// ---------------------------------------------------------------- chains

TEST(SideChains, ListsAndChainsKeepOrder) {
  EXPECT_EQ(chainFromList(list<int>()), nullptr);
  EXPECT_TRUE(listFromChain(nullptr).empty());
  IdChain c = chain_of({3, 5, -7, 3});
  EXPECT_EQ(values(c.get()), (std::vector<int>{3, 5, -7, 3}));
  list<int> back = listFromChain(c.get());
  EXPECT_EQ(std::vector<int>(back.begin(), back.end()), (std::vector<int>{3, 5, -7, 3}));
}

// Chains as long as a big side or polyline: freeing them must not recurse.
TEST(SideChains, LongChainsAreFreedIteratively) {
  IdChainBuilder ids;
  CoordChainBuilder points;
  for (int i = 0; i < 1000000; ++i) {
    ids.append(i);
    points.append(i, -i);
  }
  IdChain c = ids.release();
  CoordChain p = points.release();
  int n = 0;
  for (const CoordNode* q = p.get(); q != nullptr; q = q->next, ++n) {
    ASSERT_EQ(q->x, n);
    ASSERT_EQ(q->y, -n);
  }
  EXPECT_EQ(n, 1000000);
  c.reset();
  p.reset();
}

// ---------------------------------------------------------------- side record

TEST(SideRecord, SideCodesNameTheChains) {
  SideConstraints s(chain_of({1, 2}), chain_of({3}), nullptr, chain_of({4, 5, 6}));
  EXPECT_EQ(values(s.get(1)), (std::vector<int>{1, 2}));
  EXPECT_EQ(values(s.get(2)), (std::vector<int>{3}));
  EXPECT_EQ(s.get(3), nullptr);
  EXPECT_EQ(values(s.get(4)), (std::vector<int>{4, 5, 6}));
  for (int code : {0, 5, -1, 100}) EXPECT_EQ(s.get(code), nullptr) << code;
  SideConstraints empty;
  for (int code = 1; code <= 4; ++code) EXPECT_EQ(empty.get(code), nullptr);
}

TEST(SideRecord, PrintWritesOneLinePerElement) {
  SideConstraints s(chain_of({1, 22}), nullptr, chain_of({-3}), nullptr);
  struct {
    int side;
    const char* text;
  } cases[] = {{1, "Element : 1\nElement : 22\n"}, {2, ""}, {3, "Element : -3\n"}, {0, ""}, {7, ""}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    s.print(c.side);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << c.side;
  }
}

// ---------------------------------------------------------------- input graph

TEST(DrawerInput, NodesCarryTheirSizesAndEdgesTheirDirection) {
  OspfDrawer d;
  d.insertNode(0, 4, 2);
  d.insertNode(1, 0, 100000);
  d.insertEdge(2, 0, 1);
  d.insertEdge(3, 1, 0);
  const undi_graph& g = d.graph();
  ASSERT_EQ(g.number_of_nodes(), 2);
  ASSERT_EQ(g.number_of_edges(), 2);
  node v0 = g.find_node(0), v1 = g.find_node(1);
  struct {
    node v;
    double width, height;
  } sizes[] = {{v0, 4, 2}, {v1, 0, 100000}};
  for (const auto& s : sizes) {
    int widths = 0, heights = 0;
    for (constraint c : g.constraints_on_node(s.v)) {
      if (c->get_type() == NODE_WIDTH) {
        ++widths;
        EXPECT_EQ(static_cast<struct_constraint_node_width*>(c)->get_value(), s.width);
      } else if (c->get_type() == NODE_HEIGHT) {
        ++heights;
        EXPECT_EQ(static_cast<struct_constraint_node_height*>(c)->get_value(), s.height);
      }
    }
    EXPECT_EQ(widths, 1);
    EXPECT_EQ(heights, 1);
  }
  EXPECT_EQ(g.number_of_constraints(), 4);
  EXPECT_EQ(d.nodeWidth(0), 4);
  EXPECT_EQ(d.nodeHeight(1), 100000);
  EXPECT_EQ(d.nodeWidth(2), 0);  // an edge id: no size

  edge e2 = g.find_edge(2), e3 = g.find_edge(3);
  ASSERT_NE(e2, NULL_EDGE);
  ASSERT_NE(e3, NULL_EDGE);
  EXPECT_EQ(g.start(e2), v0);
  EXPECT_EQ(g.stop(e2), v1);
  EXPECT_EQ(g.start(e3), v1);
  EXPECT_EQ(g.stop(e3), v0);
  EXPECT_TRUE(g.internal_consistency_check());
}

TEST(DrawerInput, BadIdsAreFatal) {
  EXPECT_DEATH(
      {
        OspfDrawer d;
        d.insertNode(0, 1, 1);
        d.insertEdge(1, 0, 5);
      },
      fatal("OspfDrawer::insertEdge : invalid node id"));
  EXPECT_DEATH(
      {
        OspfDrawer d;
        d.insertNode(0, 1, 1);
        d.insertNode(0, 1, 1);
      },
      fatal("OspfDrawer::insertNode : node id 0 is in use"));
}

TEST(DrawerInput, ANewRecordReplacesTheOldOne) {
  OspfDrawer d;
  EXPECT_EQ(d.sides(), nullptr);
  d.setSideConstraints(std::make_unique<SideConstraints>(chain_of({1}), nullptr, nullptr, nullptr));
  d.setSideConstraints(std::make_unique<SideConstraints>(nullptr, chain_of({2, 3}), nullptr, nullptr));
  ASSERT_NE(d.sides(), nullptr);
  EXPECT_EQ(d.sides()->get(1), nullptr);
  EXPECT_EQ(values(d.sides()->get(2)), (std::vector<int>{2, 3}));
  d.setSideConstraints(nullptr);
  EXPECT_EQ(d.sides(), nullptr);
}

// ---------------------------------------------------------------- files

class SaveGraphAndParameters : public testing::Test {
 protected:
  SaveGraphAndParameters() {
    for (int id : {0, 1, 3, 5, 7}) d.insertNode(id, id, 2 * id);
    d.insertEdge(8, 0, 1);
    d.insertEdge(9, 3, 1);
    d.insertEdge(10, 5, 7);
  }
  std::string saved_parameters() {
    EXPECT_TRUE(d.saveGraphAndParameters(graph_path, param_path));
    return file_text(param_path);
  }
  OspfDrawer d;
  std::string graph_path = testing::TempDir() + "ospf_drawer_test_graph.txt";
  std::string param_path = testing::TempDir() + "ospf_drawer_test_param.txt";
};

TEST_F(SaveGraphAndParameters, WithoutRecordOneLine) {
  EXPECT_EQ(saved_parameters(), "no side constraints\n");
}

TEST_F(SaveGraphAndParameters, SidesInTheOrderNorthWestSouthEast) {
  d.setSideConstraints(
      std::make_unique<SideConstraints>(chain_of({3, 5}), chain_of({7}), chain_of({1}), nullptr));
  EXPECT_EQ(saved_parameters(), "north: 3 5\nwest:  \nsouth: 7\neast:  1\n");
  d.setSideConstraints(std::make_unique<SideConstraints>());
  EXPECT_EQ(saved_parameters(), "north: \nwest:  \nsouth: \neast:  \n");
}

TEST_F(SaveGraphAndParameters, ReplacesEarlierContent) {
  { std::ofstream(param_path) << std::string(1000, 'x'); }
  EXPECT_EQ(saved_parameters(), "no side constraints\n");
}

// The graph file is the input graph's section: read back, it has the same
// ids, ends and directions.
TEST_F(SaveGraphAndParameters, GraphFileReadsBackAsTheInputGraph) {
  saved_parameters();
  std::ostringstream expected;
  d.graph().append_section_to_fstream(expected);
  EXPECT_EQ(file_text(graph_path), expected.str());
  undi_graph back;
  ASSERT_TRUE(back.read(graph_path));
  ASSERT_EQ(back.number_of_nodes(), 5);
  ASSERT_EQ(back.number_of_edges(), 3);
  for (edge e : d.graph().edges()) {
    edge f = back.find_edge(d.graph().id(e));
    ASSERT_NE(f, NULL_EDGE);
    EXPECT_EQ(back.id(back.start(f)), d.graph().id(d.graph().start(e)));
    EXPECT_EQ(back.id(back.stop(f)), d.graph().id(d.graph().stop(e)));
  }
}

// Ids are written as plain digits whatever the global locale, so both files
// read back.
TEST_F(SaveGraphAndParameters, TheGlobalLocaleDoesNotReachTheFiles) {
  d.insertNode(1234, 1, 1);
  d.insertNode(56789, 1, 1);
  d.insertEdge(1000000, 1234, 56789);
  d.setSideConstraints(
      std::make_unique<SideConstraints>(chain_of({1234, 3}), nullptr, nullptr, chain_of({56789})));
  kgl_test::global_locale grouping(kgl_test::digit_grouping_locale());
  EXPECT_EQ(saved_parameters(), "north: 1234 3\nwest:  56789\nsouth: \neast:  \n");
  undi_graph back;
  ASSERT_TRUE(back.read(graph_path));
  EXPECT_NE(back.find_edge(1000000), NULL_EDGE);
  EXPECT_NE(back.find_node(56789), NULL_NODE);
}

TEST_F(SaveGraphAndParameters, UnwritableFilesGiveFalse) {
  std::string nowhere = testing::TempDir() + "no_such_dir_ospf/x.txt";
  EXPECT_FALSE(d.saveGraphAndParameters(nowhere, param_path));
  EXPECT_FALSE(d.saveGraphAndParameters(graph_path, nowhere));
}

TEST_F(SaveGraphAndParameters, MissingNamesAreFatal) {
  EXPECT_DEATH(d.saveGraphAndParameters("", param_path), fatal("No graph filename."));
  EXPECT_DEATH(d.saveGraphAndParameters(graph_path, ""), fatal("No parameters filename."));
}

// ---------------------------------------------------------------- drawing

// A drawer holding a cycle of n nodes (ids 0..n-1, sizes w x h), edges
// n..2n-1 from i to i+1.
void cycle(OspfDrawer& d, int n, int w = 2, int h = 2) {
  for (int i = 0; i < n; ++i) d.insertNode(i, w, h);
  for (int i = 0; i < n; ++i) d.insertEdge(n + i, i, (i + 1) % n);
}

std::vector<int> border(const OspfDrawer& d) {
  list<int> b = d.getBorderEdgesId();
  return std::vector<int>(b.begin(), b.end());
}

// Every centre and polyline of the drawing, as text.
std::string picture(const OspfDrawer& d) {
  std::ostringstream os;
  const draw_undi_graph& D = *d.drawing();
  for (node v : D.nodes()) os << D.id(v) << D.center(v) << D.width(v) << "x" << D.height(v) << ";";
  for (edge e : D.edges()) {
    os << D.id(e) << ":";
    CoordChain chain = d.getEdgeCoordinate(D.id(e));
    for (const CoordNode* p = chain.get(); p != nullptr; p = p->next) os << "(" << p->x << "," << p->y << ")";
    os << ";";
  }
  return os.str();
}

// The frame in the order of its directed edges from node `from`: node ids.
std::vector<int> frame_walk(const OspfDrawer& d, int from) {
  const draw_undi_graph& D = *d.drawing();
  std::map<int, int> next;
  for (int id : border(d)) {
    edge e = D.find_edge(id);
    next[D.id(D.start(e))] = D.id(D.stop(e));
  }
  std::vector<int> walk{from};
  for (size_t i = 1; i < next.size() && next.count(walk.back()); ++i) walk.push_back(next[walk.back()]);
  return walk;
}

TEST(DrawerDrawing, AFramelessCycleKeepsItsIdsAndSizes) {
  OspfDrawer d;
  cycle(d, 4, 3, 5);
  testing::internal::CaptureStdout();
  d.computeDrawing();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(d.hasDrawing());
  EXPECT_TRUE(border(d).empty());
  const draw_undi_graph& D = *d.drawing();
  EXPECT_EQ(D.number_of_nodes(), 4);
  EXPECT_EQ(D.number_of_edges(), 4);
  for (node v : D.nodes()) {
    EXPECT_EQ(D.width(v), 3.0);
    EXPECT_EQ(D.height(v), 5.0);
  }
  for (int id = 4; id < 8; ++id) {
    edge e = D.find_edge(id);
    ASSERT_NE(e, NULL_EDGE);
    EXPECT_EQ(D.id(D.start(e)), id - 4);
    CoordChain c = d.getEdgeCoordinate(id);
    int points = 0;
    for (const CoordNode* p = c.get(); p != nullptr; p = p->next) ++points;
    EXPECT_EQ(points, 2) << "a 4-cycle needs no bend";
    point a = D.anchor_point(e, D.start(e));
    EXPECT_EQ(c->x, a.xcoord());
    EXPECT_EQ(c->y, a.ycoord());
  }
  // The reference step walks the first input edge from its source, heading north.
  EXPECT_EQ(d.referenceEdgeId(), 4);
  EXPECT_EQ(d.referenceNodeId(), 0);
  EXPECT_EQ(d.referenceHeading(), NORTH);
  EXPECT_EQ(d.graph().number_of_constraints(), 8);
}

TEST(DrawerDrawing, OneSideNodeGetsAFrameOfFourCorners) {
  OspfDrawer d;
  cycle(d, 4);
  d.setSideConstraints(std::make_unique<SideConstraints>(nullptr, nullptr, chain_of({2}), nullptr));
  testing::internal::CaptureStdout();
  d.computeDrawing();
  testing::internal::GetCapturedStdout();
  std::vector<int> b = border(d);
  EXPECT_EQ(b.size(), 5u);
  std::vector<int> walk = frame_walk(d, 2);
  ASSERT_EQ(walk.size(), 5u);
  for (size_t i = 1; i < walk.size(); ++i) EXPECT_GE(walk[i], 4) << "a new node";
  // From the side node to the first new node, one quarter counter-clockwise of east.
  EXPECT_EQ(d.referenceNodeId(), 2);
  EXPECT_EQ(d.referenceHeading(), NORTH);
  const draw_undi_graph& D = *d.drawing();
  for (size_t i = 1; i < walk.size(); ++i) {
    node q = D.find_node(walk[i]);
    EXPECT_EQ(D.width(q), 0.0);
    EXPECT_EQ(D.height(q), 0.0);
  }
}

TEST(DrawerDrawing, TwoNorthNodesAndOneSouthNode) {
  OspfDrawer d;
  cycle(d, 5);  // 0..4, edges 5..9
  d.setSideConstraints(std::make_unique<SideConstraints>(chain_of({0, 1}), chain_of({3}), nullptr, nullptr));
  testing::internal::CaptureStdout();
  d.computeDrawing();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(border(d).size(), 7u);
  std::vector<int> walk = frame_walk(d, 0);
  ASSERT_EQ(walk.size(), 7u);
  // a, b, q4, q3, c, q2, q1: two corners between b and c, two between c and a.
  EXPECT_EQ(walk[1], 1);
  EXPECT_EQ(walk[4], 3);
  for (int i : {2, 3, 5, 6}) EXPECT_GT(walk[i], 4) << i;
  EXPECT_EQ(d.referenceNodeId(), 0);
  EXPECT_EQ(d.referenceHeading(), EAST);
  // The north nodes lie above the south node.
  auto [ax, ay] = d.getNodeCoordinate(0);
  auto [cx, cy] = d.getNodeCoordinate(3);
  EXPECT_GT(ay, cy);
  (void)ax;
  (void)cx;
}

TEST(DrawerDrawing, EveryRunStartsAfresh) {
  OspfDrawer d;
  cycle(d, 6);
  d.setSideConstraints(
      std::make_unique<SideConstraints>(chain_of({0}), chain_of({3}), chain_of({2}), chain_of({5})));
  testing::internal::CaptureStdout();
  d.computeDrawing();
  std::string first = picture(d);
  std::vector<int> first_border = border(d);
  int constraints = d.graph().number_of_constraints();
  d.computeDrawing();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(picture(d), first);
  EXPECT_EQ(border(d), first_border);
  EXPECT_EQ(d.graph().number_of_constraints(), constraints) << "no same-face constraint left behind";
  EXPECT_EQ(constraints, 12);

  // Without sides afterwards: the reference comes from the first edge again.
  d.setSideConstraints(nullptr);
  testing::internal::CaptureStdout();
  d.computeDrawing();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(border(d).empty());
  EXPECT_EQ(d.referenceEdgeId(), 6);
  EXPECT_EQ(d.referenceNodeId(), 0);
}

// K5: the piece of the first edge that kept its id may start at a crossing.
TEST(DrawerDrawing, ANonPlanarGraphDrawsWithoutSides) {
  OspfDrawer d;
  for (int i = 0; i < 5; ++i) d.insertNode(i, 1, 1);
  int id = 5;
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) d.insertEdge(id++, i, j);
  testing::internal::CaptureStdout();
  d.computeDrawing();
  testing::internal::GetCapturedStdout();
  const orth_plan_undi_graph& O = *d.orthogonal();
  edge e = O.find_edge(5);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(d.referenceNodeId(), O.id(O.source(e)));
  const draw_undi_graph& D = *d.drawing();
  EXPECT_EQ(D.number_of_nodes(), 5);
  EXPECT_EQ(D.number_of_edges(), 10);
  for (int n = 0; n < 5; ++n) {
    testing::internal::CaptureStdout();
    std::unique_ptr<SideConstraints> s = d.getSideAdiacentNodeToArea(n);
    testing::internal::GetCapturedStdout();
    std::vector<int> all;
    for (int side = 1; side <= 4; ++side)
      for (int w : values(s->get(side))) all.push_back(w);
    std::sort(all.begin(), all.end());
    std::vector<int> others;
    for (int w = 0; w < 5; ++w)
      if (w != n) others.push_back(w);
    EXPECT_EQ(all, others) << "neighbours of " << n << " through crossings";
  }
}

// A 4-cycle drawn with nodes 1 and 2 on the north side: the drawing that a
// failed run must leave as it was.
void draw_framed_cycle(OspfDrawer& d) {
  cycle(d, 4);
  d.setSideConstraints(std::make_unique<SideConstraints>(chain_of({1, 2}), nullptr, nullptr, nullptr));
  testing::internal::CaptureStdout();
  d.computeDrawing();
  testing::internal::GetCapturedStdout();
}

// Draws the area into d under a handler that throws, then reads the drawing
// back through the area certificates: it must hold, with no edge crossing.
testing::AssertionResult drawn_without_crossings(OspfDrawer& d, const kgl_test::area_input& area) {
  {
    throwing_handler guard;
    const std::string fatal = kgl_test::fatal_message_of([&] { kgl_test::give_and_draw(d, area); });
    if (fatal != "no fatal error") return testing::AssertionFailure() << "refused: " << fatal;
  }
  int crossings = -1;
  testing::AssertionResult holds = kgl_test::area_drawing_holds(area, kgl_test::read_back(d), crossings);
  if (!holds) return holds;
  if (crossings != 0) return testing::AssertionFailure() << crossings << " crossings";
  return testing::AssertionSuccess();
}

TEST(DrawerDrawing, AFailedRunLeavesTheDrawerAsItWas) {
  OspfDrawer d;
  draw_framed_cycle(d);
  std::string before = picture(d);
  std::vector<int> border_before = border(d);
  int ref = d.referenceEdgeId();
  d.insertNode(100, 1, 1);  // alone: the graph is no longer connected
  int constraints = d.graph().number_of_constraints();
  {
    throwing_handler guard;
    EXPECT_THROW(d.computeDrawing(), fatal_error);
  }
  EXPECT_EQ(picture(d), before);
  EXPECT_EQ(border(d), border_before);
  EXPECT_EQ(d.referenceEdgeId(), ref);
  EXPECT_EQ(d.graph().number_of_constraints(), constraints);
  EXPECT_EQ(d.graph().number_of_nodes(), 5);
}

TEST(DrawerDrawing, FatalCases) {
  EXPECT_DEATH(
      {
        OspfDrawer d;
        d.computeDrawing();
      },
      fatal("OspfDrawer::computeDrawing : empty graph"));
  EXPECT_DEATH(
      {
        OspfDrawer d;
        d.insertNode(0, 1, 1);
        d.computeDrawing();
      },
      fatal("OspfDrawer::computeDrawing : a graph without edges"));
  EXPECT_DEATH(
      {
        OspfDrawer d;
        d.getNodeCoordinate(0);
      },
      fatal("OspfDrawer : no drawing, compute it first"));
  EXPECT_DEATH(
      {
        OspfDrawer d;
        d.saveDrawing("x");
      },
      fatal("No drawing to save, compute it first."));
}

// A box of negative size has no sides to draw an edge from: insertNode
// refuses a negative width or height before the node exists. The drawer keeps
// its graph, its sizes and its drawing, draws the same area again, and the id
// stays free for a node of a valid size. Sizes of 0 stay points.
TEST(DrawerDrawing, NegativeNodeSizesAreRefused) {
  struct {
    int width, height;
    const char* message;
  } cases[] = {
      {-5, 3, "OspfDrawer::insertNode : negative node size -5 x 3"},
      {3, -5, "OspfDrawer::insertNode : negative node size 3 x -5"},
      {-5, -5, "OspfDrawer::insertNode : negative node size -5 x -5"},
      {0, -1, "OspfDrawer::insertNode : negative node size 0 x -1"},
      {-1, 0, "OspfDrawer::insertNode : negative node size -1 x 0"},
      {INT_MIN, 3, "OspfDrawer::insertNode : negative node size -2147483648 x 3"},
      {3, INT_MIN, "OspfDrawer::insertNode : negative node size 3 x -2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    OspfDrawer d;
    draw_framed_cycle(d);
    const std::string before = picture(d);
    const std::vector<int> border_before = border(d);
    const int constraints = d.graph().number_of_constraints();
    {
      kgl_test::throwing_handler guard;
      EXPECT_EQ(kgl_test::fatal_message_of([&] { d.insertNode(100, c.width, c.height); }), c.message);
    }
    if (d.graph().find_node(100) != NULL_NODE) {
      ADD_FAILURE() << "the node was added";
      continue;
    }
    EXPECT_EQ(d.graph().number_of_nodes(), 4);
    EXPECT_EQ(d.graph().number_of_constraints(), constraints);
    EXPECT_EQ(d.nodeWidth(100), 0);
    EXPECT_EQ(d.nodeHeight(100), 0);
    EXPECT_EQ(picture(d), before);
    testing::internal::CaptureStdout();
    d.computeDrawing();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(picture(d), before);
    EXPECT_EQ(border(d), border_before);

    d.insertNode(100, 3, 1);
    d.insertEdge(200, 0, 100);
    testing::internal::CaptureStdout();
    d.computeDrawing();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(d.drawingHasNode(100));
    const draw_undi_graph& D = *d.drawing();
    EXPECT_EQ(D.width(D.find_node(100)), 3.0);
    EXPECT_EQ(D.height(D.find_node(100)), 1.0);
  }

  // A triangle with a point node and a node of no width, on the frame.
  const kgl_test::area_input points =
      kgl_test::area_of({{0, 0}, {0, 5}, {2, 2}}, kgl_test::cycle_edges(3), {0}, {}, {1});
  OspfDrawer d;
  EXPECT_TRUE(drawn_without_crossings(d, points));
}

// What the drawer's readers show, as text: the input graph, the sizes kept
// for its nodes and for the probed ids, the side record, and the last
// drawing (its orthogonal representation, every centre and line, the
// border and the reference step).
std::string drawer_readable_state(const OspfDrawer& d, const std::vector<int>& probed_ids) {
  std::ostringstream os;
  os << kgl_test::base_graph_state(d.graph()) << "sizes:";
  std::vector<int> ids = probed_ids;
  for (node v : d.graph().nodes()) ids.push_back(d.graph().id(v));
  for (int id : ids) os << " " << id << ":" << d.nodeWidth(id) << "x" << d.nodeHeight(id);
  os << "\nsides:";
  if (d.sides() == nullptr) os << " none";
  for (int code = 1; code <= 4 && d.sides() != nullptr; ++code) {
    os << " " << code << "[";
    for (int id : values(d.sides()->get(code))) os << " " << id;
    os << " ]";
  }
  if (!d.hasDrawing()) return os.str() + "\nno drawing\n";
  os << "\n" << kgl_test::orth_graph_state(*d.orthogonal()) << picture(d) << "\nborder:";
  for (int id : border(d)) os << " " << id;
  os << "\nreference " << d.referenceNodeId() << " " << d.referenceEdgeId() << " " << d.referenceHeading()
     << "\n";
  return os.str();
}

// computeDrawing with its trace dropped: the fatal message, or "no fatal
// error". Needs a throwing handler.
std::string draw_quietly(OspfDrawer& d) {
  testing::internal::CaptureStdout();
  const std::string message = kgl_test::fatal_message_of([&] { d.computeDrawing(); });
  testing::internal::GetCapturedStdout();
  return message;
}

// The caller names every node and edge by its id afterwards, and the sizes
// are kept by node id: insertNode and insertEdge refuse a negative id (-1
// included, which the graph would take as "choose one") and an id in use by
// an element of their kind, as well as ends that name no node and a loop
// (which no planar embedding takes), before anything changes. Drawn or not
// yet drawn, the drawer then shows exactly what a drawer that never saw the
// call shows, draws the same area, and takes a valid edit as that one does.
TEST(DrawerInput, RefusedInsertionsLeaveTheDrawerAsItWas) {
  struct {
    const char* name;
    std::function<void(OspfDrawer&)> call;
    const char* message;
  } cases[] = {
      {"a node id in use", [](OspfDrawer& d) { d.insertNode(2, 7, 9); },
       "OspfDrawer::insertNode : node id 2 is in use"},
      {"node id -1", [](OspfDrawer& d) { d.insertNode(-1, 7, 9); },
       "OspfDrawer::insertNode : negative node id -1"},
      {"node id -2", [](OspfDrawer& d) { d.insertNode(-2, 7, 9); },
       "OspfDrawer::insertNode : negative node id -2"},
      {"node id INT_MIN", [](OspfDrawer& d) { d.insertNode(INT_MIN, 7, 9); },
       "OspfDrawer::insertNode : negative node id -2147483648"},
      {"an edge id in use", [](OspfDrawer& d) { d.insertEdge(5, 0, 2); },
       "OspfDrawer::insertEdge : edge id 5 is in use"},
      {"edge id -1", [](OspfDrawer& d) { d.insertEdge(-1, 0, 2); },
       "OspfDrawer::insertEdge : negative edge id -1"},
      {"edge id -2", [](OspfDrawer& d) { d.insertEdge(-2, 0, 2); },
       "OspfDrawer::insertEdge : negative edge id -2"},
      {"an end that names no node", [](OspfDrawer& d) { d.insertEdge(100, 0, 9); },
       "OspfDrawer::insertEdge : invalid node id"},
      {"ends that name no node", [](OspfDrawer& d) { d.insertEdge(100, -1, 9); },
       "OspfDrawer::insertEdge : invalid node id"},
      {"a loop", [](OspfDrawer& d) { d.insertEdge(100, 3, 3); }, "OspfDrawer::insertEdge : a loop at node 3"},
  };
  const std::vector<int> probed = {INT_MIN, -2, -1, 2, 100};
  for (const auto& c : cases) {
    for (bool drawn : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (drawn ? ", drawn" : ", not yet drawn"));
      OspfDrawer d, clean;
      for (OspfDrawer* x : {&d, &clean}) {
        if (drawn) {
          draw_framed_cycle(*x);
        } else {
          cycle(*x, 4);
          x->setSideConstraints(
              std::make_unique<SideConstraints>(chain_of({1, 2}), nullptr, nullptr, nullptr));
        }
      }
      const std::string before = drawer_readable_state(d, probed);
      ASSERT_EQ(before, drawer_readable_state(clean, probed));
      kgl_test::throwing_handler guard;
      EXPECT_EQ(kgl_test::fatal_message_of([&] { c.call(d); }), c.message);
      EXPECT_EQ(drawer_readable_state(d, probed), before);
      EXPECT_TRUE(d.graph().internal_consistency_check());

      EXPECT_EQ(draw_quietly(d), "no fatal error");
      EXPECT_EQ(draw_quietly(clean), "no fatal error");
      EXPECT_EQ(drawer_readable_state(d, probed), drawer_readable_state(clean, probed));

      for (OspfDrawer* x : {&d, &clean}) {
        x->insertNode(100, 3, 1);
        x->insertEdge(200, 0, 100);
      }
      EXPECT_EQ(draw_quietly(d), "no fatal error");
      EXPECT_EQ(draw_quietly(clean), "no fatal error");
      EXPECT_EQ(drawer_readable_state(d, probed), drawer_readable_state(clean, probed));
    }
  }
}

// Side nodes at cut nodes: the outer face's walk passes node 1 of the star
// (node 0 of the last star, nodes 2 and 3 of the tree) more than once, and
// only a later passage keeps the side nodes in the caller's order. Each area draws, with the
// frame through the side nodes in that order and no crossing.
TEST(DrawerDrawing, SideNodesAtCutNodes) {
  const std::vector<std::pair<int, int>> sizes4(4, {2, 2}), sizes5(5, {2, 2});
  const edge_list star = {{0, 1}, {1, 2}, {1, 3}};
  const edge_list tree = {{2, 3}, {0, 2}, {3, 4}, {3, 1}};
  struct {
    const char* name;
    kgl_test::area_input area;
  } cases[] = {
      {"star", kgl_test::area_of(sizes4, star, {0, 2}, {}, {1}, {3})},
      {"star mirrored", kgl_test::area_of(sizes4, star, {3, 1}, {}, {2}, {0})},
      {"star, sides of other sizes",
       kgl_test::area_of({{1, 3}, {5, 2}, {2, 7}, {4, 4}}, star, {0}, {2}, {1}, {3})},
      {"tree", kgl_test::area_of(sizes5, tree, {4, 1}, {2}, {}, {0, 3})},
      {"the hub a side node", kgl_test::area_of(sizes4, kgl_test::star_edges(3), {0}, {1}, {3}, {2})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OspfDrawer d;
    EXPECT_TRUE(drawn_without_crossings(d, c.area));
  }
}

// A 4-cycle has two faces, round 0 1 2 3 and round 3 2 1 0; no embedding
// holds 0 2 1 3 on one face. The area is drawn all the same, with edges
// crossing, and the frame still takes the caller's order.
TEST(DrawerDrawing, AnOrderNoEmbeddingAllowsIsDrawnWithCrossings) {
  const kgl_test::area_input area = kgl_test::area_of(std::vector<std::pair<int, int>>(4, {2, 2}),
                                                      kgl_test::cycle_edges(4), {0, 2}, {}, {1}, {3});
  OspfDrawer d;
  kgl_test::give_and_draw(d, area);
  int crossings = 0;
  EXPECT_TRUE(kgl_test::area_drawing_holds(area, kgl_test::read_back(d), crossings));
  EXPECT_GE(crossings, 1);
}

TEST(DrawerDrawing, ASideNodeNamedTwiceIsFatal) {
  EXPECT_DEATH(
      {
        OspfDrawer d;
        cycle(d, 4);
        d.setSideConstraints(
            std::make_unique<SideConstraints>(chain_of({0, 2}), chain_of({0}), nullptr, nullptr));
        d.computeDrawing();
      },
      fatal("OspfDrawer::computeDrawing : a side node is named twice"));
}

TEST(DrawerDrawing, SaveDrawingWritesBothSections) {
  OspfDrawer d;
  cycle(d, 4);
  d.setSideConstraints(std::make_unique<SideConstraints>(chain_of({0}), nullptr, nullptr, nullptr));
  testing::internal::CaptureStdout();
  d.computeDrawing();
  testing::internal::GetCapturedStdout();
  std::string path = testing::TempDir() + "ospf_drawer_test_drawing.txt";
  ASSERT_TRUE(d.saveDrawing(path));
  draw_undi_graph back;
  ASSERT_TRUE(back.read(path));
  const draw_undi_graph& D = *d.drawing();
  ASSERT_EQ(back.number_of_nodes(), D.number_of_nodes());
  ASSERT_EQ(back.number_of_edges(), D.number_of_edges());
  for (node v : D.nodes()) {
    node w = back.find_node(D.id(v));
    ASSERT_NE(w, NULL_NODE);
    EXPECT_EQ(back.center(w), D.center(v));
  }
  EXPECT_FALSE(d.saveDrawing(testing::TempDir() + "no_such_dir_ospf/d.txt"));
  EXPECT_DEATH(d.saveDrawing(""), fatal("No filename."));
}

// ---------------------------------------------------------------- the coordinate range

// The sizes of a star: hub 0 (1 x 1) and k leaves of w x h.
std::vector<std::pair<int, int>> range_star_sizes(int k, int w, int h) {
  std::vector<std::pair<int, int>> sizes{{1, 1}};
  sizes.resize(static_cast<std::size_t>(k) + 1, {w, h});
  return sizes;
}

// The leaves 1..k of such a star.
std::vector<int> range_leaves(int k) {
  std::vector<int> ids;
  for (int i = 1; i <= k; ++i) ids.push_back(i);
  return ids;
}

std::string range_refusal(const char* side, long long needs) {
  return std::string("OspfDrawer::computeDrawing : the node sizes do not fit the coordinate range: the ") +
         side + " side needs " + std::to_string(needs) + " units, 2147482645 at most";
}

// A side's nodes lie one after the other along it, one unit at least from
// each other and from the corners: a side whose sizes along it, with those
// units, exceed what compaction takes is refused before any work, by its
// sizes along the side alone (widths north and south, heights west and
// east; tall north leaves pass it, see below), each node counted once, in
// 64 bits.
TEST(DrawerCoordinateRange, SidesThatCannotFitAreRefusedBeforeAnyWork) {
  ASSERT_EQ(largest_packed_extent, 2147482645);
  const int G = 1000000000;
  const auto star3 = kgl_test::star_edges(3);
  struct {
    const char* name;
    kgl_test::area_input area;
    std::string message;
  } cases[] = {
      {"three north leaves 10^9 wide", kgl_test::area_of(range_star_sizes(3, G, 1), star3, range_leaves(3)),
       range_refusal("north", 3000000004LL)},
      {"three east leaves 10^9 high",
       kgl_test::area_of(range_star_sizes(3, 1, G), star3, {}, {}, {}, range_leaves(3)),
       range_refusal("east", 3000000004LL)},
      {"one south leaf INT_MAX wide",
       kgl_test::area_of(range_star_sizes(1, INT_MAX, 1), kgl_test::star_edges(1), {}, {}, {1}),
       range_refusal("south", 2147483649LL)},
      {"one north leaf a unit too wide",
       kgl_test::area_of(range_star_sizes(1, 2147482644, 1), kgl_test::star_edges(1), {1}),
       range_refusal("north", 2147482646LL)},
      {"the first side in frame order that does not fit",
       kgl_test::area_of({{1, 1}, {G, G}, {G, G}, {G, G}, {G, G}}, kgl_test::star_edges(4), {}, {1, 2, 3},
                         {4}),
       range_refusal("west", 3000000004LL)},
      {"a wide leaf named twice counts once",
       kgl_test::area_of(range_star_sizes(1, 1500000000, 1), kgl_test::star_edges(1), {1, 1}),
       "OspfDrawer::computeDrawing : a side node is named twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OspfDrawer d;
    kgl_test::throwing_handler guard;
    EXPECT_EQ(kgl_test::fatal_message_of([&] { kgl_test::give_and_draw(d, c.area); }), c.message);
    EXPECT_FALSE(d.hasDrawing());
    EXPECT_EQ(d.graph().number_of_constraints(), 2 * d.graph().number_of_nodes());
  }
}

// Refused before any work or stopped half way, the drawer keeps its last
// drawing, and the library draws on.
TEST(DrawerCoordinateRange, AFailureLeavesTheDrawerAsItWas) {
  OspfDrawer d;
  draw_framed_cycle(d);
  const std::string before = picture(d);
  const std::vector<int> border_before = border(d);
  const int ref = d.referenceEdgeId();
  // Three leaves of node 0, 10^9 units wide each: side by side on the north
  // side they cannot fit; off the sides the drawing still leaves the range.
  for (int i = 0; i < 3; ++i) {
    d.insertNode(100 + i, 1000000000, 1);
    d.insertEdge(200 + i, 0, 100 + i);
  }
  const int constraints = d.graph().number_of_constraints();
  struct {
    IdChain north;
    std::string message;
  } runs[] = {
      {chain_of({100, 101, 102}), range_refusal("north", 3000000004LL)},
      {chain_of({1, 2}), coordinate_range_message},
  };
  for (auto& r : runs) {
    SCOPED_TRACE(r.message);
    d.setSideConstraints(std::make_unique<SideConstraints>(std::move(r.north), nullptr, nullptr, nullptr));
    {
      kgl_test::throwing_handler guard;
      testing::internal::CaptureStdout();
      EXPECT_EQ(kgl_test::fatal_message_of([&] { d.computeDrawing(); }), r.message);
      testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(picture(d), before);
    EXPECT_EQ(border(d), border_before);
    EXPECT_EQ(d.referenceEdgeId(), ref);
    EXPECT_EQ(d.graph().number_of_constraints(), constraints);
  }
  OspfDrawer next;
  cycle(next, 4);
  testing::internal::CaptureStdout();
  next.computeDrawing();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(next.hasDrawing());
}

// Areas whose sides pass that check but whose drawing leaves the int range
// on the way (room made for large nodes anywhere, a side whose frame the
// drawing before compaction makes a little longer than it must be) stop with
// the cause, never with a coordinate wrapped round (which the sanitizer
// build would stop on) or a message about something else.
TEST(DrawerCoordinateRange, DrawingsThatLeaveTheRangeOnTheWayStopWithTheCause) {
  const int G = 1000000000;
  const auto star3 = kgl_test::star_edges(3);
  struct {
    const char* name;
    kgl_test::area_input area;
  } cases[] = {
      {"a north side exactly as long as compaction takes",
       kgl_test::area_of(range_star_sizes(3, 715827547, 1), star3, range_leaves(3))},
      {"three north leaves 10^9 high", kgl_test::area_of(range_star_sizes(3, 1, G), star3, range_leaves(3))},
      {"a path of three nodes 10^9 wide", kgl_test::area_of({{G, 1}, {G, 1}, {G, 1}}, {{0, 1}, {1, 2}})},
      {"a path of three nodes 10^9 high", kgl_test::area_of({{1, G}, {1, G}, {1, G}}, {{0, 1}, {1, 2}})},
      {"a cycle of four 10^9 x 10^9", kgl_test::area_of(range_star_sizes(3, G, G), kgl_test::cycle_edges(4))},
      {"a node INT_MAX x INT_MAX and a leaf",
       kgl_test::area_of({{INT_MAX, INT_MAX}, {1, 1}}, kgl_test::star_edges(1))},
      {"two nodes INT_MAX wide", kgl_test::area_of({{INT_MAX, 1}, {INT_MAX, 1}}, kgl_test::star_edges(1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OspfDrawer d;
    kgl_test::throwing_handler guard;
    EXPECT_EQ(kgl_test::fatal_message_of([&] { kgl_test::give_and_draw(d, c.area); }),
              coordinate_range_message);
    EXPECT_FALSE(d.hasDrawing());
  }
}

// The widest three-leaf north side that is drawn: its frame is exactly as
// long as the leaves and the four units between and beside them, three
// units short of what compaction takes (the drawing before compaction is
// those three units wider). Nodes that large elsewhere are drawn as well.
TEST(DrawerCoordinateRange, TheEdgeOfTheRangeStillDraws) {
  const int w = 715827546;
  const kgl_test::area_input area =
      kgl_test::area_of(range_star_sizes(3, w, 1), kgl_test::star_edges(3), range_leaves(3));
  OspfDrawer d;
  ASSERT_TRUE(drawn_without_crossings(d, area));
  const draw_undi_graph& D = *d.drawing();
  double west = 0, east = 0;
  bool first = true;
  for (node v : D.nodes()) {
    if (D.id(v) <= 3) continue;  // the frame's corners are the other nodes
    const double x = D.center(v).xcoord();
    west = first || x < west ? x : west;
    east = first || x > east ? x : east;
    first = false;
  }
  EXPECT_EQ(east - west, 3.0 * w + 4);
  EXPECT_EQ(east - west, largest_packed_extent - 3.0);

  // One node almost as wide as the range, off the sides.
  OspfDrawer wide;
  kgl_test::throwing_handler guard;
  EXPECT_EQ(kgl_test::fatal_message_of([&] {
              kgl_test::give_and_draw(
                  wide, kgl_test::area_of({{2000000000, 1}, {1, 1}, {1, 1}}, kgl_test::cycle_edges(3)));
            }),
            "no fatal error");
  EXPECT_EQ(wide.drawing()->width(wide.drawing()->find_node(0)), 2000000000.0);
}

// ---------------------------------------------------------------- module

TEST(ModuleRegistration, LoadsAndUnloadsPairUp) {
  int before = kgl_front::memory_manager_references();
  kgl_front::register_module();
  kgl_front::register_module();
  EXPECT_EQ(kgl_front::memory_manager_references(), before + 2);
  kgl_front::unregister_module();
  kgl_front::unregister_module();
  EXPECT_EQ(kgl_front::memory_manager_references(), before);
}

}  // namespace
