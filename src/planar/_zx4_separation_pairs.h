#pragma once
// Separation pairs of an embedded graph, and the free forms of the embedded
// graph's prints.
//
// A separation pair is a pair of nodes that two faces share without an edge
// joining the two nodes having those two faces on its sides: in a biconnected
// embedded graph, removing such a pair disconnects the graph (or the pair is
// joined by parallel edges that lie between different parts). The split
// components decompose biconnected graphs along these pairs.

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "kit/pool.h"

// A record of two nodes and the faces on which they were found, each once.
// Whoever holds a record owns it; it never owns its faces. Records come and
// go by the tens of thousands while a graph is split, a few dozen bytes
// each: they take blocks of the kit's pools rather than the general heap.
class separation_pair : public kit::detail::pooled_object {
 public:
  separation_pair() = default;
  separation_pair(node a, node b) : v1_(a), v2_(b) {}

  node v1() const { return v1_; }
  node v2() const { return v2_; }
  void set_v1(node v) {
    v1_ = v;
    retested_ = false;
  }
  void set_v2(node v) {
    v2_ = v;
    retested_ = false;
  }
  // A copy of the face list.
  list<face> shared_faces() const { return faces_; }
  const list<face>& faces() const { return faces_; }
  // Empties the face list and appends L's faces in order.
  void set_shared_faces(const list<face>& L) {
    faces_ = L;
    retested_ = false;
  }
  void append_shared_face(face f) {
    faces_.append(f);
    retested_ = false;
  }
  void clear_shared_faces() {
    faces_.clear();
    retested_ = false;
  }
  // The face list becomes the n faces from F on, in order; the list's
  // entries are reused when it has n of them. O(n).
  void set_shared_faces(const face* F, int n) {
    if (faces_.size() == n) {
      int i = 0;
      for (list_item it = faces_.first(); it != nullptr; it = faces_.succ(it)) faces_.assign(it, F[i++]);
    } else {
      faces_.clear();
      for (int i = 0; i < n; ++i) faces_.append(F[i]);
    }
    retested_ = false;
  }
  // Whether the nodes and faces are, in their order, what a split's test of
  // the pair found last: a split that leaves both nodes' faces as they were
  // then may keep the record rather than test it again. Any change of the
  // record clears the mark. O(1).
  bool retested() const { return retested_; }
  void set_retested() { retested_ = true; }

 private:
  node v1_ = NULL_NODE;
  node v2_ = NULL_NODE;
  list<face> faces_;
  bool retested_ = false;
};

// A list that owns its records: each goes with its item.
using separation_pair_records = list<std::unique_ptr<separation_pair>>;

// The records of L handed over to a list of plain pointers, whose holder
// now owns them (the form in which find_separation_pairs gives them); L is
// left empty. O(|L|).
list<separation_pair*> release_separation_pairs(separation_pair_records& L);

// Deletes every record of a list of plain pointers that owns them, and
// empties it.
void delete_separation_pairs(list<separation_pair*>& L);

// The faces beside the steps of g's edges, read from g's edge records: for x
// an end of e, the answers of right_face_moving_along_edge(e, x) and
// left_face_moving_along_edge(e, x), without their checks, for walks that
// ask about many edges. g's records must stay those it holds now. O(1) each.
class faces_beside_steps {
 public:
  explicit faces_beside_steps(const plan_undi_graph& g)
      : g_(g), sides_(g.get_internal_structures()->plan_edge_info) {}
  face right(edge e, node x) const {
    const struct_plan_edge_info& I = sides_[e];
    return x == g_.source(e) ? I.right_face : I.left_face;
  }
  face left(edge e, node x) const {
    const struct_plan_edge_info& I = sides_[e];
    return x == g_.target(e) ? I.right_face : I.left_face;
  }
  // Both faces of e, for a caller that needs no side.
  const struct_plan_edge_info& of(edge e) const { return sides_[e]; }
  // add(f) for the right and then the left face of every edge at x, in the
  // order of the kit's ring: the same edges as the rotation, without its
  // bookkeeping (a loop once). Each angle at x lies beside an edge at x on
  // either side, so these are all of x's faces, most of them twice, and
  // NULL_FACE where an edge has none yet. O(degree)
  template <class Add>
  void each_face_at(node x, Add add) const {
    for (const kit::adj_entry* a = x->ring.next; a != &x->ring; a = a->next) {
      const struct_plan_edge_info& I = sides_[a->e];
      add(I.right_face);
      add(I.left_face);
    }
  }

 private:
  const plan_undi_graph& g_;
  const edge_map<struct_plan_edge_info>& sides_;
};

// Deletes the records of a list when it goes out of scope, unless they have
// been handed on (release).
class separation_pair_guard {
 public:
  explicit separation_pair_guard(list<separation_pair*>& L) : L_(&L) {}
  separation_pair_guard(const separation_pair_guard&) = delete;
  separation_pair_guard& operator=(const separation_pair_guard&) = delete;
  ~separation_pair_guard() {
    if (L_ != nullptr) delete_separation_pairs(*L_);
  }
  void release() { L_ = nullptr; }

 private:
  list<separation_pair*>* L_;
};

// The face pairs of a separation pair test, on positions: of k faces with
// the distinct ids ids[0..k), a pair (i, j) counts when ids[i] > ids[j] and
// no pair of joined (positions of the two faces beside an edge that joins
// the pair's nodes, in either order) is {i, j}. found becomes the positions
// of the faces of the counting pairs in the order that the double loop over
// i and then j meets them, each once. O(k + |joined| * the most pairs of
// joined at one position), plus O(k log k) when ids do not rise with the
// position.
void unjoined_face_pairs(const int* ids, int k, const std::vector<std::pair<int, int>>& joined,
                         std::vector<int>& found);

// The separation pairs of g, as new records in a list that owns them. For
// every face A in face-list order and every face B in face-list order with a
// larger id, every two nodes u before w on A's walk that lie on B and are not
// joined by an edge with A and B on its sides make a pair (u, w), listed at
// its first finding; the faces it is found on are appended once each. Only
// face pairs that share a node are looked at, and the pairs of a node on
// many small faces are found from the node, each with all its faces at
// once: O(sum over nodes of the smaller of the squared degree and the
// length of the faces around + the node pairs of every two faces that share
// nodes other than those + the faces of the pairs found, log for sorting).
separation_pair_records find_separation_pair_records(const plan_undi_graph& g);
// The same records as plain pointers that the caller owns.
list<separation_pair*> find_separation_pairs(const plan_undi_graph& g);

// The first pair of L whose nodes are g's nodes with ids id1 and id2, in
// either order; null when there is none. O(|L|).
separation_pair* find_separation_pair(const plan_undi_graph& g, int id1, int id2,
                                      const list<separation_pair*>& L);

// Whether a and b of g form a separation pair on faces that are not the two
// sides of one edge joining them; the faces that count are appended to
// faces, each once, in the order in which they are found: for every face f1
// at a in face-list order and every face f2 at b in face-list order, with
// id(f1) > id(f2), b on f1 and a on f2. O(deg a * deg b * (deg a + deg b)).
bool separation_pair_test(const plan_undi_graph& g, node a, node b, list<face>& faces);

// The embedded graph's prints (plan_undi_graph::print), as free functions.
// "(" v1 "," v2 ")  SHARED FACES: " then "f" id " " per face, "\n".
inline void print(const plan_undi_graph& g, const separation_pair* p, std::ostream& os) { g.print(p, os); }
// "<" id "> : " then per step of f its start node, its edge and, for a
// directed edge, "<" before it when the step leaves its stop or ">" after it
// when the step leaves its start.
inline void print_face(const plan_undi_graph& g, face f, std::ostream& os) { g.print(f, os); }
// Modes 0 and 1: the base graph's print; 2: every face on its line; 4: the
// base graph's mode 4, then mode 2; any other mode: nothing. O(n + m).
inline void print_plan_graph(const plan_undi_graph& g, int mode, std::ostream& os) {
  g.plan_undi_graph::print(mode, os);
}
