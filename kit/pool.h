#pragma once
// Fixed-size block pools for the kit's small, numerous records: list cells,
// graph nodes and graph edges.
//
// A graph of n nodes and m edges holds several list cells per element, and
// allocating each one from the general heap makes building, copying and
// destroying large graphs spend most of their time in malloc and free, with
// the records scattered over memory. Here every block size has a pool per
// thread: a block is taken from the thread's free list, else carved from the
// thread's current chunk, and a freed block goes onto the free list of the
// thread that frees it. Chunk memory is never returned to the system; it is
// kept for reuse, so a block handed from one thread to another always stays
// valid. When a thread ends, its free blocks go to a shared depot from which
// the next thread that needs blocks of that size takes them.
//
// Under AddressSanitizer every block comes from plain new and delete, so that
// use after free and leaks are still caught.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define KIT_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_POOL_BYPASS 1
#endif
#endif
#ifndef KIT_POOL_BYPASS
#define KIT_POOL_BYPASS 0
#endif

namespace kit {
namespace detail {

struct pool_block {
  pool_block* next;
};

// The per-thread state of one block size. Trivially destructible and
// constant-initialised, so that reaching it costs no guard and it stays
// usable while the thread's other objects are destroyed.
struct pool_shelf {
  pool_block* free;
  char* fresh;  // next never used block of the current chunk
  char* fresh_end;
  bool registered;  // handed to the thread's exit hook
  bool closed;      // the thread's exit hook has run
};

// Slow path: refills s (from the depot or a new chunk) and returns a block.
void* pool_refill(pool_shelf& s, std::size_t size);

// Blocks up to this size are pooled; larger or over-aligned types use new.
inline constexpr std::size_t pool_max_block = 256;

template <std::size_t Size>
class fixed_pool {
  static_assert(Size >= sizeof(pool_block) && Size % alignof(pool_block) == 0, "block size");
  static thread_local pool_shelf shelf_;

 public:
  static void* allocate() {
    pool_shelf& s = shelf_;
    if (pool_block* b = s.free) {
      s.free = b->next;
      return b;
    }
    if (s.fresh != s.fresh_end) {
      void* p = s.fresh;
      s.fresh += Size;
      return p;
    }
    return pool_refill(s, Size);
  }
  static void deallocate(void* p) noexcept {
    pool_shelf& s = shelf_;
    auto* b = static_cast<pool_block*>(p);
    b->next = s.free;
    s.free = b;
  }
};

template <std::size_t Size>
thread_local pool_shelf fixed_pool<Size>::shelf_{};

template <class T>
inline constexpr bool pooled_type =
    !KIT_POOL_BYPASS && sizeof(T) <= pool_max_block && alignof(T) <= alignof(std::max_align_t);

// Blocks are laid out back to back from a chunk aligned for any type, so a
// size that is a multiple of both alignments keeps every block aligned.
template <class T>
inline constexpr std::size_t pool_block_size = (sizeof(T) + alignof(pool_block) - 1) / alignof(pool_block) *
                                               alignof(pool_block);

// Creates a T in a pooled block (exception-neutral: the block goes back when
// the constructor throws).
template <class T, class... A>
T* pool_new(A&&... a) {
  if constexpr (pooled_type<T>) {
    void* p = fixed_pool<pool_block_size<T>>::allocate();
    try {
      return ::new (p) T(std::forward<A>(a)...);
    } catch (...) {
      fixed_pool<pool_block_size<T>>::deallocate(p);
      throw;
    }
  } else {
    return new T(std::forward<A>(a)...);
  }
}

template <class T>
void pool_delete(T* t) noexcept {
  if constexpr (pooled_type<T>) {
    t->~T();
    fixed_pool<pool_block_size<T>>::deallocate(t);
  } else {
    delete t;
  }
}

// Blocks of any size, for the kit's arrays (record maps, hash tables, record
// stores) and the graphs' record bundles. Sizes up to pool_max_bytes are
// rounded up to one of the size classes (16-byte steps up to 256, then four
// steps per doubling, so at most a fifth of a block is slack) and pooled
// like the fixed-size blocks above; larger blocks are mapped apart, in
// huge pages where the system has them (else they come from new). The size
// passed to pool_deallocate must be the one passed to pool_allocate.
//
// A graph of a few edges (a split piece, a skeleton) takes some thirty such
// arrays; from the general heap each of them would sit in memory the
// system hands out page by page, and on a virtual machine every fresh page
// can cost as much as thousands of instructions. Pool chunks past the first
// few lie in regions that ask the system for huge pages: one fault per
// 2 MiB instead of one per 4 KiB. Freed blocks wait for the next block of
// their class: the memory is reused, not given back.
inline constexpr std::size_t pool_max_bytes = std::size_t{1} << 20;
inline constexpr std::size_t huge_block_bytes = std::size_t{2} << 20;

void* pool_allocate_slow(std::size_t bytes);
void pool_deallocate_slow(void* p, std::size_t bytes) noexcept;

// The size class of a block of 1 to pool_max_bytes bytes, and the class's
// block size. O(1).
inline std::size_t pool_class_of(std::size_t bytes) {
  if (bytes <= 256) return (bytes + 15) / 16 - (bytes != 0 ? 1 : 0);
  // Above 256: four classes per doubling.
  const unsigned top =
      63u - static_cast<unsigned>(__builtin_clzll(static_cast<unsigned long long>(bytes - 1)));
  const std::size_t step = std::size_t{1} << (top - 2);
  const std::size_t quarter = (bytes - 1 - (std::size_t{1} << top)) / step;  // 0 to 3
  return 16 + 4 * (top - 8) + quarter;
}
inline std::size_t pool_class_bytes(std::size_t c) {
  if (c < 16) return 16 * (c + 1);
  const std::size_t top = 8 + (c - 16) / 4;
  return (std::size_t{1} << top) + ((c - 16) % 4 + 1) * (std::size_t{1} << (top - 2));
}
inline constexpr std::size_t pool_classes = 64;

struct class_shelves {
  pool_shelf s[pool_classes];
};
extern thread_local class_shelves class_shelf_set;

inline void* pool_allocate(std::size_t bytes) {
  if (KIT_POOL_BYPASS || bytes > pool_max_bytes) return pool_allocate_slow(bytes);
  const std::size_t c = pool_class_of(bytes);
  pool_shelf& s = class_shelf_set.s[c];
  if (pool_block* b = s.free) {
    s.free = b->next;
    return b;
  }
  const std::size_t size = pool_class_bytes(c);
  if (s.fresh != s.fresh_end) {
    void* p = s.fresh;
    s.fresh += size;
    return p;
  }
  return pool_refill(s, size);
}

inline void pool_deallocate(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (KIT_POOL_BYPASS || bytes > pool_max_bytes) return pool_deallocate_slow(p, bytes);
  pool_shelf& s = class_shelf_set.s[pool_class_of(bytes)];
  auto* b = static_cast<pool_block*>(p);
  b->next = s.free;
  s.free = b;
}

// A base whose derived objects, made with new, come from pool_allocate. A
// class with a virtual destructor frees through its dynamic type's size.
struct pooled_object {
  static void* operator new(std::size_t n) { return pool_allocate(n); }
  static void operator delete(void* p, std::size_t n) noexcept { pool_deallocate(p, n); }
};

// A standard allocator over pool_allocate, for containers of the kit. Types
// aligned beyond 16 bytes go to new.
template <class T>
struct pool_allocator {
  using value_type = T;
  using is_always_equal = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  pool_allocator() noexcept = default;
  template <class U>
  pool_allocator(const pool_allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    if constexpr (alignof(T) > 16)
      return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{alignof(T)}));
    else
      return static_cast<T*>(pool_allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (alignof(T) > 16)
      ::operator delete (p, std::align_val_t{alignof(T)});
    else
      pool_deallocate(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const pool_allocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const pool_allocator<U>&) const noexcept {
    return false;
  }
};

}  // namespace detail
}  // namespace kit
