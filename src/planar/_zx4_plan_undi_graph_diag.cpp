// plan_undi_graph: random biconnected planar graphs and the text prints of
// the graph, its faces and separation pairs.

#include <algorithm>
#include <iostream>
#include <iterator>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "_zx4_random.h"
#include "_zx4_separation_pairs.h"

// Builds the graph from a triangle. Each pass either subdivides a random edge or joins two random
// nodes that share a face. It stops once n - 3 nodes have been inserted, so for n of 3 or less the
// triangle is what remains.
void plan_undi_graph::generate_biconnected(int n, double prob_iv, int max_degree, bool keep_multiple) {
  // The negated test also refuses a NaN.
  if (!(prob_iv > 0 && prob_iv < 1))
    error_handler(1, "plan_undi_graph::generate_biconnected : invalid value for prob_iv");
  std::cout << "\nGENERATING GRAPH WITH " << n << " NODES\n" << std::flush;

  {
    undi_graph triangle;
    const node a = triangle.new_node(AUTO_ID);
    const node b = triangle.new_node(AUTO_ID);
    const node c = triangle.new_node(AUTO_ID);
    triangle.new_edge(a, b, AUTO_ID);
    triangle.new_edge(b, c, AUTO_ID);
    triangle.new_edge(a, c, AUTO_ID);
    *this = triangle;
  }

  double node_insertions = 0;
  double edge_insertions = 0;
  bool stuck = false;
  std::vector<node> by_number;
  std::vector<face> common;

  while (node_insertions < n - 3) {
    // Once stuck, r is 0, which always passes the test below, so every later pass inserts a node.
    // With prob_iv 0.3, r from 1 to 30 subdivides and r from 31 to 100 tries an edge.
    const int r = stuck ? 0 : random_int(1, 100);
    if (r <= prob_iv * 100) {
      const int m = number_of_edges();
      edge e = first_edge();
      // Walks a random count of successors from the first edge, so any edge in list order can be
      // picked.
      for (int i = random_int(0, m - 1); i > 0; --i) e = succ_edge(e);
      const int old_id = id(e);
      const node u = new_node(e, AUTO_ID);
      const edge h1 = first_adj_edge(u);
      const edge h2 = adj_succ(h1, u);
      // Of the two halves, the one with the larger id takes e's old id, so that id lives on in the
      // graph. The maximum edge id is then recomputed.
      assign_id(id(h1) > id(h2) ? h1 : h2, old_id);
      update_max_edge_id();
      node_insertions += 1;
      continue;
    }

    // Nodes stay as they are until an edge goes in, which ends the pass:
    // numbering them once per pass keeps every try cheap.
    const int N = number_of_nodes();
    by_number.assign(static_cast<std::size_t>(N), NULL_NODE);
    {
      int i = 0;
      for (node v : nodes()) by_number[static_cast<std::size_t>(i++)] = v;
    }
    // Computed in long long so that N * N cannot overflow an int.
    const long long limit = static_cast<long long>(N) * N;
    long long failed = 0;
    bool inserted = false;
    // A pass ends on the first edge that goes in, or after more than limit failed tries.
    while (failed <= limit && !inserted) {
      const node u = by_number[static_cast<std::size_t>(random_int(0, N - 1))];
      node w = u;
      while (w == u) w = by_number[static_cast<std::size_t>(random_int(0, N - 1))];
      if (degree(u) >= max_degree || degree(w) >= max_degree) {
        ++failed;
        continue;
      }
      // Both lists are in face-list order, which is index order.
      const list<face> at_u = adj_faces(u);
      const list<face> at_w = adj_faces(w);
      common.clear();
      // set_intersection needs both ranges sorted by this same comparison on face index.
      std::set_intersection(at_u.begin(), at_u.end(), at_w.begin(), at_w.end(), std::back_inserter(common),
                            [](face x, face y) { return index(x) < index(y); });
      if (common.empty()) {
        ++failed;
        continue;
      }
      const face f = common[static_cast<std::size_t>(random_int(0, static_cast<int>(common.size()) - 1))];
      new_edge(u, w, f, AUTO_ID);
      edge_insertions += 1;
      inserted = true;
    }
    // Once set, stuck is never cleared.
    if (failed >= limit) stuck = true;
  }

  // Within the scan of v, met_from[w] == v means w was already reached from v. Any further edge
  // from v to w is parallel and is deleted, which keeps the first one.
  if (!keep_multiple) {
    node_map<node> met_from(nodes_and_edges(), NULL_NODE);
    for (node v : all_nodes()) {
      for (edge e : adj_edges(v)) {
        const node w = opposite(v, e);
        if (met_from[w] == v)
          del_edge(e);
        else
          met_from[w] = v;
      }
    }
  }

  std::cout << "\nOPERATIONS insert node = " << node_insertions << std::flush;
  std::cout << "\nOPERATIONS insert edge = " << edge_insertions << std::flush;
  // Edges per node; the starting triangle alone gives 3 / 3 = 1.
  std::cout << "\ndensity = "
            << static_cast<double>(number_of_edges()) / static_cast<double>(number_of_nodes()) << std::flush;
}

// ---------------------------------------------------------------- prints

void plan_undi_graph::print(int mode, std::ostream& os) const {
  // Mode 4 prints the base graph and then every face. Mode 2 prints only the faces. Any mode not
  // listed prints nothing.
  switch (mode) {
    case 0:
    case 1:
      undi_graph::print(mode, os);
      break;
    case 4:
      undi_graph::print(4, os);
      print(2, os);
      break;
    case 2:
      for (face f : all_faces()) {
        print(f, os);
        os << "\n" << std::flush;
      }
      break;
    default:
      break;
  }
}

void plan_undi_graph::print(face f, std::ostream& os) const {
  os << "<" << id(f) << "> : ";
  // Prints each step as its start node and then its edge. On a directed edge, "<" comes before the
  // edge when the step runs against its direction, and ">" comes after it when the step runs along
  // it.
  for (border_step s : f->border_steps) {
    const node v = start_node(s);
    const edge e = owner_edge(s);
    print(v, os);
    if (edge_is_directed(e) && stop(e) == v) os << "<";
    print(e, os);
    if (edge_is_directed(e) && start(e) == v) os << ">";
  }
}

void plan_undi_graph::print(const separation_pair* p, std::ostream& os) const {
  // Prints the pair's two node ids, then the ids of the faces it shares.
  os << "(" << id(p->v1()) << "," << id(p->v2()) << ")";
  os << "  SHARED FACES: ";
  for (face f : p->faces()) os << "f" << id(f) << " ";
  os << "\n" << std::flush;
}
