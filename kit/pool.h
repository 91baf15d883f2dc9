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

}  // namespace detail
}  // namespace kit
