#pragma once
// The side record of an area and the singly linked chains that carry ids and
// polyline points between the area drawer and the JNI exports.
//
// A chain is a plain linked list so that the exports can walk it without any
// toolkit type; ownership is held by IdChain / CoordChain, whose deleters free
// a chain iteratively (a side or a polyline may have tens of thousands of
// elements, too many for a recursive destructor).

#include <memory>

#include "_zx4_basic.h"

struct IdChainNode {
  int value;
  IdChainNode* next;  // none at the end
};

struct CoordNode {
  double x;
  double y;
  CoordNode* next;  // none at the end
};

struct IdChainDeleter {
  void operator()(IdChainNode* chain) const noexcept;
};
struct CoordChainDeleter {
  void operator()(CoordNode* chain) const noexcept;
};

// An owned chain; empty (null) for an empty list.
using IdChain = std::unique_ptr<IdChainNode, IdChainDeleter>;
using CoordChain = std::unique_ptr<CoordNode, CoordChainDeleter>;

// Builds a chain front to back in O(1) per value; what was appended so far is
// freed if an append throws.
class IdChainBuilder {
 public:
  void append(int value);
  IdChain release() {
    tail_ = nullptr;
    return std::move(head_);
  }

 private:
  IdChain head_;
  IdChainNode* tail_ = nullptr;
};

class CoordChainBuilder {
 public:
  void append(double x, double y);
  CoordChain release() {
    tail_ = nullptr;
    return std::move(head_);
  }

 private:
  CoordChain head_;
  CoordNode* tail_ = nullptr;
};

// The ids of the nodes on the four sides of an area's frame, by side code:
// 1 north, 2 south, 3 east, 4 west. The record owns its chains.
class SideConstraints {
 public:
  SideConstraints() = default;
  SideConstraints(IdChain north, IdChain south, IdChain east, IdChain west);
  SideConstraints(const SideConstraints&) = delete;
  SideConstraints& operator=(const SideConstraints&) = delete;
  // Frees the north, south, east and west chains, in that order.
  ~SideConstraints();

  // The chain of side code 1..4; none for any other code. O(1).
  const IdChainNode* get(int side) const;
  // printChain of that side's chain; nothing for any other code. O(length).
  void print(int side) const;
  // "Element : <value>\n" for each value, in chain order, on standard output. O(length).
  static void printChain(const IdChainNode* chain);
  // Frees every element of the chain, iteratively. O(length).
  static void freeChain(IdChainNode* chain) noexcept;

 private:
  IdChain north_;
  IdChain south_;
  IdChain east_;
  IdChain west_;
};

// The chain's values in chain order. O(length).
list<int> listFromChain(const IdChainNode* chain);
// A new chain of the list's values in list order; none for an empty list. O(length).
IdChain chainFromList(const list<int>& values);
// Frees every point of the chain, iteratively. O(length).
void freeCoordChain(CoordNode* chain) noexcept;
