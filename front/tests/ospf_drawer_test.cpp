// The area drawer's input side: the id and point chains, the side record,
// the input graph that insertNode and insertEdge build, and the graph and
// parameters files.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "OspfDrawer.h"
#include "SideConstraints.h"
#include "_zx4_constraint_kinds.h"
#include "module_registration.h"
#include "test_support.h"

namespace {

std::vector<int> values(const IdChainNode* chain) {
  std::vector<int> v;
  for (; chain != nullptr; chain = chain->next) v.push_back(chain->value);
  return v;
}

IdChain chain_of(std::initializer_list<int> ids) { return chainFromList(list<int>(ids)); }

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
      fatal("undi_graph::assign_id(node) : duplicate id."));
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

TEST_F(SaveGraphAndParameters, UnwritableFilesGiveFalse) {
  std::string nowhere = testing::TempDir() + "no_such_dir_ospf/x.txt";
  EXPECT_FALSE(d.saveGraphAndParameters(nowhere, param_path));
  EXPECT_FALSE(d.saveGraphAndParameters(graph_path, nowhere));
}

TEST_F(SaveGraphAndParameters, MissingNamesAreFatal) {
  EXPECT_DEATH(d.saveGraphAndParameters("", param_path), fatal("No graph filename."));
  EXPECT_DEATH(d.saveGraphAndParameters(graph_path, ""), fatal("No parameters filename."));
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
