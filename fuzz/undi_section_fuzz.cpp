// libFuzzer target for the graph section reader of undi_graph.
//
// Any input must end either in a graph that passes the consistency check,
// holds every node and edge entry of the text it read, and survives a
// write/read round trip (also with the white space next to its tags taken
// out), or in a fatal error, which the installed handler turns into an
// exception and which leaves the graph read into exactly as it was. A crash,
// a sanitizer report, an abort from require, or an exception out of the round
// trip is a finding.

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

// The graph the reader is to replace: nodes, edges, a directed loop, markers
// and constraints.
void build_old_graph(undi_graph& g) {
  node a = g.new_node(3), b = g.new_node(8), c = g.new_node(1);
  edge ab = g.new_edge(a, b, 4);
  edge l = g.new_edge(c, c, 9);
  g.make_directed(g.new_edge(b, c, 2), c);
  g.make_directed(l, c);
  g.new_edge(a, ab, c, 7, 0);
  g.mark(a, 5);
  g.mark(ab, 6);
  g.new_constraint_uncrossable_edge(ab);
  g.new_constraint_same_face_node(c, 2, 11);
}

// Everything observable of g, handles included.
std::string state(const undi_graph& g) {
  std::ostringstream os;
  os << g.get_max_node_id() << " " << g.get_max_edge_id() << " " << g.get_max_constraint_id() << "\n";
  for (node v : g.nodes()) {
    os << static_cast<const void*>(v) << " " << g.id(v) << " m";
    for (int m : g.markers(v)) os << " " << m;
    os << " r";
    for (edge e : g.adj_edges(v)) os << " " << static_cast<const void*>(e);
    os << " c" << g.constraints_on_node(v).size() << "\n";
  }
  for (edge e : g.edges()) {
    os << static_cast<const void*>(e) << " " << g.id(e) << " " << static_cast<const void*>(g.source(e)) << " "
       << static_cast<const void*>(g.target(e)) << " " << static_cast<const void*>(g.start(e)) << " m";
    for (int m : g.markers(e)) os << " " << m;
    os << " c" << g.constraints_on_edge(e).size() << "\n";
  }
  g.print_constraints(os);
  return os.str();
}

std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// The section without white space next to its tags.
std::string glued(const std::string& text) {
  std::string r;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool blank = text[i] == ' ' || text[i] == '\n' || text[i] == '\t';
    bool next_to_tag = (i + 1 < text.size() && text[i + 1] == '<') || (!r.empty() && r.back() == '>');
    if (!(blank && next_to_tag)) r += text[i];
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (kit::set_error_handler(&throwing_handler), true);
  (void)installed;

  const std::string input(reinterpret_cast<const char*>(data), size);
  undi_graph g;
  build_old_graph(g);
  const std::string before = state(g);
  std::istringstream in(input);
  try {
    g.read_section_from_fstream(in);
  } catch (const fatal_error&) {
    // A clear message on bad input is the expected outcome, and the graph
    // is what it was.
    require(state(g) == before);
    require(g.internal_consistency_check());
    return 0;
  }

  // Whatever was read is a sound graph. The check reports a broken record by
  // a fatal error, which escapes here.
  require(g.internal_consistency_check());

  // Nothing of what was read was dropped: every node tag read opened a node,
  // every edge tag an entry in a rotation (tags never hide inside a word).
  in.clear();
  const std::string read_part = input.substr(0, static_cast<std::size_t>(in.tellg()));
  std::size_t entries = 0;
  for (node v : g.nodes()) entries += static_cast<std::size_t>(g.degree(v));
  require(occurrences(read_part, "<NODE>") == static_cast<std::size_t>(g.number_of_nodes()));
  require(occurrences(read_part, "<EDGE>") == entries);

  // It writes and reads back the same, also with its tags glued together.
  std::ostringstream out;
  require(g.append_section_to_fstream(out));
  for (const std::string& text : {out.str(), glued(out.str())}) {
    undi_graph h;
    std::istringstream again(text);
    h.read_section_from_fstream(again);  // a fatal error here escapes: a finding
    require_same(g, h);
  }
  return 0;
}
