#pragma once
// An area given to the area drawer as the JNI front gives it, and the
// drawing read back through the drawer's readers, for the certificates of
// tests/certificates.h (area_input, area_output).

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "OspfDrawer.h"
#include "SideConstraints.h"
#include "certificates.h"

namespace kgl_test {

// An area of n nodes (ids 0..n-1) and the edges in list order (ids n, n + 1,
// ...), as the JNI front numbers them; sizes per node; sides by frame index
// (north, west, south, east). No sides give no side record at all.
inline area_input area_of(const std::vector<std::pair<int, int>>& sizes,
                          const std::vector<std::pair<int, int>>& edges, std::vector<int> north = {},
                          std::vector<int> west = {}, std::vector<int> south = {},
                          std::vector<int> east = {}) {
  area_input a;
  const int n = static_cast<int>(sizes.size());
  for (int i = 0; i < n; ++i) a.nodes.push_back({i, sizes[i].first, sizes[i].second});
  int id = n;
  for (auto [u, v] : edges) a.edges.push_back({id++, u, v});
  a.sides[0] = std::move(north);
  a.sides[1] = std::move(west);
  a.sides[2] = std::move(south);
  a.sides[3] = std::move(east);
  return a;
}

// The area as text, to name a failing case.
inline std::string describe(const area_input& a) {
  std::ostringstream os;
  os << "nodes";
  for (const auto& v : a.nodes) os << " " << v.id << ":" << v.width << "x" << v.height;
  os << "; edges";
  for (const auto& e : a.edges) os << " " << e.id << ":" << e.from << "->" << e.to;
  const char* names[4] = {"north", "west", "south", "east"};
  for (int k = 0; k < 4; ++k) {
    os << "; " << names[k];
    for (int v : a.sides[k]) os << " " << v;
  }
  return os.str();
}

// Gives the area to d (nodes, edges, then the side record when a side names
// a node) and computes the drawing; its trace on standard output is dropped.
inline void give_and_draw(OspfDrawer& d, const area_input& a) {
  for (const auto& v : a.nodes) d.insertNode(v.id, v.width, v.height);
  for (const auto& e : a.edges) d.insertEdge(e.id, e.from, e.to);
  bool any = false;
  IdChainBuilder chains[4];
  for (int k = 0; k < 4; ++k)
    for (int v : a.sides[k]) {
      chains[k].append(v);
      any = true;
    }
  if (any) {
    // The record's sides by code: north, south, east, west.
    d.setSideConstraints(std::make_unique<SideConstraints>(chains[0].release(), chains[2].release(),
                                                           chains[3].release(), chains[1].release()));
  }
  testing::internal::CaptureStdout();
  try {
    d.computeDrawing();
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  testing::internal::GetCapturedStdout();
}

// What a caller reads back from d's drawing: centres through
// getNodeCoordinate, lines through getEdgeCoordinate, the border ids; the
// sizes and ends of the drawn elements from the drawing itself.
inline area_output read_back(const OspfDrawer& d) {
  area_output out;
  const draw_undi_graph& D = *d.drawing();
  for (node v : D.all_nodes()) {
    auto [x, y] = d.getNodeCoordinate(D.id(v));
    out.nodes[D.id(v)] = {point(x, y), D.width(v), D.height(v)};
  }
  for (edge e : D.all_edges()) {
    area_output::edge_out& o = out.edges[D.id(e)];
    o.from = D.id(D.start(e));
    o.to = D.id(D.stop(e));
    CoordChain chain = d.getEdgeCoordinate(D.id(e));
    for (const CoordNode* p = chain.get(); p != nullptr; p = p->next) o.line.push_back(point(p->x, p->y));
  }
  for (int id : d.getBorderEdgesId()) out.border.push_back(id);
  return out;
}

// Every certificate of an area drawing; crossings gets the proper crossings.
inline testing::AssertionResult area_drawing_holds(const area_input& in, const area_output& out,
                                                   int& crossings) {
  crossings = 0;
  // In this order: each check reads only what the ones before it have found whole.
  testing::AssertionResult r = area_nodes_hold(in, out);
  if (r) r = area_edges_hold(in, out);
  if (r) r = area_lines_meet_properly(out, crossings);
  if (r) r = area_frame_holds(in, out);
  return r;
}

}  // namespace kgl_test
