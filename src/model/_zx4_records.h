#pragma once
// layer_records: the life cycle of the records that one layer of a graph
// class keeps.
//
// Every graph class adds a layer of records to the one below it: the base
// graph its platform graph, element records, constraints and id maps; the
// embedded graph its faces; the flow graph its balances and edge data; the
// tree its root and father edges; the split component its pairs and twins.
// Graphs hand whole layers over to each other: one graph takes another's
// records (share), the other then takes fresh empty ones (forget), and
// exactly one graph ends up with them. So the records of a layer live in one
// bundle that several graphs may hold for a while, and every layer gets the
// same operations from here:
//
//   hold(s)    take bundle s, after letting go of the one held so far; this
//              graph becomes the bundle's owner (the holder that took it last).
//   release()  let the bundle go. The last holder runs
//              Hooks::last_holder_leaves(graph) while it still holds the
//              bundle, which is then freed. An owner that leaves others
//              holding it passes ownership back to the holder that took it
//              before, and Hooks::owner_changed(new owner) runs.
//   renew()    release, then hold a fresh empty bundle.
//   share(o)   hold the bundle that o (another graph's layer_records of the
//              same layer) holds.
//   forget()   the same as renew(): the old bundle stays with whoever else
//              holds it, and is freed when nobody does.
//   get()      the bundle; set(s) is hold(s).
//   sole_holder()  whether nobody else holds the bundle.
//
// Hooks::owner_changed also runs when hold() makes this graph the owner of a
// bundle it did not own (not for the fresh bundle of renew, which holds
// nothing to hand over). A layer that must act only when ownership passes
// back (the graph taking the bundle may share lower layers that another graph
// owns) declares Hooks::owner_passed_back(new owner) as well: release() then
// runs it in place of owner_changed.
// Nothing else is done by this class: whatever the bundle holds that must be
// handed back or cleaned up (constraints re-owned, constraints deleted) is the
// hooks' business. The hooks are static members of a type that the layer
// names, usually a private nested struct of the graph class so that they may
// reach its private members.
//
// How a layer uses it:
//
//   struct my_layer_structures : record_holders<my_graph> {
//     edge_map<my_edge_info> edge_info;   // the layer's own records
//     int some_counter = -1;               // fresh values: the default constructor
//   };
//
//   class my_graph : public lower_graph {
//     ...
//     void local_new() { r_.renew(); }
//     void local_del() { r_.release(); }
//     void local_renew() { r_.renew(); }
//     void share_structures_of(my_graph& g) {
//       if (&g == this) return;
//       lower_graph::share_structures_of(g);
//       r_.share(g.r_);
//     }
//     void forget_structures() {
//       lower_graph::forget_structures();
//       r_.forget();
//     }
//     std::shared_ptr<my_layer_structures> get_internal_structures() const { return r_.get(); }
//     void set_internal_structures(std::shared_ptr<my_layer_structures> s) { r_.set(std::move(s)); }
//     ~my_graph() { local_del(); }
//    private:
//     struct hooks {  // optional; no_record_hooks does nothing
//       static void last_holder_leaves(my_graph& g);
//       static void owner_changed(my_graph& new_owner);
//     };
//     layer_records<my_graph, my_layer_structures, hooks> r_{*this};
//   };
//
// Records are read through r_-> as through a pointer. The graph calls
// local_del() in its destructor so that the hooks run on a whole object; should
// a constructor fail before that, the member's own destructor still unlinks the
// graph from the bundle (without last_holder_leaves, which would need the
// whole graph). A layer whose graph owns nothing that must be cleaned up by
// hand uses no_record_hooks. Every operation is O(1) apart from the hooks; the
// holders are chained through the graphs themselves, so nothing is allocated
// but a fresh bundle.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/pool.h"

// A graph's place in the chain of the graphs holding one bundle. The chain
// lives in the holders themselves, so holding and letting go never allocate.
template <class Owner>
struct holder_link {
  Owner* graph;
  holder_link* before = nullptr;  // the holder that took the bundle before this one
  holder_link* after = nullptr;
};

// Who holds a bundle: every bundle type derives from this.
template <class Owner>
struct record_holders {
  // The holder that took the bundle last; null while nobody holds it.
  Owner* owner = nullptr;
  // The holders in the order they took the bundle. O(holders).
  std::vector<Owner*> holders() const {
    std::vector<Owner*> r;
    for (const holder_link<Owner>* l = last_taker; l != nullptr; l = l->before) r.push_back(l->graph);
    return std::vector<Owner*>(r.rbegin(), r.rend());
  }
  // The end of the chain, kept by layer_records; owner is its graph.
  holder_link<Owner>* last_taker = nullptr;
};

struct no_record_hooks {
  template <class Owner>
  static void last_holder_leaves(Owner&) {}
  template <class Owner>
  static void owner_changed(Owner&) {}
};

namespace records_detail {

template <class Hooks, class Owner, class = void>
struct has_owner_passed_back : std::false_type {};
template <class Hooks, class Owner>
struct has_owner_passed_back<Hooks, Owner,
                             std::void_t<decltype(Hooks::owner_passed_back(std::declval<Owner&>()))>>
    : std::true_type {};

}  // namespace records_detail

template <class Owner, class Records, class Hooks = no_record_hooks>
class layer_records {
 public:
  using bundle = std::shared_ptr<Records>;

  explicit layer_records(Owner& self) : link_{&self} {}
  // A graph copies its records through its own operations, never by copying
  // who holds them; the chain of holders points at this object.
  layer_records(const layer_records&) = delete;
  layer_records& operator=(const layer_records&) = delete;
  ~layer_records() { leave(false); }

  Records* operator->() const { return p_.get(); }
  Records& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  const bundle& get() const { return p_; }
  // Whether this graph holds a bundle that no other graph holds: then it may
  // empty the bundle in place instead of taking a fresh one. O(1).
  bool sole_holder() const { return p_ && p_->last_taker == &link_ && link_.before == nullptr; }

  void hold(bundle s) {
    if (s == p_) {
      if (p_) {
        unlink();  // to the end of the chain: the latest taker
        append_link();
        become_owner();
      }
      return;
    }
    release();
    if (!s) return;
    p_ = std::move(s);
    append_link();
    become_owner();
  }
  void release() { leave(true); }
  // Fresh records hold nothing to hand over: the graph owns them without
  // Hooks::owner_changed.
  void renew() {
    release();
    p_ = std::allocate_shared<Records>(kit::detail::pool_allocator<Records>());
    p_->last_taker = &link_;
    p_->owner = link_.graph;
  }
  void share(const layer_records& other) { hold(other.p_); }
  void forget() { renew(); }
  void set(bundle s) { hold(std::move(s)); }

 private:
  // This graph, out of the chain, becomes its end.
  void append_link() {
    link_.before = p_->last_taker;
    if (link_.before != nullptr) link_.before->after = &link_;
    p_->last_taker = &link_;
  }

  void become_owner() {
    Owner* before = p_->owner;
    p_->owner = link_.graph;
    if (before != link_.graph) Hooks::owner_changed(*link_.graph);
  }

  // Takes this graph out of the chain.
  void unlink() {
    if (link_.before != nullptr) link_.before->after = link_.after;
    if (link_.after != nullptr)
      link_.after->before = link_.before;
    else
      p_->last_taker = link_.before;
    link_.before = link_.after = nullptr;
  }

  void leave(bool run_last_holder_hook) {
    if (!p_) return;
    if (run_last_holder_hook && p_->last_taker == &link_ && link_.before == nullptr)
      Hooks::last_holder_leaves(*link_.graph);
    unlink();
    if (p_->owner == link_.graph) {
      p_->owner = p_->last_taker != nullptr ? p_->last_taker->graph : nullptr;
      if (p_->owner != nullptr) {
        if constexpr (records_detail::has_owner_passed_back<Hooks, Owner>::value)
          Hooks::owner_passed_back(*p_->owner);
        else
          Hooks::owner_changed(*p_->owner);
      }
    }
    p_.reset();
  }

  holder_link<Owner> link_;
  bundle p_;
};
