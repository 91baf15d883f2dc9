#pragma once
// What a caller can read of a graph, written out as text, so that a test can
// check that a refused call left the graph exactly as it was: compare the
// text before and after. Each layer's tests add what their layer shows
// (faces, border steps, records) after the base graph's part.

#include <sstream>
#include <string>

#include "_zx4_undi_graph.h"

namespace kgl_test {

// Ids, element order, rotations, directions, markers, constraints and the
// highest ids handed out; then every element looked up by its id. A lookup
// that misses, or finds another element, is written as such, so an id index
// that lost or mixed up an element shows in the text too. O(n + m + c).
inline std::string base_graph_state(const undi_graph& g) {
  std::ostringstream os;
  os << "max ids " << g.get_max_node_id() << " " << g.get_max_edge_id() << " " << g.get_max_constraint_id()
     << "\n";
  os << "nodes " << g.number_of_nodes() << ":";
  for (node v : g.nodes()) {
    os << " " << g.id(v) << "[";
    for (edge e : g.adj_edges(v)) os << " " << g.id(e);
    os << " ]";
    for (int m : g.markers(v)) os << " m" << m;
    if (g.find_node(g.id(v)) != v) os << " (not found by id)";
  }
  os << "\nedges " << g.number_of_edges() << ":";
  for (edge e : g.edges()) {
    os << " " << g.id(e) << "(" << g.id(g.source(e)) << (g.edge_is_directed(e) ? ">" : "-")
       << g.id(g.target(e));
    if (g.edge_is_directed(e)) os << " from " << g.id(g.start(e));
    os << ")";
    for (int m : g.markers(e)) os << " m" << m;
    if (g.find_edge(g.id(e)) != e) os << " (not found by id)";
  }
  os << "\nconstraints " << g.number_of_constraints() << ":\n";
  for (constraint c : g.all_constraints()) {
    os << "  " << g.id(c) << " ";
    g.print(c, os);
    if (g.find_constraint(g.id(c)) != c) os << " (not found by id)";
    os << "\n";
  }
  return os.str();
}

}  // namespace kgl_test
