#pragma once
// The two steps that make an upward representation an st-digraph, written
// once for every representation that can walk a face and add an edge across
// it: the saturation of a face's switches, and the closing of the external
// face by a new source and a new sink. upwa_plan_undi_graph runs them on its
// graph; the chain posets of the dimensioned representation run them on the
// edge ends of a contracted graph, to read a poset's order without building
// it. Both must add the same edges in the same order, which is why there is
// one copy of each step. Saturation after Bertolazzi, Di Battista, Liotta
// and Mannino.

#include <cstddef>
#include <vector>

#include "kit/pool.h"

namespace upward_augmentation {

// The switches of one face in walking order, as a ring on a plain array:
// per item its node (in whatever the representation names nodes by) and
// whether the switch is that node's big angle. Items are appended, then only
// removed. Erasing an item keeps the numbers of the others. The array comes
// from the kit's pools; one ring serves face after face.
template <class Node>
class switch_ring {
 public:
  // Empty, keeping the array's room for the next face.
  void clear() {
    items_.clear();
    first_ = -1;
    size_ = 0;
  }
  // Appends are only made before any item is erased.
  void push_back(Node v, bool big) {
    const int i = static_cast<int>(items_.size());
    items_.push_back({v, i - 1, -1, big});
    if (i > 0) at(i - 1).next = i;
    first_ = 0;
    ++size_;
  }
  int size() const { return size_; }
  Node node(int i) const { return at(i).node; }
  bool big(int i) const { return at(i).big; }
  // The item after (before) i, -1 after the last (before the first).
  int next(int i) const { return at(i).next; }
  int prev(int i) const { return at(i).prev; }
  int cyclic_next(int i) const { return at(i).next >= 0 ? at(i).next : first_; }
  void erase(int i) {
    const int p = at(i).prev;
    const int n = at(i).next;
    if (p >= 0)
      at(p).next = n;
    else
      first_ = n;
    if (n >= 0) at(n).prev = p;
    --size_;
  }

  // From item `from` (the first item for -1) to the last item, the first
  // big switch followed, cyclically, by two small ones; -1 when there is
  // none or the ring holds fewer than three items. O(size).
  int find_saturation_triple(int from) const {
    if (size_ < 3) return -1;
    for (int i = from < 0 ? first_ : from; i >= 0; i = next(i)) {
      if (!big(i)) continue;
      const int j = cyclic_next(i);
      if (!big(j) && !big(cyclic_next(j))) return i;
    }
    return -1;
  }

 private:
  struct item {
    Node node;
    int prev;
    int next;
    bool big;
  };
  item& at(int i) { return items_[static_cast<std::size_t>(i)]; }
  const item& at(int i) const { return items_[static_cast<std::size_t>(i)]; }

  std::vector<item, kit::detail::pool_allocator<item>> items_;
  int first_ = -1;
  int size_ = 0;
};

// Saturates one face whose switches are L: as long as a big switch x is
// followed by two small ones y and z, join(node of x, node of z) adds an
// edge across the face (directed away from a sink, towards a source; the
// face on its right walked from x's node is the one walked on), and x and y
// leave the ring. False as soon as join refuses. O(|L|) per edge added.
template <class Node, class Join>
bool saturate(switch_ring<Node>& L, Join&& join) {
  // Every item before `from` starts no triple: removing x and y changes the
  // triples of the two items before x only, so the search resumes there.
  int from = -1;
  for (int x; (x = L.find_saturation_triple(from)) >= 0;) {
    const int y = L.cyclic_next(x);
    const int z = L.cyclic_next(y);
    if (!join(L.node(x), L.node(z))) return false;
    const int before = L.prev(x);
    from = before < 0 ? -1 : (L.prev(before) >= 0 ? L.prev(before) : before);
    if (from == y) from = -1;
    L.erase(x);
    L.erase(y);
  }
  return true;
}

// What close_external_face found.
enum class st_closing { closed, no_big_angle, no_big_sink, no_big_source, refused };

// Closes the saturated external face: from a step after which a big sink
// follows a big source (or the other way round), the face's big sources S
// and big sinks T in walking order; an edge from the last sink to the first
// source, split twice into a new source and a new sink; the new source
// joined to the other sources, the other sinks to the new sink. F walks the
// face and edits the graph:
//   F::step, F::node                  a step of the face and a node
//   step first() const                the face's first step
//   step next(step) const             the next step of the face walked on
//   int length() const                the number of steps around the face
//   bool big_after(step) const        the stop node has its big angle right after the step
//   bool source_at(step) const        the stop node is a source
//   bool sink_at(step) const          the stop node is a sink
//   node stop(step) const             the stop node
//   bool join(node v, node w)         an edge from v to w across the face walked on; the face
//                                     on its right walked from v is walked on from then on
//   bool open(node& s, node& t)       splits the edge joined first into a new source s beside
//                                     its stop and a new sink t beside its start
// Every walk goes round the face once at most. O(|f|) per edge added.
template <class F>
st_closing close_external_face(F& face, typename F::node& source, typename F::node& sink) {
  using step = typename F::step;
  using node = typename F::node;
  const int steps = face.length();
  step s = face.first();
  int walked = 0;
  while (!face.big_after(s)) {
    if (++walked == steps) return st_closing::no_big_angle;
    s = face.next(s);
  }
  const bool wants_sink = face.source_at(s);
  walked = 0;
  do {
    if (++walked > steps) return wants_sink ? st_closing::no_big_sink : st_closing::no_big_source;
    s = face.next(s);
  } while (!(face.big_after(s) && (wants_sink ? face.sink_at(s) : face.source_at(s))));

  std::vector<node> S;
  std::vector<node> T;
  step t = s;
  do {
    if (face.big_after(t)) (face.source_at(t) ? S : T).push_back(face.stop(t));
    t = face.next(t);
  } while (t != s);

  node s1{};
  node t1{};
  if (!face.join(T.back(), S.front()) || !face.open(s1, t1)) return st_closing::refused;
  for (std::size_t i = 1; i < S.size(); ++i)
    if (!face.join(s1, S[i])) return st_closing::refused;
  for (std::size_t i = T.size() - 1; i-- > 0;)
    if (!face.join(T[i], t1)) return st_closing::refused;
  source = s1;
  sink = t1;
  return st_closing::closed;
}

}  // namespace upward_augmentation
