#include "kit/pool.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kit {
namespace detail {

namespace {

constexpr std::size_t chunk_bytes = std::size_t{1} << 16;

// Free blocks of ended threads, by block size, and every chunk ever made
// (kept so that the memory stays reachable for leak checkers).
struct depot {
  std::mutex m;
  std::map<std::size_t, std::vector<pool_block*>> spare;  // lists of free blocks
  std::vector<void*> chunks;
};

depot& the_depot() {
  // Never destroyed: blocks may be freed by static destructors after every
  // other object is gone.
  static depot* d = new depot;
  return *d;
}

// Called with the depot locked.
char* new_chunk(depot& d) {
  d.chunks.reserve(d.chunks.size() + 1);
  char* c = static_cast<char*>(::operator new(chunk_bytes));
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
    char* c = new_chunk(d);
    pool_block* head = nullptr;
    for (std::size_t off = chunk_bytes / size * size; off != 0; off -= size) {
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
  char* c = new_chunk(d);
  s.fresh = c + size;
  s.fresh_end = c + chunk_bytes / size * size;
  return c;
}

}  // namespace detail
}  // namespace kit
