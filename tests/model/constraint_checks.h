/*
 * Appends to the caller's vectors the nodes and edges a constraint names, chosen by its kind, so
 * tests can check each attachment. The vectors are not cleared first. A node listed twice is
 * appended twice. Kinds without elements, MIN_TIEING among them, reach the default and add
 * nothing.
 */
#pragma once
// What the constraint tests share.

#include <vector>

#include "_zx4_constraint_kinds.h"

// The nodes and edges a constraint names, as its kind attaches to them.
inline void elements_of(constraint c, std::vector<node>& nodes, std::vector<edge>& edges) {
  // Each cast follows the kind get_type() reports; bend direction, angle sweep and edge attachment
  // each add both a node and an edge.
  switch (c->get_type()) {
    case UNCROSSABLE_EDGE:
      edges.push_back(static_cast<struct_constraint_uncrossable_edge*>(c)->get_edge());
      break;
    case NUMBER_OF_BENDS_ON_EDGE:
      edges.push_back(static_cast<struct_constraint_number_of_bends_on_edge*>(c)->get_edge());
      break;
    case BEND_DIRECTION_ON_EDGE:
      edges.push_back(static_cast<struct_constraint_bend_direction_on_edge*>(c)->get_edge());
      nodes.push_back(static_cast<struct_constraint_bend_direction_on_edge*>(c)->get_start_node());
      break;
    case SAME_FACE_NODES:
      nodes.push_back(static_cast<struct_constraint_same_face_nodes*>(c)->get_node());
      break;
    case SAME_FACE_ORDERED_NODES:
      // Adds every listed node in order, with repeats kept, so the caller can count how often each
      // should appear.
      for (node v : static_cast<struct_constraint_same_face_ordered_nodes*>(c)->get_nodes())
        nodes.push_back(v);
      break;
    case NODE_WIDTH:
      nodes.push_back(static_cast<struct_constraint_node_width*>(c)->get_node());
      break;
    case NODE_HEIGHT:
      nodes.push_back(static_cast<struct_constraint_node_height*>(c)->get_node());
      break;
    case ANGLE_SWEEP:
      nodes.push_back(static_cast<struct_constraint_angle_sweep*>(c)->get_node());
      edges.push_back(static_cast<struct_constraint_angle_sweep*>(c)->get_edge());
      break;
    case EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER:
      nodes.push_back(static_cast<struct_constraint_edge_attachment_wrt_previous_corner*>(c)->get_node());
      edges.push_back(static_cast<struct_constraint_edge_attachment_wrt_previous_corner*>(c)->get_edge());
      break;
    default:
      break;
  }
}
