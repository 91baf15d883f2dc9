#include "OspfDrawer.h"

#include <fstream>
#include <utility>

OspfDrawer::OspfDrawer() = default;

OspfDrawer::~OspfDrawer() = default;

void OspfDrawer::setSideConstraints(std::unique_ptr<SideConstraints> sides) {
  sideConstraints = std::move(sides);
}

void OspfDrawer::insertNode(int id, int width, int height) {
  node v = inputGraph.new_node(id);
  // A failure half way leaves no node behind, so the id can be given again.
  try {
    inputGraph.new_constraint_node_width(v, static_cast<double>(width), AUTO_ID);
    inputGraph.new_constraint_node_height(v, static_cast<double>(height), AUTO_ID);
    nodeWidths[id] = width;
    nodeHeights[id] = height;
  } catch (...) {
    inputGraph.del_node(v);
    throw;
  }
}

void OspfDrawer::insertEdge(int id, int fromId, int toId) {
  node v = inputGraph.find_node(fromId);
  node w = inputGraph.find_node(toId);
  if (v == NULL_NODE || w == NULL_NODE) error_handler(1, "OspfDrawer::insertEdge : invalid node id");
  edge e = inputGraph.new_edge(v, w, id);
  inputGraph.make_directed(e, v);
}

bool OspfDrawer::saveGraphAndParameters(const std::string& graphName, const std::string& paramName) const {
  if (graphName.empty()) error_handler(1, "No graph filename.");
  if (paramName.empty()) error_handler(1, "No parameters filename.");
  bool graph_written = inputGraph.write(graphName);

  std::ofstream out(paramName, std::ios::out | std::ios::trunc);
  if (!out.is_open()) return false;
  if (!sideConstraints) {
    out << "no side constraints\n";
  } else {
    static const struct {
      const char* label;
      int side;
    } lines[] = {{"north: ", 1}, {"west:  ", 4}, {"south: ", 2}, {"east:  ", 3}};
    for (const auto& line : lines) {
      out << line.label;
      const char* separator = "";
      for (const IdChainNode* c = sideConstraints->get(line.side); c != nullptr; c = c->next) {
        out << separator << c->value;
        separator = " ";
      }
      out << '\n';
    }
  }
  out.close();
  return graph_written && !out.fail();
}
