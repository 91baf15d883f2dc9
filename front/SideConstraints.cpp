/*
 * Keeps singly linked chains of ids and of coordinates, each owned through a deleter that frees
 * the whole chain cell by cell. The builders add cells at the tail, and SideConstraints owns the
 * four side chains, reached by side number. The free functions convert between those chains and
 * kit lists.
 */
#include "SideConstraints.h"

#include <cstdio>
#include <utility>

void IdChainDeleter::operator()(IdChainNode* chain) const noexcept { SideConstraints::freeChain(chain); }

void CoordChainDeleter::operator()(CoordNode* chain) const noexcept { freeCoordChain(chain); }

// The first append makes the cell the owned head; later ones link it after tail_, which points at
// the last cell without owning it, so each append is O(1).
void IdChainBuilder::append(int value) {
  auto* cell = new IdChainNode{value, nullptr};
  if (tail_ == nullptr) {
    head_.reset(cell);
  } else {
    tail_->next = cell;
  }
  tail_ = cell;
}

void CoordChainBuilder::append(double x, double y) {
  auto* cell = new CoordNode{x, y, nullptr};
  if (tail_ == nullptr) {
    head_.reset(cell);
  } else {
    tail_->next = cell;
  }
  tail_ = cell;
}

SideConstraints::SideConstraints(IdChain north, IdChain south, IdChain east, IdChain west)
    : north_(std::move(north)), south_(std::move(south)), east_(std::move(east)), west_(std::move(west)) {}

SideConstraints::~SideConstraints() {
  north_.reset();
  south_.reset();
  east_.reset();
  west_.reset();
}

// Side 1 is north, 2 south, 3 east and 4 west; any other number gives null, as an empty side does.
const IdChainNode* SideConstraints::get(int side) const {
  switch (side) {
    case 1:
      return north_.get();
    case 2:
      return south_.get();
    case 3:
      return east_.get();
    case 4:
      return west_.get();
    default:
      return nullptr;
  }
}

// An out-of-range side prints nothing.
void SideConstraints::print(int side) const {
  if (side < 1 || side > 4) return;
  printChain(get(side));
}

void SideConstraints::printChain(const IdChainNode* chain) {
  for (; chain != nullptr; chain = chain->next) std::printf("Element : %d\n", chain->value);
}

// std::exchange moves on to the next cell before the current one is deleted, so no freed cell is
// read, and the loop needs no recursion for long chains.
void SideConstraints::freeChain(IdChainNode* chain) noexcept {
  while (chain != nullptr) delete std::exchange(chain, chain->next);
}

list<int> listFromChain(const IdChainNode* chain) {
  list<int> values;
  for (; chain != nullptr; chain = chain->next) values.append(chain->value);
  return values;
}

// The chain keeps the list's order.
IdChain chainFromList(const list<int>& values) {
  IdChainBuilder chain;
  for (int v : values) chain.append(v);
  return chain.release();
}

void freeCoordChain(CoordNode* chain) noexcept {
  while (chain != nullptr) delete std::exchange(chain, chain->next);
}
