#include "_zx4_separation_pairs.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kit/containers.h"

list<separation_pair*> release_separation_pairs(separation_pair_records& L) {
  // L owns every record until the whole list of pointers stands.
  list<separation_pair*> R;
  for (const std::unique_ptr<separation_pair>& p : L) R.append(p.get());
  for (std::unique_ptr<separation_pair>& p : L) p.release();
  L.clear();
  return R;
}

void delete_separation_pairs(list<separation_pair*>& L) {
  while (!L.empty()) {
    const std::unique_ptr<separation_pair> gone(L.pop());
  }
}

namespace {

// The search runs once per component that a decomposition merges: its
// scratch arrays take the kit's pooled blocks.
template <class T>
using pooled_vector = std::vector<T, kit::detail::pool_allocator<T>>;

// The two nodes' dense indices in one number, the same for both orders.
std::uint64_t unordered_key(node a, node b) {
  auto i = static_cast<std::uint64_t>(static_cast<std::uint32_t>(kit::graph::index(a)));
  auto j = static_cast<std::uint64_t>(static_cast<std::uint32_t>(kit::graph::index(b)));
  if (i > j) std::swap(i, j);
  return i << 32 | j;
}

}  // namespace

separation_pair_records find_separation_pair_records(const plan_undi_graph& g) {
  separation_pair_records result;

  // The faces at each node as adj_faces lists them (face-list order, which
  // is index order, each once), found once per node into one array: place
  // holds where a node's faces start there and how many there are.
  pooled_vector<face> around;
  around.reserve(2 * static_cast<std::size_t>(g.number_of_edges()) + 2);
  node_map<std::pair<int, int>> place(g.nodes_and_edges(), {-1, 0});
  const faces_beside_steps sides(g);
  // The node whose list each face was last put in, by face index.
  pooled_vector<node> listed(static_cast<std::size_t>(g.face_index_bound()), NULL_NODE);
  auto faces_of = [&](node v) {
    std::pair<int, int>& p = place[v];
    if (p.first < 0) {
      const std::size_t start = around.size();
      // Each angle at v lies right of the edge that leaves v on its one
      // side and left of the edge on its other side, so both faces of
      // every edge at v are v's faces, and together they are all of them
      // (beside a loop, which the walk shows once, an angle may lie left of
      // an edge only). Taking both spares asking which end of the edge v
      // is, a read of another record per edge; each face goes in once.
      auto add = [&](face f) {
        if (f == NULL_FACE) return;
        const std::size_t k = static_cast<std::size_t>(plan_undi_graph::index(f));
        if (listed[k] == v) return;
        listed[k] = v;
        around.push_back(f);
      };
      // Every entry of the kit's ring: a loop's second entry adds no face.
      for (const kit::adj_entry* a = v->ring.next; a != &v->ring; a = a->next) {
        const struct_plan_edge_info& I = sides.of(a->e);
        add(I.right_face);
        add(I.left_face);
      }
      // A few faces as a rule, sorted by insertion; many by the library's sort.
      face* const from = around.data() + start;
      face* const to = around.data() + around.size();
      if (to - from > 16) {
        std::sort(from, to,
                  [](face a, face b) { return plan_undi_graph::index(a) < plan_undi_graph::index(b); });
      } else {
        for (face* p = from + 1; p < to; ++p) {
          const face f = *p;
          face* q = p;
          for (; q > from && plan_undi_graph::index(*(q - 1)) > plan_undi_graph::index(f); --q) *q = *(q - 1);
          *q = f;
        }
      }
      p = {static_cast<int>(start), static_cast<int>(around.size() - start)};
    }
    return p;
  };

  kit::h_map<std::uint64_t, separation_pair*> found(nullptr);
  // Each record's faces, by the record's number and the face's index: a
  // pair found on many face pairs asks for its faces as often.
  kit::h_map<std::uint64_t, bool> has_face(false);
  kit::h_map<const separation_pair*, std::uint32_t> number(0);
  auto add_face = [&](separation_pair* rec, face f) {
    const std::uint64_t k = static_cast<std::uint64_t>(number.get(rec)) << 32 |
                            static_cast<std::uint32_t>(plan_undi_graph::index(f));
    bool& in = has_face[k];
    if (in) return;
    in = true;
    rec->append_shared_face(f);
  };
  // The nodes of A's walk on each partner face B, as (B, place in the walk,
  // node) in one array sorted by B's index and the place: B's nodes are then
  // one run in walking order, and the runs come in face-list order.
  struct hit {
    int b;
    int place;
    face B;
    node u;
  };
  pooled_vector<hit> hits;
  pooled_vector<node> S;
  // The edges of A's walk with another face on their other side, as (that
  // face's index, the ends' key), sorted: those of B, which join their ends
  // on A and B, are one run met in step with the runs of hits. An end pair
  // joined on A and B carries B's run number in joined_on.
  struct beside {
    int b;
    std::uint64_t ends;
  };
  pooled_vector<beside> walls;
  kit::h_map<std::uint64_t, std::uint64_t> joined_on(0);
  std::uint64_t run_number = 0;

  for (face A : g.all_faces()) {
    // The nodes of A's walk (once per visit, in walking order) sorted into
    // the faces with a larger id that they lie on.
    hits.clear();
    walls.clear();
    const int id_A = g.id(A);
    for (border_step s : A->border_steps) {
      const node u = g.start_node(s);
      const std::pair<int, int> at_u = faces_of(u);
      for (int k = at_u.first; k < at_u.first + at_u.second; ++k) {
        const face B = around[static_cast<std::size_t>(k)];
        if (!(id_A < g.id(B))) continue;
        hits.push_back({plan_undi_graph::index(B), static_cast<int>(hits.size()), B, u});
      }
      const edge e = g.owner_edge(s);
      const struct_plan_edge_info& I = sides.of(e);
      const face other = I.right_face == A ? I.left_face : I.right_face;
      if (other != A && other != NULL_FACE && id_A < g.id(other))
        walls.push_back({plan_undi_graph::index(other), unordered_key(g.source(e), g.target(e))});
    }
    // Face-list order is index order.
    std::sort(hits.begin(), hits.end(),
              [](const hit& x, const hit& y) { return x.b != y.b ? x.b < y.b : x.place < y.place; });
    std::sort(walls.begin(), walls.end(), [](const beside& x, const beside& y) { return x.b < y.b; });

    std::size_t wall = 0;
    for (std::size_t run = 0; run < hits.size();) {
      const face B = hits[run].B;
      const int b = hits[run].b;
      S.clear();
      for (; run < hits.size() && hits[run].B == B; ++run) S.push_back(hits[run].u);
      if (S.size() < 2) continue;
      ++run_number;
      while (wall < walls.size() && walls[wall].b < b) ++wall;
      for (; wall < walls.size() && walls[wall].b == b; ++wall) joined_on[walls[wall].ends] = run_number;
      for (std::size_t i = 0; i < S.size(); ++i) {
        const node u = S[i];
        for (std::size_t j = i + 1; j < S.size(); ++j) {
          const node w = S[j];
          if (w == u) continue;  // a node that the walk of A visits twice
          const std::uint64_t ends = unordered_key(u, w);
          if (joined_on.get(ends) == run_number) continue;
          separation_pair*& rec = found[ends];
          if (rec == nullptr) {
            rec = result[result.append(std::make_unique<separation_pair>(u, w))].get();
            const std::uint32_t next = static_cast<std::uint32_t>(number.size());
            number[rec] = next;
          }
          add_face(rec, A);
          add_face(rec, B);
        }
      }
    }
  }
  return result;
}

list<separation_pair*> find_separation_pairs(const plan_undi_graph& g) {
  separation_pair_records R = find_separation_pair_records(g);
  return release_separation_pairs(R);
}

separation_pair* find_separation_pair(const plan_undi_graph& g, int id1, int id2,
                                      const list<separation_pair*>& L) {
  const node a = g.find_node(id1);
  const node b = g.find_node(id2);
  for (separation_pair* p : L)
    if ((p->v1() == a && p->v2() == b) || (p->v1() == b && p->v2() == a)) return p;
  return nullptr;
}

list<separation_pair*> plan_undi_graph::find_separation_pairs() const {
  return ::find_separation_pairs(*this);
}

separation_pair* plan_undi_graph::find_separation_pair(int id1, int id2,
                                                       const list<separation_pair*>& L) const {
  return ::find_separation_pair(*this, id1, id2, L);
}

bool separation_pair_test(const plan_undi_graph& g, node a, node b, list<face>& faces) {
  const list<face> Fa = g.adj_faces(a);  // both in face-list order
  const list<face> Fb = g.adj_faces(b);
  auto on = [](const list<face>& F, face f) { return F.contains(f); };
  const list<edge> joining = g.edges_between(a, b);
  bool counted = false;
  for (face f1 : Fa) {
    for (face f2 : Fb) {
      if (!(g.id(f1) > g.id(f2)) || !on(Fb, f1) || !on(Fa, f2)) continue;
      bool joined = false;
      for (edge e : joining) {
        const face r = g.right_face_moving_along_edge(e, a);
        const face l = g.left_face_moving_along_edge(e, a);
        if ((r == f1 && l == f2) || (r == f2 && l == f1)) joined = true;
      }
      if (joined) continue;
      counted = true;
      if (!faces.contains(f1)) faces.append(f1);
      if (!faces.contains(f2)) faces.append(f2);
    }
  }
  return counted;
}
