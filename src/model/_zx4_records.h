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
//
// Hooks::owner_changed also runs when hold() makes this graph the owner.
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
//     void share_structures_of(my_graph& g) { if (&g != this) { lower_graph::share_structures_of(g);
//     r_.share(g.r_); } } void forget_structures() { lower_graph::forget_structures(); r_.forget(); }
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
// hand uses no_record_hooks. Every operation is O(1) apart from the hooks and
// a scan of the holders (two in practice).

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Who holds a bundle: every bundle type derives from this.
template <class Owner>
struct record_holders {
  // The holder that took the bundle last; null while nobody holds it.
  Owner* owner = nullptr;
  // In the order they took it.
  std::vector<Owner*> holders;
};

struct no_record_hooks {
  template <class Owner>
  static void last_holder_leaves(Owner&) {}
  template <class Owner>
  static void owner_changed(Owner&) {}
};

template <class Owner, class Records, class Hooks = no_record_hooks>
class layer_records {
 public:
  using bundle = std::shared_ptr<Records>;

  explicit layer_records(Owner& self) : self_(&self) {}
  // A graph copies its records through its own operations, never by copying
  // who holds them.
  layer_records(const layer_records&) = delete;
  layer_records& operator=(const layer_records&) = delete;
  ~layer_records() { leave(false); }

  Records* operator->() const { return p_.get(); }
  Records& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  const bundle& get() const { return p_; }

  void hold(bundle s) {
    if (!s) {
      release();
      return;
    }
    if (s == p_) {
      take_ownership();
      return;
    }
    // The only step that can fail comes before anything changes.
    s->holders.reserve(s->holders.size() + 1);
    release();
    s->holders.push_back(self_);
    p_ = std::move(s);
    take_ownership();
  }
  void release() { leave(true); }
  void renew() { hold(std::make_shared<Records>()); }
  void share(const layer_records& other) { hold(other.p_); }
  void forget() { renew(); }
  void set(bundle s) { hold(std::move(s)); }

 private:
  void take_ownership() {
    std::vector<Owner*>& h = p_->holders;
    // This graph is the latest taker: last in the list, the owner.
    auto it = std::find(h.begin(), h.end(), self_);
    std::rotate(it, it + 1, h.end());
    Owner* before = p_->owner;
    p_->owner = self_;
    if (before != self_) Hooks::owner_changed(*self_);
  }

  void leave(bool run_last_holder_hook) {
    if (!p_) return;
    std::vector<Owner*>& h = p_->holders;
    if (run_last_holder_hook && h.size() == 1 && h.front() == self_) Hooks::last_holder_leaves(*self_);
    h.erase(std::remove(h.begin(), h.end(), self_), h.end());
    if (p_->owner == self_) {
      p_->owner = h.empty() ? nullptr : h.back();
      if (p_->owner != nullptr) Hooks::owner_changed(*p_->owner);
    }
    p_.reset();
  }

  Owner* self_;
  bundle p_;
};
