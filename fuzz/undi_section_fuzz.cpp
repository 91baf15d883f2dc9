// libFuzzer target for the graph section reader of undi_graph.
//
// Any input must end either in a graph that passes the consistency check and
// survives a write/read round trip, or in a fatal error, which the installed
// handler turns into an exception. A crash, a sanitizer report, or an
// exception out of the round trip is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "_zx4_undi_graph.h"

namespace {

struct fatal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void throwing_handler(int, const char* message) { throw fatal_error(message); }

void require(bool ok) {
  if (!ok) std::abort();
}

std::vector<int> rotation_ids(const undi_graph& g, node v) {
  std::vector<int> r;
  for (edge e : g.adj_edges(v)) r.push_back(g.id(e));
  return r;
}

bool cyclically_equal(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  for (std::size_t shift = 0; shift < b.size(); ++shift) {
    bool same = true;
    for (std::size_t i = 0; i < a.size() && same; ++i) same = a[i] == b[(i + shift) % b.size()];
    if (same) return true;
  }
  return false;
}

// h was read from the section of g: same nodes in the same order, same edges
// with the same ends and directions, same cyclic order around every node.
void require_same(const undi_graph& g, const undi_graph& h) {
  require(h.internal_consistency_check());
  require(g.number_of_nodes() == h.number_of_nodes());
  require(g.number_of_edges() == h.number_of_edges());
  node w = h.first_node();
  for (node v : g.nodes()) {
    require(g.id(v) == h.id(w));
    // Rotations are short in the inputs the fuzzer can build (max_len), so
    // the quadratic comparison is fine here.
    require(cyclically_equal(rotation_ids(g, v), rotation_ids(h, w)));
    w = h.succ_node(w);
  }
  for (edge e : g.edges()) {
    edge f = h.find_edge(g.id(e));
    require(f != nullptr);
    int gs = g.id(g.source(e)), gt = g.id(g.target(e));
    int hs = h.id(h.source(f)), ht = h.id(h.target(f));
    require((gs == hs && gt == ht) || (gs == ht && gt == hs));
    require(g.edge_is_directed(e) == h.edge_is_directed(f));
    if (g.edge_is_directed(e)) require(g.id(g.start(e)) == h.id(h.start(f)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (kit::set_error_handler(&throwing_handler), true);
  (void)installed;

  undi_graph g;
  g.new_edge(g.new_node(), g.new_node());  // replaced by the reader
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    g.read_section_from_fstream(in);
  } catch (const fatal_error&) {
    return 0;  // a clear message on bad input is the expected outcome
  }

  // Whatever was read is a sound graph that writes and reads back the same.
  // The check reports a broken record by a fatal error, which escapes here.
  require(g.internal_consistency_check());
  std::ostringstream out;
  require(g.append_section_to_fstream(out));
  undi_graph h;
  std::istringstream again(out.str());
  h.read_section_from_fstream(again);  // a fatal error here escapes: a finding
  require_same(g, h);
  return 0;
}
