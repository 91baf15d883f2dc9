// plan_undi_graph: read-only queries on edge sides, border steps and faces.

#include <algorithm>
#include <vector>

#include "_zx4_plan_undi_graph.h"

// ---------------------------------------------------------------- sides of an edge

face plan_undi_graph::right_face_moving_along_edge(edge e, node v) const {
  // Going from source to target, the stored right_face is on the right. Going from target to
  // source, the sides swap, so the stored left_face is on the right. NULL_NODE, or a node at
  // neither end, goes to the error handler and yields NULL_FACE.
  if (v != NULL_NODE) {
    if (v == source(e)) return info(e).right_face;
    if (v == target(e)) return info(e).left_face;
  }
  error_handler(1, "plan_undi_graph::right_face_moving_along_edge(e,v) : invalid node or edge");
  return NULL_FACE;
}

// This mirrors right_face_moving_along_edge: going from the target, the stored right_face lies on
// the left.
face plan_undi_graph::left_face_moving_along_edge(edge e, node v) const {
  if (v != NULL_NODE) {
    if (v == target(e)) return info(e).right_face;
    if (v == source(e)) return info(e).left_face;
  }
  error_handler(1, "plan_undi_graph::left_face_moving_along_edge(e,v) : invalid node or edge");
  return NULL_FACE;
}

// If the edge has f on both sides, the first test matches and f itself comes back. For example,
// left_face == right_face == f gives f.
face plan_undi_graph::adj_face(face f, edge e) const {
  const struct_plan_edge_info& I = info(e);
  if (f != NULL_FACE) {
    if (f == I.left_face) return I.right_face;
    if (f == I.right_face) return I.left_face;
  }
  error_handler(1, "plan_undi_graph::adj_face : invalid face or edge");
  return NULL_FACE;
}

// Reports the error under the name border_step_moving_along_edge and yields NULL_BORDER_STEP, for
// an edge and node pair that matches no step.
border_step plan_undi_graph::no_border_step_moving_along_edge() {
  error_handler(1, "plan_undi_graph::border_step_moving_along_edge : invalid edge or node");
  return NULL_BORDER_STEP;
}

bool plan_undi_graph::edge_belongs_to_face(edge e, face f) const {
  const struct_plan_edge_info& I = info(e);
  // NULL_FACE never belongs to an edge, even when a side stores NULL_FACE.
  return f != NULL_FACE && (I.left_face == f || I.right_face == f);
}

bool plan_undi_graph::node_belongs_to_face(node v, face f) const {
  // The undi_graph:: qualifier walks the node's own adjacency, not this class's face-based
  // overloads with the same names. An isolated node belongs to no face.
  for (edge e = undi_graph::first_adj_edge(v); e != NULL_EDGE; e = undi_graph::adj_succ(e, v))
    if (edge_belongs_to_face(e, f)) return true;
  return false;
}

list_item plan_undi_graph::pos_in_edges(edge e, face f) const {
  const struct_plan_edge_info& I = info(e);
  if (f != NULL_FACE) {
    // For an edge with f on both sides, the left-face position is always the one returned.
    if (f == I.left_face) return I.pos_in_left_face_edges;
    if (f == I.right_face) return I.pos_in_right_face_edges;
  }
  error_handler(1, "plan_undi_graph::pos_in_edges : invalid edge or face");
  return nullptr;
}

node plan_undi_graph::start_in_face(edge e, face f) const {
  // Any f other than right_face, including a face on neither side, counts as traversing the edge
  // from target to source. No check is made.
  return f == info(e).right_face ? source(e) : target(e);
}

node plan_undi_graph::stop_in_face(edge e, face f) const {
  return f == info(e).right_face ? target(e) : source(e);
}

// ---------------------------------------------------------------- border steps

namespace {

border_step step_at(const list<border_step>& L, list_item it) {
  // A null item, past either end or from an empty list, becomes NULL_BORDER_STEP instead of being
  // dereferenced.
  return it == nullptr ? NULL_BORDER_STEP : L[it];
}
edge edge_at(const list<edge>& L, list_item it) { return it == nullptr ? NULL_EDGE : L[it]; }

}  // namespace

border_step plan_undi_graph::first_border_step(face f) const {
  return step_at(f->border_steps, f->border_steps.first());
}

border_step plan_undi_graph::last_border_step(face f) const {
  return step_at(f->border_steps, f->border_steps.last());
}

border_step plan_undi_graph::succ_border_step(border_step s) const {
  // Each step stores its owner face and its item in that face's list, so no search is needed. Past
  // the last step the non-cyclic form gives NULL_BORDER_STEP.
  const list<border_step>& L = s->owner_face->border_steps;
  return step_at(L, L.succ(s->pos_in_border_steps));
}

border_step plan_undi_graph::pred_border_step(border_step s) const {
  const list<border_step>& L = s->owner_face->border_steps;
  return step_at(L, L.pred(s->pos_in_border_steps));
}

border_step plan_undi_graph::cyclic_succ_border_step(border_step s) const {
  const list<border_step>& L = s->owner_face->border_steps;
  // The cyclic form wraps from the last step to the first.
  return step_at(L, L.cyclic_succ(s->pos_in_border_steps));
}

border_step plan_undi_graph::cyclic_pred_border_step(border_step s) const {
  const list<border_step>& L = s->owner_face->border_steps;
  return step_at(L, L.cyclic_pred(s->pos_in_border_steps));
}

border_step plan_undi_graph::opposite_border_step(border_step s) const {
  // Starting at this step's stop node gives the step along the same edge in the other direction.
  return border_step_moving_along_edge(s->owner_edge, stop_node(s));
}

list<border_step> plan_undi_graph::adj_border_steps(node v) const {
  list<border_step> L;
  // One step leaving v for each incident edge, in v's adjacency order.
  for (edge e = undi_graph::first_adj_edge(v); e != NULL_EDGE; e = undi_graph::adj_succ(e, v))
    L.append(border_step_moving_along_edge(e, v));
  return L;
}

list<border_step> plan_undi_graph::border_step_sequence(border_step s1, border_step s2) const {
  if (s1->owner_face != s2->owner_face)
    error_handler(1, "plan_undi_graph::border_step_sequence : border_steps do not belong to the same face");
  list<border_step> L;
  // Both ends are included. s1 == s2 gives a one-step list, not a full lap.
  L.append(s1);
  for (border_step s = s1; s != s2;) {
    s = cyclic_succ_border_step(s);
    L.append(s);
  }
  return L;
}

list<border_step> plan_undi_graph::border_step_path(node v, node w, face f) const {
  const list<border_step>& walk = f->border_steps;
  list_item start = nullptr;
  // The search takes the first step in walk order that starts at v.
  for (list_item it : walk.items())
    if (walk[it]->start_node == v) {
      start = it;
      break;
    }
  if (start == nullptr) error_handler(1, "plan_undi_graph::border_step_path : node is not on the face");
  list<border_step> L;
  list_item it = start;
  // Every step is looked at once at most: within one lap an arrival at w
  // either comes or never will.
  for (int seen = 1;; ++seen) {
    border_step s = walk[it];
    // A later step that starts at v again restarts the path, keeping only the part after the last
    // visit to v. For the walk v→a, a→v, v→w, the first two steps are dropped and L = [v→w].
    if (s->start_node == v) L.clear();
    L.append(s);
    if (stop_node(s) == w) return L;
    // After walk.size() steps, every step has been tried once.
    if (seen == walk.size()) break;
    it = walk.cyclic_succ(it);
  }
  error_handler(1, "plan_undi_graph::border_step_path : no step of the face reaches the node");
  return L;
}

// ---------------------------------------------------------------- edges of a face

edge plan_undi_graph::first_adj_edge(face f) const { return edge_at(f->edges, f->edges.first()); }

edge plan_undi_graph::last_adj_edge(face f) const { return edge_at(f->edges, f->edges.last()); }

edge plan_undi_graph::adj_succ(edge e, face f) const {
  // The position comes from the edge's stored item for f. Past the last edge, the non-cyclic form
  // returns NULL_EDGE.
  return edge_at(f->edges, f->edges.succ(pos_in_edges(e, f)));
}

edge plan_undi_graph::adj_pred(edge e, face f) const {
  return edge_at(f->edges, f->edges.pred(pos_in_edges(e, f)));
}

edge plan_undi_graph::cyclic_adj_succ(edge e, face f) const {
  return edge_at(f->edges, f->edges.cyclic_succ(pos_in_edges(e, f)));
}

edge plan_undi_graph::cyclic_adj_pred(edge e, face f) const {
  return edge_at(f->edges, f->edges.cyclic_pred(pos_in_edges(e, f)));
}

list<edge> plan_undi_graph::adj_edges(face f, node v) const {
  // NULL_NODE asks for all of f's edges, in f's list order.
  if (v == NULL_NODE) return f->edges;
  if (!node_belongs_to_face(v, f)) error_handler(1, "plan_undi_graph::adj_edges : invalid node");
  list<edge> L;
  // The edges come in v's adjacency order, not in f's walk order.
  for (edge e = undi_graph::first_adj_edge(v); e != NULL_EDGE; e = undi_graph::adj_succ(e, v))
    if (edge_belongs_to_face(e, f)) L.append(e);
  return L;
}

// ---------------------------------------------------------------- lists collected from faces

list<node> plan_undi_graph::adj_nodes(face f) const {
  list<node> L;
  // There is one node per border step, so a node met twice on the walk is listed twice.
  for (border_step s : f->border_steps) L.append(s->start_node);
  return L;
}

list<node> plan_undi_graph::nodes_shared_by_faces(face f1, face f2) const {
  list<node> L;
  // A shared node is listed once for each step of f1 that starts at it.
  for (border_step s : f1->border_steps)
    if (node_belongs_to_face(s->start_node, f2)) L.append(s->start_node);
  return L;
}

list<face> plan_undi_graph::adj_faces(node v) const {
  // The face list holds its faces in index order, so sorting the few faces
  // around v by index puts them in face-list order without a walk over all
  // faces.
  std::vector<face> around;
  // Each edge adds at most two faces.
  around.reserve(2 * static_cast<std::size_t>(degree(v)));
  for (edge e = undi_graph::first_adj_edge(v); e != NULL_EDGE; e = undi_graph::adj_succ(e, v)) {
    const struct_plan_edge_info& I = info(e);
    if (I.left_face != NULL_FACE) around.push_back(I.left_face);
    if (I.right_face != NULL_FACE) around.push_back(I.right_face);
  }
  std::sort(around.begin(), around.end(), [](face a, face b) { return a->index < b->index; });
  // After the sort a face's repeats sit together, so unique keeps one copy of each.
  around.erase(std::unique(around.begin(), around.end()), around.end());
  list<face> L;
  for (face f : around) L.append(f);
  return L;
}

list<edge> plan_undi_graph::edges_between_faces(face f1, face f2) const {
  list<edge> L;
  for (edge e : f1->edges) {
    const struct_plan_edge_info& I = info(e);
    // An edge with f1 on both sides matches only when f2 is also f1.
    if ((I.left_face == f1 && I.right_face == f2) || (I.left_face == f2 && I.right_face == f1)) L.append(e);
  }
  return L;
}

list<edge> plan_undi_graph::face_edges_entering_node(node v, face f) const {
  list<edge> L;
  // An edge is listed once for each step of f that ends at v.
  for (border_step s : f->border_steps)
    if (stop_node(s) == v) L.append(s->owner_edge);
  return L;
}
