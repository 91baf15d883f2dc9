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

void unjoined_face_pairs(const int* ids, int k, const std::vector<std::pair<int, int>>& joined,
                         std::vector<int>& found) {
  // The double loop, stage by stage: at stage i, i comes first when some
  // face of a lower id is not joined to it, then every such face not found
  // before, in position order. So a face is found at the first stage that
  // meets it, and each one's stage and place in it are worked out first;
  // sorting the faces by them gives the order. The faces of lower id than
  // the stage are taken by rank: the ranks below `swept` have all been
  // looked at, and those of them still not found were joined to the stage
  // that last raised `swept` (the waiting list), so each stage looks at the
  // waiting list and the ranks it newly passes only.
  found.clear();
  if (k < 2) return;
  if (k <= 8) {
    // A few faces: the double loop itself, cheaper than setting up stages.
    auto is_joined = [&](int i, int j) {
      for (auto [p, q] : joined)
        if ((p == i && q == j) || (p == j && q == i)) return true;
      return false;
    };
    unsigned in = 0;  // the positions found, as bits
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) {
        if (!(ids[i] > ids[j]) || is_joined(i, j)) continue;
        if (!(in >> i & 1u)) found.push_back(i);
        if (!(in >> j & 1u)) found.push_back(j);
        in |= 1u << i | 1u << j;
      }
    return;
  }
  const std::size_t n = static_cast<std::size_t>(k);
  thread_local std::vector<int> rank, at_rank, first, partner, key, waiting, mark, count;
  at_rank.resize(n);
  rank.resize(n);
  for (std::size_t p = 0; p < n; ++p) at_rank[p] = static_cast<int>(p);
  if (!std::is_sorted(ids, ids + k))
    std::sort(at_rank.begin(), at_rank.end(), [&](int p, int q) { return ids[p] < ids[q]; });
  for (std::size_t r = 0; r < n; ++r) rank[static_cast<std::size_t>(at_rank[r])] = static_cast<int>(r);
  // The faces joined to each position, in one array.
  first.assign(n + 1, 0);
  for (auto [p, q] : joined) {
    ++first[static_cast<std::size_t>(p) + 1];
    ++first[static_cast<std::size_t>(q) + 1];
  }
  for (std::size_t p = 0; p < n; ++p) first[p + 1] += first[p];
  partner.resize(static_cast<std::size_t>(first[n]));
  {
    std::vector<int>& fill = count;
    fill.assign(first.begin(), first.end() - 1);
    for (auto [p, q] : joined) {
      partner[static_cast<std::size_t>(fill[static_cast<std::size_t>(p)]++)] = q;
      partner[static_cast<std::size_t>(fill[static_cast<std::size_t>(q)]++)] = p;
    }
  }
  // key: 2 * stage for the stage's own face, 2 * stage + 1 for the faces
  // it finds; -1 while not found. mark: stage + 1 on the faces joined to it.
  key.assign(n, -1);
  mark.assign(n, 0);
  waiting.clear();
  int swept = 0;
  for (int i = 0; i < k; ++i) {
    const std::size_t si = static_cast<std::size_t>(i);
    const int ri = rank[si];
    int joined_below = 0;
    for (int t = first[si]; t < first[si + 1]; ++t) {
      const std::size_t q = static_cast<std::size_t>(partner[static_cast<std::size_t>(t)]);
      if (mark[q] == i + 1) continue;
      mark[q] = i + 1;
      if (rank[q] < ri) ++joined_below;
    }
    // Some face of a lower id is not joined to i.
    if (ri <= joined_below) continue;
    if (key[si] < 0) key[si] = 2 * i;
    std::size_t kept = 0;
    for (int q : waiting) {
      const std::size_t sq = static_cast<std::size_t>(q);
      if (key[sq] >= 0) continue;
      if (rank[sq] < ri && mark[sq] != i + 1)
        key[sq] = 2 * i + 1;
      else
        waiting[kept++] = q;
    }
    waiting.resize(kept);
    for (; swept < ri; ++swept) {
      const int q = at_rank[static_cast<std::size_t>(swept)];
      const std::size_t sq = static_cast<std::size_t>(q);
      if (key[sq] >= 0) continue;
      if (mark[sq] == i + 1)
        waiting.push_back(q);
      else
        key[sq] = 2 * i + 1;
    }
  }
  // Positions by key, each key's in position order.
  count.assign(2 * n + 1, 0);
  for (std::size_t p = 0; p < n; ++p)
    if (key[p] >= 0) ++count[static_cast<std::size_t>(key[p]) + 1];
  for (std::size_t c = 0; c < 2 * n; ++c) count[c + 1] += count[c];
  found.resize(static_cast<std::size_t>(count[2 * n]));
  for (std::size_t p = 0; p < n; ++p)
    if (key[p] >= 0)
      found[static_cast<std::size_t>(count[static_cast<std::size_t>(key[p])]++)] = static_cast<int>(p);
}

namespace {

// Where a pair is first found: faces A and B (indices) and the places on
// A's walk of the two visits that make it, the earlier first. The search
// meets the pairs in this order.
struct finding {
  int a, b, i, j;
  bool operator<(const finding& o) const {
    if (a != o.a) return a < o.a;
    if (b != o.b) return b < o.b;
    if (i != o.i) return i < o.i;
    return j < o.j;
  }
};

struct found_pair {
  finding at;
  std::unique_ptr<separation_pair> rec;
  face A = NULL_FACE;  // the face of at.a, for a pair found from a node
};

// The search of find_separation_pair_records. Pairs come from every two
// faces A and B that share nodes, as the definition reads; but a node on
// many faces meets every two of them, and the same pair of two such nodes
// is found again on each face pair. So a wide node (one whose faces, each
// face pair at it counted, make more work than walking every face at it
// once) is left out of the face pairs: its pairs are found from the node,
// with all their faces at once, and put where the face pairs would have
// found them.
class pair_search {
 public:
  explicit pair_search(const plan_undi_graph& g)
      : g_(g),
        sides_(g),
        place_(g.nodes_and_edges(), {-1, 0}),
        listed_(static_cast<std::size_t>(g.face_index_bound()), NULL_NODE),
        wide_(static_cast<std::size_t>(g.nodes_and_edges().node_index_bound()), 0) {
    around_.reserve(2 * static_cast<std::size_t>(g.number_of_edges()) + 2);
  }

  separation_pair_records run() {
    for (node v : g_.nodes()) {
      const std::pair<int, int> at = faces_of(v);
      if (at.second < wide_from) continue;
      long long walk = 0;
      for (int k = at.first; k < at.first + at.second; ++k)
        walk += around_[static_cast<std::size_t>(k)]->border_steps.size();
      if (static_cast<long long>(at.second) * at.second > 2 * walk) {
        wide_[index(v)] = 1;
        wide_nodes_.push_back(v);
      }
    }
    by_face_pairs();
    for (node u : wide_nodes_) from_wide_node(u);
    place_node_findings();
    // Both lists in finding order: merged, they are in the search's order.
    std::sort(from_nodes_.begin(), from_nodes_.end(),
              [](const found_pair& x, const found_pair& y) { return x.at < y.at; });
    separation_pair_records result;
    std::size_t a = 0, b = 0;
    while (a < from_faces_.size() || b < from_nodes_.size()) {
      const bool take_a =
          b == from_nodes_.size() || (a < from_faces_.size() && from_faces_[a].at < from_nodes_[b].at);
      found_pair& f = take_a ? from_faces_[a++] : from_nodes_[b++];
      result.append(std::move(f.rec));
    }
    return result;
  }

 private:
  // A node on at least this many faces may be wide.
  static constexpr int wide_from = 8;

  static std::size_t index(node v) { return static_cast<std::size_t>(kit::graph::index(v)); }
  static std::size_t index(face f) { return static_cast<std::size_t>(plan_undi_graph::index(f)); }

  // The faces at v as adj_faces lists them (face-list order, which is index
  // order, each once), found once per node into one array: where they start
  // there and how many there are.
  std::pair<int, int> faces_of(node v) {
    std::pair<int, int>& p = place_[v];
    if (p.first >= 0) return p;
    const std::size_t start = around_.size();
    // Both faces of every edge at v, which spares asking which end of the
    // edge v is (a read of another record per edge); each face goes in once.
    auto add = [&](face f) {
      if (f == NULL_FACE) return;
      node& l = listed_[index(f)];
      if (l == v) return;
      l = v;
      around_.push_back(f);
    };
    sides_.each_face_at(v, add);
    // A few faces as a rule, sorted by insertion; many by the library's sort.
    face* const from = around_.data() + start;
    face* const to = around_.data() + around_.size();
    auto by_index = [](face a, face b) { return plan_undi_graph::index(a) < plan_undi_graph::index(b); };
    if (to - from > 16) {
      std::sort(from, to, by_index);
    } else {
      for (face* q = from + 1; q < to; ++q) {
        const face f = *q;
        face* r = q;
        for (; r > from && by_index(f, *(r - 1)); --r) *r = *(r - 1);
        *r = f;
      }
    }
    p = {static_cast<int>(start), static_cast<int>(around_.size() - start)};
    return p;
  }

  void by_face_pairs();
  void from_wide_node(node u);
  void place_node_findings();

  const plan_undi_graph& g_;
  const faces_beside_steps sides_;
  pooled_vector<face> around_;
  node_map<std::pair<int, int>> place_;
  // The node whose list each face was last put in, by face index.
  pooled_vector<node> listed_;
  pooled_vector<char> wide_;
  std::vector<node> wide_nodes_;
  std::vector<found_pair> from_faces_;  // in the order they are found
  std::vector<found_pair> from_nodes_;
};

void pair_search::by_face_pairs() {
  // Each pair's place in from_faces_, by its ends.
  kit::h_map<std::uint64_t, int> found(-1);
  // A record lists a few faces as a rule, and looking through them is
  // cheapest; one found on many face pairs keeps its faces, by the record's
  // place and the face's index, in has_face too once it has many.
  constexpr int few_faces = 8;
  kit::h_map<std::uint64_t, bool> has_face(false);
  auto add_face = [&](int at, face f) {
    separation_pair& rec = *from_faces_[static_cast<std::size_t>(at)].rec;
    auto key = [at](face x) {
      return static_cast<std::uint64_t>(at) << 32 | static_cast<std::uint32_t>(index(x));
    };
    const int n = rec.faces().size();
    if (n < few_faces) {
      if (rec.faces().contains(f)) return;
    } else {
      if (n == few_faces)
        for (face x : rec.faces()) has_face[key(x)] = true;
      bool& in = has_face[key(f)];
      if (in) return;
      in = true;
    }
    rec.append_shared_face(f);
  };
  // The visits of A's walk (by their places on it) to nodes that lie on
  // each partner face B, as (B, place, node) in one array sorted by B's
  // index and the place: B's nodes are then one run in walking order, and
  // the runs come in face-list order. Wide nodes stay out.
  struct hit {
    int b;
    int place;
    face B;
    node u;
  };
  pooled_vector<hit> hits;
  pooled_vector<std::pair<node, int>> S;
  // Whether an edge joins u and w with A and B on its sides: a node of a
  // few edges looks at them. Two nodes of many edges each (many sides of
  // long faces) look in walls: the edges of A's walk with another face on
  // their other side, as (that face's index, the ends' key), sorted when
  // first asked, so that those of B, which join their ends on A and B, are
  // one run; those of the run at hand carry its number in joined_on.
  constexpr int few_edges = 16;
  struct beside {
    int b;
    std::uint64_t ends;
  };
  pooled_vector<beside> walls;
  bool walls_sorted = false;
  kit::h_map<std::uint64_t, std::uint64_t> joined_on(0);
  std::uint64_t run_number = 0, marked_run = 0;
  auto joined = [&](node u, node w, face A, face B, int b) {
    const node x = u->degree <= w->degree ? u : w;
    const node y = x == u ? w : u;
    if (x->degree <= few_edges) {
      // Every entry of the kit's ring (a loop at x joins nothing), and the
      // faces beside each edge from its record.
      for (const kit::adj_entry* p = x->ring.next; p != &x->ring; p = p->next) {
        if (g_.opposite(x, p->e) != y) continue;
        const struct_plan_edge_info& I = sides_.of(p->e);
        if ((I.left_face == A || I.right_face == A) && (I.left_face == B || I.right_face == B)) return true;
      }
      return false;
    }
    if (!walls_sorted) {
      std::sort(walls.begin(), walls.end(), [](const beside& l, const beside& r) { return l.b < r.b; });
      walls_sorted = true;
    }
    if (marked_run != run_number) {
      marked_run = run_number;
      auto it =
          std::lower_bound(walls.begin(), walls.end(), b, [](const beside& l, int key) { return l.b < key; });
      for (; it != walls.end() && it->b == b; ++it) joined_on[it->ends] = run_number;
    }
    return joined_on.get(unordered_key(u, w)) == run_number;
  };

  for (face A : g_.all_faces()) {
    hits.clear();
    walls.clear();
    walls_sorted = false;
    const int id_A = g_.id(A);
    int place = 0;
    for (border_step s : A->border_steps) {
      const node u = g_.start_node(s);
      if (!wide_[index(u)]) {
        const std::pair<int, int> at_u = faces_of(u);
        for (int k = at_u.first; k < at_u.first + at_u.second; ++k) {
          const face B = around_[static_cast<std::size_t>(k)];
          if (!(id_A < g_.id(B))) continue;
          hits.push_back({plan_undi_graph::index(B), place, B, u});
        }
      }
      ++place;
      const edge e = g_.owner_edge(s);
      const struct_plan_edge_info& I = sides_.of(e);
      const face other = I.right_face == A ? I.left_face : I.right_face;
      if (other != A && other != NULL_FACE && id_A < g_.id(other))
        walls.push_back({plan_undi_graph::index(other), unordered_key(g_.source(e), g_.target(e))});
    }
    // Face-list order is index order.
    std::sort(hits.begin(), hits.end(),
              [](const hit& x, const hit& y) { return x.b != y.b ? x.b < y.b : x.place < y.place; });
    for (std::size_t run = 0; run < hits.size();) {
      const face B = hits[run].B;
      const int b = hits[run].b;
      S.clear();
      for (; run < hits.size() && hits[run].B == B; ++run) S.push_back({hits[run].u, hits[run].place});
      if (S.size() < 2) continue;
      ++run_number;
      for (std::size_t i = 0; i < S.size(); ++i) {
        const node u = S[i].first;
        for (std::size_t j = i + 1; j < S.size(); ++j) {
          const node w = S[j].first;
          if (w == u) continue;  // a node that the walk of A visits twice
          if (joined(u, w, A, B, b)) continue;
          const std::uint64_t ends = unordered_key(u, w);
          int& at = found[ends];
          if (at < 0) {
            at = static_cast<int>(from_faces_.size());
            from_faces_.push_back({{plan_undi_graph::index(A), b, S[i].second, S[j].second},
                                   std::make_unique<separation_pair>(u, w)});
          }
          add_face(at, A);
          add_face(at, B);
        }
      }
    }
  }
}

void pair_search::from_wide_node(node u) {
  // The faces at u that each other node lies on, in face-list order, each
  // once: C(w), made by walking every face at u once. A pair of two wide
  // nodes is found from the one of lower index.
  thread_local std::vector<int> slot_of;  // by node index, valid when stamped
  thread_local std::vector<unsigned> slot_stamp;
  thread_local unsigned stamp = 0;
  thread_local std::vector<node> partner;
  thread_local std::vector<face> last_face;
  thread_local std::vector<std::pair<int, face>> meets;
  const std::size_t nodes = static_cast<std::size_t>(g_.nodes_and_edges().node_index_bound());
  if (slot_of.size() < nodes) {
    slot_of.resize(nodes);
    slot_stamp.resize(nodes, 0);
  }
  if (++stamp == 0) {
    std::fill(slot_stamp.begin(), slot_stamp.end(), 0u);
    stamp = 1;
  }
  partner.clear();
  last_face.clear();
  meets.clear();
  auto slot = [&](node w) {
    const std::size_t i = index(w);
    if (slot_stamp[i] != stamp) {
      slot_stamp[i] = stamp;
      slot_of[i] = static_cast<int>(partner.size());
      partner.push_back(w);
      last_face.push_back(NULL_FACE);
    }
    return slot_of[i];
  };
  const std::pair<int, int> at_u = faces_of(u);
  for (int k = at_u.first; k < at_u.first + at_u.second; ++k) {
    const face f = around_[static_cast<std::size_t>(k)];
    for (border_step s : f->border_steps) {
      const node w = g_.start_node(s);
      if (w == u || (wide_[index(w)] && index(w) < index(u))) continue;
      const int t = slot(w);
      if (last_face[static_cast<std::size_t>(t)] == f) continue;
      last_face[static_cast<std::size_t>(t)] = f;
      meets.push_back({t, f});
    }
  }
  // Each partner's faces in one run, in the order met (face-list order).
  const std::size_t n = partner.size();
  thread_local std::vector<int> first;
  thread_local std::vector<face> common;
  first.assign(n + 1, 0);
  for (auto [t, f] : meets) ++first[static_cast<std::size_t>(t) + 1];
  for (std::size_t t = 0; t < n; ++t) first[t + 1] += first[t];
  common.resize(meets.size());
  {
    thread_local std::vector<int> fill;
    fill.assign(first.begin(), first.end() - 1);
    for (auto [t, f] : meets) common[static_cast<std::size_t>(fill[static_cast<std::size_t>(t)]++)] = f;
  }
  // The edges from u to each partner, by partner.
  thread_local std::vector<std::pair<int, edge>> joining;
  joining.clear();
  for (const kit::adj_entry* a = u->ring.next; a != &u->ring; a = a->next) {
    const node w = g_.opposite(u, a->e);
    if (w == u) continue;
    const std::size_t i = index(w);
    if (slot_stamp[i] != stamp) continue;
    joining.push_back({slot_of[i], a->e});
  }
  std::stable_sort(
      joining.begin(), joining.end(),
      [](const std::pair<int, edge>& x, const std::pair<int, edge>& y) { return x.first < y.first; });
  // A face's place in the run of the partner at hand, by face index.
  thread_local std::vector<int> pos;
  thread_local std::vector<unsigned> pos_stamp;
  thread_local unsigned run_stamp = 0;
  const std::size_t faces = static_cast<std::size_t>(g_.face_index_bound());
  if (pos.size() < faces) {
    pos.resize(faces);
    pos_stamp.resize(faces, 0);
  }
  thread_local std::vector<int> ids;
  thread_local std::vector<std::pair<int, int>> joined;
  thread_local std::vector<int> chosen;
  std::size_t edge_at = 0;
  for (std::size_t t = 0; t < n; ++t) {
    const int from = first[t], to = first[t + 1];
    const int k = to - from;
    while (edge_at < joining.size() && static_cast<std::size_t>(joining[edge_at].first) < t) ++edge_at;
    const std::size_t edges_from = edge_at;
    while (edge_at < joining.size() && static_cast<std::size_t>(joining[edge_at].first) == t) ++edge_at;
    if (k < 2) continue;
    if (++run_stamp == 0) {
      std::fill(pos_stamp.begin(), pos_stamp.end(), 0u);
      run_stamp = 1;
    }
    ids.clear();
    for (int p = from; p < to; ++p) {
      const face f = common[static_cast<std::size_t>(p)];
      pos[index(f)] = p - from;
      pos_stamp[index(f)] = run_stamp;
      // Faces later on the list are looked at later, and a pair counts for
      // the face with the lower id first: the test's order with ids negated.
      ids.push_back(-g_.id(f));
    }
    joined.clear();
    auto place_in_run = [&](face f) {
      return f != NULL_FACE && pos_stamp[index(f)] == run_stamp ? pos[index(f)] : -1;
    };
    for (std::size_t q = edges_from; q < edge_at; ++q) {
      const struct_plan_edge_info& I = sides_.of(joining[q].second);
      const int r = place_in_run(I.right_face);
      const int l = place_in_run(I.left_face);
      if (r >= 0 && l >= 0 && r != l) joined.push_back({r, l});
    }
    unjoined_face_pairs(ids.data(), k, joined, chosen);
    if (chosen.empty()) continue;
    auto rec = std::make_unique<separation_pair>(u, partner[t]);
    for (int c : chosen) rec->append_shared_face(common[static_cast<std::size_t>(from + c)]);
    // Found first on the first two faces listed; the places on A's walk
    // and the order of the two nodes come later.
    const face A = common[static_cast<std::size_t>(from + chosen[0])];
    const int b = plan_undi_graph::index(common[static_cast<std::size_t>(from + chosen[1])]);
    from_nodes_.push_back({{plan_undi_graph::index(A), b, -1, -1}, std::move(rec), A});
  }
}

void pair_search::place_node_findings() {
  // Each face A on which pairs of wide nodes are first found is walked
  // once: a pair is found at the first visit of either node, and with the
  // first visit of the other, which comes later.
  thread_local std::vector<std::size_t> order;
  order.clear();
  for (std::size_t k = 0; k < from_nodes_.size(); ++k) order.push_back(k);
  std::sort(order.begin(), order.end(),
            [&](std::size_t x, std::size_t y) { return from_nodes_[x].at.a < from_nodes_[y].at.a; });
  thread_local std::vector<int> first_visit;  // by node index, valid when stamped
  thread_local std::vector<unsigned> visit_stamp;
  thread_local unsigned stamp = 0;
  const std::size_t nodes = static_cast<std::size_t>(g_.nodes_and_edges().node_index_bound());
  if (first_visit.size() < nodes) {
    first_visit.resize(nodes);
    visit_stamp.resize(nodes, 0);
  }
  for (std::size_t k = 0; k < order.size();) {
    const int a = from_nodes_[order[k]].at.a;
    if (++stamp == 0) {
      std::fill(visit_stamp.begin(), visit_stamp.end(), 0u);
      stamp = 1;
    }
    const face A = from_nodes_[order[k]].A;
    int place = 0;
    for (border_step s : A->border_steps) {
      const std::size_t i = index(g_.start_node(s));
      if (visit_stamp[i] != stamp) {
        visit_stamp[i] = stamp;
        first_visit[i] = place;
      }
      ++place;
    }
    for (; k < order.size() && from_nodes_[order[k]].at.a == a; ++k) {
      found_pair& f = from_nodes_[order[k]];
      const node x = f.rec->v1();
      const node y = f.rec->v2();
      const int px = first_visit[index(x)];
      const int py = first_visit[index(y)];
      f.at.i = std::min(px, py);
      f.at.j = std::max(px, py);
      if (py < px) {
        f.rec->set_v1(y);
        f.rec->set_v2(x);
      }
    }
  }
}

}  // namespace

separation_pair_records find_separation_pair_records(const plan_undi_graph& g) {
  pair_search search(g);
  return search.run();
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
