// Maps and arrays on graphs, hashed maps, the node priority queue, the small
// containers and the error handler.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "kit/containers.h"
#include "kit/error.h"
#include "kit/graph.h"
#include "kit/index_map.h"
#include "kit/list.h"
#include "kit/maps.h"
#include "kit/node_pq.h"
#include "kit/pool.h"
#include "test_support.h"

namespace {

using kit::edge;
using kit::graph;
using kit::node;

// A handler that throws "<code>:<message>", installed for one scope.
struct coded_throwing_handler {
  static void raise(int code, const char* msg) { throw std::runtime_error(std::to_string(code) + ":" + msg); }
  kit::error_handler_func previous;
  coded_throwing_handler() : previous(kit::set_error_handler(&raise)) {}
  ~coded_throwing_handler() { kit::set_error_handler(previous); }
};

// ---------------------------------------------------------------- pooled blocks of any size

TEST(KitPool, EverySizeGetsTheSmallestClassThatHoldsIt) {
  using namespace kit::detail;
  std::size_t last = 0;
  for (std::size_t c = 0; c < pool_classes; ++c) {
    const std::size_t b = pool_class_bytes(c);
    EXPECT_GT(b, last) << c;
    EXPECT_EQ(b % 16, 0u) << c;
    // At most a fifth of a block is slack above 256 bytes.
    if (c > 0 && last >= 256) {
      EXPECT_LE(5 * (b - last), b) << c;
    }
    last = b;
  }
  EXPECT_EQ(pool_class_bytes(pool_classes - 1), pool_max_bytes);
  for (std::size_t n = 1; n <= pool_max_bytes; ++n) {
    const std::size_t c = pool_class_of(n);
    ASSERT_LT(c, pool_classes) << n;
    ASSERT_GE(pool_class_bytes(c), n) << n;
    if (c > 0) {
      ASSERT_LT(pool_class_bytes(c - 1), n) << n;
    }
  }
}

// Blocks of many sizes at once, each filled with its own pattern: none may
// overlap another, each is aligned for any type up to 16 bytes, and a freed
// block goes to the next request of its class.
TEST(KitPool, BlocksOfAnySizeAreDistinctAlignedAndReused) {
  using namespace kit::detail;
  std::vector<std::pair<unsigned char*, std::size_t>> held;
  const std::size_t sizes[] = {1, 8, 16, 17, 100, 256, 257, 300, 513, 1000, 2049, 4096, 4097, 70000, 300000};
  for (int round = 0; round < 40; ++round)
    for (std::size_t n : sizes) {
      auto* p = static_cast<unsigned char*>(pool_allocate(n));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
      std::fill(p, p + n, static_cast<unsigned char>(held.size()));
      held.emplace_back(p, n);
    }
  for (std::size_t i = 0; i < held.size(); ++i) {
    const auto [p, n] = held[i];
    ASSERT_TRUE(std::all_of(p, p + n, [&](unsigned char b) { return b == static_cast<unsigned char>(i); }))
        << "block " << i << " of " << n << " bytes was overwritten";
  }
#if !KIT_POOL_BYPASS
  // The last block of 300 bytes, freed, serves the next request of 260.
  unsigned char* freed = nullptr;
  for (auto& h : held)
    if (h.second == 300) freed = h.first;
  pool_deallocate(freed, 300);
  EXPECT_EQ(pool_allocate(260), freed);
  pool_deallocate(freed, 260);
  for (auto& h : held)
    if (h.first == freed) h.first = nullptr;
#endif
  for (auto& h : held) pool_deallocate(h.first, h.second);
}

// Blocks above the largest class are mapped apart; they are whole and go
// back whole.
TEST(KitPool, LargeBlocksAreWholeAndGoBack) {
  using namespace kit::detail;
  for (std::size_t n :
       {huge_block_bytes - 1, huge_block_bytes, huge_block_bytes + 1, 5 * huge_block_bytes + 123}) {
    for (int twice = 0; twice < 2; ++twice) {
      auto* p = static_cast<unsigned char*>(pool_allocate(n));
      ASSERT_NE(p, nullptr);
      p[0] = 1;
      p[n / 2] = 2;
      p[n - 1] = 3;
      EXPECT_EQ(p[0] + p[n / 2] + p[n - 1], 6);
      pool_deallocate(p, n);
    }
  }
  std::vector<int, pool_allocator<int>> v;
  for (int i = 0; i < 3000000; ++i) v.push_back(i);  // grows through the mapped sizes
  EXPECT_EQ(v[2999999], 2999999);
  EXPECT_EQ(std::count_if(v.begin(), v.end(), [](int x) { return x % 1000 == 0; }), 3000);
}

// Blocks made on one thread and freed on another, in both directions, and
// a thread that ends with blocks on its free lists: every block stays
// usable, and the blocks a thread leaves behind serve the next threads.
TEST(KitPool, BlocksCrossThreads) {
  using namespace kit::detail;
  constexpr int kBlocks = 2000;
  std::vector<void*> made(kBlocks);
  std::thread maker([&] {
    for (int i = 0; i < kBlocks; ++i) {
      made[static_cast<std::size_t>(i)] = pool_allocate(400);
      std::fill_n(static_cast<char*>(made[static_cast<std::size_t>(i)]), 400, static_cast<char>(i));
    }
    // A few of its own go back on its free list before it ends.
    for (int i = 0; i < 10; ++i) pool_deallocate(pool_allocate(700), 700);
  });
  maker.join();
  for (int i = 0; i < kBlocks; ++i) {
    const char* p = static_cast<const char*>(made[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(std::all_of(p, p + 400, [&](char c) { return c == static_cast<char>(i); })) << i;
    pool_deallocate(made[static_cast<std::size_t>(i)], 400);
  }
  std::vector<std::shared_ptr<std::vector<int, pool_allocator<int>>>> shared;
  std::thread taker([&] {
    for (int i = 0; i < 100; ++i) {
      shared.push_back(std::allocate_shared<std::vector<int, pool_allocator<int>>>(
          pool_allocator<std::vector<int, pool_allocator<int>>>()));
      shared.back()->assign(static_cast<std::size_t>(i + 1), i);
    }
  });
  taker.join();
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(shared[static_cast<std::size_t>(i)]->size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(shared[static_cast<std::size_t>(i)]->back(), i);
  }
  shared.clear();
}

// Objects of classes on the pooled base, freed through a base pointer of
// another size: each goes back to the class of its own size.
struct pooled_base : kit::detail::pooled_object {
  virtual ~pooled_base() = default;
  int id = 0;
};
struct pooled_large : pooled_base {
  char pad[600] = {};
};
TEST(KitPool, PooledObjectsFreeThroughTheirDynamicType) {
  std::vector<std::unique_ptr<pooled_base>> v;
  for (int i = 0; i < 200; ++i) {
    v.emplace_back(i % 3 == 0 ? static_cast<pooled_base*>(new pooled_large) : new pooled_base);
    v.back()->id = i;
  }
  for (int i = 0; i < 200; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)]->id, i);
#if !KIT_POOL_BYPASS
  pooled_base* last_large = v[198].get();
  v[198].reset();
  // The freed large object's block serves the next large one, not a small one.
  std::unique_ptr<pooled_base> small(new pooled_base);
  EXPECT_NE(small.get(), last_large);
  std::unique_ptr<pooled_base> large(new pooled_large);
  EXPECT_EQ(large.get(), last_large);
#endif
}

// ---------------------------------------------------------------- maps and arrays

TEST(KitMaps, NodeMapGrowsAndReadsItsDefault) {
  graph G;
  kit::node_map<int> m(G, 5);  // built before any node exists
  std::vector<node> vs;
  for (int i = 0; i < 100; ++i) vs.push_back(G.new_node());
  const kit::node_map<int>& cm = m;
  EXPECT_EQ(cm[vs[99]], 5);  // const read of an unwritten entry
  m[vs[70]] = 1;
  EXPECT_EQ(m[vs[70]], 1);
  EXPECT_EQ(m[vs[3]], 5);  // non-const read of an unwritten entry
  for (int i = 0; i < 300; ++i) vs.push_back(G.new_node());
  m[vs.back()] = 2;  // growth keeps what was written
  EXPECT_EQ(m[vs[70]], 1);
  EXPECT_EQ(cm[vs[250]], 5);
  m.init(G, 9);
  EXPECT_EQ(m[vs[70]], 9);
  kit::node_map<std::string> s(G);
  EXPECT_EQ(s[vs[0]], "");
}

TEST(KitMaps, EdgeMapAndBoolMap) {
  graph G;
  node a = G.new_node(), b = G.new_node();
  kit::edge_map<bool> seen(G, false);
  std::vector<edge> es;
  for (int i = 0; i < 40; ++i) es.push_back(G.new_edge(a, b));
  bool& r = seen[es[7]];  // a real reference, not a proxy bit
  r = true;
  EXPECT_TRUE(seen[es[7]]);
  EXPECT_FALSE(seen[es[8]]);
  kit::edge_map<edge> rev(G, nullptr);
  EXPECT_EQ(rev[es[39]], nullptr);
  // Copies are independent.
  kit::edge_map<bool> copy = seen;
  copy[es[7]] = false;
  EXPECT_TRUE(seen[es[7]]);
}

TEST(KitMaps, ArraysAreSizedOnTheCurrentGraph) {
  graph G;
  node a = G.new_node(), b = G.new_node();
  edge e = G.new_edge(a, b);
  kit::node_array<int> na(G, -1);
  kit::edge_array<double> ea(G, 0.5);
  kit::node_array<bool> flags(G, true);
  EXPECT_EQ(na[a], -1);
  EXPECT_EQ(na[b], -1);
  EXPECT_EQ(ea[e], 0.5);
  na[b] = 4;
  EXPECT_EQ(na[b], 4);
  EXPECT_TRUE(flags[a]);
  flags[a] = false;
  EXPECT_FALSE(flags[a]);
  EXPECT_TRUE(flags[b]);
  // Deleting an element does not disturb the others' entries.
  G.del_node(a);
  EXPECT_EQ(na[b], 4);
  na.init(G, 0);
  EXPECT_EQ(na[b], 0);
}

TEST(KitMapsDeathTest, ArrayRejectsElementsCreatedLater) {
  graph G;
  node a = G.new_node();
  kit::node_array<int> na(G, 0);
  kit::edge_array<int> ea(G, 0);
  node b = G.new_node();
  edge e = G.new_edge(a, b);
  EXPECT_DEATH(na[b], fatal("node_array : node not in the array's graph (or created after it)"));
  EXPECT_DEATH(ea[e], fatal("edge_array : edge not in the array's graph (or created after it)"));
}

// The generic index map on a kind of its own: tickets that a desk hands out
// with dense indices, never reused; a returned ticket stays readable but is
// no longer live.
struct desk;
struct ticket_rec {
  int index;
  const desk* home;
  bool live;
};
using ticket = ticket_rec*;
struct desk {
  std::deque<ticket_rec> recs;
  ticket issue() { return &recs.emplace_back(ticket_rec{static_cast<int>(recs.size()), this, true}); }
};
struct ticket_kind {
  using handle = ticket;
  using owner = desk;
  using domain = desk;
  static const desk* domain_of(const desk& d) { return &d; }
  static std::size_t index(ticket t) { return static_cast<std::size_t>(t->index); }
  static std::size_t index_bound(const desk& d) { return d.recs.size(); }
  static bool belongs(const desk* d, ticket t) { return t != nullptr && t->home == d && t->live; }
  static constexpr const char* element = "ticket";
  static constexpr const char* map_name = "ticket_map";
  static constexpr const char* array_name = "ticket_array";
};

TEST(KitIndexMap, DefaultsGrowthRebindingAndClear) {
  desk D;
  kit::index_map<ticket_kind, std::string> m(D, "none");  // before any ticket
  std::vector<ticket> t;
  for (int i = 0; i < 5; ++i) t.push_back(D.issue());
  m[t[2]] = "two";
  for (int i = 0; i < 1000; ++i) t.push_back(D.issue());
  const auto& cm = m;
  EXPECT_EQ(cm[t[1004]], "none");  // beyond what the map holds
  EXPECT_EQ(m.get(t[900]), "none");
  m[t[1004]] = "last";  // growth keeps what was written
  EXPECT_EQ(m[t[2]], "two");
  EXPECT_EQ(m[t[1004]], "last");
  EXPECT_EQ(m[t[3]], "none");
  EXPECT_EQ(m.default_value(), "none");
  EXPECT_TRUE(m.built_on(D));
  desk E;
  EXPECT_FALSE(m.built_on(E));

  m.clear();  // entries go, default and desk stay
  EXPECT_EQ(m[t[2]], "none");
  EXPECT_TRUE(m.built_on(D));
  m[t[2]] = "again";
  m.init(D);  // rebinding drops the entries and takes T() as default
  EXPECT_EQ(m[t[2]], "");
  kit::index_map<ticket_kind, std::string> unbound;
  EXPECT_FALSE(unbound.built_on(D));
  unbound.init(E, "e");
  EXPECT_TRUE(unbound.built_on(E));
  EXPECT_EQ(unbound[E.issue()], "e");

  // Copies are independent.
  kit::index_map<ticket_kind, int> a(D, 0);
  a[t[7]] = 7;
  kit::index_map<ticket_kind, int> b = a;
  b[t[7]] = 8;
  EXPECT_EQ(a[t[7]], 7);
  EXPECT_EQ(b[t[7]], 8);
}

TEST(KitIndexMap, ArrayCoversTheTicketsPresentWhenBuilt) {
  desk D;
  std::vector<ticket> t;
  for (int i = 0; i < 20; ++i) t.push_back(D.issue());
  kit::index_array<ticket_kind, bool> arr(D, true);
  arr[t[19]] = false;
  EXPECT_FALSE(arr[t[19]]);
  EXPECT_TRUE(arr[t[0]]);
  ticket late = D.issue();
  EXPECT_DEATH(arr[late], fatal("ticket_array : ticket not in the array's graph (or created after it)"));
  arr.init(D, false);
  EXPECT_FALSE(arr[late]);
}

TEST(KitIndexMapDeathTest, DebugBuildsRefuseForeignAndReturnedTickets) {
#ifdef NDEBUG
  GTEST_SKIP() << "handles are checked in debug builds only";
#else
  desk D, E;
  ticket mine = D.issue();
  ticket theirs = E.issue();
  ticket returned = D.issue();
  returned->live = false;
  kit::index_map<ticket_kind, int> m(D, 0);
  kit::index_array<ticket_kind, int> arr(D, 0);
  const auto& cm = m;
  EXPECT_EQ(m[mine], 0);
  EXPECT_DEATH(m[theirs], fatal("ticket_map : ticket does not belong to the map's graph"));
  EXPECT_DEATH(cm[theirs], fatal("ticket_map : ticket does not belong to the map's graph"));
  EXPECT_DEATH(m.get(returned), fatal("ticket_map : ticket does not belong to the map's graph"));
  EXPECT_DEATH(m[nullptr], fatal("ticket_map : ticket does not belong to the map's graph"));
  EXPECT_DEATH(arr[theirs], fatal("ticket_array : ticket does not belong to the array's graph"));
  EXPECT_DEATH(arr[returned], fatal("ticket_array : ticket does not belong to the array's graph"));
  // Built on nothing, a map has nothing to check against.
  kit::index_map<ticket_kind, int> unbound;
  EXPECT_EQ(unbound[theirs], 0);
#endif
}

TEST(KitMapsDeathTest, DebugBuildsRefuseNodesAndEdgesBeyondTheGraph) {
#ifdef NDEBUG
  GTEST_SKIP() << "handles are checked in debug builds only";
#else
  graph G, H;
  node a = G.new_node(), b = G.new_node();
  G.new_edge(a, b);
  node x = H.new_node(), y = H.new_node(), z = H.new_node();
  H.new_edge(x, y);
  edge far = H.new_edge(y, z);
  kit::node_map<int> nm(G, 0);
  kit::edge_map<int> em(G, 0);
  kit::node_array<int> na(G, 0);
  kit::edge_array<int> ea(G, 0);
  EXPECT_DEATH(nm[z], fatal("node_map : node does not belong to the map's graph"));
  EXPECT_DEATH(em[far], fatal("edge_map : edge does not belong to the map's graph"));
  EXPECT_DEATH(na[z], fatal("node_array : node does not belong to the array's graph"));
  EXPECT_DEATH(ea[far], fatal("edge_array : edge does not belong to the array's graph"));
#endif
}

TEST(KitHMap, DefaultWithoutCreating) {
  kit::h_map<int, node> m(nullptr);
  graph G;
  node v = G.new_node();
  EXPECT_EQ(m.get(3), nullptr);
  EXPECT_FALSE(m.defined(3));
  EXPECT_EQ(m.size(), 0u);
  m[3] = v;
  EXPECT_TRUE(m.defined(3));
  EXPECT_EQ(m.get(3), v);
  EXPECT_EQ(m[4], nullptr);  // the non-const operator creates the entry
  EXPECT_TRUE(m.defined(4));
  m.undefine(3);
  EXPECT_FALSE(m.defined(3));
  EXPECT_EQ(m.get(3), nullptr);
  kit::h_map<std::string, int> d(-7);
  const auto& cd = d;
  EXPECT_EQ(cd["x"], -7);
  EXPECT_FALSE(d.defined("x"));
  EXPECT_EQ(d.default_value(), -7);
}

// Random edits of an h_map against std::map, with a full comparison over the
// key universe after every step; reserve() is called with the given amounts.
template <class K, class V, class Value>
void h_map_matches_a_reference(const std::vector<K>& universe, std::uint32_t seed, int steps, const V& def,
                               Value value_of, const std::vector<std::size_t>& reserves = {0, 10, 50}) {
  kit::h_map<K, V> m(def);
  std::map<K, V> ref;
  std::uint32_t x = seed;
  auto r = [&x] {
    x = x * 1664525u + 1013904223u;
    return x >> 8;
  };
  auto compare = [&] {
    ASSERT_EQ(m.size(), ref.size());
    const auto& cm = m;
    for (const K& k : universe) {
      auto it = ref.find(k);
      ASSERT_EQ(m.defined(k), it != ref.end());
      ASSERT_EQ(cm[k], it == ref.end() ? def : it->second);
    }
  };
  for (int s = 0; s < steps; ++s) {
    const K& k = universe[r() % universe.size()];
    unsigned op = r() % 20;
    if (op < 10) {
      V v = value_of(s);
      m[k] = v;
      ref[k] = v;
    } else if (op < 16) {
      m.undefine(k);
      ref.erase(k);
    } else if (op < 18) {
      EXPECT_EQ(m[k], ref.try_emplace(k, def).first->second);  // creates the entry
    } else if (op == 18) {
      m.reserve(reserves[r() % reserves.size()]);
    } else if (r() % 8 == 0) {
      m.clear();
      ref.clear();
    }
    compare();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(KitHMap, IntKeysMatchAReference) {
  // Table sizes that reserve() leads to: 17, then a prime at least twice the
  // one before.
  std::vector<int> sizes{17};
  while (sizes.size() < 4) sizes.push_back(static_cast<int>(kit::detail::prime_at_least(2 * sizes.back())));
  // Families of nine keys that share one home slot at one of those sizes:
  // one family per size at its last slot and one at the first slot of the
  // smallest, so runs wrap around the table end and deletions have to shift
  // entries back across it.
  std::vector<std::size_t> reserves;  // each leads to one of those sizes
  for (int z : sizes) reserves.push_back(static_cast<std::size_t>((z - 1) / 2));
  std::vector<int> colliding;
  auto family = [&colliding](std::size_t z, std::size_t slot) {
    int found = 0;
    for (int k = -20000; found < 9; ++k) {
      const std::uint64_t bits = static_cast<std::uint64_t>(k);
      if (kit::detail::probe_home(bits, z) != slot) continue;
      colliding.push_back(k);
      ++found;
    }
  };
  family(static_cast<std::size_t>(sizes.front()), 0);
  for (int z : sizes) family(static_cast<std::size_t>(z), static_cast<std::size_t>(z) - 1);
  std::vector<int> dense;
  for (int i = -50; i < 250; ++i) dense.push_back(i);
  std::vector<int> mixed = colliding;
  mixed.insert(mixed.end(), dense.begin(), dense.end());
  for (int k : {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, 1 << 30}) mixed.push_back(k);
  int c = 0;
  for (const auto* u : {&colliding, &dense, &mixed}) {
    SCOPED_TRACE(c);
    h_map_matches_a_reference<int, long long>(
        *u, 11u + static_cast<std::uint32_t>(c++), 1500, -1, [](int s) { return 1000LL * s + 7; }, reserves);
    if (HasFatalFailure()) return;
  }
}

TEST(KitHMap, SmallFirstTablesWrapAndGrow) {
  // Without reserve() a table starts at 5 slots and grows to a prime at least
  // twice the size before. Keys that share the last home slot at each of the
  // first sizes, or the first slot of the smallest, make runs that wrap round
  // the table end while it is still small.
  std::vector<std::size_t> sizes{5};
  while (sizes.size() < 3) sizes.push_back(kit::detail::prime_at_least(2 * sizes.back()));
  std::vector<int> keys;
  auto family = [&keys](std::size_t z, std::size_t slot) {
    int found = 0;
    for (int k = -5000; found < 6; ++k) {
      if (kit::detail::probe_home(static_cast<std::uint64_t>(k), z) != slot) continue;
      keys.push_back(k);
      ++found;
    }
  };
  family(sizes.front(), 0);
  for (std::size_t z : sizes) family(z, z - 1);
  for (std::uint32_t seed = 21; seed < 25; ++seed) {
    SCOPED_TRACE(seed);
    h_map_matches_a_reference<int, int>(keys, seed, 600, -1, [](int s) { return 3 * s + 1; }, {0, 1, 2});
    if (HasFatalFailure()) return;
  }
}

// Counts the records a store makes and destroys, and may refuse to be made.
struct store_probe {
  store_probe(int v, std::vector<int>* gone, int refuse) : value(v), gone_log(gone) {
    if (v == refuse) throw std::runtime_error("refused");
  }
  store_probe(const store_probe&) = delete;
  ~store_probe() { gone_log->push_back(value); }
  int value;
  std::vector<int>* gone_log;
};

TEST(KitStableStore, RecordsStayInPlaceAndGoInTheOrderMade) {
  std::vector<int> gone;
  {
    kit::stable_store<store_probe> st;
    std::vector<store_probe*> where;
    for (int i = 0; i < 300; ++i) {
      where.push_back(&st.emplace_back(i, &gone, -1));
      ASSERT_EQ(st.size(), static_cast<std::size_t>(i) + 1);
    }
    for (int i = 0; i < 300; ++i) ASSERT_EQ(where[static_cast<std::size_t>(i)]->value, i);
    EXPECT_TRUE(gone.empty());
  }
  ASSERT_EQ(gone.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(gone[static_cast<std::size_t>(i)], i);

  // A record that fails to be made leaves the store as it was, also when its
  // block was new; later records still fill the store in order.
  gone.clear();
  {
    kit::stable_store<store_probe> st;
    for (int i = 0; i < 4; ++i) st.emplace_back(i, &gone, 4);
    EXPECT_THROW(st.emplace_back(4, &gone, 4), std::runtime_error);
    EXPECT_EQ(st.size(), 4u);
    for (int i = 5; i < 20; ++i) EXPECT_EQ(st.emplace_back(i, &gone, 4).value, i);
    EXPECT_EQ(st.size(), 19u);
  }
  std::vector<int> want{0, 1, 2, 3};
  for (int i = 5; i < 20; ++i) want.push_back(i);
  EXPECT_EQ(gone, want);
}

// Room taken at once (reserve) is filled before any further block, which
// then takes twice that room; records still never move, a reserve after the
// first block changes nothing, and clear() keeps the blocks for the next
// records, which are destroyed in the order made.
TEST(KitStableStore, ReservedRoomFillsFirstAndRecordsStayInPlace) {
  struct reserve_case {
    std::size_t reserve_before;  // 0: none
    std::size_t reserve_after;   // after the first record
    int records;
  };
  const reserve_case cases[] = {{0, 0, 50},   {1, 0, 9},       {5, 0, 5},      {5, 0, 6},
                                {37, 0, 200}, {37, 1000, 200}, {0, 1000, 200}, {1000, 0, 3}};
  for (const reserve_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reserve_before << " " << c.reserve_after << " " << c.records);
    std::vector<int> gone;
    {
      kit::stable_store<store_probe> st;
      if (c.reserve_before != 0) st.reserve(c.reserve_before);
      EXPECT_EQ(st.size(), 0u);
      for (int round = 0; round < 2; ++round) {
        std::vector<store_probe*> where;
        for (int i = 0; i < c.records; ++i) {
          where.push_back(&st.emplace_back(round * 1000 + i, &gone, -1));
          if (i == 0 && c.reserve_after != 0) st.reserve(c.reserve_after);
        }
        ASSERT_EQ(st.size(), static_cast<std::size_t>(c.records));
        // Distinct places, every record where it was made with its value.
        std::set<store_probe*> places(where.begin(), where.end());
        EXPECT_EQ(places.size(), where.size());
        for (int i = 0; i < c.records; ++i)
          ASSERT_EQ(where[static_cast<std::size_t>(i)]->value, round * 1000 + i);
        // The records within the reserved room lie back to back.
        const std::size_t room = std::min<std::size_t>(std::max<std::size_t>(c.reserve_before, 4),
                                                       static_cast<std::size_t>(c.records));
        for (std::size_t i = 1; i < room; ++i) ASSERT_EQ(where[i], where[0] + i);
        if (round == 0) {
          st.clear();
          EXPECT_EQ(st.size(), 0u);
          ASSERT_EQ(gone.size(), static_cast<std::size_t>(c.records));
          for (int i = 0; i < c.records; ++i) ASSERT_EQ(gone[static_cast<std::size_t>(i)], i);
          gone.clear();
        }
      }
    }
    ASSERT_EQ(gone.size(), static_cast<std::size_t>(c.records));
    for (int i = 0; i < c.records; ++i) EXPECT_EQ(gone[static_cast<std::size_t>(i)], 1000 + i);
  }
}

TEST(KitHMap, PointerBoolAndListValuedMaps) {
  graph G;
  std::vector<node> nodes{nullptr};
  for (int i = 0; i < 120; ++i) nodes.push_back(G.new_node());
  h_map_matches_a_reference<node, int>(nodes, 5u, 1200, 0, [](int s) { return s + 1; });
  std::vector<std::int64_t> wide;
  for (std::int64_t i = 0; i < 100; ++i) wide.push_back(i * (std::int64_t{1} << 40) - 3);
  h_map_matches_a_reference<std::int64_t, bool>(wide, 6u, 1200, false, [](int s) { return s % 3 != 0; });
  // Values that are not plain data keep their own storage.
  std::vector<int> keys{-3, 0, 1, 2, 1000};
  h_map_matches_a_reference<int, std::vector<int>>(keys, 7u, 300, std::vector<int>{9},
                                                   [](int s) { return std::vector<int>(3, s); });
}

TEST(KitHMap, ReserveAndClearKeepTheContentsRight) {
  kit::h_map<int, int> m(-1);
  m.reserve(1000);
  for (int i = 0; i < 1000; ++i) m[i * 3] = i;
  EXPECT_EQ(m.size(), 1000u);
  m.reserve(10);  // never shrinks
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(m.get(i * 3), i);
  EXPECT_EQ(m.get(1), -1);
  m.clear();
  EXPECT_EQ(m.size(), 0u);
  EXPECT_FALSE(m.defined(0));
  EXPECT_EQ(m.get(3), -1);
  m[3] = 4;
  EXPECT_EQ(m.get(3), 4);
  kit::h_map<int, int> copy = m;
  copy[3] = 5;
  EXPECT_EQ(m.get(3), 4);
  EXPECT_EQ(copy.get(3), 5);
  kit::h_map<int, int> moved = std::move(copy);
  EXPECT_EQ(moved.get(3), 5);
  EXPECT_EQ(moved.size(), 1u);
  copy[1] = 2;  // a moved-from map is empty and usable
  EXPECT_EQ(copy.size(), 1u);
  EXPECT_EQ(copy.get(1), 2);
  EXPECT_FALSE(copy.defined(3));
}

// ---------------------------------------------------------------- node priority queue

TEST(KitNodePQ, DecreaseKeyAndTiesInInsertionOrder) {
  graph G;
  std::vector<node> v;
  for (int i = 0; i < 6; ++i) v.push_back(G.new_node());
  kit::node_pq pq(G);
  pq.insert(v[3], 5);
  pq.insert(v[0], 5);
  pq.insert(v[1], 2);
  pq.insert(v[5], 5);
  pq.insert(v[2], 9);
  pq.insert(v[4], 5);
  EXPECT_EQ(pq.size(), 6);
  EXPECT_EQ(pq.find_min(), v[1]);
  pq.decrease_p(v[2], 2);  // ties with v[1], inserted later
  EXPECT_EQ(pq.prio(v[2]), 2);
  pq.del(v[5]);
  EXPECT_FALSE(pq.member(v[5]));
  std::vector<node> order;
  while (!pq.empty()) order.push_back(pq.del_min());
  EXPECT_EQ(order, (std::vector<node>{v[1], v[2], v[3], v[0], v[4]}));
  pq.insert(v[5], 0);  // a node may come back after leaving
  EXPECT_TRUE(pq.member(v[5]));
  pq.clear();
  EXPECT_TRUE(pq.empty());
  EXPECT_FALSE(pq.member(v[5]));
}

// Random inserts, decreases, deletions and extractions against an ordered
// set of (priority, insertion number, node index).
TEST(KitNodePQ, MatchesAReferenceQueue) {
  graph G;
  std::vector<node> v;
  for (int i = 0; i < 200; ++i) v.push_back(G.new_node());
  std::uint64_t state = 99;
  auto rnd = [&](int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  kit::node_pq pq;
  std::set<std::tuple<int, long long, int>> ref;
  std::vector<std::tuple<int, long long, int>> key_of(200);
  std::vector<bool> in(200, false);
  long long seq = 0;
  for (int step = 0; step < 5000; ++step) {
    int i = rnd(200);
    int op = rnd(4);
    if (op == 0 && !in[static_cast<std::size_t>(i)]) {
      int p = rnd(20);
      pq.insert(v[static_cast<std::size_t>(i)], p);
      key_of[static_cast<std::size_t>(i)] = {p, seq++, i};
      ref.insert(key_of[static_cast<std::size_t>(i)]);
      in[static_cast<std::size_t>(i)] = true;
    } else if (op == 1 && in[static_cast<std::size_t>(i)]) {
      auto k = key_of[static_cast<std::size_t>(i)];
      int p = std::get<0>(k) - rnd(5);
      pq.decrease_p(v[static_cast<std::size_t>(i)], p);
      ref.erase(k);
      std::get<0>(k) = p;
      key_of[static_cast<std::size_t>(i)] = k;
      ref.insert(k);
    } else if (op == 2 && in[static_cast<std::size_t>(i)]) {
      pq.del(v[static_cast<std::size_t>(i)]);
      ref.erase(key_of[static_cast<std::size_t>(i)]);
      in[static_cast<std::size_t>(i)] = false;
    } else if (op == 3 && !ref.empty()) {
      int expected = std::get<2>(*ref.begin());
      ASSERT_EQ(pq.del_min(), v[static_cast<std::size_t>(expected)]) << "step " << step;
      ref.erase(ref.begin());
      in[static_cast<std::size_t>(expected)] = false;
    }
    ASSERT_EQ(pq.size(), static_cast<int>(ref.size()));
    ASSERT_EQ(pq.member(v[static_cast<std::size_t>(i)]), in[static_cast<std::size_t>(i)]);
  }
}

TEST(KitNodePQDeathTest, Misuse) {
  graph G;
  node a = G.new_node(), b = G.new_node();
  kit::node_pq pq(G);
  pq.insert(a, 3);
  EXPECT_DEATH(pq.insert(a, 1), fatal("node_pq::insert : node already in queue"));
  EXPECT_DEATH(pq.decrease_p(a, 4), fatal("node_pq::decrease_p : priority would rise"));
  EXPECT_DEATH(pq.del(b), fatal("node_pq : node not in queue"));
  pq.del_min();
  EXPECT_DEATH(pq.del_min(), fatal("node_pq::find_min : queue is empty"));
}

// ---------------------------------------------------------------- small containers

TEST(KitContainers, StackQueueArraySetMatrix) {
  kit::stack<int> s;
  s.push(1);
  s.push(2);
  EXPECT_EQ(s.top(), 2);
  EXPECT_EQ(s.pop(), 2);
  EXPECT_EQ(s.size(), 1);

  kit::queue<int> q;
  q.append(1);
  q.push(2);
  EXPECT_EQ(q.top(), 1);
  EXPECT_EQ(q.pop(), 1);
  EXPECT_EQ(q.pop(), 2);
  EXPECT_TRUE(q.empty());

  kit::array<int> a(-2, 2);
  EXPECT_EQ(a.low(), -2);
  EXPECT_EQ(a.high(), 2);
  EXPECT_EQ(a.size(), 5);
  a.init(7);
  a[-2] = 1;
  a[2] = 3;
  int sum = 0;
  for (int x : a) sum += x;
  EXPECT_EQ(sum, 1 + 7 + 7 + 7 + 3);
  kit::array<int> empty_range(3, 2);
  EXPECT_EQ(empty_range.size(), 0);

  kit::set<int> st;
  st.insert(3);
  st.insert(1);
  st.insert(3);
  EXPECT_EQ(st.size(), 2);
  EXPECT_TRUE(st.member(1));
  st.del(1);
  EXPECT_FALSE(st.member(1));

  graph G;
  node u = G.new_node(), w = G.new_node();
  kit::node_matrix<int> M(G, -1);
  M(u, w) = 4;
  const auto& cM = M;
  EXPECT_EQ(cM(u, w), 4);
  EXPECT_EQ(cM(w, u), -1);
  EXPECT_EQ(M(w, w), -1);
}

TEST(KitContainersDeathTest, Misuse) {
  kit::stack<int> s;
  EXPECT_DEATH(s.pop(), fatal("stack::pop : stack is empty"));
  kit::queue<int> q;
  EXPECT_DEATH(q.pop(), fatal("queue::pop : queue is empty"));
  kit::array<int> a(0, 3);
  EXPECT_DEATH(a[4], fatal("array::operator[] : index out of range"));
  EXPECT_DEATH(a[-1], fatal("array::operator[] : index out of range"));
}

// ---------------------------------------------------------------- error handler

TEST(KitErrorDeathTest, DefaultHandlerPrintsAndAborts) {
  EXPECT_DEATH(kit::error_handler(1, "foo::bar : some (odd) reason"),
               "^LEDA ERROR HANDLER\t" + regex_escape("foo::bar : some (odd) reason") + "\n$");
  EXPECT_DEATH(kit::error_handler(1, std::string("x::y : z")), fatal("x::y : z"));
}

TEST(KitErrorDeathTest, AHandlerThatReturnsStillEndsTheProcess) {
  EXPECT_DEATH(
      {
        kit::set_error_handler(
            [](int, const char* msg) { std::fprintf(stderr, "returning from %s\n", msg); });
        kit::error_handler(1, "a::b : c");
      },
      "returning from a::b : c");
}

TEST(KitError, ThrowingHandlerReachesTheCaller) {
  kit::error_handler_func before = kit::set_error_handler(nullptr);
  EXPECT_EQ(before, &kit::default_error_handler);
  {
    coded_throwing_handler guard;
    kit::list<int> L;
    try {
      L.pop();
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "1:list::pop : nil item");
    }
    // The list is still usable after the failed call.
    L.append(1);
    EXPECT_EQ(L.pop(), 1);
    graph G;
    node a = G.new_node();
    kit::node_pq pq;
    EXPECT_THROW(pq.del_min(), std::runtime_error);
    pq.insert(a, 1);
    EXPECT_THROW(pq.insert(a, 1), std::runtime_error);
    EXPECT_EQ(pq.size(), 1);
    EXPECT_EQ(pq.del_min(), a);
  }
  EXPECT_EQ(kit::set_error_handler(nullptr), &kit::default_error_handler);
}

// A thread's own handler serves that thread alone: while one thread has one,
// a fatal error on another thread still reaches the process-wide handler, and
// the thread falls back to it once its own is taken away.
TEST(KitError, AThreadsOwnHandlerServesThatThreadAlone) {
  struct own_error {
    std::string message;
  };
  coded_throwing_handler process_wide;
  EXPECT_EQ(kit::set_thread_error_handler(nullptr), nullptr);
  kgl_test::step_gate gate;
  std::string on_other_thread;
  std::thread other([&] {
    kit::error_handler_func own = [](int, const char* msg) { throw own_error{msg}; };
    EXPECT_EQ(kit::set_thread_error_handler(own), nullptr);
    gate.advance(1);
    gate.wait_for(2);
    try {
      kit::error_handler(1, "a::b : on the other thread");
    } catch (const own_error& e) {
      on_other_thread = e.message;
    } catch (const std::runtime_error& e) {
      on_other_thread = std::string("process-wide ") + e.what();
    }
    EXPECT_EQ(kit::set_thread_error_handler(nullptr), own);
    EXPECT_THROW(kit::error_handler(1, "a::b : without its own"), std::runtime_error);
  });
  gate.wait_for(1);
  EXPECT_EQ(
      kgl_test::fatal_message_of<std::runtime_error>([&] { kit::error_handler(1, "a::b : on this thread"); }),
      "1:a::b : on this thread");
  gate.advance(2);
  other.join();
  EXPECT_EQ(on_other_thread, "a::b : on the other thread");
}

}  // namespace
