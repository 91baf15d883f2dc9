#include "_zx4_split_component.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "kit/dfs.h"

// ---------------------------------------------------------------- life cycle

split_component::split_component() {
  local_new();
  type_ = classify();
}

split_component::split_component(const plan_undi_graph& g) : plan_undi_graph(g) {
  local_new();
  local_init(g);
}

split_component::split_component(const split_component& sc) : plan_undi_graph(empty_graph_tag{}) {
  local_new();
  *this = sc;
}

split_component::~split_component() { local_del(); }

split_component& split_component::operator=(const plan_undi_graph& pug) {
  if (&pug == static_cast<plan_undi_graph*>(this)) return *this;
  if (!is_biconnected_by_one_walk(pug))
    error_handler(1, "split_component::operator=(plan_undi_graph pug) : pug is not biconnected");
  plan_undi_graph::operator=(pug);
  local_renew();
  local_init(pug);
  return *this;
}

split_component& split_component::operator=(const split_component& sc) {
  if (&sc == this) return *this;
  plan_undi_graph::operator=(sc);
  local_renew();
  owner_ = sc.owner_;
  type_ = sc.type_;
  // The flags are those of the owner's nodes; the map is copied whole.
  sc_->present = sc.sc_->present;
  separation_pair_records pairs = pairs_by_id(sc, sc.sc_->separation_pairs);
  sc_->install_pairs(pairs);
  for (node v : nodes()) sc_->twin_node[v] = sc.get_twin_node(sc.find_node(id(v)));
  for (edge e : edges()) sc_->split_edge_info[e] = sc.sc_->split_edge_info[sc.find_edge(id(e))];
  return *this;
}

void split_component::clear() {
  plan_undi_graph::clear();
  local_renew();
}

void split_component::local_init(const plan_undi_graph& g) {
  owner_ = const_cast<plan_undi_graph*>(&g);
  sc_->present.clear();
  // This component is a copy of g with the same ids, faces and walks, so its
  // pairs are g's, on its own nodes and faces.
  separation_pair_records pairs = find_separation_pair_records(*this);
  sc_->install_pairs(pairs);
  type_ = classify();
  // A copy lists its nodes and edges in g's order, so the counterparts are
  // met in step; the ids settle it, and a search by id where they differ.
  sc_->present.reserve(static_cast<std::size_t>(g.number_of_nodes()));
  sc_->twin_node.reserve(static_cast<std::size_t>(nodes_and_edges().node_index_bound()));
  sc_->split_edge_info.reserve(static_cast<std::size_t>(nodes_and_edges().edge_index_bound()));
  node c = first_node();
  for (node v : g.nodes()) {
    sc_->present[v] = true;
    const node w = c != NULL_NODE && id(c) == g.id(v) ? c : find_node(g.id(v));
    if (w != NULL_NODE) sc_->twin_node[w] = v;
    c = w == NULL_NODE ? NULL_NODE : succ_node(w);
  }
  edge d = first_edge();
  for (edge e : g.edges()) {
    const edge w = d != NULL_EDGE && id(d) == g.id(e) ? d : find_edge(g.id(e));
    if (w != NULL_EDGE) sc_->split_edge_info[w] = {REAL, e, nullptr};
    d = w == NULL_EDGE ? NULL_EDGE : succ_edge(w);
  }
}

separation_pair_records split_component::pairs_by_id(const plan_undi_graph& from,
                                                     const separation_pair_records& L) const {
  separation_pair_records result;
  for (const std::unique_ptr<separation_pair>& p : L) {
    separation_pair& q = *result[result.append(
        std::make_unique<separation_pair>(find_node(from.id(p->v1())), find_node(from.id(p->v2()))))];
    for (face f : p->faces()) q.append_shared_face(find_face(from.id(f)));
  }
  return result;
}

// ---------------------------------------------------------------- fields

void split_component_structures::install_pairs(separation_pair_records& L) {
  wide.reset();
  separation_pairs.clear();
  separation_pairs.conc(L);
  pair_index.clear();
  pair_index.reserve(static_cast<std::size_t>(separation_pairs.size()));
  pairs_at.clear();
  long long rank = 0;
  for (auto it = separation_pairs.begin(); it != separation_pairs.end(); ++it)
    index_pair(it->get(), it.item(), rank++);
}

void split_component_structures::index_pair(separation_pair* p, list_item it, long long rank) {
  pair_index[p] = {it, rank};
  pairs_at[p->v1()].push_back(p);
  if (p->v2() != p->v1()) pairs_at[p->v2()].push_back(p);
}

void split_component_structures::unindex_pair(separation_pair* p) {
  if (wide != nullptr && wide->rec == p) wide.reset();
  pair_index.undefine(p);
  auto drop = [&](node x) {
    node_pair_list& at = pairs_at[x];
    separation_pair** i = std::find(at.begin(), at.end(), p);
    if (i == at.end()) return;
    *i = at.back();
    at.pop_back();
  };
  drop(p->v1());
  if (p->v2() != p->v1()) drop(p->v2());
}

list<separation_pair*> split_component::get_separation_pairs() const {
  list<separation_pair*> L;
  for (const std::unique_ptr<separation_pair>& p : sc_->separation_pairs) L.append(p.get());
  return L;
}

void split_component::set_separation_pairs(const list<separation_pair*>& L) {
  // L may hold records of the current list: those move over from it; the
  // others in it come from the caller. The former records left go with the
  // former list.
  separation_pair_records incoming;
  for (separation_pair* p : L) {
    const split_component_structures::pair_place& place = sc_->pair_index.get(p);
    if (place.item != nullptr)
      incoming.append(std::move(sc_->separation_pairs[place.item]));
    else
      incoming.append(std::unique_ptr<separation_pair>(p));
  }
  sc_->install_pairs(incoming);
}

bool split_component::has_separation_pair(const separation_pair* sp) const {
  return sp != nullptr && sc_->pair_index.defined(sp);
}

edge split_component::find_edge_with_twin(edge t) const {
  for (edge e : edges())
    if (sc_->split_edge_info[e].twin_edge == t) return e;
  return NULL_EDGE;
}

int split_component::classify() const {
  const int n = number_of_nodes();
  const int f = number_of_faces();
  if (n > 2 && f == 2) return POLYGON;
  if (n == 2 && f > 1) return MAXIMAL_BOND;
  if (sc_->separation_pairs.empty()) return TRICONNECTED;
  return NOT_COMPLETE;
}

// ---------------------------------------------------------------- biconnectivity

namespace {
// The visitor of is_biconnected_by_one_walk: depth-first numbers and low
// points by the kit's node indices. It stops at the first cut node found,
// or at a loop, which the full test judges.
struct cut_node_search : kit::dfs_visitor {
  node root;
  std::vector<int> num, low;
  int count = 0;
  int root_children = 0;
  bool cut = false;
  bool loop = false;

  cut_node_search(const kit::graph& G, node r)
      : root(r), num(static_cast<std::size_t>(G.node_index_bound()), 0), low(num.size(), 0) {}
  static int& at(std::vector<int>& a, node x) { return a[static_cast<std::size_t>(kit::graph::index(x))]; }

  bool reached(node x) { return at(num, x) != 0; }
  void discover(node w, edge via) {
    at(num, w) = at(low, w) = ++count;
    if (via != NULL_EDGE && kit::graph::opposite(w, via) == root) ++root_children;
  }
  void non_tree_edge(node v, edge, node w) {
    if (w == v)
      loop = true;
    else if (at(num, w) < at(low, v))
      at(low, v) = at(num, w);
  }
  void finish(node v, edge via) {
    if (via == NULL_EDGE) return;  // the root
    const node p = kit::graph::opposite(v, via);
    const int low_v = at(low, v);
    // Nothing below v reaches above p: p cuts v's subtree off.
    if (p != root && low_v >= at(num, p))
      cut = true;
    else if (low_v < at(low, p))
      at(low, p) = low_v;
  }
  bool stopped() const { return cut || loop; }
};
}  // namespace

bool is_biconnected_by_one_walk(const undi_graph& g) {
  const kit::graph& G = g.nodes_and_edges();
  const int n = G.number_of_nodes();
  if (n < 3) return g.is_biconnected();
  cut_node_search vis(G, G.first_node());
  kit::dfs<kit::ring_adjacency> walk;
  walk.add_source(vis.root, vis);
  walk.run(vis);
  if (vis.loop) return g.is_biconnected();
  if (vis.cut) return false;
  return vis.count == n && vis.root_children == 1;
}

// ---------------------------------------------------------------- rebuilding rotations

edge new_edge_beside(undi_graph& G, node a, edge za, node b, edge zb, int id, int dir) {
  if (za == NULL_EDGE && zb == NULL_EDGE) return G.new_edge(a, b, id);
  if (zb == NULL_EDGE) return G.new_edge(a, za, b, id, dir);
  if (za == NULL_EDGE) {
    const edge e = G.new_edge(b, zb, a, id, dir);
    G.set_source(e, a);
    return e;
  }
  return G.new_edge(a, za, b, zb, id, dir);
}

// ---------------------------------------------------------------- splitting

namespace {
// Steps in a rotation through the kit's ring, which holds every rotation in
// its order and from its first edge (a loop's second entry aside, which the
// rotation does not hold): O(1), without the rotation's lists.
const kit::adj_entry* rotation_entry(edge e, node x) {
  return kit::graph::source(e) == x ? &e->adj[0] : &e->adj[1];
}
// The sentinel or a loop's second entry, neither of them in the rotation.
bool outside_rotation(const kit::adj_entry* a, node x) {
  return a->e == nullptr || (a == &a->e->adj[1] && kit::graph::source(a->e) == x);
}
edge rotation_first(node x) {
  const kit::adj_entry* a = x->ring.next;
  while (a->e != nullptr && outside_rotation(a, x)) a = a->next;
  return a->e;
}
// The next edge around x, null after the last.
edge rotation_succ(edge e, node x) {
  const kit::adj_entry* a = rotation_entry(e, x)->next;
  while (a->e != nullptr && outside_rotation(a, x)) a = a->next;
  return a->e;
}
edge rotation_cyclic_succ(edge e, node x) {
  const kit::adj_entry* a = rotation_entry(e, x);
  do a = a->next;
  while (outside_rotation(a, x));
  return a->e;
}
edge rotation_cyclic_pred(edge e, node x) {
  const kit::adj_entry* a = rotation_entry(e, x);
  do a = a->prev;
  while (outside_rotation(a, x));
  return a->e;
}

// build_faces for a graph without loops whose steps have no faces yet: the
// same walk (nodes in order, each rotation from its first edge, a new face
// for every step not yet on one, followed around), the same faces and
// answer, with the rotations read from the kit's ring and the steps that
// have a face marked with stamp in mark (by 2 * edge index + end).
bool build_faces_without_loops(plan_undi_graph& P, std::vector<unsigned>& mark, unsigned stamp) {
  const kit::graph& G = P.nodes_and_edges();
  const std::size_t slots = 2 * static_cast<std::size_t>(G.edge_index_bound());
  if (mark.size() < slots) mark.resize(std::max(slots, 2 * mark.size()), 0);
  auto step = [&mark](edge e, node v) -> unsigned& {
    return mark[2 * static_cast<std::size_t>(kit::graph::index(e)) + (kit::graph::source(e) == v ? 0 : 1)];
  };
  const long long limit = 2LL * P.number_of_edges();
  long long added = 0;
  for (node v0 : P.nodes()) {
    for (edge e0 = rotation_first(v0); e0 != NULL_EDGE; e0 = rotation_succ(e0, v0)) {
      if (step(e0, v0) == stamp) continue;
      const face f = P.new_face(AUTO_ID);
      edge e = e0;
      node v = v0;
      do {
        if (added >= limit) return false;
        P.set_face_of_border_step(e, v, f);
        step(e, v) = stamp;
        ++added;
        const node w = kit::graph::opposite(v, e);
        e = rotation_cyclic_succ(e, w);
        v = w;
      } while (step(e, v) != stamp);
      if (e != e0) return false;
    }
  }
  return P.number_of_faces() == P.number_of_edges() - P.number_of_nodes() + 2;
}
}  // namespace

namespace {

// A vector that takes the buffer of a spare one (emptied) for a while and
// gives back whatever buffer it holds then.
template <class T>
class lend_buffer {
 public:
  lend_buffer(std::vector<T>& spare, std::vector<T>& user) : spare_(spare), user_(user) {
    user_.swap(spare_);
    user_.clear();
  }
  lend_buffer(const lend_buffer&) = delete;
  lend_buffer& operator=(const lend_buffer&) = delete;
  ~lend_buffer() {
    user_.clear();
    spare_.swap(user_);
  }

 private:
  std::vector<T>& spare_;
  std::vector<T>& user_;
};

}  // namespace

// E, the split class of the first neighbour of u: everything it reaches
// without passing u or v, with its edges to u and v. R is the rest.
struct split_component::split_class {
  node u = NULL_NODE;
  node v = NULL_NODE;
  // Side marks on the component's scratch: a node or an edge is E's when its
  // mark is e_mark, the rest's when r_mark. Exactly one side is known whole:
  // E when E_known, else the rest (R), whose every edge and inner node is
  // marked; the other side is what the known one is not.
  const std::vector<unsigned>* node_mark = nullptr;
  const std::vector<unsigned>* edge_mark = nullptr;
  unsigned e_mark = 0, r_mark = 0;
  bool E_known = true;
  std::vector<edge> E;        // the known side's edges
  std::vector<node> E_inner;  // the known side's nodes other than the poles
  int size_E = 0;
  // E's edges form one block around u and one around v: bs_ its first edge
  // and be_ its last in rotation order.
  edge bs_u = NULL_EDGE, be_u = NULL_EDGE, bs_v = NULL_EDGE, be_v = NULL_EDGE;

  unsigned mark_of(node x) const {
    const std::size_t i = static_cast<std::size_t>(kit::graph::index(x));
    return i < node_mark->size() ? (*node_mark)[i] : 0;
  }
  unsigned mark_of(edge e) const {
    const std::size_t i = static_cast<std::size_t>(kit::graph::index(e));
    return i < edge_mark->size() ? (*edge_mark)[i] : 0;
  }
  // E's side: E's nodes, the poles included, and E's edges.
  bool in_N(node x) const {
    if (x == u || x == v) return true;
    return E_known ? mark_of(x) == e_mark : mark_of(x) != r_mark;
  }
  bool in_E(edge e) const { return E_known ? mark_of(e) == e_mark : mark_of(e) != r_mark; }
};

// The virtual edge of this component goes after ev around u and ew around
// v, across one of the two faces beside E's block around u: f_after lies in
// the angle after the block at u, f_before in the angle before it.
struct split_component::virtual_place {
  face f_after = NULL_FACE;
  face f_before = NULL_FACE;
  edge ev = NULL_EDGE;
  edge ew = NULL_EDGE;
};

// The side that leaves this object's structures (the removed side), which
// is built anew, in this component's edge and node orders (the kit's indices
// follow them).
struct split_component::split_sides {
  bool keep_E_here = false;  // E, the larger side, is cut down here
  std::vector<edge> removed;
  std::vector<node> removed_inner;  // its nodes other than the poles
  // The new side's virtual edge goes after these around u and v.
  edge block_end_u = NULL_EDGE;
  edge block_end_v = NULL_EDGE;
};

// Each of the two faces beside E walks one side from pole to pole and the
// other side back; the part of the kept side, with the new virtual edge,
// makes the two faces here that change. The faces of the removed side go.
// The lists live in the scratch (one split at a time), emptied for each.
struct split_component::face_portions {
  std::vector<std::pair<edge, node>>& portion_after;
  std::vector<std::pair<edge, node>>& portion_before;
  std::vector<face>& inner_faces;
  explicit face_portions(split_scratch& X)
      : portion_after(X.portion_after), portion_before(X.portion_before), inner_faces(X.inner_faces) {
    portion_after.clear();
    portion_before.clear();
    inner_faces.clear();
  }
};

namespace {
enum { NONE, KEEP, TEST };
// A pair of poles found on at least this many faces is kept (wide_pair).
constexpr int wide_pair_from = 16;

// Sorts [from, to) by less: a few entries, as a rule here, by insertion,
// many by the library's sort. The keys sorted on here are all distinct, so
// either way gives the one order they have.
template <class T, class Less>
void sort_small(T* from, T* to, Less less) {
  if (to - from > 16) {
    std::sort(from, to, less);
    return;
  }
  if (to - from < 2) return;  // also an empty range given as two null pointers
  for (T* p = from + 1; p < to; ++p) {
    T x = *p;
    T* q = p;
    for (; q > from && less(x, *(q - 1)); --q) *q = *(q - 1);
    *q = x;
  }
}

// The faces at each node of a graph that does not change meanwhile, each
// list in face-list order (index order), found once per node. The lists go
// into one array and are found by the kit's node indices in a scratch of
// every graph (a component cut down in place keeps high indices, so arrays
// of its own would cost that range per split); slot tells two lists alive
// at once apart, and a new stamp per list makes older entries stale.
class faces_at_nodes {
 public:
  faces_at_nodes(const plan_undi_graph& g, int slot) : g_(g), sides_(g), S_(scratch(slot)) {
    stamp_ = ++S_.stamp;
    S_.faces.clear();
    // The scratch covers every node and face index of the graph, which
    // keeps them while the lists are in use.
    const std::size_t nodes = static_cast<std::size_t>(g.nodes_and_edges().node_index_bound());
    if (S_.seen.size() < nodes) {
      const std::size_t n = std::max(nodes, 2 * S_.seen.size());
      S_.seen.resize(n, 0);
      S_.place.resize(n);
    }
    const std::size_t faces = static_cast<std::size_t>(g.face_index_bound());
    if (S_.face_mark.size() < faces) S_.face_mark.resize(std::max(faces, 2 * S_.face_mark.size()), 0);
  }
  faces_at_nodes(const faces_at_nodes&) = delete;
  faces_at_nodes& operator=(const faces_at_nodes&) = delete;
  // Where x's faces start in faces() and how many there are.
  std::pair<int, int> at(node x) {
    const std::size_t i = static_cast<std::size_t>(kit::graph::index(x));
    if (S_.seen[i] == stamp_) return S_.place[i];
    std::vector<face>& F = S_.faces;
    const std::size_t start = F.size();
    // Both faces of every edge at x, which spares asking which end of the
    // edge x is (a read of another record per edge). Each face goes in once
    // (a mark per face and list), so that the sort
    // has only the distinct faces to order.
    const unsigned list_mark = ++S_.list_mark;
    unsigned* const face_mark = S_.face_mark.data();
    auto add = [&](face f) {
      if (f == NULL_FACE) return;
      unsigned& m = face_mark[f->index];
      if (m == list_mark) return;
      m = list_mark;
      F.push_back(f);
    };
    sides_.each_face_at(x, add);
    sort_small(F.data() + start, F.data() + F.size(), [](face f, face h) { return f->index < h->index; });
    S_.seen[i] = stamp_;
    S_.place[i] = {static_cast<int>(start), static_cast<int>(F.size() - start)};
    return S_.place[i];
  }
  // Valid until the next at().
  const face* faces() const { return S_.faces.data(); }
  const plan_undi_graph& graph() const { return g_; }
  const faces_beside_steps& sides() const { return sides_; }

 private:
  struct slot_data {
    std::vector<unsigned> seen;
    std::vector<std::pair<int, int>> place;
    std::vector<face> faces;
    unsigned stamp = 0;
    std::vector<unsigned> face_mark;  // by face index: the list that holds the face
    unsigned list_mark = 0;
  };
  static slot_data& scratch(int slot) {
    static thread_local slot_data slots[2];
    return slots[slot];
  }
  const plan_undi_graph& g_;
  const faces_beside_steps sides_;
  slot_data& S_;
  unsigned stamp_ = 0;
};

// The faces of the pairs among common (faces at a and at b, in face-list
// order) that no edge joining a and b has on its two sides, in the order
// the double loop over common meets them, each once; false when no pair
// counts. O(|common| + edges joining a and b + degree of the end with the
// shorter ring), as unjoined_face_pairs.
constexpr std::size_t few_common_faces = 8;
bool count_face_pairs(const plan_undi_graph& g, const faces_beside_steps& sides, node a, node b,
                      const std::vector<face>& common, std::vector<face>& found) {
  // The end with the shorter ring (any end finds the same edges), every
  // entry of it: a loop there joins nothing.
  const node x = a->degree <= b->degree ? a : b;
  const node y = x == a ? b : a;
  found.clear();
  if (common.size() == 2) {
    // The usual case: one pair of faces, counted unless an edge joining a
    // and b has them on its sides; the face with the larger id comes first.
    const face f1 = common[0];
    const face f2 = common[1];
    if (g.id(f1) == g.id(f2)) return false;
    for (const kit::adj_entry* p = x->ring.next; p != &x->ring; p = p->next) {
      if (g.opposite(x, p->e) != y) continue;
      const face r = sides.right(p->e, a);
      const face l = sides.left(p->e, a);
      if ((r == f1 && l == f2) || (r == f2 && l == f1)) return false;
    }
    const bool first_larger = g.id(f1) > g.id(f2);
    found.push_back(first_larger ? f1 : f2);
    found.push_back(first_larger ? f2 : f1);
    return true;
  }
  if (common.size() <= few_common_faces) {
    // A few faces: the double loop itself, cheaper than setting up stages.
    thread_local std::vector<std::pair<face, face>> beside;  // the faces beside each edge a-b, seen from a
    beside.clear();
    for (const kit::adj_entry* p = x->ring.next; p != &x->ring; p = p->next)
      if (g.opposite(x, p->e) == y) beside.push_back({sides.right(p->e, a), sides.left(p->e, a)});
    bool counted = false;
    for (face f1 : common) {
      for (face f2 : common) {
        if (!(g.id(f1) > g.id(f2))) continue;
        bool joined = false;
        for (auto [r, l] : beside) joined = joined || (r == f1 && l == f2) || (r == f2 && l == f1);
        if (joined) continue;
        counted = true;
        if (std::find(found.begin(), found.end(), f1) == found.end()) found.push_back(f1);
        if (std::find(found.begin(), found.end(), f2) == found.end()) found.push_back(f2);
      }
    }
    return counted;
  }
  // Each face's position among the distinct faces of common, by face index
  // (stamped per call); a face listed twice meets the same pairs again, so
  // only its first place counts.
  thread_local std::vector<unsigned> stamp_of;
  thread_local std::vector<int> place_of;
  thread_local unsigned stamp = 0;
  thread_local std::vector<face> distinct;
  thread_local std::vector<int> ids;
  thread_local std::vector<std::pair<int, int>> joined;
  thread_local std::vector<int> at;
  const std::size_t bound = static_cast<std::size_t>(g.face_index_bound());
  if (stamp_of.size() < bound) {
    stamp_of.resize(std::max(bound, 2 * stamp_of.size()), 0);
    place_of.resize(stamp_of.size());
  }
  if (++stamp == 0) {
    std::fill(stamp_of.begin(), stamp_of.end(), 0u);
    stamp = 1;
  }
  distinct.clear();
  ids.clear();
  for (face f : common) {
    const std::size_t i = static_cast<std::size_t>(f->index);
    if (stamp_of[i] == stamp) continue;
    stamp_of[i] = stamp;
    place_of[i] = static_cast<int>(distinct.size());
    distinct.push_back(f);
    ids.push_back(g.id(f));
  }
  auto place = [&](face f) {
    if (f == NULL_FACE) return -1;
    const std::size_t i = static_cast<std::size_t>(f->index);
    return i < bound && stamp_of[i] == stamp ? place_of[i] : -1;
  };
  joined.clear();
  for (const kit::adj_entry* p = x->ring.next; p != &x->ring; p = p->next) {
    if (g.opposite(x, p->e) != y) continue;
    const int r = place(sides.right(p->e, a));
    const int l = place(sides.left(p->e, a));
    if (r >= 0 && l >= 0 && r != l) joined.push_back({r, l});
  }
  unjoined_face_pairs(ids.data(), static_cast<int>(ids.size()), joined, at);
  for (int i : at) found.push_back(distinct[static_cast<std::size_t>(i)]);
  return !found.empty();
}

// separation_pair_test on arrays, with the same faces in the same order
// (each once, in found): a
// face pair counts only when both faces lie at a and at b, so the double
// loop over the faces at a and at b (both in face-list order, which is
// index order) runs over the faces common to both, in that order. O(deg a
// log deg a + deg b log deg b + common faces + edges joining a and b).
bool pair_test(faces_at_nodes& around, node a, node b, std::vector<face>& found) {
  thread_local std::vector<face> common;
  const plan_undi_graph& g = around.graph();
  const std::pair<int, int> at_a = around.at(a);
  const std::pair<int, int> at_b = around.at(b);
  const face* F = around.faces();
  common.clear();
  std::set_intersection(F + at_a.first, F + at_a.first + at_a.second, F + at_b.first,
                        F + at_b.first + at_b.second, std::back_inserter(common),
                        [](face f, face h) { return f->index < h->index; });
  if (common.size() < 2) return false;
  return count_face_pairs(g, around.sides(), a, b, common, found);
}
}  // namespace

// A pair held before the split: on each side, left out (NONE), kept as it
// is (KEEP) or tested anew (TEST).
struct split_component::old_pair {
  separation_pair* rec;
  node a, b;               // its nodes here (they stand on the side cut down here)
  std::size_t a_at, b_at;  // their kit indices, which find their copies on the side built anew
  int to_E, to_R;
  list_item item;  // its place in the list of the side cut down in place
  long long rank;
};

bool split_component::same_class_by_face(node u, node v, edge c) const {
  // The face in the angle from c to the next edge around u, walked from that
  // edge: until it meets u or v its nodes hang together without the pair,
  // so coming back to u along c puts c in the next edge's class. A short
  // walk only: a long one would cost more than the exploration it saves.
  const edge next = rotation_cyclic_succ(c, u);
  if (next == c) return false;
  border_step s = border_step_moving_along_edge(next, u);
  for (int k = 0; k < 16; ++k) {
    const border_step t = cyclic_succ_border_step(s);
    const node x = start_node(t);
    if (x == v) return false;
    if (x == u) return owner_edge(s) == c;
    s = t;
  }
  return false;
}

split_component::split_scratch& split_component::scratch() {
  static thread_local split_scratch marks;
  return marks;
}

// The two explorations of collect_split_class, taken in alternation: E from
// w, the other end of first; the rest (the other classes and the edges that
// join u and v) from the edges before first around u, taken one by one
// going back. E's edges around u are one block and every other class and
// joining edge lies outside it, so the walk back meets the part of E's block
// before first (if any), then the rest, then E's block again. Each seed's
// region is explored to its end before the next seed is taken; a region
// that meets E is E's, and joins it: before anything of the rest was found
// it was the part of the block before first, after that the block's other
// end, where the rest ends.
struct split_component::class_walk {
  // A side as it grows in the scratch, whose room stays from split to split.
  struct side {
    std::vector<edge>& edges;
    std::vector<node>& inner;
    std::size_t next = 0;  // the next inner node to expand
  };

  // The marks of a fresh epoch, covering every index of the graph (nothing
  // is added while the walk runs, so it reads them without a bound test);
  // E holds w.
  class_walk(const split_component& c, split_class& S, edge first)
      : c_(c), u_(S.u), v_(S.v), first_(first), X_(scratch()) {
    const kit::graph& G = c.nodes_and_edges();
    X_.epoch += 4;
    e_mark_ = X_.epoch + 1;
    r_mark_ = X_.epoch + 2;
    S.node_mark = &X_.node_mark;
    S.edge_mark = &X_.edge_mark;
    S.e_mark = e_mark_;
    S.r_mark = r_mark_;
    auto cover = [](std::vector<unsigned>& marks, std::size_t bound) {
      if (marks.size() < bound) marks.resize(std::max(bound, 2 * marks.size()), 0);
    };
    cover(X_.node_mark, static_cast<std::size_t>(G.node_index_bound()));
    cover(X_.edge_mark, static_cast<std::size_t>(G.edge_index_bound()));
    node_marks_ = X_.node_mark.data();
    edge_marks_ = X_.edge_mark.data();
    for (int k = 0; k < 2; ++k) {
      X_.side_edges[k].clear();
      X_.side_inner[k].clear();
    }
    const node w = c.opposite(u_, first);
    nmark(w) = e_mark_;
    E_.inner.push_back(w);
    cursor_ = rotation_cyclic_pred(first, u_);
  }

  // One step of E, then one of the rest, until one side is known whole;
  // whether that is E.
  bool explore() {
    while (true) {
      if (E_.next == E_.inner.size()) return true;
      if (!expand(E_, e_mark_, r_mark_)) {
        // E met the open region (a region closed earlier is never met).
        region_to_E();
        continue;
      }
      if (!rest_step()) return false;
    }
  }
  // The side not known whole explored to its end too (with one side whole
  // the other never meets it); whether E is known whole afterwards.
  bool finish_other_side(bool E_known) {
    if (E_known) {
      while (rest_step() && !(cursor_done_ && !region_open_)) {
      }
      return rest_open_;
    }
    while (E_.next < E_.inner.size()) expand(E_, e_mark_, r_mark_);
    return true;
  }

  const side& E_side() const { return E_; }
  const side& R_side() const { return R_; }

 private:
  unsigned& nmark(node x) const { return node_marks_[kit::graph::index(x)]; }
  unsigned& emark(edge e) const { return edge_marks_[kit::graph::index(e)]; }

  // Expands one node of a side; false when it meets the other side, the
  // node then being left to expand again.
  bool expand(side& Y, unsigned mine, unsigned theirs) {
    const node x = Y.inner[Y.next++];
    // Every entry of the kit's ring: the same edges as the rotation, without
    // its bookkeeping; a loop's second entry finds its edge marked.
    for (const kit::adj_entry* a = x->ring.next; a != &x->ring; a = a->next) {
      const edge e = a->e;
      unsigned& me = emark(e);
      if (me == mine) continue;
      if (me == theirs) {
        --Y.next;
        return false;
      }
      me = mine;
      Y.edges.push_back(e);
      const node y = c_.opposite(x, e);
      if (y == u_ || y == v_) continue;
      unsigned& my = nmark(y);
      if (my == theirs) {
        --Y.next;
        return false;
      }
      if (my != mine) {
        my = mine;
        Y.inner.push_back(y);
      }
    }
    return true;
  }

  // The open region met E: it is E's; its nodes are expanded again as E's
  // (their other edges are E's or the region's).
  void region_to_E() {
    for (std::size_t i = region_edges_; i < R_.edges.size(); ++i) {
      emark(R_.edges[i]) = e_mark_;
      E_.edges.push_back(R_.edges[i]);
    }
    for (std::size_t i = region_nodes_; i < R_.inner.size(); ++i) {
      nmark(R_.inner[i]) = e_mark_;
      E_.inner.push_back(R_.inner[i]);
    }
    R_.edges.resize(region_edges_);
    R_.inner.resize(region_nodes_);
    R_.next = region_nodes_;
    region_open_ = false;
    if (rest_seen_) rest_open_ = false;
  }

  // One step of the rest's exploration: a node of the open region, or the
  // next seed around u; false once the rest is known whole.
  bool rest_step() {
    if (region_open_) {
      if (R_.next < R_.inner.size()) {
        if (!expand(R_, r_mark_, e_mark_)) region_to_E();
        return true;
      }
      region_open_ = false;
      rest_seen_ = true;
    }
    if (!rest_open_) return false;
    if (cursor_done_) return true;
    if (cursor_ == first_) {
      // Around u and back at first: every region of the rest is closed, and
      // E's block after the rest is first alone.
      cursor_done_ = true;
      if (!rest_seen_) return true;  // nothing but E around u
      rest_open_ = false;
      return false;
    }
    const edge c = cursor_;
    cursor_ = rotation_cyclic_pred(cursor_, u_);
    const node y = c_.opposite(u_, c);
    if (y == v_) {
      emark(c) = r_mark_;
      R_.edges.push_back(c);
      rest_seen_ = true;
      return true;
    }
    const unsigned my = nmark(y);
    if (my == e_mark_) {
      if (rest_seen_) rest_open_ = false;
      return true;
    }
    if (my == r_mark_) return true;  // a region closed before
    if (!rest_seen_ && c_.same_class_by_face(u_, v_, c)) {
      // Still the part of E's block before first: no region to explore.
      nmark(y) = e_mark_;
      E_.inner.push_back(y);
      return true;
    }
    nmark(y) = r_mark_;
    region_edges_ = R_.edges.size();
    region_nodes_ = R_.inner.size();
    R_.inner.push_back(y);
    region_open_ = true;
    return true;
  }

  const split_component& c_;
  const node u_, v_;
  const edge first_;
  split_scratch& X_;
  side E_{X_.side_edges[0], X_.side_inner[0]};
  side R_{X_.side_edges[1], X_.side_inner[1]};
  unsigned e_mark_ = 0, r_mark_ = 0;
  unsigned* node_marks_ = nullptr;
  unsigned* edge_marks_ = nullptr;
  // The region being explored: its edges and nodes are R_'s from these
  // positions on.
  std::size_t region_edges_ = 0, region_nodes_ = 0;
  bool region_open_ = false;
  bool rest_seen_ = false;  // a class or joining edge of the rest was found
  bool rest_open_ = true;   // the walk back has not reached E's block after the rest
  edge cursor_ = NULL_EDGE;
  bool cursor_done_ = false;
};

void split_component::collect_split_class(split_class& S, edge first) const {
  // The two sides are explored in alternation (class_walk), so that the
  // side found whole first costs about twice the smaller side.
  class_walk W(*this, S, first);
  S.E_known = W.explore();
  // The side built anew must be known whole. When the side found first is
  // the larger one, the other, whose exploration got about as far, is
  // finished too.
  const int m = number_of_edges();
  const int known_edges = static_cast<int>((S.E_known ? W.E_side() : W.R_side()).edges.size());
  const int size_E = S.E_known ? known_edges : m - known_edges;
  const bool keep_E_here = size_E > m - size_E;
  if (keep_E_here == S.E_known) S.E_known = W.finish_other_side(S.E_known);
  const class_walk::side& known = S.E_known ? W.E_side() : W.R_side();
  S.E.assign(known.edges.begin(), known.edges.end());
  S.E_inner.assign(known.inner.begin(), known.inner.end());
  S.size_E = S.E_known ? static_cast<int>(S.E.size()) : number_of_edges() - static_cast<int>(S.E.size());
}

bool split_component::find_pole_blocks(split_class& S) const {
  // E's edges around a pole are one block, and so are the others. The block
  // of the side known whole is walked from one of its edges: the split then
  // costs that side, not the pole's whole rotation. Should the known side's
  // edges at the pole not be one block, the rotation is walked whole.
  auto known = [&](edge e) { return S.in_E(e) == S.E_known; };
  auto find_block_of_known = [&](node x, edge& b_start, edge& b_end) {
    int at_x = 0;
    edge some = NULL_EDGE;
    for (edge e : S.E) {
      if (source(e) != x && target(e) != x) continue;
      ++at_x;
      if (some == NULL_EDGE) some = e;
    }
    // No edge, or every edge, of one side: no block to find.
    if (some == NULL_EDGE) return true;
    edge first = some;
    int walked = 1;
    for (edge p = rotation_cyclic_pred(first, x); p != some && known(p) && walked <= at_x;
         p = rotation_cyclic_pred(p, x)) {
      first = p;
      ++walked;
    }
    if (walked > at_x) return false;
    const edge before = rotation_cyclic_pred(first, x);
    if (before == some || known(before)) return walked == at_x;  // the whole rotation
    edge last = some;
    for (edge n = rotation_cyclic_succ(last, x); known(n) && walked <= at_x; n = rotation_cyclic_succ(n, x)) {
      last = n;
      ++walked;
    }
    if (walked != at_x) return false;
    if (S.E_known) {
      b_start = first;
      b_end = last;
    } else {
      b_start = rotation_cyclic_succ(last, x);
      b_end = before;
    }
    return true;
  };
  // One look at each edge: the side of an edge is carried to the step that
  // has it as the first of the two, and the first edge's serves the last step.
  auto find_block = [&](node x, edge& b_start, edge& b_end) {
    if (find_block_of_known(x, b_start, b_end)) return;
    b_start = b_end = NULL_EDGE;
    const edge first = rotation_first(x);
    if (first == NULL_EDGE) return;
    const bool in_first = S.in_E(first);
    bool ia = in_first;
    for (edge a = first; a != NULL_EDGE;) {
      const edge next = rotation_succ(a, x);
      const edge b = next == NULL_EDGE ? first : next;
      const bool ib = next == NULL_EDGE ? in_first : S.in_E(b);
      if (ia && !ib) b_end = a;
      if (!ia && ib) b_start = b;
      ia = ib;
      a = next;
    }
  };
  find_block(S.u, S.bs_u, S.be_u);
  find_block(S.v, S.bs_v, S.be_v);
  return S.bs_u != NULL_EDGE && S.bs_v != NULL_EDGE;  // else no second class at u or v
}

split_component::virtual_place split_component::place_virtual_edge(const split_class& S, face sp_face) const {
  // The virtual edge takes the place of the side it stands for, or the pieces
  // would not keep the embedding: it crosses the pair's first shared face
  // when that is one of the two faces beside E's block, right after the
  // edges at which that face reaches u and v.
  const node u = S.u;
  const node v = S.v;
  virtual_place W;
  W.f_after = right_face_moving_along_edge(cyclic_adj_succ(S.be_u, u), u);
  W.f_before = right_face_moving_along_edge(S.bs_u, u);
  const bool use_before = sp_face != NULL_FACE && sp_face == W.f_before;
  W.ev = use_before ? cyclic_adj_pred(S.bs_u, u) : S.be_u;
  W.ew = use_before ? S.be_v : cyclic_adj_pred(S.bs_v, v);
  return W;
}

void split_component::choose_sides(split_class& S, split_sides& D) const {
  // The smaller side is built anew, the larger one is cut down in place
  // (its faces patched where the other side was), so that a split costs the
  // smaller side. When E is the larger side, it is cut down here; the
  // structures of the two objects are then swapped at the end, so that this
  // component keeps R and the part gets E, unless the caller lets E stay.
  // Which side is built anew shows in the pieces' face ids, so the choice
  // rests on the sizes alone.
  D.keep_E_here = S.size_E > number_of_edges() - S.size_E;
  auto by_index = [](auto a, auto b) { return kit::graph::index(a) < kit::graph::index(b); };
  if (D.keep_E_here) {
    D.block_end_u = cyclic_adj_pred(S.bs_u, S.u);
    D.block_end_v = cyclic_adj_pred(S.bs_v, S.v);
  } else {
    D.block_end_u = S.be_u;
    D.block_end_v = S.be_v;
  }
  // The removed side in this component's edge and node orders.
  if (D.keep_E_here != S.E_known) {
    // A swap, not a move: the buffers go back to the scratch with the split.
    D.removed.swap(S.E);
    D.removed_inner.swap(S.E_inner);
    sort_small(D.removed.data(), D.removed.data() + D.removed.size(), by_index);
    sort_small(D.removed_inner.data(), D.removed_inner.data() + D.removed_inner.size(), by_index);
  } else {
    const bool want_E = !D.keep_E_here;
    // The side not known is what the known one leaves.
    const int rest_edges = number_of_edges() - static_cast<int>(S.E.size());
    const int rest_nodes = number_of_nodes() - 2 - static_cast<int>(S.E_inner.size());
    D.removed.reserve(static_cast<std::size_t>(std::max(rest_edges, 0)));
    D.removed_inner.reserve(static_cast<std::size_t>(std::max(rest_nodes, 0)));
    for (edge e : edges())
      if (S.in_E(e) == want_E) D.removed.push_back(e);
    for (node x : nodes())
      if (x != S.u && x != S.v && S.in_N(x) == want_E) D.removed_inner.push_back(x);
  }
  S.E.clear();
  S.E_inner.clear();
}

void split_component::collect_face_portions(const split_class& S, const virtual_place& W,
                                            const split_sides& D, face_portions& F) const {
  const node u = S.u;
  const node v = S.v;
  auto removed_edge = [&](edge e) { return D.keep_E_here ? !S.in_E(e) : S.in_E(e); };
  auto portion = [&](face f, border_step s, std::vector<std::pair<edge, node>>& out) {
    for (int k = degree(f, true); k > 0 && !removed_edge(owner_edge(s)); --k, s = cyclic_succ_border_step(s))
      out.push_back({owner_edge(s), start_node(s)});
  };
  if (D.keep_E_here) {
    portion(W.f_after, border_step_moving_along_edge(S.bs_v, v), F.portion_after);    // v to u through E
    portion(W.f_before, border_step_moving_along_edge(S.bs_u, u), F.portion_before);  // u to v through E
  } else {
    portion(W.f_after, border_step_moving_along_edge(cyclic_adj_succ(S.be_u, u), u),
            F.portion_after);  // u to v
    portion(W.f_before, border_step_moving_along_edge(cyclic_adj_succ(S.be_v, v), v),
            F.portion_before);  // v to u
  }
  // Each face once, marked with this split's stamp by its index.
  split_scratch& X = scratch();
  const unsigned seen_mark = S.e_mark + 2;
  auto first_sight = [&](face f) {
    const std::size_t i = static_cast<std::size_t>(plan_undi_graph::index(f));
    if (i >= X.face_seen.size()) X.face_seen.resize(std::max<std::size_t>(i + 1, 2 * X.face_seen.size()), 0);
    if (X.face_seen[i] == seen_mark) return false;
    X.face_seen[i] = seen_mark;
    return true;
  };
  first_sight(W.f_after);
  first_sight(W.f_before);
  const faces_beside_steps sides(*this);
  for (edge e : D.removed)
    for (face f : {sides.right(e, source(e)), sides.left(e, source(e))})
      if (first_sight(f)) F.inner_faces.push_back(f);
}

void split_component::sort_old_pairs(const split_class& S, const split_sides& D, const face_portions& F,
                                     std::vector<old_pair>& old_pairs) const {
  // Each pair goes to E's side when both its nodes lie there, and to R's
  // when neither lies inside E. On the side cut down in place a record is
  // kept as it is unless one of its nodes lies on a face that changes (the
  // others keep their faces, so the test would find the same); on the side
  // built anew every such pair is tested. So only the pairs at the removed
  // side's nodes and at the nodes of the changing faces (the poles among
  // them) are looked at; every other pair stays where it is, kept as it is.
  // The nodes on a changing face carry this split's mark.
  split_scratch& X = scratch();
  const unsigned changed_mark = S.e_mark + 2;
  auto mark_changed = [&](node x) {
    const std::size_t i = static_cast<std::size_t>(kit::graph::index(x));
    if (i >= X.changed.size()) X.changed.resize(std::max<std::size_t>(i + 1, 2 * X.changed.size()), 0);
    X.changed[i] = changed_mark;
  };
  auto changed = [&](node x) {
    const std::size_t i = static_cast<std::size_t>(kit::graph::index(x));
    return i < X.changed.size() && X.changed[i] == changed_mark;
  };
  thread_local std::vector<separation_pair*> touched;
  touched.clear();
  auto gather = [&](node x) {
    const node_pair_list& at = sc_->pairs_at.get(x);
    touched.insert(touched.end(), at.begin(), at.end());
  };
  mark_changed(S.u);
  mark_changed(S.v);
  // At a pole, a pair whose other node lies on a changed face or inside the
  // removed side is met again at that node; one whose other node keeps its
  // faces stays as it is once tested (see below). So the pole's list gives
  // the pair of the poles and the records not tested yet.
  auto gather_at_pole = [&](node x) {
    for (separation_pair* p : sc_->pairs_at.get(x)) {
      const node y = p->v1() == x ? p->v2() : p->v1();
      if (y == S.u || y == S.v || !p->retested()) touched.push_back(p);
    }
  };
  gather_at_pole(S.u);
  gather_at_pole(S.v);
  for (const auto* portion : {&F.portion_after, &F.portion_before})
    for (auto& step : *portion) {
      if (!changed(step.second)) gather(step.second);
      mark_changed(step.second);
    }
  for (node x : D.removed_inner) gather(x);
  // In list order, each pair once.
  // Each record's place, read once; ranks tell the records apart.
  struct ranked_pair {
    long long rank;
    separation_pair* p;
    list_item item;
  };
  thread_local std::vector<ranked_pair> ranked;
  ranked.clear();
  for (separation_pair* p : touched) {
    const split_component_structures::pair_place& place = sc_->pair_index.get(p);
    ranked.push_back({place.rank, p, place.item});
  }
  // A record met twice has one rank: its two entries are alike.
  sort_small(ranked.data(), ranked.data() + ranked.size(),
             [](const ranked_pair& x, const ranked_pair& y) { return x.rank < y.rank; });
  ranked.erase(std::unique(ranked.begin(), ranked.end(),
                           [](const ranked_pair& x, const ranked_pair& y) { return x.rank == y.rank; }),
               ranked.end());
  auto inside_E = [&](node x) { return S.in_N(x) && x != S.u && x != S.v; };
  old_pairs.clear();
  old_pairs.reserve(ranked.size());
  for (const ranked_pair& r : ranked) {
    separation_pair* const p = r.p;
    const node a = p->v1();
    const node b = p->v2();
    const bool on_E = S.in_N(a) && S.in_N(b);
    const bool on_R = !inside_E(a) && !inside_E(b);
    // A pole's faces change, but none beside a node that keeps its faces,
    // nor any edge between the two: a pair of a pole and such a node finds
    // what its last test found. A record from the search of a whole
    // component may list the same faces in another order, so it is tested
    // once.
    const bool a_pole = a == S.u || a == S.v;
    const bool b_pole = b == S.u || b == S.v;
    const bool retest = (a_pole && b_pole) || (!a_pole && changed(a)) || (!b_pole && changed(b)) ||
                        ((changed(a) || changed(b)) && !p->retested());
    const int kept_side = retest ? TEST : KEEP;
    old_pair op{p,
                a,
                b,
                static_cast<std::size_t>(kit::graph::index(a)),
                static_cast<std::size_t>(kit::graph::index(b)),
                NONE,
                NONE,
                r.item,
                r.rank};
    if (on_E) op.to_E = D.keep_E_here ? kept_side : TEST;
    if (on_R) op.to_R = D.keep_E_here ? TEST : kept_side;
    old_pairs.push_back(op);
  }
}

std::unique_ptr<split_component> split_component::build_side(const split_sides& D, node u, node v, int id,
                                                             edge& virtual_edge) const {
  std::unique_ptr<split_component> owner = make(empty_graph_tag{});
  split_component& P = *owner;
  P.owner_ = owner_;
  // The copies and places go by the kit's indices in the scratch of every
  // component (see split_scratch), not in hashed maps.
  split_scratch& X = scratch();
  const unsigned stamp = ++X.stamp;
  auto at_index = [](auto& v, std::size_t i) -> auto& {
    if (i >= v.size()) v.resize(std::max<std::size_t>(i + 1, 2 * v.size()));
    return v[i];
  };
  auto copy_n = [&X](node x) { return X.copy_node[static_cast<std::size_t>(kit::graph::index(x))]; };
  thread_local std::vector<node> N;
  N.assign(D.removed_inner.begin(), D.removed_inner.end());
  N.push_back(u);
  N.push_back(v);
  sort_small(N.data(), N.data() + N.size(),
             [](node a, node b) { return kit::graph::index(a) < kit::graph::index(b); });
  // The side's records all at once: the record maps and id tables would
  // otherwise move several times while they fill, small ones too.
  const std::size_t side_nodes = N.size();
  const std::size_t side_edges = D.removed.size() + 1;
  P.plan_undi_graph::reserve(static_cast<int>(side_nodes), static_cast<int>(side_edges));
  P.sc_->twin_node.reserve(side_nodes);
  P.sc_->split_edge_info.reserve(side_edges);
  P.sc_->present.reserve(side_nodes);
  for (node x : N) {
    const node c = P.undi_graph::new_node(id_of(x));
    at_index(X.copy_node, static_cast<std::size_t>(kit::graph::index(x))) = c;
    P.mark(c, markers(x));
    const node t = get_twin_node(x);
    P.sc_->twin_node[c] = t;
    if (t != NULL_NODE) P.set_present(t, true);
  }
  // Every edge goes right after the nearest edge before it around each end
  // that the side has already, so every rotation keeps its cyclic order.
  const std::vector<edge>& side = D.removed;
  for (std::size_t i = 0; i < side.size(); ++i) {
    const std::size_t k = static_cast<std::size_t>(kit::graph::index(side[i]));
    at_index(X.edge_stamp, k) = stamp;
    at_index(X.edge_place, k) = static_cast<int>(i);
  }
  auto position = [&X, stamp](edge e) {
    const std::size_t k = static_cast<std::size_t>(kit::graph::index(e));
    return k < X.edge_stamp.size() && X.edge_stamp[k] == stamp ? X.edge_place[k] : -1;
  };
  const bool loops = std::any_of(side.begin(), side.end(), [&](edge y) { return source(y) == target(y); });
  // At the poles the side's edges are one block, which ends at the block
  // ends: the poles' other edges, many at the poles of a wide bundle, need
  // not be looked at.
  auto block_end = [&](node x) {
    if (loops) return NULL_EDGE;
    return x == u ? D.block_end_u : x == v ? D.block_end_v : NULL_EDGE;
  };
  const earlier_rotation_neighbours before =
      find_earlier_rotation_neighbours(*this, side, position, block_end);
  thread_local std::vector<edge> copy_e;
  copy_e.assign(side.size(), NULL_EDGE);
  auto copy_of = [&](int i) { return i < 0 ? NULL_EDGE : copy_e[static_cast<std::size_t>(i)]; };
  for (std::size_t i = 0; i < side.size(); ++i) {
    const edge y = side[i];
    const edge c = new_edge_beside(P, copy_n(source(y)), copy_of(before.at_source(i)), copy_n(target(y)),
                                   copy_of(before.at_target(i)), id_of(y), kit::after);
    copy_e[i] = c;
    if (edge_is_directed(y)) P.make_directed(c, copy_n(start(y)));
    P.mark(c, markers(y));
    P.sc_->split_edge_info[c] = sc_->split_edge_info[y];
  }
  // The block ends are edges of the side.
  auto copy_at = [&](edge e) { return copy_e[static_cast<std::size_t>(std::max(0, position(e)))]; };
  virtual_edge = P.undi_graph::new_edge(copy_n(u), copy_at(D.block_end_u), copy_n(v), copy_at(D.block_end_v),
                                        id, kit::after);
  if (!(loops ? P.build_faces() : build_faces_without_loops(P, X.step_mark, stamp)))
    error_handler(1, "split_component::split_on_separation_pair (sp): a side of the split is not embedded");
  for (constraint k : all_constraints()) P.copy_constraint(k);
  return owner;
}

edge split_component::cut_down_here(const split_class& S, const virtual_place& W, const split_sides& D,
                                    const face_portions& F, int id, face& now_after, face& now_before) {
  // The virtual edge in the other side's place, the two faces beside it made
  // anew, the other side's faces, edges and inner nodes gone.
  const node u = S.u;
  const node v = S.v;
  const edge here_virtual = undi_graph::new_edge(u, W.ev, v, W.ew, id, kit::after);
  reset_edge_info(here_virtual);
  const face fa = new_face(AUTO_ID);
  const face fb = new_face(AUTO_ID);
  now_after = fa;
  now_before = fb;
  if (D.keep_E_here) {
    for (auto& step : F.portion_after) set_face_of_border_step(step.first, step.second, fa);
    set_face_of_border_step(here_virtual, u, fa);
    for (auto& step : F.portion_before) set_face_of_border_step(step.first, step.second, fb);
    set_face_of_border_step(here_virtual, v, fb);
  } else {
    for (auto& step : F.portion_after) set_face_of_border_step(step.first, step.second, fa);
    set_face_of_border_step(here_virtual, v, fa);
    set_face_of_border_step(here_virtual, u, fb);
    for (auto& step : F.portion_before) set_face_of_border_step(step.first, step.second, fb);
  }
  del_face(W.f_after);
  del_face(W.f_before);
  for (face f : F.inner_faces) del_face(f);
  for (edge e : D.removed) undi_graph::del_edge(e);
  for (node x : D.removed_inner) {
    const node t = get_twin_node(x);
    if (t != NULL_NODE) set_present(t, false);
    undi_graph::del_node(x);
  }
  return here_virtual;
}

void split_component::trade_structures(split_component& other) {
  split_component hold;
  hold.share_structures_of(*this);
  forget_structures();
  share_structures_of(other);
  other.forget_structures();
  other.share_structures_of(hold);
  hold.forget_structures();
}

void split_component::link_sides(split_component& other, bool trade, edge here_virtual, edge fresh_virtual) {
  // When trade is set, this object keeps R although E was cut down here:
  // the objects trade structures, and other, the part, then holds E.
  if (trade) trade_structures(other);
  const edge other_virtual = trade ? here_virtual : fresh_virtual;
  const edge my_virtual = trade ? fresh_virtual : here_virtual;
  other.sc_->split_edge_info[other_virtual] = {VIRTUAL, my_virtual, this};
  sc_->split_edge_info[my_virtual] = {VIRTUAL, other_virtual, &other};
  // The twins of the virtual edges that changed object follow them: those of
  // the side built anew, and those of E when it was kept here.
  for (edge e : other.edges()) other.point_twin_here(e);
  if (trade)
    for (edge e : edges()) point_twin_here(e);
}

void split_component::renew_pairs(split_component& E_holder, split_component& R_holder, bool keep_E_here,
                                  std::vector<old_pair>& old_pairs, const face_renaming& R,
                                  bool may_keep_wide, bool poles_kept) {
  // The side cut down in place holds the old list, its index less the
  // records of old_pairs that leave it (taken out before the cut): each
  // record is kept, kept with new faces when tested again, or dropped where
  // it stands, so the list keeps its order. The side built anew gets its
  // tested pairs in the order of the old list.
  thread_local std::vector<face> shared;
  auto test = [](faces_at_nodes& around, node a, node b) {
    shared.clear();
    return a != NULL_NODE && b != NULL_NODE && pair_test(around, a, b, shared);
  };
  auto take_shared = [](separation_pair& rec, node a, node b) {
    if (rec.v1() != a) rec.set_v1(a);
    if (rec.v2() != b) rec.set_v2(b);
    rec.set_shared_faces(shared.data(), static_cast<int>(shared.size()));
    rec.set_retested();
  };
  // On the side cut down here, a node off the poles that lies on a changed
  // face has the faces it had, but for the two faces beside the removed
  // side, each now the one that took its place, and the edges between two
  // such nodes (or one and a pole) are those they had: the pair's faces are
  // its record's under the new names, in the order of the test. Not for
  // the pair of poles, which the virtual edge now joins, nor when one face
  // lay on both sides of the removed side.
  thread_local std::vector<face> renamed;
  const bool renaming = R.f_after != R.f_before;
  auto test_renamed = [&](faces_at_nodes& around, const separation_pair& rec, node a, node b) {
    renamed.clear();
    for (face f : rec.faces())
      renamed.push_back(f == R.f_after ? R.now_after : f == R.f_before ? R.now_before : f);
    sort_small(renamed.data(), renamed.data() + renamed.size(),
               [](face f, face h) { return f->index < h->index; });
    shared.clear();
    return count_face_pairs(around.graph(), around.sides(), a, b, renamed, shared);
  };
  split_component& K = keep_E_here ? E_holder : R_holder;
  split_component& B = keep_E_here ? R_holder : E_holder;
  split_component_structures& KS = *K.sc_;
  split_component_structures& BS = *B.sc_;
  const split_scratch& X = scratch();
  // The tests only read the two graphs, and most of them share a pole.
  faces_at_nodes around_K(K, 0);
  faces_at_nodes around_B(B, 1);
  for (old_pair& op : old_pairs) {
    const int to_K = keep_E_here ? op.to_E : op.to_R;
    const int to_B = keep_E_here ? op.to_R : op.to_E;
    if (to_K == TEST) {
      // Both nodes lie on this side, so they stand.
      const node a = op.a;
      const node b = op.b;
      const bool poles = (a == R.u || a == R.v) && (b == R.u || b == R.v);
      if (poles && poles_kept && KS.wide != nullptr && KS.wide->rec == op.rec) {
        // Its faces are kept, and written when needed.
        KS.wide->pending = true;
        op.rec->set_retested();
      } else if ((renaming && !poles && test_renamed(around_K, *op.rec, a, b)) || test(around_K, a, b)) {
        take_shared(*op.rec, a, b);
        if (poles && may_keep_wide && KS.wide == nullptr && static_cast<int>(shared.size()) >= wide_pair_from)
          K.keep_wide_pair(op.rec, shared);
      } else {
        KS.unindex_pair(op.rec);
        KS.separation_pairs.erase(op.item);
      }
    } else if (to_K == NONE) {
      KS.separation_pairs.erase(op.item);
    }
    if (to_B == TEST) {
      // build_side left each node's copy in the scratch.
      const node a = X.copy_node[op.a_at];
      const node b = X.copy_node[op.b_at];
      if (test(around_B, a, b)) {
        auto tested = std::make_unique<separation_pair>();
        take_shared(*tested, a, b);
        separation_pair* const p = tested.get();
        BS.index_pair(p, BS.separation_pairs.append(std::move(tested)), op.rank);
      }
    }
  }
  E_holder.type_ = E_holder.classify();
  R_holder.type_ = R_holder.classify();
}

void split_component::settle_wide_pair() {
  std::unique_ptr<split_component_structures::wide_pair> kept = std::move(sc_->wide);
  if (kept == nullptr || !kept->pending) return;
  separation_pair& rec = *kept->rec;
  thread_local std::vector<face> found;
  found.clear();
  faces_at_nodes around(*this, 0);
  if (pair_test(around, kept->u, kept->v, found)) {
    rec.set_shared_faces(found.data(), static_cast<int>(found.size()));
    rec.set_retested();
    return;
  }
  // Not met while the faces are many; the record goes as a test would drop it.
  const list_item item = sc_->pair_index.get(&rec).item;
  sc_->unindex_pair(&rec);
  sc_->separation_pairs.erase(item);
  type_ = classify();
}

void split_component::drop_wide_pair() noexcept {
  if (sc_->wide == nullptr) return;
  if (sc_->wide->pending) sc_->wide->rec->clear_shared_faces();
  sc_->wide.reset();
}

void split_component::keep_wide_pair(separation_pair* rec, const std::vector<face>& found) {
  const node u = rec->v1();
  const node v = rec->v2();
  if (u == v) return;
  // The faces at u with the edges that bound them there (two each, as every
  // face of a biconnected graph passes u once at most), those at v marked.
  thread_local std::vector<int> at_u_place;  // by face index: the entry, when stamped
  thread_local std::vector<unsigned> at_u_stamp, at_v_stamp;
  thread_local unsigned stamp = 0;
  const std::size_t bound = static_cast<std::size_t>(face_index_bound());
  if (at_u_place.size() < bound) {
    at_u_place.resize(bound);
    at_u_stamp.resize(bound, 0);
    at_v_stamp.resize(bound, 0);
  }
  if (++stamp == 0) {
    std::fill(at_u_stamp.begin(), at_u_stamp.end(), 0u);
    std::fill(at_v_stamp.begin(), at_v_stamp.end(), 0u);
    stamp = 1;
  }
  auto kept = std::make_unique<split_component_structures::wide_pair>();
  std::vector<split_component_structures::wide_pair::entry>& F = kept->faces;
  const faces_beside_steps sides(*this);
  sides.each_face_at(v, [&](face f) {
    if (f != NULL_FACE) at_v_stamp[static_cast<std::size_t>(index(f))] = stamp;
  });
  for (const kit::adj_entry* a = u->ring.next; a != &u->ring; a = a->next) {
    const edge e = a->e;
    if (source(e) == target(e)) return;
    const struct_plan_edge_info& I = sides.of(e);
    for (face f : {I.right_face, I.left_face}) {
      if (f == NULL_FACE) return;
      const std::size_t i = static_cast<std::size_t>(index(f));
      if (at_v_stamp[i] != stamp) continue;
      if (at_u_stamp[i] != stamp) {
        at_u_stamp[i] = stamp;
        at_u_place[i] = static_cast<int>(F.size());
        F.push_back({f, index(f), id(f), {e, NULL_EDGE}});
        continue;
      }
      auto& E = F[static_cast<std::size_t>(at_u_place[i])];
      if (E.at_u[1] != NULL_EDGE || I.right_face == I.left_face) return;
      E.at_u[1] = e;
    }
  }
  // The test found every common face, each once, when they are many.
  if (F.size() != found.size()) return;
  std::sort(F.begin(), F.end(), [](const auto& x, const auto& y) { return x.index < y.index; });
  for (std::size_t k = 1; k < F.size(); ++k)
    if (!(F[k - 1].id < F[k].id)) return;
  for (const auto& x : F)
    if (x.at_u[1] == NULL_EDGE) return;
  kept->rec = rec;
  kept->u = u;
  kept->v = v;
  kept->live = static_cast<int>(F.size());
  sc_->wide = std::move(kept);
}

face split_component::wide_pair_first_face() const {
  // With ids rising along the indices, the faces of lower id than a face
  // are those before it, so the test's first stages see the first faces
  // only: the first stage that finds a pair among them is the first of all.
  const split_component_structures::wide_pair& K = *sc_->wide;
  constexpr std::size_t few = 6;
  std::array<const split_component_structures::wide_pair::entry*, few> first{};
  std::size_t n = 0;
  for (std::size_t k = K.front; k < K.faces.size() && n < few; ++k)
    if (K.faces[k].f != NULL_FACE) first[n++] = &K.faces[k];
  thread_local std::vector<int> ids, chosen;
  thread_local std::vector<std::pair<int, int>> joined;
  ids.clear();
  joined.clear();
  const faces_beside_steps sides(*this);
  for (std::size_t i = 0; i < n; ++i) {
    ids.push_back(first[i]->id);
    for (edge e : first[i]->at_u) {
      if (opposite(K.u, e) != K.v) continue;
      const struct_plan_edge_info& I = sides.of(e);
      const face other = I.right_face == first[i]->f ? I.left_face : I.right_face;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i && first[j]->f == other) joined.push_back({static_cast<int>(i), static_cast<int>(j)});
    }
  }
  unjoined_face_pairs(ids.data(), static_cast<int>(n), joined, chosen);
  return chosen.empty() ? NULL_FACE : first[static_cast<std::size_t>(chosen.front())]->f;
}

void split_component::wide_pair_faces_go(face f_after, face f_before, const std::vector<face>& inner) {
  split_component_structures::wide_pair& K = *sc_->wide;
  auto go = [&](face f) {
    const int i = index(f);
    auto it = std::lower_bound(K.faces.begin(), K.faces.end(), i,
                               [](const auto& x, int key) { return x.index < key; });
    if (it == K.faces.end() || it->index != i || it->f == NULL_FACE) return;
    it->f = NULL_FACE;
    --K.live;
  };
  go(f_after);
  if (f_before != f_after) go(f_before);
  for (face f : inner) go(f);
  while (K.front < K.faces.size() && K.faces[K.front].f == NULL_FACE) ++K.front;
}

bool split_component::wide_pair_faces_come(edge here_virtual, face now_after, face now_before,
                                           bool run_gone) {
  split_component_structures::wide_pair& K = *sc_->wide;
  const node u = K.u;
  const faces_beside_steps sides(*this);
  // Each new face is bounded at u by the new edge and by one of its two
  // neighbours there.
  auto add = [&](face f) {
    if (!K.faces.empty() && !(K.faces.back().index < index(f) && K.faces.back().id < id(f))) return false;
    edge other = NULL_EDGE;
    for (edge n : {cyclic_adj_succ(here_virtual, u), cyclic_adj_pred(here_virtual, u)}) {
      const struct_plan_edge_info& I = sides.of(n);
      if (n != here_virtual && (I.right_face == f || I.left_face == f)) other = n;
    }
    if (other == NULL_EDGE) return false;
    K.faces.push_back({f, index(f), id(f), {here_virtual, other}});
    ++K.live;
    return true;
  };
  if (now_after == now_before || !add(now_after) || !add(now_before) || K.live < wide_pair_from) {
    sc_->wide.reset();
    return false;
  }
  // The list at u keeps its first edges, which lead to v, unless R, which
  // holds the edges joining the poles, went; the new edge lengthens the run
  // when it follows it.
  if (run_gone) {
    K.run_end = NULL_EDGE;
  } else {
    const edge before = adj_pred(here_virtual, u);
    if (before == K.run_end) K.run_end = here_virtual;
  }
  return true;
}

bool split_component::split_on_separation_pair(separation_pair* sp, split_component*& part, int id) {
  bool E_here = false;
  return split(sp, part, id, false, E_here);
}

bool split_component::split(separation_pair* sp, split_component*& part, int id, bool may_keep_E,
                            bool& E_here) {
  E_here = false;
  if (!has_separation_pair(sp))
    error_handler(1,
                  "split_component::split_on_separation_pair (sp): sp is not a separation pair in this split "
                  "component");
  if (type_ == MAXIMAL_BOND) return false;

  split_class S;
  split_sides D;
  // The side lists take the room of the last split's (kept in the scratch)
  // and give it back at the end, however the split ends.
  split_scratch& X = scratch();
  const lend_buffer<edge> lent_E(X.spare_edges[0], S.E);
  const lend_buffer<node> lent_E_inner(X.spare_nodes[0], S.E_inner);
  const lend_buffer<edge> lent_removed(X.spare_edges[1], D.removed);
  const lend_buffer<node> lent_removed_inner(X.spare_nodes[1], D.removed_inner);
  // Kept faces serve splits of the decomposition on their own pair only.
  if (sc_->wide != nullptr && (!may_keep_E || sc_->wide->rec != sp)) settle_wide_pair();
  split_component_structures::wide_pair* const kept = sc_->wide.get();
  S.u = sp->v1();
  S.v = sp->v2();
  edge first = NULL_EDGE;
  edge e = first_adj_edge(S.u);
  if (kept != nullptr && kept->run_end != NULL_EDGE) e = adj_succ(kept->run_end, S.u);
  for (; e != NULL_EDGE && first == NULL_EDGE; e = adj_succ(e, S.u)) {
    if (opposite(S.u, e) != S.v)
      first = e;
    else if (kept != nullptr)
      kept->run_end = e;
  }
  if (first == NULL_EDGE) return false;
  collect_split_class(S, first);
  if (!find_pole_blocks(S)) return false;

  face sp_face = NULL_FACE;
  if (kept != nullptr && kept->pending) {
    sp_face = wide_pair_first_face();
    if (sp_face == NULL_FACE) settle_wide_pair();
  }
  if (sc_->wide == nullptr || !sc_->wide->pending)
    sp_face = sp->faces().empty() ? NULL_FACE : sp->faces().front();
  const virtual_place W = place_virtual_edge(S, sp_face);
  choose_sides(S, D);
  face_portions F(X);
  collect_face_portions(S, W, D, F);
  std::vector<old_pair>& old_pairs = X.old_pairs;
  sort_old_pairs(S, D, F, old_pairs);
  // Out of the index while their nodes stand, the records that leave the
  // side cut down here; those it keeps or tests again stay indexed (their
  // nodes stay, and so do their places in the list).
  for (const old_pair& op : old_pairs)
    if ((D.keep_E_here ? op.to_E : op.to_R) == NONE) sc_->unindex_pair(op.rec);

  edge fresh_virtual = NULL_EDGE;
  std::unique_ptr<split_component> other = build_side(D, S.u, S.v, id, fresh_virtual);
  face_renaming names{S.u, S.v, W.f_after, W.f_before, NULL_FACE, NULL_FACE};
  if (sc_->wide != nullptr) wide_pair_faces_go(W.f_after, W.f_before, F.inner_faces);
  const edge here_virtual = cut_down_here(S, W, D, F, id, names.now_after, names.now_before);
  // The edges joining the poles leave with R when R is the removed side.
  const bool poles_kept = sc_->wide != nullptr && wide_pair_faces_come(here_virtual, names.now_after,
                                                                       names.now_before, D.keep_E_here);
  E_here = D.keep_E_here && may_keep_E;
  link_sides(*other, D.keep_E_here && !E_here, here_virtual, fresh_virtual);
  if (E_here)
    renew_pairs(*this, *other, D.keep_E_here, old_pairs, names, may_keep_E, poles_kept);
  else
    renew_pairs(*other, *this, D.keep_E_here, old_pairs, names, may_keep_E, poles_kept);
  part = other.release();
  return true;
}

// ---------------------------------------------------------------- merging

bool split_component::merge_with_twin(split_component*& twin, edge e) {
  if (twin == nullptr || !take_twin_path(*twin, e)) return false;
  // The caller handed the twin over with its pointer: it goes now.
  const std::unique_ptr<split_component> absorbed(std::exchange(twin, nullptr));
  separation_pair_records pairs = find_separation_pair_records(*this);
  sc_->install_pairs(pairs);
  return true;
}

bool split_component::take_twin_path(split_component& T, edge e) {
  if (type_ != POLYGON || T.type_ != POLYGON) return false;
  if (get_edge_kind(e) != VIRTUAL || get_twin_owner(e) != &T) return false;

  const node s = source(e);
  const edge e2 = get_twin_edge(e);
  const node s2 = T.get_twin_node(T.source(e2)) == get_twin_node(s) ? T.source(e2) : T.target(e2);
  const node t2 = T.opposite(s2, e2);

  // Each node of the twin's path but its ends splits an edge here: one node
  // and two edges more each, room taken at once rather than by doublings
  // when the path is at least as long as this polygon. A shorter one is
  // left to the record maps' own doublings: room taken to the exact size
  // for every short path would move a polygon's records at each of its
  // merges.
  const int more = T.number_of_nodes() - 2;
  if (more > 0 && more >= number_of_nodes()) {
    plan_undi_graph::reserve(more, 2 * more);
    sc_->twin_node.reserve(static_cast<std::size_t>(nodes_and_edges().node_index_bound() + more));
    sc_->split_edge_info.reserve(static_cast<std::size_t>(nodes_and_edges().edge_index_bound() + 2 * more));
  }
  // Walk the twin's cycle from t2 back to s2; every node met splits what is
  // left of e, and the half away from s becomes the copy of the edge just
  // walked.
  edge r = e;
  node x = t2;
  edge c = T.cyclic_adj_succ(e2, t2);
  while (c != e2) {
    x = T.opposite(x, c);
    edge copy;
    node here;  // x's node in this component
    if (x != s2) {
      here = plan_undi_graph::new_node(r, T.id(x));
      mark(here, T.markers(x));
      const node tx = T.get_twin_node(x);
      sc_->twin_node[here] = tx;
      if (tx != NULL_NODE) set_present(tx, true);
      const edge h1 = first_adj_edge(here);
      const edge h2 = adj_succ(h1, here);
      copy = opposite(here, h1) != s ? h1 : h2;
      r = copy == h1 ? h2 : h1;
    } else {
      here = s;
      copy = r;
    }
    if (!T.edge_is_directed(c))
      make_undirected(copy);
    else if (T.start(c) == x)
      make_directed(copy, here);
    else
      make_directed(copy, opposite(here, copy));
    // Fresh ids of the halves may collide with the copied id; the rest of e
    // then moves past both of them.
    if (copy != r && id(r) == T.id(c)) assign_id(r, id(r) + 2);
    assign_id(copy, T.id(c));
    mark(copy, T.markers(c));
    sc_->split_edge_info[copy] = T.sc_->split_edge_info[c];
    point_twin_here(copy);
    c = T.cyclic_adj_succ(c, x);
  }
  return true;
}

// ---------------------------------------------------------------- decomposition

struct split_component::decomposition {
  // Components made by splits are owned here until they are handed out.
  std::vector<std::unique_ptr<split_component>> pool;
  kit::h_map<split_component*, int> slot{-1};  // each pooled component's place in pool
  list<split_component*> polygons;
  kit::h_map<split_component*, list_item> polygon_item{nullptr};
  list<split_component*> R;

  // The ownership of c, when the pool holds it.
  std::unique_ptr<split_component> take(split_component* c) {
    const int i = slot.get(c);
    if (i < 0) return nullptr;
    slot.undefine(c);
    return std::move(pool[static_cast<std::size_t>(i)]);
  }
  void keep(std::unique_ptr<split_component> c) {
    split_component* const p = c.get();
    pool.push_back(std::move(c));
    slot[p] = static_cast<int>(pool.size()) - 1;
  }
};

void split_component::exchange_with(split_component& other) {
  trade_structures(other);
  // A twin that was in one of the two is now in the other.
  auto swap_owners = [&](split_component& K) {
    for (edge e : K.edges()) {
      struct_split_component_edge_info& I = K.sc_->split_edge_info[e];
      if (I.kind != VIRTUAL) continue;
      if (I.twin_owner == this)
        I.twin_owner = &other;
      else if (I.twin_owner == &other)
        I.twin_owner = this;
    }
  };
  swap_owners(*this);
  swap_owners(other);
  for (edge e : edges()) point_twin_here(e);
  for (edge e : other.edges()) other.point_twin_here(e);
}

void split_component::split_until_complete(decomposition& D) {
  // A split leaves the larger side in its object, so that what a split
  // moves is the smaller side only; the pieces are the same as when the
  // part always takes E, only in other objects. The stack keeps the order
  // of the pieces (R below E), and home is the object that holds what this
  // component would hold, until the two exchange at the end.
  split_component* home = this;
  // The two virtual edges of each split share an id above every id held
  // before; past INT_MAX the split is refused as a new edge would be.
  long long next_id = get_max_edge_id() < INT_MAX ? generate_edge_id() : 1LL + INT_MAX;
  // Should a split stop on an error, no record is left with faces that a
  // later split deleted: the kept faces go, and the lists waiting for them
  // are emptied.
  struct drop_kept_faces {
    split_component& first;
    decomposition& D;
    ~drop_kept_faces() {
      first.drop_wide_pair();
      for (const std::unique_ptr<split_component>& c : D.pool)
        if (c != nullptr) c->drop_wide_pair();
    }
  } on_exit{*this, D};
  std::vector<split_component*> stack{this};
  while (!stack.empty()) {
    split_component* c = stack.back();
    stack.pop_back();
    switch (c->type_) {
      case NOT_COMPLETE: {
        if (next_id > INT_MAX) error_handler(1, "undi_graph::assign_id(edge) : no free id left.");
        const int id = static_cast<int>(next_id);
        split_component* n = nullptr;
        bool E_here = false;
        if (!c->split(c->sc_->separation_pairs.front().get(), n, id, true, E_here))
          error_handler(1, "split_component::decompose : a separation pair could not be split");
        D.keep(std::unique_ptr<split_component>(n));
        if (E_here) {
          stack.push_back(n);
          stack.push_back(c);
          if (c == home) home = n;
        } else {
          stack.push_back(c);
          stack.push_back(n);
        }
        ++next_id;
        break;
      }
      case POLYGON:
        D.polygon_item[c] = D.polygons.append(c);
        break;
      default:
        D.R.append(c);
        break;
    }
  }
  // The kept faces of wide pairs written out: only the splits here wait.
  settle_wide_pair();
  for (const std::unique_ptr<split_component>& c : D.pool)
    if (c != nullptr) c->settle_wide_pair();
  if (home == this) return;
  exchange_with(*home);
  auto swap_in = [&](list<split_component*>& L) {
    for (auto it = L.begin(); it != L.end(); ++it) {
      if (*it == this)
        L.assign(it.item(), home);
      else if (*it == home)
        L.assign(it.item(), this);
    }
  };
  swap_in(D.R);
  swap_in(D.polygons);
  const bool had_mine = D.polygon_item.defined(this);
  const bool had_its = D.polygon_item.defined(home);
  const list_item item_mine = D.polygon_item.get(this);
  const list_item item_its = D.polygon_item.get(home);
  D.polygon_item.undefine(this);
  D.polygon_item.undefine(home);
  if (had_mine) D.polygon_item[home] = item_mine;
  if (had_its) D.polygon_item[this] = item_its;
}

void split_component::merge_adjacent_polygons(decomposition& D) {
  // A polygon that takes several paths gets its pairs once, from its last
  // shape, as the last of its merges would leave them.
  while (!D.polygons.empty()) {
    split_component* c = D.polygons.front();
    bool merged = false;
    // Every virtual edge before the cursor has been looked at since the last
    // merge, and its twin is no polygon.
    edge e = c->first_edge();
    while (true) {
      while (e != NULL_EDGE && c->get_edge_kind(e) != VIRTUAL) e = c->succ_edge(e);
      if (e == NULL_EDGE) break;
      split_component* d = c->get_twin_owner(e);
      if (d == nullptr || d->type_ != POLYGON || !D.polygon_item.defined(d)) {
        e = c->succ_edge(e);
        continue;
      }
      D.polygons.erase(D.polygon_item[c]);
      D.polygons.erase(D.polygon_item[d]);
      D.polygon_item.undefine(c);
      D.polygon_item.undefine(d);
      if (d == this) {
        // This component is never deleted: it takes the other's path instead.
        const edge te = c->get_twin_edge(e);
        // c goes when its owner here does.
        const std::unique_ptr<split_component> c_owner = D.take(c);
        merged = d->take_twin_path(*c, te) || merged;
        c = d;
      } else {
        const std::unique_ptr<split_component> d_owner = D.take(d);
        merged = c->take_twin_path(*d, e) || merged;
      }
      D.polygon_item[c] = D.polygons.push(c);
      e = c->first_edge();
    }
    D.polygons.pop();
    D.polygon_item.undefine(c);
    if (merged) {
      separation_pair_records pairs = find_separation_pair_records(*c);
      c->sc_->install_pairs(pairs);
    }
    D.R.append(c);
  }
}

list<split_component*> split_component::decompose() {
  if (!is_biconnected_by_one_walk(*this))
    error_handler(1, "split_component::decompose : component is not biconnected");
  return decompose_biconnected();
}

list<split_component*> split_component::decompose_biconnected() {
  // Each split that cuts this component down in place adds a virtual edge
  // with a new index; about every other pair leads to one. Room for one per
  // pair now spares the edge records a doubling at the first cut.
  const int cuts = sc_->separation_pairs.size();
  plan_undi_graph::reserve(0, cuts);
  sc_->split_edge_info.reserve(static_cast<std::size_t>(nodes_and_edges().edge_index_bound() + cuts));
  decomposition D;
  split_until_complete(D);
  merge_adjacent_polygons(D);
  for (split_component* c : D.R) {
    const int i = D.slot.get(c);
    if (i >= 0) D.pool[static_cast<std::size_t>(i)].release();
  }
  return std::move(D.R);
}

bool split_component::holds_structures_alone() const {
  // Each handle below counts itself once.
  const std::shared_ptr<undi_graph_structures> u = undi_graph::get_internal_structures();
  const std::shared_ptr<plan_undi_graph_structures> p = plan_undi_graph::get_internal_structures();
  return u.use_count() == 2 && p.use_count() == 2 && sc_.get().use_count() == 1;
}

list<split_component*> split_component::decompose_with_constraints() {
  if (number_of_constraints() == 0 && holds_structures_alone() && is_biconnected_by_one_walk(*this)) {
    // With no constraints to hand on, and no other graph holding them, the
    // records this component is about to give up are all a copy would
    // hold: a new object takes them over instead, which spares copying the
    // whole graph, and this component is left empty as below.
    std::unique_ptr<split_component> c0 = make(no_structures_tag{});
    c0->share_structures_of(*this);
    forget_structures();
    list<split_component*> R = c0->decompose_biconnected();
    // c0 is among the pieces, as below.
    c0.release();
    clear();
    return R;
  }
  auto c0 = std::make_unique<split_component>(*this);
  c0->del_all_constraints();
  list<split_component*> R = c0->decompose();
  // The copy is always among the pieces (decompose never deletes the
  // component it runs on); from here on the caller owns every piece.
  std::vector<std::unique_ptr<split_component>> owned;
  for (split_component* c : R)
    if (c != c0.get()) owned.emplace_back(c);
  owned.emplace_back(c0.release());
  for (split_component* c : R)
    for (constraint k : all_constraints())
      if (k->get_type() != SAME_FACE_NODES && k->get_type() != SAME_FACE_ORDERED_NODES) c->copy_constraint(k);
  clear();
  for (auto& p : owned) p.release();
  return R;
}

// ---------------------------------------------------------------- prints

void split_component::print(int mode, bool details, std::ostream& os) const {
  print_plan_graph(*this, mode, os);
  if (!details) return;
  static const char* const names[] = {"POLYGON", "MAXIMAL_BOND", "TRICONNECTED", "NOT_COMPLETE"};
  os << "\nSPLIT COMPONENT INFORMATION\n";
  os << "\nTYPE = " << (type_ >= 0 && type_ <= 3 ? names[type_] : "");
  os << "\nPRESENT ORIGINAL NODES = ";
  if (owner_ != nullptr)
    for (node v : owner_->nodes())
      if (is_present(v)) os << owner_->id(v) << " ";
  os << std::flush;
  for (node v : nodes()) {
    const node t = get_twin_node(v);
    os << "\nNODE " << id(v) << "  TWIN NODES = ";
    if (t != NULL_NODE && owner_ != nullptr) os << owner_->id(t);
    os << std::flush;
  }
  for (edge e : edges())
    os << "\nEDGE " << id(e) << " TYPE = " << (get_edge_kind(e) == VIRTUAL ? "VIRTUAL" : "REAL");
  os << std::flush;
  os << "\n SEPARATION PAIRS:\n";
  for (const std::unique_ptr<separation_pair>& p : sc_->separation_pairs) {
    ::print(*this, p.get(), os);
    os << "\n";
  }
  os << std::flush;
}

// ---------------------------------------------------------------- skeleton

skeleton::skeleton(const split_component& sc, edge e) : split_component(sc) { local_init(sc, e); }

skeleton::skeleton(const skeleton& s) : split_component(s) { local_init(s, s.reference_edge_); }

skeleton& skeleton::operator=(const skeleton& s) {
  if (&s == this) return *this;
  split_component::operator=(s);
  local_init(s, s.reference_edge_);
  return *this;
}

void skeleton::local_init(const split_component& sc, edge e) {
  reference_edge_ = e == NULL_EDGE ? NULL_EDGE : find_edge(sc.id(e));
}

node skeleton::pole(bool second) const {
  if (reference_edge_ == NULL_EDGE) return NULL_NODE;
  const node a = source(reference_edge_);
  const node b = target(reference_edge_);
  return (id(a) < id(b)) != second ? a : b;
}

void skeleton::steal_from(split_component& sc, edge e) {
  if (&sc == static_cast<split_component*>(this)) return;
  clear();
  share_structures_of(sc);
  sc.forget_structures();
  local_del();
  local_new();
  reference_edge_ = e;
  for (edge x : edges()) point_twin_here(x);
}

std::unique_ptr<skeleton> skeleton::sharing(split_component& sc, edge e) {
  // The skeleton holds no records of its own before it takes sc's, and sc
  // needs none of its own when it only goes.
  // The constructor without structures is the skeleton's own.
  std::unique_ptr<skeleton> s(new skeleton(no_structures_tag{}));
  s->share_structures_of(sc);
  s->reference_edge_ = e;
  for (edge x : s->edges()) s->point_twin_here(x);
  return s;
}

void skeleton::print(int mode, bool details, std::ostream& os) const {
  split_component::print(mode, details, os);
  os << "\n REFERENCE EDGE = (";
  if (reference_edge_ != NULL_EDGE)
    os << id(first_pole()) << ")-" << id(reference_edge_) << "-(" << id(second_pole()) << ")";
  else
    os << ")--()";
  os << std::flush;
}
