#include "_zx4_SPQR_tree.h"

#include <climits>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "_zx4_dire_graph.h"
#include "_zx4_random.h"

struct_SPQR_node_info::struct_SPQR_node_info(skeleton* s) : node_skeleton(s), owned_skeleton(s) {}

namespace {

// The k-th permutation of 0..n-1 in lexicographic order (0 the identity),
// as all_permutations lists them. The digits of k in the factorial base are
// found from the lowest (radix 1, 2, ... n), so no factorial is formed: any
// k >= 0 names a permutation of a P node too wide for n! to fit an int, and
// its leading digits are then 0. O(n^2).
std::vector<int> permutation_number(int n, int k) {
  std::vector<int> digit(static_cast<std::size_t>(n), 0);
  for (int j = n - 1; j >= 0 && k > 0; --j) {
    const int radix = n - j;
    digit[static_cast<std::size_t>(j)] = k % radix;
    k /= radix;
  }
  std::vector<int> rest;
  for (int i = 0; i < n; ++i) rest.push_back(i);
  std::vector<int> p;
  for (int j = 0; j < n; ++j) {
    const int pick = digit[static_cast<std::size_t>(j)];
    p.push_back(rest[static_cast<std::size_t>(pick)]);
    rest.erase(rest.begin() + pick);
  }
  return p;
}

}  // namespace

// ---------------------------------------------------------------- life cycle

SPQR_tree::SPQR_tree(plan_undi_graph& g, edge ref, bool direction_blocks) {
  local_new();
  local_init(g, ref, direction_blocks);
}

SPQR_tree::~SPQR_tree() { local_del(); }

void SPQR_tree::local_new() {
  spqr_node_info_ = node_map<struct_SPQR_node_info*>(nodes_and_edges(), nullptr);
  father_skeleton_edge_ = edge_map<edge>(nodes_and_edges(), NULL_EDGE);
  direction_blocks_ = false;
}

void SPQR_tree::local_del() {
  // The records own the skeletons.
  records_.clear();
  q_record_ = nullptr;
  spqr_node_info_.clear();
  father_skeleton_edge_.clear();
}

void SPQR_tree::local_renew() {
  local_del();
  local_new();
}

void SPQR_tree::clear() {
  tree::clear();
  local_renew();
}

struct_SPQR_node_info* SPQR_tree::new_record(node v, skeleton* s) {
  records_.emplace_back(s);
  spqr_node_info_[v] = &records_.back();
  if (s != nullptr) {
    // Every edge of the skeleton gets its tree edge: the room at once.
    edge_map<edge>& M = spqr_node_info_[v]->tree_edge_of;
    M = edge_map<edge>(s->nodes_and_edges(), NULL_EDGE);
    M.reserve(static_cast<std::size_t>(s->nodes_and_edges().edge_index_bound()));
  }
  return spqr_node_info_[v];
}

struct_SPQR_node_info* SPQR_tree::shared_Q_record() {
  if (q_record_ == nullptr) {
    records_.emplace_back(nullptr);
    q_record_ = &records_.back();
    q_record_->node_type = Q_NODE;
  }
  return q_record_;
}

struct_SPQR_node_info* SPQR_tree::own(node v) {
  struct_SPQR_node_info* I = info(v);
  if (I == nullptr || I != q_record_) return I;
  // Nothing of the shared record ever changes, so a fresh record is its copy.
  return new_record(v, nullptr);
}

void SPQR_tree::local_init(plan_undi_graph& g, edge ref, bool direction_blocks) {
  if (!is_biconnected_by_one_walk(g))
    error_handler(1, "SPQR_tree::SPQR_tree (plan_undi_graph) : graph is not biconnected");
  if (ref == NULL_EDGE) ref = g.first_edge();
  direction_blocks_ = direction_blocks;
  input_ = &g;

  // The pieces, held here until the end: a skeleton shares each one's
  // records and the piece, left holding them too, only goes. Without
  // constraints the decomposition runs on the copy of g itself rather than on
  // a copy of that copy, with the same result.
  std::vector<std::unique_ptr<split_component>> pieces;
  list<split_component*> D;
  {
    auto c = std::make_unique<split_component>(g);
    if (c->number_of_constraints() == 0) {
      // g passed the biconnectivity test above, and c is its copy.
      D = c->decompose_biconnected();
      // decompose leaves c among the pieces.
      c.release();
    } else {
      D = c->decompose_with_constraints();
    }
  }
  pieces.reserve(static_cast<std::size_t>(D.size()));
  for (split_component* p : D) pieces.emplace_back(p);
  // Every piece hangs as a son, and every edge of g as a Q son below one.
  {
    const int sons = D.size() + g.number_of_edges();
    reserve_sons(sons);
    const std::size_t bound =
        static_cast<std::size_t>(nodes_and_edges().node_index_bound()) + static_cast<std::size_t>(sons);
    spqr_node_info_.reserve(bound);
    father_skeleton_edge_.reserve(static_cast<std::size_t>(nodes_and_edges().edge_index_bound()) +
                                  static_cast<std::size_t>(sons));
  }
  const node r = root();
  spqr_node_info_[r] = shared_Q_record();

  // The first piece in the decomposition's order that holds ref.
  split_component* c1 = nullptr;
  edge e1 = NULL_EDGE;
  for (split_component* p : D) {
    e1 = p->find_edge_with_twin(ref);
    if (e1 != NULL_EDGE) {
      c1 = p;
      break;
    }
  }
  if (c1 == nullptr) error_handler(1, "SPQR_tree::SPQR_tree (plan_undi_graph) : reference edge not found");

  // A new son of father whose skeleton takes the piece over, with reference
  // edge reference; x is the edge of the father's skeleton it stands for.
  auto hang = [&](node father, split_component* piece, edge reference, edge x) {
    std::unique_ptr<skeleton> s = skeleton::sharing(*piece, reference);
    const int t = node_type_of_component(s->get_type());
    const node u = new_son_with_skeleton(father, s.release());
    set_type_of_node(u, t);
    father_skeleton_edge_[father_edge(u)] = x;
    init_node_statuses(u);
    return u;
  };

  // Breadth first from the root's son: the sons of a node in the edge order
  // of its skeleton. Hanging a son changes no skeleton's edges.
  std::vector<node> queue{hang(r, c1, e1, NULL_EDGE)};
  queue.reserve(static_cast<std::size_t>(D.size()));
  for (std::size_t k = 0; k < queue.size(); ++k) {
    const node v = queue[k];
    skeleton& K = *get_skeleton_of_node(v);
    struct_SPQR_node_info& I = *info(v);
    const edge ref_v = K.reference_edge();
    for (edge x : K.edges()) {
      if (x == ref_v) {
        I.tree_edge_of[x] = father_edge(v);
        continue;
      }
      node u;
      if (K.get_edge_kind(x) == VIRTUAL) {
        u = hang(v, K.get_twin_owner(x), K.get_twin_edge(x), x);
        queue.push_back(u);
      } else {
        u = tree::new_son(v);
        spqr_node_info_[u] = shared_Q_record();
        father_skeleton_edge_[father_edge(u)] = x;
      }
      I.tree_edge_of[x] = father_edge(u);
    }
  }
}

// ---------------------------------------------------------------- fields

int SPQR_tree::node_type_of_component(int component_type) {
  switch (component_type) {
    case POLYGON:
      return S_NODE;
    case MAXIMAL_BOND:
      return P_NODE;
    case TRICONNECTED:
      return R_NODE;
    default:
      return Q_NODE;
  }
}

std::string SPQR_tree::node_type_name(int type) {
  switch (type) {
    case S_NODE:
      return "S";
    case P_NODE:
      return "P";
    case Q_NODE:
      return "Q";
    case R_NODE:
      return "R";
    default:
      return "";
  }
}

void SPQR_tree::set_skeleton_of_node(node v, skeleton* s) {
  struct_SPQR_node_info* I = own(v);
  if (I->owned_skeleton.get() != s) I->owned_skeleton.reset(s);
  I->node_skeleton = s;
  I->r.reset();
  if (s != nullptr) I->tree_edge_of = edge_map<edge>(s->nodes_and_edges(), NULL_EDGE);
}

bool SPQR_tree::get_status_R_node_rotation(int status, node v) const {
  const struct_SPQR_node_info* I = info(v);
  if (I->node_type != R_NODE)
    error_handler(1, "SPQR_tree::get_status_R_node_rotation : node is not an R_NODE");
  return I->r_statuses && status == 0;
}

list<edge> SPQR_tree::get_status_P_node_rotation(int status, node v) {
  struct_SPQR_node_info* I = info(v);
  if (I->node_type != P_NODE)
    error_handler(1, "SPQR_tree::get_status_P_node_rotation : node is not a P_NODE");
  if (status < 0 || status > I->highest_status) return I->p ? I->p->P_status.get(status) : list<edge>();
  struct_SPQR_node_info::P_part& P = I->p_part();
  if (!P.P_status.defined(status)) {
    const int n = static_cast<int>(P.p_items.size());
    list<edge> order;
    const skeleton& K = *I->node_skeleton;
    for (int j : permutation_number(n, status)) {
      const edge item = P.p_items[static_cast<std::size_t>(j)];
      if (direction_blocks_ && K.start(item) == P.p_pole1 && P.p_pole1 != NULL_NODE) {
        for (edge e : P.p_block1) order.append(e);
      } else if (direction_blocks_ && K.start(item) == P.p_pole2 && P.p_pole2 != NULL_NODE) {
        for (edge e : P.p_block2) order.append(e);
      } else {
        order.append(item);
      }
    }
    P.P_status[status] = order;
  }
  return P.P_status[status];
}

int SPQR_tree::number_of_nodes_of_type(int type) const {
  int n = 0;
  for (node v : nodes())
    if (info(v) != nullptr && info(v)->node_type == type) ++n;
  return n;
}

bool SPQR_tree::is_virtual_tree_edge(edge te) const {
  return get_type_of_node(source(te)) != Q_NODE && get_type_of_node(target(te)) != Q_NODE;
}

edge SPQR_tree::real_edge_of_Q_node(node v, const skeleton*& K) const {
  K = nullptr;
  if (v == root()) {
    const node s = first_son(v);
    if (s == NULL_NODE) return NULL_EDGE;
    K = get_skeleton_of_node(s);
    return K == nullptr ? NULL_EDGE : K->reference_edge();
  }
  K = get_skeleton_of_node(father(v));
  return K == nullptr ? NULL_EDGE : father_skeleton_edge_[father_edge(v)];
}

node SPQR_tree::find_Q_node_of_edge_id(int id) const {
  for (node v : nodes()) {
    if (get_type_of_node(v) != Q_NODE) continue;
    const skeleton* K;
    const edge x = real_edge_of_Q_node(v, K);
    if (x != NULL_EDGE && K->id(x) == id) return v;
  }
  return NULL_NODE;
}

node SPQR_tree::new_son_with_skeleton(node father, skeleton* s) {
  const node u = tree::new_son(father);
  new_record(u, s);
  return u;
}

void SPQR_tree::init_node_statuses(node v) {
  struct_SPQR_node_info* I = own(v);
  I->p.reset();
  I->r.reset();
  I->r_statuses = false;
  I->highest_status = 0;
  if (I->node_type == R_NODE) {
    I->r_statuses = true;
    I->highest_status = 1;
    return;
  }
  if (I->node_type != P_NODE) return;

  const skeleton& K = *I->node_skeleton;
  struct_SPQR_node_info::P_part& P = I->p_part();
  const edge ref = K.reference_edge();
  const node p1 = K.first_pole();
  const node p2 = K.second_pole();
  std::vector<edge, kit::detail::pool_allocator<edge>> E;
  std::vector<edge, kit::detail::pool_allocator<edge>> E0;
  for (edge e = K.cyclic_adj_succ(ref, p2); e != ref; e = K.cyclic_adj_succ(e, p2)) {
    E.push_back(e);
    const node s = K.start(e);
    if (s == p1)
      P.p_block1.append(e);
    else if (s == p2)
      P.p_block2.append(e);
    else
      E0.push_back(e);
  }
  if (direction_blocks_) {
    if (!P.p_block1.empty()) P.p_items.push_back(P.p_block1.front());
    if (!P.p_block2.empty()) P.p_items.push_back(P.p_block2.front());
    P.p_items.insert(P.p_items.end(), E0.begin(), E0.end());
  } else {
    P.p_items.assign(E.begin(), E.end());
  }
  P.p_pole1 = p1;
  P.p_pole2 = p2;
  const int n = static_cast<int>(P.p_items.size());
  // Each status is a whole ordering, made when asked for. Past 12 items n!
  // outgrows an int: every int status still names an ordering, but the
  // highest one cannot be told (get_highest_status refuses).
  I->highest_status = n > SPQR_MAX_P_ITEMS ? INT_MAX : factorial(n) - 1;
}

bool SPQR_tree::has_numbered_statuses(node v) const {
  const struct_SPQR_node_info* I = info(v);
  return I->node_type != P_NODE || !I->p || static_cast<int>(I->p->p_items.size()) <= SPQR_MAX_P_ITEMS;
}

int SPQR_tree::get_highest_status(node v) const {
  if (!has_numbered_statuses(v))
    error_handler(
        1,
        "SPQR_tree::get_highest_status : a P_NODE with more than 12 items to order has more statuses "
        "than an int can number");
  return info(v)->highest_status;
}

// ---------------------------------------------------------------- re-rooting

void SPQR_tree::make_root(node rv) {
  if (get_type_of_node(rv) != Q_NODE) error_handler(1, "make_root (node rv): rv node is not a Q_NODE");
  if (rv == root()) return;
  const edge fe = father_edge(rv);
  const node f = father(rv);
  const edge x = father_skeleton_edge_[fe];
  tree::make_root(rv);
  get_skeleton_of_node(f)->set_reference_edge(x);
  father_skeleton_edge_[fe] = NULL_EDGE;
  init_node_statuses(f);

  std::deque<node> queue{f};
  while (!queue.empty()) {
    const node v = queue.front();
    queue.pop_front();
    const skeleton& K = *get_skeleton_of_node(v);
    for (edge y : K.edges()) {
      if (y == K.reference_edge()) continue;
      const edge te = info(v)->tree_edge_of[y];
      father_skeleton_edge_[te] = y;
      const node u = opposite(v, te);
      if (get_type_of_node(u) == Q_NODE) continue;
      get_skeleton_of_node(u)->set_reference_edge(K.get_twin_edge(y));
      init_node_statuses(u);
      queue.push_back(u);
    }
  }
}

// ---------------------------------------------------------------- rebuilding

namespace {

// One skeleton K being merged into G: where K's nodes and edges went.
struct skeleton_merge {
  skeleton_merge(undi_graph& g, const struct_SPQR_node_info& info, edge_map<edge>& tree_edges)
      : G(g),
        K(*info.node_skeleton),
        I(info),
        M(tree_edges),
        d(K.nodes_and_edges(), NULL_NODE),
        m(K.nodes_and_edges(), NULL_EDGE) {}

  undi_graph& G;
  const skeleton& K;
  const struct_SPQR_node_info& I;
  edge_map<edge>& M;  // G edge -> tree edge
  node_map<node> d;   // K node -> G node
  edge_map<edge> m;   // K edge -> G edge

  // e, new in G, stands for the skeleton edge y: it takes y's direction, and
  // M records y's tree edge for it.
  void adopt(edge e, edge y) {
    if (K.edge_is_directed(y)) G.make_directed(e, d[K.start(y)]);
    M[e] = I.tree_edge_of[y];
    m[y] = e;
  }
  // The same for an edge made from the wrong end: its source then becomes
  // the node of y's source.
  void adopt_from_source(edge e, edge y) {
    adopt(e, y);
    G.set_source(e, d[K.source(y)]);
  }
  // A copy of y appended at both ends.
  void append_copy(edge y) { adopt(G.new_edge(d[K.source(y)], d[K.target(y)], K.id(y)), y); }
};

// The edges of a P status in order, from b right after the previous one
// (g first) around b, to a right after g around a: around b they stand g,
// then the status order; around a g, then the reverse.
void merge_bundle(skeleton_merge& S, node a, node b, edge g, const list<edge>& order) {
  edge prev = g;
  for (edge y : order) {
    const edge e = S.G.new_edge(b, prev, a, g, S.K.id(y), kit::after);
    S.adopt_from_source(e, y);
    prev = e;
  }
}

// The cycle's path from the first pole to the second takes the place of g,
// the edge of the reference edge's id between a and b, at both poles.
void merge_cycle_in_place(skeleton_merge& S, node a, node b, edge g) {
  const skeleton& K = S.K;
  const node p1 = K.first_pole();
  const node p2 = K.second_pole();
  edge y = K.cyclic_adj_succ(K.reference_edge(), p1);
  node o = K.opposite(p1, y);
  S.adopt_from_source(S.G.new_edge(a, g, S.d[o], K.id(y), kit::before), y);
  y = K.cyclic_adj_succ(y, o);
  o = K.opposite(o, y);
  while (o != p2) {
    S.append_copy(y);
    y = K.cyclic_adj_succ(y, o);
    o = K.opposite(o, y);
  }
  S.adopt_from_source(S.G.new_edge(b, g, S.d[K.opposite(p2, y)], K.id(y), kit::after), y);
}

// Every edge of an R skeleton (the reference edge aside when it stands in G
// already) goes right after (before, mirrored) the nearest edge placed
// before it around each end, so every node gets K's cyclic order or its
// mirror; a node with fewer than two edges needs no place. The placing
// order is worked out once per reference edge and kept in the record.
void merge_rigid(skeleton_merge& S, struct_SPQR_node_info& I, bool keep, bool ref_placed) {
  const skeleton& K = S.K;
  const edge ref = K.reference_edge();
  const int dir = keep ? kit::after : kit::before;
  struct_SPQR_node_info::R_part& R = I.r_part();
  std::vector<edge>& order = R.r_order[ref_placed ? 1 : 0];
  earlier_rotation_neighbours& before = R.r_before[ref_placed ? 1 : 0];
  if (order.empty() || (ref_placed && order.front() != ref)) {
    order.clear();
    if (ref_placed) order.push_back(ref);
    for (edge y : K.edges())
      if (!ref_placed || y != ref) order.push_back(y);
    edge_array<int> position(K.nodes_and_edges(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) position[order[i]] = static_cast<int>(i);
    before = find_earlier_rotation_neighbours(K, order, [&](edge e) { return position[e]; });
  }
  auto placed = [&](int i) { return i < 0 ? NULL_EDGE : S.m[order[static_cast<std::size_t>(i)]]; };
  for (std::size_t i = ref_placed ? 1 : 0; i < order.size(); ++i) {
    const edge y = order[i];
    const node a = S.d[K.source(y)];
    const node b = S.d[K.target(y)];
    const edge za = S.G.degree(a) < 2 ? NULL_EDGE : placed(before.at_source(i));
    const edge zb = S.G.degree(b) < 2 ? NULL_EDGE : placed(before.at_target(i));
    S.adopt(new_edge_beside(S.G, a, za, b, zb, K.id(y), dir), y);
  }
}

}  // namespace

bool SPQR_tree::merge_undi_graph_with_skeleton_of_node(undi_graph& G, node v, int status, edge& ref_out,
                                                       node& pole2_out, edge_map<edge>& M) {
  if (get_type_of_node(v) == Q_NODE)
    error_handler(1, "merge_undi_graph_with_skeleton_of_node : v must to be S,P or R node");
  struct_SPQR_node_info& I = *info(v);
  skeleton_merge S(G, I, M);
  const skeleton& K = S.K;
  const edge ref = K.reference_edge();
  const node p1 = K.first_pole();
  const node p2 = K.second_pole();
  const int type = I.node_type;

  if (G.number_of_nodes() == 0) {
    // The first skeleton of a rebuild: all of it.
    for (node x : K.nodes()) S.d[x] = G.new_node(K.id(x));
    edge g;
    if (type == S_NODE) {
      for (edge y : K.edges()) S.append_copy(y);
      g = S.m[ref];
    } else if (type == P_NODE) {
      g = G.new_edge(S.d[p1], S.d[p2], K.id(ref));
      S.adopt(g, ref);
      merge_bundle(S, S.d[p1], S.d[p2], g, get_status_P_node_rotation(status, v));
    } else {
      merge_rigid(S, I, I.r_statuses && status == 0, false);
      g = S.m[ref];
    }
    ref_out = g;
    pole2_out = S.d[p2];
  } else {
    // A son: its skeleton takes the place of its father's virtual edge g.
    const edge g = G.find_edge(K.id(ref));
    if (g == NULL_EDGE) return false;
    const node a = G.id(G.source(g)) == K.id(p1) ? G.source(g) : G.target(g);
    const node b = G.opposite(a, g);
    S.d[p1] = a;
    S.d[p2] = b;
    for (node x : K.nodes())
      if (x != p1 && x != p2) S.d[x] = G.new_node(K.id(x));
    S.m[ref] = g;
    if (type == S_NODE)
      merge_cycle_in_place(S, a, b, g);
    else if (type == P_NODE)
      merge_bundle(S, a, b, g, get_status_P_node_rotation(status, v));
    else
      merge_rigid(S, I, I.r_statuses && status == 0, true);
    G.del_edge(g);
  }

  for (node x : K.nodes()) {
    const node c = G.find_node(K.id(x));
    if (c != NULL_NODE) G.mark(c, K.markers(x));
  }
  for (edge y : K.edges()) {
    const edge c = G.find_edge(K.id(y));
    if (c != NULL_EDGE) G.mark(c, K.markers(y));
  }
  for (constraint k : K.all_constraints()) G.copy_constraint(k);
  return true;
}

template <class Status>
bool SPQR_tree::build_pertinent_graph_by(undi_graph& G, node w, const Status& status_of, edge& ref_out,
                                         node& pole2_out, edge_map<edge>& M) {
  if (get_type_of_node(w) == Q_NODE) {
    const skeleton* K;
    const edge x = real_edge_of_Q_node(w, K);
    if (x == NULL_EDGE) return false;
    const node a = G.new_node(K->id(K->source(x)));
    const node b = G.new_node(K->id(K->target(x)));
    const edge e = G.new_edge(a, b, K->id(x));
    if (K->edge_is_directed(x)) G.make_directed(e, K->start(x) == K->source(x) ? a : b);
    return true;
  }
  // A node's skeleton replaces the virtual edge of its father's, which is
  // merged before it.
  bool merged = true;
  walk_breadth_first(w, 0, [&](node u, int) {
    if (!merged || get_type_of_node(u) == Q_NODE) return;
    const int s = get_type_of_node(u) == S_NODE ? 0 : status_of(u);
    merged = merge_undi_graph_with_skeleton_of_node(G, u, s, ref_out, pole2_out, M);
  });
  return merged;
}

bool SPQR_tree::build_pertinent_graph_with_statuses(undi_graph& G, node w, const node_array<int>& status,
                                                    edge& ref_out, node& pole2_out, edge_map<edge>& M) {
  return build_pertinent_graph_by(
      G, w, [&](node u) { return status[u]; }, ref_out, pole2_out, M);
}

void SPQR_tree::build_pertinent_graph(undi_graph& G, node w) {
  edge_map<edge> M(G.nodes_and_edges(), NULL_EDGE);
  edge ref_out = NULL_EDGE;
  node pole2_out = NULL_NODE;
  build_pertinent_graph_by(
      G, w, [](node) { return 0; }, ref_out, pole2_out, M);
  if (get_type_of_node(w) == Q_NODE || ref_out == NULL_EDGE) return;
  const edge te = M[ref_out];
  if (te != NULL_EDGE && is_virtual_tree_edge(te)) G.del_edge(ref_out);
}

// ---------------------------------------------------------------- paths

void SPQR_tree::build_pertinent_graph_for_path(undi_graph& G, node w, int id_v1, int id_v2,
                                               const char* message, node& A, node& B) {
  build_pertinent_graph(G, w);
  A = G.find_node(id_v1);
  B = G.find_node(id_v2);
  if (A == NULL_NODE || B == NULL_NODE) error_handler(1, message);
}

list<int> SPQR_tree::find_shortest_path_into_pertinent_graph_of_node(node w, int id_v1, int id_v2,
                                                                     list<int>& edge_ids) {
  undi_graph G;
  node A, B;
  build_pertinent_graph_for_path(
      G, w, id_v1, id_v2,
      "find_shortest_path_into_pertinent_graph_of_node (w,id_v1,id_v2): invalid id_v1 or id_v2", A, B);
  const kit::graph& P = G.nodes_and_edges();
  node_array<bool> reached(P, false);
  node_array<edge> father(P, NULL_EDGE);
  node_array<int> dist(P, 0);
  list<node> order;
  G.bfs(A, reached, father, dist, order);
  edge_ids.clear();
  list<int> node_ids;
  if (!reached[B]) return node_ids;
  node x = B;
  while (x != A) {
    node_ids.push(G.id(x));
    const edge e = father[x];
    edge_ids.push(G.id(e));
    x = G.opposite(x, e);
  }
  node_ids.push(G.id(A));
  return node_ids;
}

list<edge> SPQR_tree::find_shortest_path_into_pertinent_graph_of_node(node w, int id_v1, int id_v2) {
  list<int> edge_ids;
  find_shortest_path_into_pertinent_graph_of_node(w, id_v1, id_v2, edge_ids);
  list<edge> path;
  for (int id : edge_ids) path.append(input_->find_edge(id));
  return path;
}

list<edge> SPQR_tree::find_minimum_switces_path_into_pertinent_graph_of_node(node w, int id_v1, int id_v2,
                                                                             int& switches, bool dir) {
  undi_graph G;
  node A, B;
  build_pertinent_graph_for_path(
      G, w, id_v1, id_v2,
      "find_minimum_switces_path_into_pertinent_graph_of_node (w,id_v1,id_v2,dir): invalid id_v1 or id_v2", A,
      B);
  dire_graph D(G);
  const node a = D.find_node(id_v1);
  const node b = D.find_node(id_v2);
  const kit::graph& P = D.nodes_and_edges();
  node_array<int> level(P, INT_MAX);
  node_array<edge> father(P, NULL_EDGE);
  D.alternating_levels(a, level, father, dir);
  list<edge> path;
  node x = b;
  while (x != a && father[x] != NULL_EDGE) {
    const edge e = father[x];
    path.push(input_->find_edge(D.id(e)));
    x = D.opposite(x, e);
  }
  switches = level[b];
  return path;
}
