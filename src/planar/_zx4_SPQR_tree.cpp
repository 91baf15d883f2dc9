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
// as all_permutations lists them. O(n^2).
std::vector<int> permutation_number(int n, int k) {
  std::vector<int> rest;
  for (int i = 0; i < n; ++i) rest.push_back(i);
  std::vector<int> p;
  for (int left = n; left > 0; --left) {
    int block = 1;
    for (int i = 2; i < left; ++i) block *= i;  // (left - 1)!
    const int pick = k / block;
    k %= block;
    p.push_back(rest[static_cast<std::size_t>(pick)]);
    rest.erase(rest.begin() + pick);
  }
  return p;
}

// Makes e of G directed like the skeleton edge y of K: out of d(z) when y
// leaves z.
template <class D>
void direct_like(undi_graph& G, edge e, const skeleton& K, edge y, const D& d) {
  if (K.edge_is_directed(y)) G.make_directed(e, d(K.start(y)));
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
  records_.emplace_back(new struct_SPQR_node_info(s));
  spqr_node_info_[v] = records_.back().get();
  if (s != nullptr) spqr_node_info_[v]->tree_edge_of = edge_map<edge>(s->nodes_and_edges(), NULL_EDGE);
  return spqr_node_info_[v];
}

void SPQR_tree::local_init(plan_undi_graph& g, edge ref, bool direction_blocks) {
  if (!g.is_biconnected())
    error_handler(1, "SPQR_tree::SPQR_tree (plan_undi_graph) : graph is not biconnected");
  if (ref == NULL_EDGE) ref = g.first_edge();
  direction_blocks_ = direction_blocks;
  input_ = &g;

  // The pieces are held here until a skeleton takes each over.
  std::unordered_map<split_component*, std::unique_ptr<split_component>> pieces;
  {
    split_component c(g);
    list<split_component*> D = c.decompose_with_constraints();
    for (split_component* p : D) pieces[p].reset(p);
    // Pieces in the decomposition's order, for the search of the first one.
    list<split_component*> order = D;
    node r = root();
    new_record(r, nullptr)->node_type = Q_NODE;

    split_component* c1 = nullptr;
    edge e1 = NULL_EDGE;
    for (split_component* p : order) {
      e1 = p->find_edge_with_twin(ref);
      if (e1 != NULL_EDGE) {
        c1 = p;
        break;
      }
    }
    if (c1 == nullptr) error_handler(1, "SPQR_tree::SPQR_tree (plan_undi_graph) : reference edge not found");

    auto adopt = [&](split_component* piece, edge reference) {
      std::unique_ptr<skeleton> s(new skeleton());
      s->steal_from(*piece, reference);
      pieces.erase(piece);  // the empty shell goes
      return s;
    };

    std::unique_ptr<skeleton> s1 = adopt(c1, e1);
    const int t1 = node_type_of_component(s1->get_type());
    node v1 = new_son_with_skeleton(r, s1.release());
    set_type_of_node(v1, t1);
    init_node_statuses(v1);
    father_skeleton_edge_[father_edge(v1)] = NULL_EDGE;

    std::deque<node> queue{v1};
    while (!queue.empty()) {
      const node v = queue.front();
      queue.pop_front();
      skeleton& K = *get_skeleton_of_node(v);
      const list<edge> snapshot = K.all_edges();
      for (edge x : snapshot) {
        if (x == K.reference_edge()) {
          info(v)->tree_edge_of[x] = father_edge(v);
        } else if (K.get_edge_kind(x) == VIRTUAL) {
          std::unique_ptr<skeleton> s = adopt(K.get_twin_owner(x), K.get_twin_edge(x));
          const int t = node_type_of_component(s->get_type());
          const node u = new_son_with_skeleton(v, s.release());
          set_type_of_node(u, t);
          father_skeleton_edge_[father_edge(u)] = x;
          info(v)->tree_edge_of[x] = father_edge(u);
          init_node_statuses(u);
          queue.push_back(u);
        } else {
          const node u = tree::new_son(v);
          new_record(u, nullptr)->node_type = Q_NODE;
          father_skeleton_edge_[father_edge(u)] = x;
          info(v)->tree_edge_of[x] = father_edge(u);
        }
      }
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
  struct_SPQR_node_info* I = info(v);
  if (I->owned_skeleton.get() != s) I->owned_skeleton.reset(s);
  I->node_skeleton = s;
  if (s != nullptr) I->tree_edge_of = edge_map<edge>(s->nodes_and_edges(), NULL_EDGE);
}

bool SPQR_tree::get_status_R_node_rotation(int status, node v) const {
  const struct_SPQR_node_info* I = info(v);
  if (I->node_type != R_NODE)
    error_handler(1, "SPQR_tree::get_status_R_node_rotation : node is not an R_NODE");
  return I->R_status.get(status);
}

list<edge> SPQR_tree::get_status_P_node_rotation(int status, node v) {
  struct_SPQR_node_info* I = info(v);
  if (I->node_type != P_NODE)
    error_handler(1, "SPQR_tree::get_status_P_node_rotation : node is not a P_NODE");
  if (status < 0 || status > I->highest_status) return I->P_status.get(status);
  if (!I->P_status.defined(status)) {
    const int n = static_cast<int>(I->p_items.size());
    list<edge> order;
    const skeleton& K = *I->node_skeleton;
    for (int j : permutation_number(n, status)) {
      const edge item = I->p_items[static_cast<std::size_t>(j)];
      if (direction_blocks_ && K.start(item) == I->p_pole1 && I->p_pole1 != NULL_NODE) {
        for (edge e : I->p_block1) order.append(e);
      } else if (direction_blocks_ && K.start(item) == I->p_pole2 && I->p_pole2 != NULL_NODE) {
        for (edge e : I->p_block2) order.append(e);
      } else {
        order.append(item);
      }
    }
    I->P_status[status] = order;
  }
  return I->P_status[status];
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

node SPQR_tree::find_Q_node_of_edge_id(int id) const {
  for (node v : nodes()) {
    if (get_type_of_node(v) != Q_NODE) continue;
    if (v == root()) {
      const node s = first_son(v);
      if (s == NULL_NODE) continue;
      const skeleton* K = get_skeleton_of_node(s);
      if (K != nullptr && K->reference_edge() != NULL_EDGE && K->id(K->reference_edge()) == id) return v;
    } else {
      const node f = father(v);
      const edge x = father_skeleton_edge_[father_edge(v)];
      const skeleton* K = get_skeleton_of_node(f);
      if (K != nullptr && x != NULL_EDGE && K->id(x) == id) return v;
    }
  }
  return NULL_NODE;
}

node SPQR_tree::new_son_with_skeleton(node father, skeleton* s) {
  const node u = tree::new_son(father);
  new_record(u, s);
  return u;
}

void SPQR_tree::init_node_statuses(node v) {
  struct_SPQR_node_info* I = info(v);
  I->R_status.clear();
  I->P_status.clear();
  I->p_items.clear();
  I->p_block1.clear();
  I->p_block2.clear();
  I->p_pole1 = I->p_pole2 = NULL_NODE;
  I->highest_status = 0;
  if (I->node_type == R_NODE) {
    I->R_status[0] = true;
    I->R_status[1] = false;
    I->highest_status = 1;
    return;
  }
  if (I->node_type != P_NODE) return;

  const skeleton& K = *I->node_skeleton;
  const edge ref = K.reference_edge();
  const node p1 = K.first_pole();
  const node p2 = K.second_pole();
  std::vector<edge> E;
  std::vector<edge> E0;
  for (edge e = K.cyclic_adj_succ(ref, p2); e != ref; e = K.cyclic_adj_succ(e, p2)) {
    E.push_back(e);
    const node s = K.start(e);
    if (s == p1)
      I->p_block1.append(e);
    else if (s == p2)
      I->p_block2.append(e);
    else
      E0.push_back(e);
  }
  if (direction_blocks_) {
    if (!I->p_block1.empty()) I->p_items.push_back(I->p_block1.front());
    if (!I->p_block2.empty()) I->p_items.push_back(I->p_block2.front());
    I->p_items.insert(I->p_items.end(), E0.begin(), E0.end());
  } else {
    I->p_items = E;
  }
  I->p_pole1 = p1;
  I->p_pole2 = p2;
  const int n = static_cast<int>(I->p_items.size());
  // The statuses are numbered in an int, and each is a whole ordering.
  if (n > SPQR_MAX_P_ITEMS)
    error_handler(
        1,
        "SPQR_tree::init_node_statuses : a P_NODE with more than 12 items to order has more statuses than "
        "an int can number");
  I->highest_status = factorial(n) - 1;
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

bool SPQR_tree::merge_undi_graph_with_skeleton_of_node(undi_graph& G, node v, int status, edge& ref_out,
                                                       node& pole2_out, edge_map<edge>& M) {
  if (get_type_of_node(v) == Q_NODE)
    error_handler(1, "merge_undi_graph_with_skeleton_of_node : v must to be S,P or R node");
  struct_SPQR_node_info* I = info(v);
  const skeleton& K = *I->node_skeleton;
  const edge ref = K.reference_edge();
  const node p1 = K.first_pole();
  const node p2 = K.second_pole();
  const int type = I->node_type;

  node_map<node> dmap(K.nodes_and_edges(), NULL_NODE);
  edge_map<edge> m(K.nodes_and_edges(), NULL_EDGE);
  auto d = [&](node x) { return dmap[x]; };
  // A new edge takes the id of its skeleton edge and y's direction, and M
  // records y's tree edge for it.
  auto adopt = [&](edge e, edge y) {
    direct_like(G, e, K, y, d);
    M[e] = I->tree_edge_of[y];
    m[y] = e;
  };
  const bool empty = G.number_of_nodes() == 0;
  edge g = NULL_EDGE;

  // The R rule: every edge goes right after (before, mirrored) the nearest
  // edge placed before it around each end, so every node gets K's cyclic
  // order or its mirror; a node with fewer than two edges needs no place.
  auto merge_rigid = [&](bool skip_ref) {
    const bool reverse = !I->R_status.get(status);
    const int dir = reverse ? kit::before : kit::after;
    edge_map<bool> marked(K.nodes_and_edges(), false);
    if (skip_ref) marked[ref] = true;
    auto placed_before = [&](edge y, node z) {
      edge p = K.cyclic_adj_pred(y, z);
      while (!marked[p]) p = K.cyclic_adj_pred(p, z);
      return p;
    };
    for (edge y : K.edges()) {
      if (skip_ref && y == ref) continue;
      const node sy = K.source(y);
      const node ty = K.target(y);
      const node a = d(sy);
      const node b = d(ty);
      const bool a_free = G.degree(a) < 2;
      const bool b_free = G.degree(b) < 2;
      edge e;
      if (a_free && b_free) {
        e = G.new_edge(a, b, K.id(y));
      } else if (a_free) {
        e = G.new_edge(b, m[placed_before(y, ty)], a, K.id(y), dir);
        G.set_source(e, a);
      } else if (b_free) {
        e = G.new_edge(a, m[placed_before(y, sy)], b, K.id(y), dir);
      } else {
        e = G.new_edge(a, m[placed_before(y, sy)], b, m[placed_before(y, ty)], K.id(y), dir);
      }
      adopt(e, y);
      marked[y] = true;
    }
  };

  if (empty) {
    for (node x : K.nodes()) dmap[x] = G.new_node(K.id(x));
    if (type == S_NODE) {
      for (edge y : K.edges()) adopt(G.new_edge(d(K.source(y)), d(K.target(y)), K.id(y)), y);
      g = m[ref];
    } else if (type == P_NODE) {
      g = G.new_edge(d(p1), d(p2), K.id(ref));
      adopt(g, ref);
      edge prev = g;
      for (edge y : get_status_P_node_rotation(status, v)) {
        const edge e = G.new_edge(d(p2), prev, d(p1), g, K.id(y), kit::after);
        adopt(e, y);
        G.set_source(e, d(K.source(y)));
        prev = e;
      }
    } else {
      merge_rigid(false);
      g = m[ref];
    }
    ref_out = g;
    pole2_out = d(p2);
  } else {
    g = G.find_edge(K.id(ref));
    if (g == NULL_EDGE) return false;
    const node a = G.id(G.source(g)) == K.id(p1) ? G.source(g) : G.target(g);
    const node b = G.opposite(a, g);
    dmap[p1] = a;
    dmap[p2] = b;
    for (node x : K.nodes())
      if (x != p1 && x != p2) dmap[x] = G.new_node(K.id(x));
    m[ref] = g;

    if (type == S_NODE) {
      // The cycle's path from p1 to p2 takes g's place at both poles.
      edge y = K.cyclic_adj_succ(ref, p1);
      node o = K.opposite(p1, y);
      edge e = G.new_edge(a, g, d(o), K.id(y), kit::before);
      adopt(e, y);
      G.set_source(e, d(K.source(y)));
      y = K.cyclic_adj_succ(y, o);
      o = K.opposite(o, y);
      while (o != p2) {
        adopt(G.new_edge(d(K.source(y)), d(K.target(y)), K.id(y)), y);
        y = K.cyclic_adj_succ(y, o);
        o = K.opposite(o, y);
      }
      e = G.new_edge(b, g, d(K.opposite(p2, y)), K.id(y), kit::after);
      adopt(e, y);
      G.set_source(e, d(K.source(y)));
    } else if (type == P_NODE) {
      edge prev = g;
      for (edge y : get_status_P_node_rotation(status, v)) {
        const edge e = G.new_edge(b, prev, a, g, K.id(y), kit::after);
        adopt(e, y);
        G.set_source(e, d(K.source(y)));
        prev = e;
      }
    } else {
      merge_rigid(true);
    }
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

bool SPQR_tree::build_pertinent_graph_with_statuses(undi_graph& G, node w, const node_array<int>& status,
                                                    edge& ref_out, node& pole2_out, edge_map<edge>& M) {
  if (get_type_of_node(w) == Q_NODE) {
    // The real edge of a leaf; the root's is the reference edge of its son.
    const skeleton* K;
    edge x;
    if (w == root()) {
      K = get_skeleton_of_node(first_son(w));
      x = K->reference_edge();
    } else {
      K = get_skeleton_of_node(father(w));
      x = father_skeleton_edge_[father_edge(w)];
    }
    const node a = G.new_node(K->id(K->source(x)));
    const node b = G.new_node(K->id(K->target(x)));
    const edge e = G.new_edge(a, b, K->id(x));
    if (K->edge_is_directed(x)) G.make_directed(e, K->start(x) == K->source(x) ? a : b);
    return true;
  }
  node_array<int> levels(nodes_and_edges(), 0);
  list<node> order;
  breadth_first_visit(levels, order, w, 0);
  for (node u : order) {
    if (get_type_of_node(u) == Q_NODE) continue;
    const int s = get_type_of_node(u) == S_NODE ? 0 : status[u];
    if (!merge_undi_graph_with_skeleton_of_node(G, u, s, ref_out, pole2_out, M)) return false;
  }
  return true;
}

void SPQR_tree::build_pertinent_graph(undi_graph& G, node w) {
  node_array<int> status(nodes_and_edges(), 0);
  edge_map<edge> M(G.nodes_and_edges(), NULL_EDGE);
  edge ref_out = NULL_EDGE;
  node pole2_out = NULL_NODE;
  build_pertinent_graph_with_statuses(G, w, status, ref_out, pole2_out, M);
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
