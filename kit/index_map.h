#pragma once
// Maps and arrays keyed by elements that carry a dense index: the nodes and
// edges of a graph, and any element kind that a layer above numbers the same
// way. One traits class describes a kind K:
//
//   using handle = ...;  // a cheap handle, usually a pointer
//   using owner = ...;   // what maps and arrays are built on
//   using domain = ...;  // the set of elements a handle must belong to
//   static const domain* domain_of(const owner&);
//   static std::size_t index(handle);                // the dense index
//   static std::size_t index_bound(const owner&);    // above every index so far
//   static bool belongs(const domain*, handle);      // handle is a live element of the domain
//   static constexpr const char* element;            // "node", used in messages
//   static constexpr const char* map_name;           // "node_map"
//   static constexpr const char* array_name;         // "node_array"
//
// index_map grows with its domain: an entry never written reads the map's
// default. index_array is sized on the elements present when it is built (or
// init()ed) and refuses an index beyond that size. Both are built on an
// owner; in debug builds (NDEBUG not defined) every access checks that the
// handle belongs to that owner's domain, through error_handler. Release
// builds skip that check; the layout is the same in both, so code built
// either way can pass maps to each other.

#include <cstddef>
#include <vector>

#include "kit/error.h"
#include "kit/pool.h"

namespace kit {
namespace detail {

// Boxing keeps std::vector<bool> from packing bits, so T& works for bool too.
template <class T>
struct box {
  T v;
};

// Out of line, so that the accessors stay small enough to inline.
[[noreturn]] void fail_handle(const char* container, const char* element, const char* what);

}  // namespace detail

template <class K, class T>
class index_map {
 public:
  using handle = typename K::handle;
  using owner = typename K::owner;
  using domain = typename K::domain;

  index_map() = default;
  explicit index_map(const owner& g) : dom_(K::domain_of(g)) {}
  index_map(const owner& g, const T& def) : def_{def}, dom_(K::domain_of(g)) {}

  // Binds the map to g with no entries; the default becomes T() or def.
  void init(const owner& g) { init(g, T{}); }
  void init(const owner& g, const T& def) {
    dom_ = K::domain_of(g);
    def_.v = def;
    data_.clear();
  }

  T& operator[](handle h) {
    check(h);
    const std::size_t i = K::index(h);
    if (__builtin_expect(i >= data_.size(), 0)) grow(i);
    return data_[i].v;
  }
  const T& operator[](handle h) const { return get(h); }
  // Reads without making an entry.
  const T& get(handle h) const {
    check(h);
    const std::size_t i = K::index(h);
    return i < data_.size() ? data_[i].v : def_.v;
  }
  // Reads the entry of dense index i without a handle (and so without the
  // debug check): for callers that know an element's index without
  // touching the element.
  const T& get_at(std::size_t i) const { return i < data_.size() ? data_[i].v : def_.v; }
  const T& default_value() const { return def_.v; }
  // Forgets every entry; the default and the owner stay.
  void clear() { data_.clear(); }
  // Room for the entries of indices below n, taken at once: a map that is
  // about to be filled for n elements then never moves its entries. Reads
  // and writes are unchanged.
  void reserve(std::size_t n) {
    if (n > data_.capacity()) data_.reserve(n);
  }
  // Whether the map was built on g (on g's present elements, for kinds whose
  // domain an owner may exchange).
  bool built_on(const owner& g) const { return dom_ != nullptr && dom_ == K::domain_of(g); }

 private:
  void check([[maybe_unused]] handle h) const {
#ifndef NDEBUG
    if (dom_ != nullptr && !K::belongs(dom_, h))
      detail::fail_handle(K::map_name, K::element, "does not belong to the map's graph");
#endif
  }
  // Small graphs are many (split pieces, skeletons) and their records are
  // large, so the first block is small; room that reserve() set aside is
  // filled before anything is moved. A large map doubles its room but fills
  // it a page's worth of entries at a time: room beyond the entries in use
  // stays untouched until it is needed. Kept out of line, so that every
  // access stays a compare and a load.
  [[gnu::noinline]] void grow(std::size_t i) {
    const std::size_t size = data_.size();
    std::size_t n = size + (size < kChunkEntries ? size : kChunkEntries);
    if (n < i + 1) n = i + 1;
    if (n < kFirstEntries) n = kFirstEntries;
    const std::size_t room = data_.capacity();
    if (n > room) {
      if (i < room)
        n = room;
      else
        data_.reserve(n > 2 * room ? n : 2 * room);
    }
    data_.resize(n, def_);
  }
  static constexpr std::size_t kChunkEntries = 4096 / sizeof(detail::box<T>) > 4
                                                   ? 4096 / sizeof(detail::box<T>)
                                                   : 4;
  static constexpr std::size_t kFirstEntries = 4;

  std::vector<detail::box<T>, detail::pool_allocator<detail::box<T>>> data_;
  detail::box<T> def_{};
  const domain* dom_ = nullptr;  // null: built on nothing, nothing checked
};

template <class K, class T>
class index_array {
 public:
  using handle = typename K::handle;
  using owner = typename K::owner;
  using domain = typename K::domain;

  index_array() = default;
  explicit index_array(const owner& g) { init(g, T{}); }
  index_array(const owner& g, const T& def) { init(g, def); }
  void init(const owner& g) { init(g, T{}); }
  void init(const owner& g, const T& def) {
    dom_ = K::domain_of(g);
    data_.assign(K::index_bound(g), detail::box<T>{def});
  }
  T& operator[](handle h) { return data_[slot(h)].v; }
  const T& operator[](handle h) const { return data_[slot(h)].v; }

 private:
  std::size_t slot(handle h) const {
#ifndef NDEBUG
    if (dom_ != nullptr && !K::belongs(dom_, h))
      detail::fail_handle(K::array_name, K::element, "does not belong to the array's graph");
#endif
    const std::size_t i = K::index(h);
    if (i >= data_.size())
      detail::fail_handle(K::array_name, K::element, "not in the array's graph (or created after it)");
    return i;
  }

  std::vector<detail::box<T>, detail::pool_allocator<detail::box<T>>> data_;
  const domain* dom_ = nullptr;
};

}  // namespace kit
