#include "kit/pool.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kit {
namespace detail {

namespace {

constexpr std::size_t chunk_bytes = std::size_t{1} << 16;

// Free blocks of ended threads, by block size, and every chunk ever made
// (kept so that the memory stays reachable for leak checkers).
struct depot {
  std::mutex m;
  std::map<std::size_t, std::vector<pool_block*>> spare;  // lists of free blocks
  std::vector<void*> chunks;                              // and huge-page regions
  char* region_next = nullptr;                            // the current region's next chunk
  char* region_end = nullptr;
};

depot& the_depot() {
  // Never destroyed: blocks may be freed by static destructors after every
  // other object is gone.
  static depot* d = new depot;
  return *d;
}

// Room of n bytes (a multiple of huge_block_bytes) aligned to
// huge_block_bytes, which the system is asked to back with huge pages;
// null where there is no such room (or no such request).
void* map_huge(std::size_t n) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::size_t align = huge_block_bytes;
  void* p = ::mmap(nullptr, n + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + align - 1) / align * align;
  // The slack before and after the aligned room goes back at once.
  if (aligned != start) ::munmap(p, aligned - start);
  if (const std::size_t tail = start + align - aligned; tail != 0)
    ::munmap(reinterpret_cast<void*>(aligned + n), tail);
  void* room = reinterpret_cast<void*>(aligned);
  ::madvise(room, n, MADV_HUGEPAGE);
  return room;
#else
  (void)n;
  return nullptr;
#endif
}

void unmap_huge(void* p, std::size_t n) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  ::munmap(p, n);
#else
  (void)p;
  (void)n;
#endif
}

// The first chunks come from new, so that a process that keeps few records
// holds no huge page for them; the later ones are cut from huge-page regions.
constexpr std::size_t plain_chunks = 32;

// The room cut into blocks of one size at a time: 64 KiB for small blocks,
// four blocks of a larger size up to 256 KiB, one block of a larger one.
std::size_t chunk_length(std::size_t size) {
  if (size <= 4096) return chunk_bytes;
  return size <= (std::size_t{256} << 10) ? 4 * size : size;
}

// Called with the depot locked. A chunk that does not fit in what is left of
// the current region starts a new one; the rest of the old one stays unused.
char* new_chunk(depot& d, std::size_t len) {
  // Room for one more entry first (doubling, so that keeping the list costs
  // O(1) per chunk), so that the entry of a new chunk never fails to fit.
  if (d.chunks.size() == d.chunks.capacity()) d.chunks.reserve(d.chunks.empty() ? 64 : 2 * d.chunks.size());
  if (d.chunks.size() >= plain_chunks && static_cast<std::size_t>(d.region_end - d.region_next) < len) {
    if (void* r = map_huge(huge_block_bytes)) {
      d.region_next = static_cast<char*>(r);
      d.region_end = d.region_next + huge_block_bytes;
      d.chunks.push_back(r);  // regions are never unmapped
    } else {
      d.region_next = d.region_end = nullptr;
    }
  }
  if (static_cast<std::size_t>(d.region_end - d.region_next) >= len) {
    char* c = d.region_next;
    d.region_next += len;
    return c;
  }
  char* c = static_cast<char*>(::operator new(len));
  d.chunks.push_back(c);
  return c;
}

thread_local bool thread_hook_ran = false;

// Hands the thread's free blocks to the depot when the thread ends.
struct exit_hook {
  std::vector<std::pair<pool_shelf*, std::size_t>> shelves;
  exit_hook() = default;
  exit_hook(const exit_hook&) = delete;
  exit_hook& operator=(const exit_hook&) = delete;
  ~exit_hook() {
    thread_hook_ran = true;
    depot& d = the_depot();
    std::lock_guard<std::mutex> lock(d.m);
    for (auto& [s, size] : shelves) {
      for (; s->fresh != s->fresh_end; s->fresh += size) {
        auto* b = reinterpret_cast<pool_block*>(s->fresh);
        b->next = s->free;
        s->free = b;
      }
      if (s->free != nullptr) {
        try {
          d.spare[size].push_back(s->free);
        } catch (...) {
          // Out of memory while the thread ends: the blocks stay unused.
        }
      }
      s->free = nullptr;
      s->fresh = s->fresh_end = nullptr;
      s->closed = true;
    }
  }
};

// One block from the depot, for a thread whose exit hook has already run
// (its own free lists would be lost with it). Called with the depot locked.
void* take_one(depot& d, std::size_t size) {
  std::vector<pool_block*>& lists = d.spare[size];
  if (lists.empty()) {
    lists.reserve(1);
    const std::size_t len = chunk_length(size);
    char* c = new_chunk(d, len);
    pool_block* head = nullptr;
    for (std::size_t off = len / size * size; off != 0; off -= size) {
      auto* b = reinterpret_cast<pool_block*>(c + off - size);
      b->next = head;
      head = b;
    }
    lists.push_back(head);
  }
  pool_block* b = lists.back();
  if (b->next != nullptr)
    lists.back() = b->next;
  else
    lists.pop_back();
  return b;
}

}  // namespace

thread_local class_shelves class_shelf_set{};

// Blocks above pool_max_bytes are mapped on their own where huge pages can
// be asked for (and only then), so that freeing one knows it by its size
// alone.
#if !KIT_POOL_BYPASS && defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr bool map_large_blocks = true;
#else
constexpr bool map_large_blocks = false;
#endif

std::size_t mapped_size(std::size_t bytes) {
  return (bytes + huge_block_bytes - 1) / huge_block_bytes * huge_block_bytes;
}

void* pool_allocate_slow(std::size_t bytes) {
  if (map_large_blocks && bytes > pool_max_bytes) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * huge_block_bytes) throw std::bad_alloc();
    void* p = map_huge(mapped_size(bytes));
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  return ::operator new(bytes);
}

void pool_deallocate_slow(void* p, std::size_t bytes) noexcept {
  if (map_large_blocks && bytes > pool_max_bytes)
    unmap_huge(p, mapped_size(bytes));
  else
    ::operator delete(p);
}

void* pool_refill(pool_shelf& s, std::size_t size) {
  if (!s.closed && !s.registered) {
    if (thread_hook_ran) {
      s.closed = true;
    } else {
      thread_local exit_hook hook;
      hook.shelves.emplace_back(&s, size);
      s.registered = true;
    }
  }
  depot& d = the_depot();
  std::lock_guard<std::mutex> lock(d.m);
  if (s.closed) return take_one(d, size);
  auto found = d.spare.find(size);
  if (found != d.spare.end() && !found->second.empty()) {
    pool_block* b = found->second.back();
    found->second.pop_back();
    s.free = b->next;
    return b;
  }
  const std::size_t len = chunk_length(size);
  char* c = new_chunk(d, len);
  s.fresh = c + size;
  s.fresh_end = c + len / size * size;
  return c;
}

}  // namespace detail
}  // namespace kit
