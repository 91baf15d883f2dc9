#pragma once
// Small containers of the kit: hashed maps with a default value, stack,
// queue, array with bounds, set, and a two-level node table.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/error.h"
#include "kit/graph.h"
#include "kit/pool.h"

namespace kit {

namespace detail {

// Keys that are hashed by their bits: integers, enumerations and pointers.
template <class K>
inline constexpr bool bit_key = std::is_integral_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>;

template <class K>
std::uint64_t key_bits(K k) {
  if constexpr (std::is_pointer_v<K>)
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k));
  else if constexpr (std::is_enum_v<K>)
    return static_cast<std::uint64_t>(static_cast<std::underlying_type_t<K>>(k));
  else
    return static_cast<std::uint64_t>(k);
}

// The smallest prime not below n (n >= 2), by trial division: O(sqrt n),
// small beside the rehash that asks for it.
inline std::size_t prime_at_least(std::size_t n) {
  for (;; ++n) {
    bool prime = n % 2 != 0 || n == 2;
    for (std::size_t d = 3; prime && d <= n / d; d += 2) prime = n % d != 0;
    if (prime) return n;
  }
}

// The home slot of a key with the given bits in a table of n slots: the
// bits scrambled by a multiplication with the golden-ratio constant (Knuth's
// multiplicative hashing), the high half folded onto the low one, modulo n. O(1)
inline std::size_t probe_home(std::uint64_t bits, std::size_t n) {
  std::uint64_t h = bits * 0x9E3779B97F4A7C15ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h % n);
}

// Open addressing with linear probing and backward-shift deletion (no
// tombstones), for bit keys and plain values: one array of slots, no
// allocation per entry, at most half full.
//
// A key's home slot is probe_home of its bits for the (prime) table size,
// so that any set of keys spreads like random ones and the runs of occupied
// slots stay short: O(1) expected per search, insertion and erase at half
// load. Ids are dense only until a graph has been edited for a while: once
// their range outgrows half the table, homes taken straight from the bits
// wrap round onto the slots between the earlier keys and close them into
// one long run, which every erase, and every search for an absent key,
// would walk.
template <class K, class V>
class probe_table {
 public:
  probe_table() = default;
  probe_table(const probe_table&) = default;
  probe_table& operator=(const probe_table&) = default;
  probe_table(probe_table&& o) noexcept : slots_(std::move(o.slots_)), size_(std::exchange(o.size_, 0)) {
    o.slots_.clear();
  }
  probe_table& operator=(probe_table&& o) noexcept {
    if (this != &o) {
      slots_ = std::move(o.slots_);
      size_ = std::exchange(o.size_, 0);
      o.slots_.clear();
    }
    return *this;
  }

  V* find(K k) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(k);; i = next(i)) {
      slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == k) return &s.value;
    }
  }
  const V* find(K k) const { return const_cast<probe_table*>(this)->find(k); }
  // The entry of k, made with value def when there is none.
  V& find_or_add(K k, const V& def) {
    if (slots_.empty()) rehash(0);
    for (std::size_t i = home(k);; i = next(i)) {
      slot& s = slots_[i];
      if (s.used) {
        if (s.key == k) return s.value;
        continue;
      }
      if (2 * (size_ + 1) > slots_.size()) {
        rehash(slots_.size());  // doubles
        return find_or_add(k, def);
      }
      s.key = k;
      s.value = def;
      s.used = true;
      ++size_;
      return s.value;
    }
  }
  void erase(K k) {
    if (slots_.empty()) return;
    std::size_t i = home(k);
    for (;; i = next(i)) {
      if (!slots_[i].used) return;
      if (slots_[i].key == k) break;
    }
    // Every later entry of the run whose home does not lie cyclically in
    // (i, j] moves back into the hole, so that no search stops early there.
    for (std::size_t j = next(i); slots_[j].used; j = next(j)) {
      std::size_t h = home(slots_[j].key);
      bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i].used = false;
    --size_;
  }
  void clear() {
    for (slot& s : slots_) s.used = false;
    size_ = 0;
  }
  std::size_t size() const { return size_; }
  void reserve(std::size_t n) {
    if (2 * n > slots_.size()) rehash(n);
  }

 private:
  struct slot {
    K key;
    bool used;
    V value;
  };

  std::size_t home(K k) const { return probe_home(key_bits(k), slots_.size()); }
  std::size_t next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

  // Moves to a prime size that holds n entries at most half full. Most
  // tables belong to small graphs (split pieces, skeletons), so the first
  // size is small; entries are never walked, so the size shows nowhere.
  void rehash(std::size_t n) {
    slot_vector old(prime_at_least(std::max<std::size_t>(2 * n, kFirstSlots)), slot{K{}, false, V{}});
    old.swap(slots_);
    for (const slot& s : old) {
      if (!s.used) continue;
      std::size_t i = home(s.key);
      while (slots_[i].used) i = next(i);
      slots_[i] = s;
    }
  }

  static constexpr std::size_t kFirstSlots = 5;

  using slot_vector = std::vector<slot, pool_allocator<slot>>;
  slot_vector slots_;
  std::size_t size_ = 0;
};

// Any other key, or a value that is not plain data: the standard hash map.
template <class K, class V, class Hash>
class node_table {
 public:
  V* find(const K& k) {
    auto it = m_.find(k);
    return it == m_.end() ? nullptr : &it->second;
  }
  const V* find(const K& k) const {
    auto it = m_.find(k);
    return it == m_.end() ? nullptr : &it->second;
  }
  V& find_or_add(const K& k, const V& def) { return m_.try_emplace(k, def).first->second; }
  void erase(const K& k) { m_.erase(k); }
  void clear() { m_.clear(); }
  std::size_t size() const { return m_.size(); }
  void reserve(std::size_t n) { m_.reserve(n); }

 private:
  std::unordered_map<K, V, Hash> m_;
};

template <class K, class V, class Hash>
using h_map_table =
    std::conditional_t<bit_key<K> && std::is_same_v<Hash, std::hash<K>> && std::is_trivially_copyable_v<V> &&
                           std::is_default_constructible_v<V>,
                       probe_table<K, V>, node_table<K, V, Hash>>;

}  // namespace detail

// Hashed map from K to V; reading a key never written gives the default.
// A reference to an entry stays valid until the next entry is made or
// removed. Entries cannot be walked, so no order of theirs shows.
template <class K, class V, class Hash = std::hash<K>>
class h_map {
 public:
  h_map() = default;
  explicit h_map(const V& def) : def_(def) {}

  // Reading through the non-const operator creates the entry (with the default).
  V& operator[](const K& k) { return t_.find_or_add(k, def_); }
  // Reading without creating an entry.
  const V& get(const K& k) const {
    const V* v = t_.find(k);
    return v == nullptr ? def_ : *v;
  }
  const V& operator[](const K& k) const { return get(k); }
  bool defined(const K& k) const { return t_.find(k) != nullptr; }
  void undefine(const K& k) { t_.erase(k); }
  void clear() { t_.clear(); }
  std::size_t size() const { return t_.size(); }
  void reserve(std::size_t n) { t_.reserve(n); }
  const V& default_value() const { return def_; }

 private:
  detail::h_map_table<K, V, Hash> t_;
  V def_{};
};

template <class T>
class stack {
 public:
  void push(const T& x) { v_.push_back(x); }
  T pop() {
    if (v_.empty()) error_handler(1, "stack::pop : stack is empty");
    T x = std::move(v_.back());
    v_.pop_back();
    return x;
  }
  const T& top() const {
    if (v_.empty()) error_handler(1, "stack::top : stack is empty");
    return v_.back();
  }
  bool empty() const { return v_.empty(); }
  int size() const { return static_cast<int>(v_.size()); }
  void clear() { v_.clear(); }

 private:
  std::vector<T> v_;
};

template <class T>
class queue {
 public:
  void append(const T& x) { d_.push_back(x); }
  void push(const T& x) { d_.push_back(x); }
  T pop() {
    if (d_.empty()) error_handler(1, "queue::pop : queue is empty");
    T x = std::move(d_.front());
    d_.pop_front();
    return x;
  }
  const T& top() const {
    if (d_.empty()) error_handler(1, "queue::top : queue is empty");
    return d_.front();
  }
  bool empty() const { return d_.empty(); }
  int size() const { return static_cast<int>(d_.size()); }
  void clear() { d_.clear(); }

 private:
  std::deque<T> d_;
};

// An array with index range [low, high], checked on access.
template <class T>
class array {
 public:
  array() = default;
  explicit array(int n) : low_(0), v_(static_cast<std::size_t>(std::max(n, 0))) {}
  array(int low, int high) : low_(low), v_(static_cast<std::size_t>(std::max(high - low + 1, 0))) {}
  T& operator[](int i) { return v_[check(i)]; }
  const T& operator[](int i) const { return v_[check(i)]; }
  int low() const { return low_; }
  int high() const { return low_ + size() - 1; }
  int size() const { return static_cast<int>(v_.size()); }
  void resize(int low, int high) {
    low_ = low;
    v_.assign(static_cast<std::size_t>(std::max(high - low + 1, 0)), T{});
  }
  void init(const T& x) { std::fill(v_.begin(), v_.end(), x); }
  auto begin() { return v_.begin(); }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }

 private:
  std::size_t check(int i) const {
    if (i < low_ || i > high()) error_handler(1, "array::operator[] : index out of range");
    return static_cast<std::size_t>(i - low_);
  }
  int low_ = 0;
  std::vector<T> v_;
};

template <class T, class Cmp = std::less<T>>
class set {
 public:
  void insert(const T& x) { s_.insert(x); }
  void del(const T& x) { s_.erase(x); }
  bool member(const T& x) const { return s_.count(x) != 0; }
  int size() const { return static_cast<int>(s_.size()); }
  bool empty() const { return s_.empty(); }
  void clear() { s_.clear(); }
  auto begin() const { return s_.begin(); }
  auto end() const { return s_.end(); }

 private:
  std::set<T, Cmp> s_;
};

// A table indexed by pairs of nodes, stored as a map per row so that it
// takes memory in the number of entries written, not n squared.
template <class T>
class node_matrix {
 public:
  node_matrix() = default;
  explicit node_matrix(const graph& /*g*/, const T& def = T{}) : def_(def) {}
  void init(const graph& /*g*/, const T& def = T{}) {
    rows_.clear();
    def_ = def;
  }
  T& operator()(node v, node w) {
    auto& row = rows_[v];
    return row.try_emplace(w, def_).first->second;
  }
  const T& operator()(node v, node w) const {
    auto r = rows_.find(v);
    if (r == rows_.end()) return def_;
    auto c = r->second.find(w);
    return c == r->second.end() ? def_ : c->second;
  }

 private:
  std::unordered_map<node, std::unordered_map<node, T>> rows_;
  T def_{};
};

// Records appended one by one that never move while the store lives, so that
// handles to them stay valid. The blocks double in size from a small first
// one (most stores belong to small graphs), or from the room that reserve()
// took at once. Records are destroyed in the order they were made.
template <class T>
class stable_store {
 public:
  stable_store() = default;
  stable_store(const stable_store&) = delete;
  stable_store& operator=(const stable_store&) = delete;
  ~stable_store() {
    destroy_records();
    for (std::size_t b = 0; b < blocks(); ++b)
      detail::pool_allocator<T>().deallocate(at(b).records, at(b).size);
  }

  template <class... A>
  T& emplace_back(A&&... a) {
    if (in_use_ == 0 || used_ == at(in_use_ - 1).size) {
      if (in_use_ == blocks()) add_block(in_use_ == 0 ? kFirstBlock : 2 * at(in_use_ - 1).size);
      ++in_use_;
      used_ = 0;
    }
    T* p = ::new (static_cast<void*>(at(in_use_ - 1).records + used_)) T(std::forward<A>(a)...);
    ++used_;
    ++size_;
    return *p;
  }
  // Room for n records in all, taken at once when the store has no block
  // yet; otherwise nothing happens. Records and handles are unchanged.
  void reserve(std::size_t n) {
    if (blocks() == 0 && n > kFirstBlock) add_block(n);
  }
  // Destroys every record; the blocks stay for the records made next.
  void clear() {
    destroy_records();
    in_use_ = 0;
    used_ = 0;
    size_ = 0;
  }
  std::size_t size() const { return size_; }

 private:
  struct block {
    T* records;
    std::size_t size;
  };
  static constexpr std::size_t kFirstBlock = 4;
  // The first block is held in place: a small store makes no list of blocks.
  std::size_t blocks() const { return first_.records == nullptr ? 0 : 1 + more_.size(); }
  const block& at(std::size_t b) const { return b == 0 ? first_ : more_[b - 1]; }
  // The room for the block's entry is taken first, so that nothing leaks when
  // taking it fails.
  void add_block(std::size_t n) {
    if (first_.records == nullptr) {
      first_ = {detail::pool_allocator<T>().allocate(n), n};
      return;
    }
    if (more_.size() == more_.capacity()) more_.reserve(more_.empty() ? 4 : 2 * more_.size());
    more_.push_back({detail::pool_allocator<T>().allocate(n), n});
  }
  void destroy_records() {
    std::size_t left = size_;
    for (std::size_t b = 0; b < in_use_; ++b) {
      const block& k = at(b);
      const std::size_t n = std::min(left, k.size);
      for (std::size_t i = 0; i < n; ++i) k.records[i].~T();
      left -= n;
    }
  }

  block first_{nullptr, 0};
  std::vector<block, detail::pool_allocator<block>> more_;
  std::size_t in_use_ = 0;  // blocks holding records; those after them are empty
  std::size_t used_ = 0;    // records in the last block in use
  std::size_t size_ = 0;
};

}  // namespace kit
