// The base graph: ids, copies, adjacency, directions, markers and the
// constraint store with its notifications.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_undi_graph.h"
#include "test_support.h"

namespace {

using kgl_test::ids;

// The rotation of v as edge ids, turned to start at its smallest id, so that
// two rotations compare as cyclic orders.
std::vector<int> cyclic_ids(const undi_graph& g, node v) {
  // The ids come in rotation order around v, starting from the rotation's first edge, so two
  // graphs can store the same cyclic order with different starting points.
  std::vector<int> r = ids(g, g.adj_edges(v));
  // Example: {4, 9, 3, 1} becomes {1, 4, 9, 3}. The guard skips min_element and rotate when v has
  // no edges.
  if (!r.empty()) std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
  return r;
}

// Invariants of the records: every edge sits in the rotations of its ends at
// its stored items; entering and leaving lists hold exactly the directed
// edges; id maps agree with the records.
void expect_consistent(undi_graph& g) {
  int rotation_entries = 0;
  for (node v : g.nodes()) {
    EXPECT_EQ(g.find_node(g.id(v)), v);
    EXPECT_LE(g.id(v), g.get_max_node_id());
    rotation_entries += g.degree(v);
    for (edge e : g.adj_edges(v)) {
      EXPECT_TRUE(g.node_belongs_to_edge(v, e));
      // The position stored for (e, v) must index e itself in v's rotation. A stale position after
      // an insertion or deletion fails here.
      EXPECT_EQ(g.adj_edges(v)[g.pos_of_edge_in_adj_edges_of_node(e, v)], e);
    }
    // A directed loop at v has both its start and its stop at v, so it adds to both counts.
    int in = 0, out = 0;
    for (edge e : g.adj_edges(v)) {
      if (g.start(e) == v) ++out;
      if (g.stop(e) == v) ++in;
    }
    EXPECT_EQ(g.in_degree(v), in);
    EXPECT_EQ(g.out_degree(v), out);
    for (edge e : g.in_edges(v)) EXPECT_EQ(g.stop(e), v);
    for (edge e : g.out_edges(v)) EXPECT_EQ(g.start(e), v);
  }
  int expected_entries = 0;
  for (edge e : g.edges()) {
    EXPECT_EQ(g.find_edge(g.id(e)), e);
    EXPECT_LE(g.id(e), g.get_max_edge_id());
    // A loop stands once in its node's rotation (see LoopStandsOnceInRotation). Every other edge
    // stands in two rotations.
    expected_entries += g.source(e) == g.target(e) ? 1 : 2;
  }
  EXPECT_EQ(rotation_entries, expected_entries);
}

// A constraint kind for exercising the store: attached to one edge, it logs
// every notification and answers as told.
struct probe_constraint : struct_constraint {
  // Stays null unless a test points it at a vector; note then records nothing.
  static std::vector<std::string>* log;
  // The constructor raises the counter and the destructor lowers it. The life-cycle tests read it
  // to see whether a graph deleted its constraints.
  static int alive;
  // The edge this constraint attached itself to in the constructor. The destructor detaches from
  // the same edge.
  edge on;
  // Returned by every update_after_* hook. NotificationsInAttachmentOrderAndDeletionOnTrue shows
  // that the store deletes a constraint whose hook answers true and keeps it on false.
  bool answer;
  // Registered as UNCROSSABLE_EDGE, so del_constraints_type_on_edge with that kind removes probes
  // and any other kind leaves them (DeleteFamilies).
  probe_constraint(undi_graph* g, edge e, bool answer_with)
      : struct_constraint(g, UNCROSSABLE_EDGE), on(e), answer(answer_with) {
    attach_to_edge(e);
    ++alive;
  }
  // Detaches before the base destructor runs, so the edge never lists a constraint that is gone.
  ~probe_constraint() override {
    detach_from_edge(on);
    --alive;
  }
  // Each entry is "hook:id", so tests can check both which hooks ran and in what order across
  // constraints.
  void note(const std::string& what) {
    if (log) log->push_back(what + ":" + std::to_string(get_id()));
  }
  bool update_after_del_edge(edge) override {
    note("del_edge");
    return answer;
  }
  bool update_after_del_node(node) override {
    note("del_node");
    return answer;
  }
  bool update_after_split_edge(edge, edge, edge) override {
    note("split_edge");
    return answer;
  }
  bool update_after_split_node(node, node, node) override {
    note("split_node");
    return answer;
  }
  bool update_after_merge_edges(edge, edge, edge) override {
    note("merge_edges");
    return answer;
  }
  bool update_after_merge_nodes(node, node, node) override {
    note("merge_nodes");
    return answer;
  }
  void update_after_edge_translation(edge, node, node, edge, node, node) override { note("translation"); }
  // Leaves this constraint where it is and puts a fresh probe with an automatic id on the target
  // graph's first path edge. PathReplacementChecksEnds expects one new constraint in the target
  // and the original still in the source.
  void update_on_path_replacing_edge(edge, list<edge> path, undi_graph* target) override {
    note("path");
    constraint c = new probe_constraint(target, path.front(), answer);
    target->assign_id(c, AUTO_ID);
  }
  // Looks up the edge with the same id in g. If g has none, nothing is made.
  constraint copy_into(undi_graph* g) override {
    edge e = g->corresponding_edge(on, *get_owner());
    if (e == nullptr) return NULL_CONSTRAINT;
    constraint c = new probe_constraint(g, e, answer);
    // Keeps its own id when g has it free and otherwise takes the next automatic id, so copying
    // into a graph that already uses the id is not refused.
    g->assign_id(c, g->find_constraint(get_id()) == nullptr ? get_id() : AUTO_ID);
    return c;
  }
  std::ostream& print(std::ostream& os) override { return os << "PROBE " << get_id() << "\n"; }
};
// The statics are defined here. Tests that set log reset it to null before they return.
std::vector<std::string>* probe_constraint::log = nullptr;
int probe_constraint::alive = 0;

// Creates the probe first and then gives it an id. Without an explicit id it takes the next
// constraint id (0, 1, ...).
constraint new_probe(undi_graph& g, edge e, bool answer = false, int id = AUTO_ID) {
  constraint c = new probe_constraint(&g, e, answer);
  g.assign_id(c, id);
  return c;
}

// ---------------------------------------------------------------- ids

TEST(UndiGraphIds, AutoIdsCountSeparatelyPerKind) {
  // Nodes, edges and constraints each number from 0 on their own. Two nodes, one edge and one
  // constraint get 0, 1 / 0 / 0.
  undi_graph g;
  node a = g.new_node();
  node b = g.new_node();
  edge e = g.new_edge(a, b);
  constraint c = new_probe(g, e);
  EXPECT_EQ(g.id(a), 0);
  EXPECT_EQ(g.id(b), 1);
  EXPECT_EQ(g.id(e), 0);
  EXPECT_EQ(g.id(c), 0);
  EXPECT_EQ(g.get_max_node_id(), 1);
  EXPECT_EQ(g.get_max_edge_id(), 0);
  EXPECT_EQ(g.get_max_constraint_id(), 0);
}

// Four automatic nodes take 0 to 3. An explicit 7 lifts the max to 7 and leaves 4 to 6 unused.
TEST(UndiGraphIds, ExplicitIdAboveMaxSkipsAhead) {
  undi_graph g;
  for (int i = 0; i < 4; ++i) g.new_node();
  node v = g.new_node(7);
  EXPECT_EQ(g.id(v), 7);
  EXPECT_EQ(g.get_max_node_id(), 7);
  EXPECT_EQ(g.id(g.new_node()), 8);
  // A free id below the max is accepted.
  g.del_node(g.find_node(2));
  // Id 2 is free again after the deletion. Taking it leaves the max at 8, since it lies below.
  EXPECT_EQ(g.id(g.new_node(2)), 2);
  EXPECT_EQ(g.get_max_node_id(), 8);
}

// Assigning a node the id it already has is no duplicate. Moving it to 5 frees 0.
TEST(UndiGraphIds, ReassigningOwnIdIsAccepted) {
  undi_graph g;
  node a = g.new_node();
  g.new_node();
  g.assign_id(a, 0);
  EXPECT_EQ(g.find_node(0), a);
  g.assign_id(a, 5);
  EXPECT_EQ(g.find_node(0), nullptr);
  EXPECT_EQ(g.find_node(5), a);
}

// Here a holds node id 0 and b holds 1, the edge holds edge id 0, and c holds constraint id 0.
TEST(UndiGraphIdsDeath, IllegalAndDuplicateIds) {
  undi_graph g;
  node a = g.new_node();
  node b = g.new_node();
  edge e = g.new_edge(a, b);
  constraint c = new_probe(g, e);
  g.new_node(5);
  // Id 1 belongs to b, so renumbering a to it is refused.
  EXPECT_DEATH(g.assign_id(a, 1), fatal("undi_graph::assign_id(node) : duplicate id."));
  EXPECT_DEATH(g.new_node(-2), fatal("undi_graph::assign_id(node) : illegal id."));
  EXPECT_DEATH(g.new_edge(a, b, 0), fatal("undi_graph::assign_id(edge) : duplicate id."));
  EXPECT_DEATH(g.new_edge(a, b, -7), fatal("undi_graph::assign_id(edge) : illegal id."));
  // This second probe takes constraint id 1, which makes the duplicate on the next line.
  new_probe(g, e);
  EXPECT_DEATH(g.assign_id(c, 1), fatal("undi_graph::assign_id(constraint) : duplicate id."));
  EXPECT_DEATH(g.assign_id(c, -3), fatal("undi_graph::assign_id(constraint) : illegal id."));
}

// Finding elements by id, against a plain map of what each id should name,
// for graphs that stay small and graphs that outgrow the few ids held in
// place: ids given out of order, elements deleted, ids taken over.
TEST(UndiGraphIds, FindByIdAcrossSizes) {
  // The sizes lie on both sides of the change from few ids to many, so both ways of finding an
  // element by id are tested.
  for (int n : {1, 7, 8, 9, 30}) {
    SCOPED_TRACE(n);
    undi_graph g;
    std::map<int, node> want_node;
    std::map<int, edge> want_edge;
    std::vector<node> V;
    for (int i = 0; i < n; ++i) {
      // 7919 mod 1000 is 919, which is prime to 1000, so the 30 values are distinct. Example: i =
      // 0, 1, 2 give 3, 922, 841. Every id is at least 3, so 0, 1 and 2 stay free for the "not
      // found" probes below.
      const int id = (i * 7919) % 1000 + 3;  // scattered, distinct
      V.push_back(g.new_node(id));
      want_node[id] = V.back();
    }
    for (int i = 0; i + 1 < n; ++i) {
      // Edge ids fall as edges are added (2000, 1997, ...), so ids do not follow the order of
      // creation.
      const edge e = g.new_edge(V[i], V[i + 1], 2000 - 3 * i);
      want_edge[2000 - 3 * i] = e;
    }
    auto check = [&]() {
      for (const auto& [id, v] : want_node) EXPECT_EQ(g.find_node(id), v) << "node " << id;
      for (const auto& [id, e] : want_edge) EXPECT_EQ(g.find_edge(id), e) << "edge " << id;
      // Ids that were never given out must find nothing. Each probe is skipped when the map
      // already expects an element under that id.
      for (int id : {-1, 0, 1, 2, 5000}) {
        if (!want_node.count(id)) {
          EXPECT_EQ(g.find_node(id), nullptr) << id;
        }
        if (!want_edge.count(id)) {
          EXPECT_EQ(g.find_edge(id), nullptr) << id;
        }
      }
    };
    check();
    // Every third node goes, with its edges.
    for (int i = 0; i < n; i += 3) {
      // del_node takes the node's edges with it, so they leave the expected map as well.
      for (auto it = want_edge.begin(); it != want_edge.end();)
        it = g.source(it->second) == V[i] || g.target(it->second) == V[i] ? want_edge.erase(it)
                                                                          : std::next(it);
      // The node's id stays in the map with no element, so check requires that it now finds
      // nothing.
      want_node.erase(g.id(V[i]));
      want_node[g.id(V[i])] = nullptr;
      g.del_node(V[i]);
    }
    check();
    // A node takes a freed id, another a new one; its old ids are free.
    for (int i = 1; i < n; i += 3) {
      // The id of V[i - 1], which was deleted in the loop above. Example: i = 1 gives 3, the id
      // V[0] had.
      const int freed = (((i - 1) * 7919) % 1000) + 3;
      const int old = g.id(V[i]);
      // Takes over a freed id. V[i]'s old id is freed in turn and must find nothing afterwards.
      g.assign_id(V[i], freed);
      want_node[freed] = V[i];
      want_node[old] = nullptr;
      // Old ids are below 1003, so old + 5000 never collides with another id here. Each such id is
      // at least 5003, so the probe 5000 stays free.
      const node w = g.new_node(old + 5000);
      want_node[old + 5000] = w;
    }
    check();
    // The copy is only checked for which ids find something, not for which element it is.
    undi_graph h(g);  // a copy finds by id as well
    for (const auto& [id, v] : want_node) EXPECT_EQ(h.find_node(id) != nullptr, v != nullptr) << id;
  }
}

TEST(UndiGraphIds, MaxIdsAfterDeletion) {
  undi_graph g;
  for (int i = 0; i < 4; ++i) g.new_node();
  // Deleting the node with the highest id does not lower the max. update_max_node_id recomputes it
  // from the ids present.
  g.del_node(g.find_node(3));
  EXPECT_EQ(g.get_max_node_id(), 3);
  EXPECT_EQ(g.find_node(3), nullptr);
  EXPECT_EQ(g.find_node(99), nullptr);
  g.update_max_node_id();
  EXPECT_EQ(g.get_max_node_id(), 2);
  // Raising to the current max changes nothing.
  g.rise_max_node_id(2);
  EXPECT_EQ(g.get_max_node_id(), 2);
  g.rise_max_node_id(10);
  EXPECT_EQ(g.id(g.new_node()), 11);
  // A rise below the current max (11 now) is fatal. Raising the edge max to -2 is fatal as well,
  // because an empty edge set already has max -1.
  EXPECT_DEATH(g.rise_max_node_id(3), fatal("undi_graph::rise_max_node_id() with new_max_node_id too low"));
  EXPECT_DEATH(g.rise_max_edge_id(-2), fatal("undi_graph::rise_max_edge_id() with new_max_edge_id too low"));
  EXPECT_DEATH(g.rise_max_constraint_id(-2),
               fatal("undi_graph::rise_max_constraint_id() with new_max_constraint_id too low"));
  // With no elements, every recomputed max is -1, so the next automatic id is 0.
  undi_graph empty;
  empty.update_max_node_id();
  empty.update_max_edge_id();
  empty.update_max_constraint_id();
  EXPECT_EQ(empty.get_max_node_id(), -1);
  EXPECT_EQ(empty.get_max_edge_id(), -1);
  EXPECT_EQ(empty.get_max_constraint_id(), -1);
}

// ---------------------------------------------------------------- copies

// A graph whose edge order differs from the order around its nodes, with a
// loop, parallel edges, directions, markers and constraints.
struct sample_graph : ::testing::Test {
  undi_graph g;
  node n[5];
  void SetUp() override {
    // Node ids 10 to 14 differ from the node positions.
    for (int i = 0; i < 5; ++i) n[i] = g.new_node(10 + i);
    edge a = g.new_edge(n[0], n[1], 3);
    edge b = g.new_edge(n[0], n[2], 1);
    // c goes before a in n0's rotation, so n0's rotation differs from the edge order.
    edge c = g.new_edge(n[0], a, n[3], 4, kit::before);  // before a around n0
    // d goes after b around n2 and after c around n0. This gives n0 the rotation c, d, a, b (ids
    // 4, 9, 3, 1).
    edge d = g.new_edge(n[2], b, n[0], c, 9, kit::after);
    g.new_edge(n[1], n[2], 2);
    // A loop at n4. The two edges after it join n4 and n3 twice, once each way.
    g.new_edge(n[4], n[4], 7);  // loop
    g.new_edge(n[4], n[3], 8);
    g.new_edge(n[3], n[4], 12);  // parallel
    g.make_directed(a, n[1]);
    g.make_directed(d, n[2]);
    g.mark(n[2], 45);
    g.mark(n[2], 3);
    g.mark(b, 44);
    // Explicit constraint ids 4 and 1, on edges a and d.
    new_probe(g, a, false, 4);
    new_probe(g, d, false, 1);
  }
};

TEST_F(sample_graph, CopyKeepsEverything) {
  undi_graph h(g);
  expect_consistent(h);
  ASSERT_EQ(h.number_of_nodes(), g.number_of_nodes());
  ASSERT_EQ(h.number_of_edges(), g.number_of_edges());
  EXPECT_EQ(ids(h, h.all_nodes()), ids(g, g.all_nodes()));
  EXPECT_EQ(ids(h, h.all_edges()), ids(g, g.all_edges()));
  for (edge e : g.edges()) {
    edge f = h.corresponding_edge(e, g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(h.id(h.source(f)), g.id(g.source(e)));
    EXPECT_EQ(h.id(h.target(f)), g.id(g.target(e)));
    EXPECT_EQ(h.start(f) == nullptr, g.start(e) == nullptr);
    if (g.start(e)) {
      EXPECT_EQ(h.id(h.start(f)), g.id(g.start(e)));
    }
    EXPECT_EQ(h.markers(f), g.markers(e));
  }
  for (node v : g.nodes()) {
    node w = h.corresponding_node(v, g);
    EXPECT_EQ(cyclic_ids(h, w), cyclic_ids(g, v));
    EXPECT_EQ(h.markers(w), g.markers(v));
  }
  // Both probes come across to the copy through copy_into. The copy owns them and keeps their ids,
  // since h has those ids free.
  ASSERT_EQ(h.number_of_constraints(), 2);
  EXPECT_NE(h.find_constraint(4), nullptr);
  EXPECT_EQ(h.find_constraint(4)->get_owner(), &h);
  EXPECT_EQ(h.id(h.constraints_on_edge(h.find_edge(3)).front()), 4);
  // Taken from the largest edge id present (the parallel edge, 12).
  EXPECT_EQ(h.get_max_edge_id(), 12);
}

TEST_F(sample_graph, CopyRotationStartsAtFirstCopiedEdge) {
  undi_graph h(g);
  // Around n0 the rotation is (c, d, a, b); the edge copied first there is a (id 3).
  EXPECT_EQ(ids(g, g.adj_edges(n[0])), (std::vector<int>{4, 9, 3, 1}));
  EXPECT_EQ(ids(h, h.adj_edges(h.find_node(10))), (std::vector<int>{3, 1, 4, 9}));
}

TEST_F(sample_graph, AssignmentReplacesAndSelfAssignmentKeeps) {
  undi_graph h;
  h.new_node(50);
  // Assignment drops h's node 50 rather than merging.
  h = g;
  EXPECT_EQ(h.find_node(50), nullptr);
  EXPECT_EQ(h.number_of_edges(), g.number_of_edges());
  undi_graph& same = g;
  // Self-assignment must not clear g first; nodes, constraints and records must stay as they were.
  g = same;
  EXPECT_EQ(g.number_of_nodes(), 5);
  EXPECT_EQ(g.number_of_constraints(), 2);
  expect_consistent(g);
}

TEST_F(sample_graph, CopyTakesLargestIdsNotRaisedMax) {
  // Raises g's max above every present edge id, to show that the copy does not take the raised
  // max.
  g.rise_max_edge_id(100);
  undi_graph h(g);
  EXPECT_EQ(h.get_max_edge_id(), 12);
  EXPECT_EQ(h.get_max_node_id(), 14);
}

TEST_F(sample_graph, CorrespondenceMapsMissingIdsToNil) {
  undi_graph h;
  h.new_node(11);
  h.new_node(99);
  node_map<node> M;
  // Matching goes by id. Node 11 in h matches n[1], and node 99 has no match, so it maps to nil.
  h.build_node_correspondence_by_id(g, M);
  EXPECT_EQ(M[h.find_node(11)], n[1]);
  EXPECT_EQ(M[h.find_node(99)], nullptr);
  edge_map<edge> E;
  // h has no edges, so no edge of g finds a partner.
  g.build_edge_correspondence_by_id(h, E);
  for (edge e : g.edges()) EXPECT_EQ(E[e], nullptr);
}

TEST_F(sample_graph, ShareAndForgetHandsOverContent) {
  undi_graph h;
  h.new_node();
  // h's own single node goes; h now shows g's content.
  h.share_structures_of(g);
  // After forgetting, g shows an empty graph with every max id at -1, while h keeps the content
  // and owns the constraints.
  g.forget_structures();
  EXPECT_EQ(g.number_of_nodes(), 0);
  EXPECT_EQ(g.number_of_constraints(), 0);
  EXPECT_EQ(g.get_max_node_id(), -1);
  EXPECT_EQ(g.get_max_edge_id(), -1);
  EXPECT_EQ(g.get_max_constraint_id(), -1);
  EXPECT_EQ(h.number_of_nodes(), 5);
  for (constraint c : h.all_constraints()) EXPECT_EQ(c->get_owner(), &h);
  expect_consistent(h);
}

TEST(UndiGraphLifeCycle, ClearingAndDestroyingDeleteConstraints) {
  probe_constraint::alive = 0;
  {
    undi_graph g;
    node a = g.new_node(), b = g.new_node();
    edge e = g.new_edge(a, b);
    new_probe(g, e);
    new_probe(g, e);
    EXPECT_EQ(probe_constraint::alive, 2);
    // clear deletes the probes, not only the store's list of them, and resets the constraint max.
    g.clear();
    EXPECT_EQ(probe_constraint::alive, 0);
    EXPECT_EQ(g.get_max_constraint_id(), -1);
    a = g.new_node();
    b = g.new_node();
    new_probe(g, g.new_edge(a, b));
    undi_graph other;
    other.new_node();
    // Assigning from other deletes the probe made after clear.
    g = other;  // reassigning deletes the old constraints too
    EXPECT_EQ(probe_constraint::alive, 0);
    // This probe sits on a loop and is deleted when g leaves scope.
    new_probe(g, g.new_edge(g.first_node(), g.first_node()));
  }
  // g's destructor deleted the last probe.
  EXPECT_EQ(probe_constraint::alive, 0);
}

TEST(UndiGraphLifeCycle, SharedStructuresOutliveTheFirstHolder) {
  probe_constraint::alive = 0;
  auto* g = new undi_graph;
  node a = g->new_node(), b = g->new_node();
  new_probe(*g, g->new_edge(a, b));
  {
    undi_graph h;
    h.share_structures_of(*g);
    // Deleting g does not delete the shared content while h still holds it.
    delete g;  // h still holds the structures
    EXPECT_EQ(h.number_of_edges(), 1);
    EXPECT_EQ(probe_constraint::alive, 1);
  }
  // h was the last holder, so its destructor deleted the probe.
  EXPECT_EQ(probe_constraint::alive, 0);
}

// Constraints name the graph that took the structures last; when it lets
// them go while another still holds them, they name that one again, so that
// it can delete them and they never name a graph that is gone.
TEST(UndiGraphLifeCycle, ConstraintsFollowTheOwnershipOfSharedStructures) {
  probe_constraint::alive = 0;
  undi_graph g;
  node a = g.new_node(), b = g.new_node();
  constraint c1 = new_probe(g, g.new_edge(a, b));
  constraint c2 = new_probe(g, g.new_edge(a, b));
  {
    undi_graph h;
    // h is now the latest taker, so the constraints name h as their owner.
    h.share_structures_of(g);
    EXPECT_EQ(c1->get_owner(), &h);
    {
      undi_graph k;
      // k takes them from h and becomes owner of both probes.
      k.share_structures_of(h);
      EXPECT_EQ(c2->get_owner(), &k);
    }  // k lets go: back to h, the holder that took them before
    EXPECT_EQ(c1->get_owner(), &h);
    EXPECT_EQ(c2->get_owner(), &h);
    // Sharing with oneself changes neither holders nor owner.
    h.share_structures_of(h);  // nothing happens
    // g and h already hold the same structures, so this call changes nothing.
    h.share_structures_of(g);  // already held: h stays the owner
    EXPECT_EQ(c1->get_owner(), &h);
    EXPECT_EQ(probe_constraint::alive, 2);
    // h lets go while g still holds the structures, so nothing is deleted, h turns empty and the
    // ownership moves back to g.
    h.forget_structures();
    EXPECT_EQ(h.number_of_edges(), 0);
  }
  // The ownership went back to g, the only holder left.
  EXPECT_EQ(c1->get_owner(), &g);
  EXPECT_EQ(c2->get_owner(), &g);
  g.del_constraint(c1);  // g owns it again
  EXPECT_EQ(probe_constraint::alive, 1);
  EXPECT_EQ(g.number_of_constraints(), 1);

  // Taking structures through set_internal_structures holds them as sharing does.
  {
    undi_graph h;
    // Passing g's structures in directly makes h a holder and the owner, exactly as
    // share_structures_of does.
    h.set_internal_structures(g.get_internal_structures());
    EXPECT_EQ(c2->get_owner(), &h);
    EXPECT_EQ(h.number_of_edges(), 2);
  }
  // h's destructor returned the ownership to g. g still holds the probe, so it is still alive.
  EXPECT_EQ(c2->get_owner(), &g);
  EXPECT_EQ(probe_constraint::alive, 1);
}

// The last holder deletes the constraints however it lets go.
TEST(UndiGraphLifeCycle, TheLastHolderDeletesTheConstraintsAlsoWhenItForgets) {
  probe_constraint::alive = 0;
  undi_graph g;
  node a = g.new_node(), b = g.new_node();
  new_probe(g, g.new_edge(a, b));
  // g was the only holder, so forgetting deletes the probe, as a destructor would.
  g.forget_structures();
  EXPECT_EQ(probe_constraint::alive, 0);
  EXPECT_EQ(g.number_of_nodes(), 0);
  node x = g.new_node(), y = g.new_node();
  new_probe(g, g.new_edge(x, y));
  undi_graph h;
  // h holds the same structures as g from here on.
  h.set_internal_structures(g.get_internal_structures());
  g.forget_structures();
  // h is the last holder to let go, so its forget deletes the second probe.
  h.forget_structures();
  EXPECT_EQ(probe_constraint::alive, 0);
}

// The life cycle on its own, with a toy layer whose hooks log what happens.
struct toy_graph;
// value shows in the hook's log which records were let go: fresh ones show 0, a's show 7.
struct toy_records : record_holders<toy_graph> {
  int value = 0;
};
// Both hooks write to the one static log, so tests can read the order in which the records layer
// calls them.
struct toy_hooks {
  static std::vector<std::string> log;
  static void last_holder_leaves(toy_graph& g);
  static void owner_changed(toy_graph& g);
};
std::vector<std::string> toy_hooks::log;
struct toy_graph {
  std::string name;
  // The records are given their graph, which is the graph the hooks receive.
  layer_records<toy_graph, toy_records, toy_hooks> r{*this};
  // Each toy graph starts with records of its own, holding only itself.
  explicit toy_graph(std::string n) : name(std::move(n)) { r.renew(); }
  ~toy_graph() { r.release(); }
};
void toy_hooks::last_holder_leaves(toy_graph& g) {
  log.push_back("last " + g.name + " " + std::to_string(g.r->value));
}
void toy_hooks::owner_changed(toy_graph& g) { log.push_back("owner " + g.name); }

TEST(LayerRecords, HoldersOwnershipAndHooks) {
  toy_hooks::log.clear();
  toy_graph a("a");
  a.r->value = 7;
  {
    toy_graph b("b"), c("c");
    toy_hooks::log.clear();
    // b's fresh records lose their only holder ("last b 0"), then b becomes owner of a's records
    // ("owner b").
    b.r.share(a.r);  // b's own fresh records go with b as their last holder
    c.r.share(b.r);
    EXPECT_EQ(a.r.get(), c.r.get());
    EXPECT_EQ(a.r->owner, &c);
    EXPECT_EQ(a.r->holders(), (std::vector<toy_graph*>{&a, &b, &c}));
    // c forgets while it is the owner. The ownership returns to b, the holder that took the
    // records before c.
    c.r.forget();  // c was the owner: back to b
    EXPECT_EQ(a.r->owner, &b);
    // b already holds these records and already owns them, so nothing is logged.
    b.r.share(a.r);  // held already: nothing but the ownership (b has it)
    a.r.share(b.r);  // a becomes the latest taker
    EXPECT_EQ(a.r->holders(), (std::vector<toy_graph*>{&b, &a}));
    // c's forget: the ownership goes back to b; c's fresh records hold nothing to hand over.
    EXPECT_EQ(toy_hooks::log,
              (std::vector<std::string>{"last b 0", "owner b", "last c 0", "owner c", "owner b", "owner a"}));
    // Expected log: b and c each dropped their fresh records and took the ownership in turn, c's
    // forget handed it back to b, and a's retaking made a owner.
    toy_hooks::log.clear();
  }  // c drops its fresh records, b leaves a alone with its records
  EXPECT_EQ(toy_hooks::log, (std::vector<std::string>{"last c 0"}));
  EXPECT_EQ(a.r->owner, &a);
  EXPECT_EQ(a.r->holders(), (std::vector<toy_graph*>{&a}));
  toy_hooks::log.clear();
  // a was the last holder of the records with value 7, so renewing reports them before a gets
  // fresh records with value 0.
  a.r.renew();
  EXPECT_EQ(toy_hooks::log, (std::vector<std::string>{"last a 7"}));
  EXPECT_EQ(a.r->value, 0);
}

// Holders leaving from the middle and from the front of the chain leave the
// owner alone; taking the bundle again moves a holder to the end.
TEST(LayerRecords, HoldersLeaveFromAnyPlace) {
  toy_graph a("a"), b("b"), c("c"), d("d");
  b.r.share(a.r);
  c.r.share(a.r);
  d.r.share(a.r);
  toy_hooks::log.clear();
  // b leaves from the middle of the holder chain. d stays the owner, and since a, c and d still
  // hold the records, no hook runs.
  b.r.release();  // from the middle
  EXPECT_EQ(a.r->holders(), (std::vector<toy_graph*>{&a, &c, &d}));
  // a leaves from the front. The chain becomes c, d and d keeps the ownership, which again calls
  // no hook.
  a.r.forget();  // from the front
  EXPECT_EQ(c.r->holders(), (std::vector<toy_graph*>{&c, &d}));
  EXPECT_EQ(c.r->owner, &d);
  EXPECT_TRUE(toy_hooks::log.empty());
  // c already holds the records. Taking them again moves c to the end of the chain and makes it
  // owner.
  c.r.share(d.r);  // c takes it again: now the latest taker and the owner
  EXPECT_EQ(c.r->holders(), (std::vector<toy_graph*>{&d, &c}));
  EXPECT_EQ(c.r->owner, &c);
  c.r.release();
  EXPECT_EQ(d.r->owner, &d);
  EXPECT_EQ(d.r->holders(), (std::vector<toy_graph*>{&d}));
  // b let go with release and holds nothing, so holding nil is a no-op and b.r tests false.
  b.r.hold(nullptr);  // holds nothing already: nothing happens
  EXPECT_FALSE(b.r);
}

TEST(UndiGraphCopy, FromPlatformGraphNumbersInOrderAndKeepsAdjacency) {
  kit::graph G;
  node v[4];
  for (node& x : v) x = G.new_node();
  edge e0 = G.new_edge(v[0], v[1]);
  G.new_edge(v[0], v[2]);
  // In the platform graph v0's rotation is e2, e0, e1. The copy starts it at the first copied edge
  // e0, which gives ids 0, 1, 2 on the next check.
  G.new_edge(v[0], e0, v[3], kit::before);  // around v0: e2, e0, e1
  G.new_edge(v[3], v[3]);
  undi_graph g(G);
  expect_consistent(g);
  EXPECT_EQ(ids(g, g.all_nodes()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(ids(g, g.all_edges()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(ids(g, g.adj_edges(g.find_node(0))), (std::vector<int>{0, 1, 2}));
  // v3 has the edge to v0 and the loop, which counts once.
  EXPECT_EQ(g.degree(g.find_node(3)), 2);
  for (edge e : g.edges()) EXPECT_FALSE(g.edge_is_directed(e));
  G.make_directed();
  // Only an undirected platform graph is accepted, so making G directed makes the conversion
  // fatal.
  EXPECT_DEATH(undi_graph{G}, fatal("undi_graph::operator=(graph) : graph must be undirected."));
}

TEST(UndiGraphCopy, HighDegreeNodeWithReversedRotation) {
  // The rotation runs against the edge order: copying must still give the
  // same cyclic order (and stay linear; see the benchmark).
  undi_graph g;
  node c = g.new_node();
  // The size makes a copy that searches each rotation for every edge slow, which the rotation
  // check alone would not show.
  const int k = 2000;
  edge first = g.new_edge(c, g.new_node());
  // Each new edge goes before the first edge, so c's rotation runs in the reverse of the edge
  // list.
  for (int i = 1; i < k; ++i) g.new_edge(c, first, g.new_node(), AUTO_ID, kit::before);
  undi_graph h(g);
  EXPECT_EQ(cyclic_ids(h, h.find_node(g.id(c))), cyclic_ids(g, c));
}

// Copies of edited graphs, record for record: deletions leave the original's
// indices with gaps, turned edges (set_source) have their platform ends the
// other way round, loops and parallel edges share rings. The certificate is
// computed from the original alone: the copy's rotation of each node is the
// original's, started at the edge that comes first in the edge list; the
// directed lists hold the same edges; the platform graph's rings agree with
// the rotations (internal_consistency_check); a copy of the copy prints the
// same.
TEST(UndiGraphCopy, EditedGraphsCopyRecordForRecord) {
  struct edit_case {
    const char* name;
    void (*edit)(undi_graph& g, std::vector<node>& v, std::vector<edge>& e);
  };
  const edit_case cases[] = {
      {"deleted nodes and edges",
       [](undi_graph& g, std::vector<node>& v, std::vector<edge>& e) {
         // Deleting e[1] and v[5] (with e[5]) leaves gaps. The new edge 40 comes after them in the
         // edge list.
         g.del_edge(e[1]);
         g.del_node(v[5]);
         g.new_edge(v[4], v[0], 40);
       }},
      {"turned edges",
       [](undi_graph& g, std::vector<node>& v, std::vector<edge>& e) {
         // set_source swaps an edge's ends without changing its place in any rotation.
         g.set_source(e[0], v[1]);
         g.set_source(e[3], g.target(e[3]));
         g.make_directed(e[3], g.source(e[3]));
         g.make_directed(e[0], v[0]);
       }},
      {"directed loop and parallels",
       [](undi_graph& g, std::vector<node>& v, std::vector<edge>& e) {
         // A directed loop at v[2]. Edge 51 runs parallel to e[2] and is placed before it; edge 52
         // runs parallel the other way.
         edge l = g.new_edge(v[2], v[2], 50);
         g.make_directed(l, v[2]);
         g.new_edge(v[2], e[2], v[3], 51, kit::before);
         g.make_directed(g.new_edge(v[3], v[2], 52), v[3]);
         g.del_edge(e[4]);
       }},
  };
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    undi_graph g;
    std::vector<node> v;
    std::vector<edge> e;
    // Node ids 20 to 25; the edges below take ids 5 to 10.
    for (int i = 0; i < 6; ++i) v.push_back(g.new_node(20 + i));
    // Edge order and rotations disagree: later edges go before earlier ones.
    e.push_back(g.new_edge(v[0], v[1], 5));
    // e[1] goes before e[0] at v0, so v0's rotation begins with an edge created after e[0].
    e.push_back(g.new_edge(v[0], e[0], v[2], 6, kit::before));
    e.push_back(g.new_edge(v[2], v[3], 7));
    // e[3] goes before e[2] at v3 and before e[1] at v0, so both rotations differ from the edge
    // order.
    e.push_back(g.new_edge(v[3], e[2], v[0], e[1], 8, kit::before));
    e.push_back(g.new_edge(v[3], v[4], 9));
    e.push_back(g.new_edge(v[5], v[3], 10));
    g.make_directed(e[2], v[3]);
    g.mark(e[4], 7);
    g.mark(v[3], 8);
    c.edit(g, v, e);

    undi_graph h(g);
    // Also checks that the copy's platform graph agrees with its rotations.
    EXPECT_TRUE(h.internal_consistency_check());
    expect_consistent(h);
    EXPECT_EQ(ids(h, h.all_nodes()), ids(g, g.all_nodes()));
    EXPECT_EQ(ids(h, h.all_edges()), ids(g, g.all_edges()));
    std::vector<edge> order;
    for (edge x : g.edges()) order.push_back(x);
    // The place of x in g's edge list; the edge with the lowest place starts each expected
    // rotation.
    auto rank = [&](edge x) { return std::find(order.begin(), order.end(), x) - order.begin(); };
    for (node x : g.nodes()) {
      const node y = h.corresponding_node(x, g);
      std::vector<edge> rotation;
      for (edge a : g.adj_edges(x)) rotation.push_back(a);
      // Each rotation of g, turned to start at its node's earliest edge in the edge list, which is
      // the edge the copy meets first.
      if (!rotation.empty())
        std::rotate(rotation.begin(),
                    std::min_element(rotation.begin(), rotation.end(),
                                     [&](edge a, edge b) { return rank(a) < rank(b); }),
                    rotation.end());
      std::vector<int> expected;
      for (edge a : rotation) expected.push_back(g.id(a));
      EXPECT_EQ(ids(h, h.adj_edges(y)), expected);
      auto sorted = [](std::vector<int> r) {
        std::sort(r.begin(), r.end());
        return r;
      };
      EXPECT_EQ(sorted(ids(h, h.in_edges(y))), sorted(ids(g, g.in_edges(x))));
      EXPECT_EQ(sorted(ids(h, h.out_edges(y))), sorted(ids(g, g.out_edges(x))));
      EXPECT_EQ(h.markers(y), g.markers(x));
    }
    for (edge x : g.edges()) {
      const edge y = h.corresponding_edge(x, g);
      EXPECT_EQ(h.id(h.source(y)), g.id(g.source(x)));
      EXPECT_EQ(h.id(h.target(y)), g.id(g.target(x)));
      // -1 stands for an undirected edge, so direction and start are compared together.
      EXPECT_EQ(h.start(y) == nullptr ? -1 : h.id(h.start(y)), g.start(x) == nullptr ? -1 : g.id(g.start(x)));
    }
    undi_graph k;
    // A copy of the copy made by assignment must print exactly the same, records included.
    k = h;
    std::ostringstream ph, pk;
    h.print(4, ph);
    k.print(4, pk);
    EXPECT_EQ(ph.str(), pk.str());
  }
}

// ---------------------------------------------------------------- creation, adjacency

TEST(UndiGraphAdjacency, LoopStandsOnceInRotation) {
  undi_graph g;
  node v = g.new_node();
  node w = g.new_node();
  edge l = g.new_edge(v, v);
  g.new_edge(v, w);
  // The loop stands once in v's rotation and the edge to w once, so the degree is 2.
  EXPECT_EQ(g.degree(v), 2);
  EXPECT_EQ(ids(g, g.adj_edges(v)), (std::vector<int>{0, 1}));
  // Placing a new edge next to another is refused when both ends are the same node.
  EXPECT_DEATH(g.new_edge(v, l, v, AUTO_ID, 0),
               fatal("undi_graph::new_edge (v1,e1,v2) : v1 = v2 is not ready yet"));
  g.del_node(v);
  EXPECT_EQ(g.number_of_edges(), 0);
  EXPECT_EQ(g.degree(w), 0);
  expect_consistent(g);
}

TEST(UndiGraphAdjacency, NewNodeJoinedToList) {
  undi_graph g;
  node a = g.new_node(), b = g.new_node(), c = g.new_node();
  node v = g.new_node(list<node>{a, b, c});
  EXPECT_EQ(ids(g, g.adj_nodes(v)), (std::vector<int>{0, 1, 2}));
  for (edge e : g.adj_edges(v)) {
    EXPECT_EQ(g.source(e), v);
    EXPECT_FALSE(g.edge_is_directed(e));
  }
}

TEST(UndiGraphAdjacency, PositionalCreation) {
  undi_graph g;
  node v = g.new_node(), x = g.new_node(), y = g.new_node(), z = g.new_node();
  edge e1 = g.new_edge(v, x);
  edge e2 = g.new_edge(v, y);
  g.new_edge(z, x);
  // n1 goes before e1 around v. At z it is appended, so it ends up last.
  edge n1 = g.new_edge(v, e1, z, AUTO_ID, kit::before);
  EXPECT_EQ(g.cyclic_adj_pred(e1, v), n1);
  EXPECT_EQ(g.last_adj_edge(z), n1);
  // n2 goes after e2 around v and after e1 around x.
  edge n2 = g.new_edge(v, e2, x, e1, AUTO_ID, kit::after);
  EXPECT_EQ(g.adj_succ(e2, v), n2);
  EXPECT_EQ(g.adj_succ(e1, x), n2);
  expect_consistent(g);
  // e1 is not an edge of y, so no position exists to place the new edge next to.
  EXPECT_DEATH(g.new_edge(y, e1, z, AUTO_ID, 0),
               fatal("undi_graph::pos_of_edge_in_adj_edges_of_node : invalid (node,edge) pair"));
}

TEST(UndiGraphAdjacency, CyclicWalksAndEnds) {
  undi_graph g;
  node v = g.new_node(), a = g.new_node(), b = g.new_node();
  edge e = g.new_edge(v, a);
  edge f = g.new_edge(v, b);
  // A nil edge starts the cyclic walk, so succ gives the first edge and pred gives the last.
  EXPECT_EQ(g.cyclic_adj_succ(nullptr, v), e);
  EXPECT_EQ(g.cyclic_adj_pred(nullptr, v), f);
  EXPECT_EQ(g.adj_succ(f, v), nullptr);
  EXPECT_EQ(g.cyclic_adj_succ(f, v), e);
  EXPECT_EQ(g.adj_pred(e, v), nullptr);
  EXPECT_EQ(g.node_between_edges(e, f), v);
  edge p = g.new_edge(a, v);
  // e and p both join v and a. The source of e, v, is tried first and is an end of p, so v is
  // returned.
  EXPECT_EQ(g.node_between_edges(e, p), v);  // source of e tried first
  edge q = g.new_edge(v, a);
  EXPECT_EQ(g.node_between_edges(e, q), v);
  // e, p and q all join v and a, so e counts as a multiple edge, while f stands alone.
  EXPECT_EQ(g.edges_between(v, a).size(), 3);
  EXPECT_TRUE(g.is_multiple_edge(e));
  EXPECT_FALSE(g.is_multiple_edge(f));
  EXPECT_EQ(g.find_edge_between(a, v), e);
  // v has e, f, p and q; b has only f.
  EXPECT_EQ(g.max_degree(), 4);
  EXPECT_EQ(g.min_degree(), 1);
}

// ---------------------------------------------------------------- directions

TEST(UndiGraphDirections, LeavingListOrderIsLazy) {
  undi_graph g;
  node v = g.new_node();
  node w[4];
  for (node& x : w) x = g.new_node();
  edge a = g.new_edge(v, w[0]);
  edge b = g.new_edge(v, w[1]);
  edge c = g.new_edge(v, w[2]);
  // d goes before a, so the rotation is d, a, b, c, while the edge ids run a = 0, b = 1, c = 2, d
  // = 3.
  edge d = g.new_edge(v, a, w[3], AUTO_ID, kit::before);  // rotation d, a, b, c
  g.make_directed(c, v);
  g.make_directed(a, v);
  g.make_directed(b, v);
  // The edges were directed in the order c, a, b, yet the leaving list comes back as a, b, c,
  // rebuilt in rotation order.
  EXPECT_EQ(ids(g, g.out_edges(v)), (std::vector<int>{0, 1, 2}));  // rebuilt in rotation order
  g.make_directed(d, v);
  // d leads the rotation but is added at the end, because the list was already valid and only
  // gains d.
  EXPECT_EQ(ids(g, g.out_edges(v)), (std::vector<int>{0, 1, 2, 3}));  // appended, not re-sorted
  EXPECT_EQ(g.out_degree(v), 4);
  EXPECT_EQ(g.in_degree(w[0]), 1);
}

TEST(UndiGraphDirections, NewNodeListsStartInvalid) {
  undi_graph g;
  node v = g.new_node();
  EXPECT_EQ(g.first_in_edge(v), nullptr);
  EXPECT_EQ(g.first_out_edge(v), nullptr);
  // With no directed edges, v counts both as a source and as a target.
  EXPECT_TRUE(g.is_source(v));
  EXPECT_TRUE(g.is_target(v));
}

TEST(UndiGraphDirections, DirectUndirectReverse) {
  undi_graph g;
  node v = g.new_node(), w = g.new_node();
  edge e = g.new_edge(v, w);
  g.make_directed(e, v);
  // Directing the same way twice must not list the edge twice.
  g.make_directed(e, v);
  EXPECT_EQ(g.start(e), v);
  EXPECT_EQ(g.stop(e), w);
  EXPECT_EQ(g.out_edges(v).size(), 1);
  g.reverse(e);
  EXPECT_EQ(g.start(e), w);
  EXPECT_EQ(g.find_directed_edge(w, v), e);
  EXPECT_EQ(g.find_directed_edge(v, w), nullptr);
  // r runs from v to w, the opposite of e after the reversal, so it is e's reverse edge.
  edge r = g.new_edge(v, w);
  g.make_directed(r, v);
  EXPECT_EQ(g.find_reverse_edge(e), r);
  g.make_undirected(e);
  EXPECT_EQ(g.start(e), nullptr);
  EXPECT_EQ(g.stop(e), nullptr);
  EXPECT_EQ(g.out_degree(w), 0);
  EXPECT_EQ(g.in_degree(v), 0);
  expect_consistent(g);
  // Reversing an undirected edge is refused, with make_directed's message.
  EXPECT_DEATH(g.reverse(e), fatal("undi_graph::make_directed : node does not belong to edge"));
  node x = g.new_node();
  EXPECT_DEATH(g.make_directed(e, x), fatal("undi_graph::make_directed : node does not belong to edge"));
}

TEST(UndiGraphDirections, SetSourceSwapsEndsOnly) {
  undi_graph g;
  node v = g.new_node(), w = g.new_node(), x = g.new_node();
  edge e = g.new_edge(v, w);
  g.new_edge(v, x);
  g.make_directed(e, v);
  list<edge> rot_v = g.adj_edges(v);
  // Source and target swap, but the direction set earlier (start v) and v's rotation stay.
  g.set_source(e, w);
  EXPECT_EQ(g.source(e), w);
  EXPECT_EQ(g.target(e), v);
  // The start does not follow the source: it stays v.
  EXPECT_EQ(g.start(e), v);
  EXPECT_EQ(g.adj_edges(v), rot_v);
  expect_consistent(g);
  EXPECT_DEATH(g.set_source(e, x), fatal("undi_graph::set_source : invalid node or edge"));
}

TEST(UndiGraphDirections, SwitchesFollowRotation) {
  undi_graph g;
  node v = g.new_node();
  node a = g.new_node(), b = g.new_node(), c = g.new_node();
  edge out1 = g.new_edge(v, a);
  edge in1 = g.new_edge(b, v);
  edge out2 = g.new_edge(v, c);
  g.make_directed(out1, v);
  g.make_directed(in1, b);
  // v's rotation is out1, in1, out2. out1 leaves v and in1 enters it, so out1 is no switch. in1 is
  // one while out2 is undirected.
  EXPECT_FALSE(g.is_switch(v, out1));  // leaving then entering
  EXPECT_TRUE(g.is_switch(v, in1));    // next is undirected
  g.make_directed(out2, v);
  // With out2 now leaving, in1 (entering) followed by out2 (leaving) is no switch. out2 followed
  // by out1 (both leaving) is.
  EXPECT_FALSE(g.is_switch(v, in1));
  EXPECT_TRUE(g.is_switch(v, out2));  // leaving then leaving
  EXPECT_DEATH(g.is_switch(a, in1),
               fatal("undi_graph::pos_of_edge_in_adj_edges_of_node : invalid (node,edge) pair"));
}

TEST(UndiGraphDirections, RefreshDisabledKeepsOrderUntilEnabled) {
  undi_graph g;
  node v = g.new_node(), a = g.new_node(), b = g.new_node();
  edge e = g.new_edge(v, a);
  edge f = g.new_edge(v, b);
  // While refresh is off, the lists keep the order in which edges were directed: f before e here.
  g.disable_in_out_lists_refresh();
  g.make_directed(f, v);
  g.make_directed(e, v);
  EXPECT_EQ(g.out_edges(v).front(), f);
  // Turning refresh back on rebuilds the list in rotation order, where e precedes f.
  g.enable_in_out_lists_refresh();
  EXPECT_EQ(g.out_edges(v).front(), e);
}

TEST(UndiGraphDirections, DeletingDirectedEdgesKeepsListsExact) {
  undi_graph g;
  node v = g.new_node(), w = g.new_node();
  edge e = g.new_edge(v, w);
  edge f = g.new_edge(w, v);
  g.make_directed(e, v);
  g.make_directed(f, w);
  // e leaves v's leaving list and w's entering list. f, directed w to v, stays v's only entering
  // edge.
  g.del_edge(e);
  EXPECT_EQ(g.out_degree(v), 0);
  EXPECT_EQ(g.in_degree(v), 1);
  EXPECT_EQ(g.in_edges(v).front(), f);
  expect_consistent(g);
}

// ---------------------------------------------------------------- markers

TEST(UndiGraphMarkers, MarkUnmarkAndSearch) {
  undi_graph g;
  node v = g.new_node(), w = g.new_node();
  edge e = g.new_edge(v, w);
  g.mark(v, 3);
  // The 3 is kept twice: after two marks and one unmark, the expected list still holds one 3.
  g.mark(v, 3);
  g.mark(v, 45);
  // Removes one of the two 3s, leaving {3, 45}.
  g.unmark(v, 3);
  EXPECT_EQ(g.markers(v), (list<int>{3, 45}));
  // Unmarking a marker that is absent leaves the list as it was, without error.
  g.unmark(v, 77);  // absent: nothing happens
  EXPECT_EQ(g.markers(v), (list<int>{3, 45}));
  g.mark(w, list<int>{45, 1});
  EXPECT_EQ(g.find_node_with_marker(45), v);
  // v and w both carry 45.
  EXPECT_EQ(g.nodes_with_marker(45).size(), 2);
  g.unmark_all(v);
  EXPECT_TRUE(g.markers(v).empty());
  g.mark(e, 2);
  EXPECT_EQ(g.find_edge_with_marker(2), e);
  EXPECT_EQ(g.adj_edges_with_marker(v, 2).size(), 1);
  EXPECT_EQ(g.adj_edges_without_marker(v, 2).size(), 0);
  g.make_directed(e, v);
  EXPECT_EQ(g.out_edges_with_marker(v, 2).size(), 1);
  EXPECT_EQ(g.in_edges_with_marker(w, 2).size(), 1);
}

// Markers live apart from the element records: they must follow the records
// when the record tables grow, stay with the element alone, and be copied,
// not shared, by a graph copy.
TEST(UndiGraphMarkers, MarkersFollowRecordsAndCopiesAreIndependent) {
  undi_graph g;
  node v = g.new_node(), w = g.new_node();
  edge e = g.new_edge(v, w);
  g.mark(v, 5);
  g.mark(e, 6);
  g.unmark(w, 5);  // never marked
  g.unmark_all(w);
  std::vector<node> more;
  // Thousands of new nodes make the record tables grow. The markers set before and after must
  // still be found on their elements.
  for (int i = 0; i < 3000; ++i) more.push_back(g.new_node());  // the tables move
  for (int i = 0; i + 1 < 3000; i += 2) g.new_edge(more[i], more[i + 1]);
  g.mark(more.back(), 9);
  EXPECT_EQ(g.markers(v), (list<int>{5}));
  EXPECT_EQ(g.markers(e), (list<int>{6}));
  EXPECT_TRUE(g.markers(w).empty());
  EXPECT_EQ(g.nodes_with_marker(5).size(), 1);
  EXPECT_EQ(g.markers(more.back()), (list<int>{9}));

  undi_graph h(g);
  const node hv = h.find_node(g.id(v));
  const edge he = h.find_edge(g.id(e));
  // Changing the copy's markers leaves g's, checked below, as they were.
  h.unmark(hv, 5);
  h.mark(he, 7);
  h.mark(h.find_node(g.id(w)), 8);
  EXPECT_EQ(g.markers(v), (list<int>{5}));
  EXPECT_EQ(g.markers(e), (list<int>{6}));
  EXPECT_TRUE(g.markers(w).empty());
  EXPECT_TRUE(h.markers(hv).empty());
  EXPECT_EQ(h.markers(he), (list<int>{6, 7}));

  // A deleted element's markers go with it; a new element starts without.
  g.del_node(v);
  // The new node must not inherit v's marker 5 from the deleted node.
  const node x = g.new_node();
  EXPECT_TRUE(g.markers(x).empty());
  EXPECT_TRUE(g.nodes_with_marker(5).empty());
}
// ---------------------------------------------------------------- constraint store

TEST(ConstraintStore, IdsFindAndIteration) {
  undi_graph g;
  node a = g.new_node(), b = g.new_node();
  edge e = g.new_edge(a, b);
  constraint c0 = new_probe(g, e);
  constraint c1 = new_probe(g, e);
  constraint c2 = new_probe(g, e);
  // Deleting constraint 2 frees its id, but the max stays 2.
  g.del_constraint(c2);
  EXPECT_EQ(g.find_constraint(2), nullptr);
  // The next automatic id follows the max, so c3 gets 3 rather than the freed 2.
  constraint c3 = new_probe(g, e);
  EXPECT_EQ(g.id(c3), 3);
  EXPECT_EQ(g.first_constraint(), c0);
  EXPECT_EQ(g.succ_constraint(c0), c1);
  EXPECT_EQ(g.succ_constraint(c1), c3);
  EXPECT_EQ(g.succ_constraint(c3), nullptr);
  EXPECT_EQ(g.constraints_on_edge(e).size(), 3);
  std::ostringstream os;
  g.print_constraints(os);
  // Printing follows the store's order, which is creation order with the deleted one left out.
  EXPECT_EQ(os.str(), "PROBE 0\nPROBE 1\nPROBE 3\n");
}

TEST(ConstraintStore, NotificationsInAttachmentOrderAndDeletionOnTrue) {
  std::vector<std::string> log;
  probe_constraint::log = &log;
  undi_graph g;
  node a = g.new_node(), b = g.new_node();
  edge e = g.new_edge(a, b);
  new_probe(g, e, true);
  constraint kept = new_probe(g, e, false);
  // Both probes sit on e and are told in attachment order. The first answers true and is deleted,
  // so only kept remains.
  g.update_constraints_after_split_edge(e, nullptr, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"split_edge:0", "split_edge:1"}));
  EXPECT_EQ(g.number_of_constraints(), 1);
  EXPECT_EQ(g.first_constraint(), kept);
  log.clear();
  static_cast<probe_constraint*>(kept)->answer = true;
  // Only kept is left to tell. It now answers true, so deleting the edge deletes it too.
  g.del_edge(e);
  EXPECT_EQ(log, (std::vector<std::string>{"del_edge:1"}));
  EXPECT_EQ(g.number_of_constraints(), 0);
  probe_constraint::log = nullptr;
}

TEST(ConstraintStore, MergeWalksFirstElementThenSecond) {
  std::vector<std::string> log;
  probe_constraint::log = &log;
  undi_graph g;
  node a = g.new_node(), b = g.new_node(), c = g.new_node();
  edge e1 = g.new_edge(a, b);
  edge e2 = g.new_edge(b, c);
  new_probe(g, e2);
  new_probe(g, e1);
  // The constraints of the first edge come first: e1's probe (id 1) is told before e2's (id 0),
  // though e2's was made first.
  g.update_constraints_after_merge_edges(e1, e2, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"merge_edges:1", "merge_edges:0"}));
  probe_constraint::log = nullptr;
}

TEST(ConstraintStore, DeleteFamilies) {
  undi_graph g;
  node a = g.new_node(), b = g.new_node();
  edge e = g.new_edge(a, b);
  edge f = g.new_edge(a, b);
  new_probe(g, e);
  new_probe(g, f);
  // The probes are UNCROSSABLE_EDGE constraints, so asking for a different kind removes nothing.
  g.del_constraints_type_on_edge(NUMBER_OF_BENDS_ON_EDGE, e);
  EXPECT_EQ(g.number_of_constraints(), 2);
  g.del_constraints_type_on_edge(UNCROSSABLE_EDGE, e);
  EXPECT_EQ(g.number_of_constraints(), 1);
  EXPECT_TRUE(g.constraints_on_edge(e).empty());
  g.del_all_constraints();
  EXPECT_EQ(g.number_of_constraints(), 0);
  EXPECT_TRUE(g.constraints_on_edge(f).empty());
}

TEST(ConstraintStore, PathReplacementChecksEnds) {
  undi_graph g;
  node a = g.new_node(), b = g.new_node();
  edge e = g.new_edge(a, b);
  new_probe(g, e);
  undi_graph h;
  node x = h.new_node(0), m = h.new_node(5), y = h.new_node(1);
  // h's nodes with ids 0 and 1 match a and b by id. This path runs from the node matching b
  // through m to the one matching a.
  edge p1 = h.new_edge(y, m);  // path from the node standing for b
  edge p2 = h.new_edge(m, x);
  // The probe on e makes its copy on h's first path edge. g keeps its own probe.
  h.update_constraints_on_path_replacing_edge(e, g, list<edge>{p1, p2});
  EXPECT_EQ(h.number_of_constraints(), 1);
  EXPECT_EQ(g.number_of_constraints(), 1);
  EXPECT_DEATH(h.update_constraints_on_path_replacing_edge(e, g, list<edge>{}),
               fatal("undi_graph::update_constraints_on_path_replacing_edge(e,ug,p): void path!"));
  // A path that stops at m does not reach the node matching e's other end, so it is refused.
  EXPECT_DEATH(
      h.update_constraints_on_path_replacing_edge(e, g, list<edge>{p1}),
      fatal("undi_graph::update_constraints_on_path_replacing_edge(e,ug,p): invalid edge e or path p!"));
}

TEST(ConstraintStore, CopyConstraintsOfPathOnce) {
  undi_graph g;
  node a = g.new_node(), b = g.new_node(), c = g.new_node();
  edge e = g.new_edge(a, b);
  edge f = g.new_edge(b, c);
  new_probe(g, e);
  new_probe(g, f);
  // The copy starts with both probes. Deleting them all leaves both ids free for copy_into.
  undi_graph h(g);
  h.del_all_constraints();
  list<edge> p{e, f};
  // Each path edge's probe is copied into h once, so h ends with two constraints.
  h.copy_constraints_of_path(p, g);
  EXPECT_EQ(h.number_of_constraints(), 2);
}

}  // namespace
