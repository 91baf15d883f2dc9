// libFuzzer target for the drawing file of draw_undi_graph.
//
// An input that starts with a graph section is read as a whole drawing file;
// any other input as a drawing section of a fixed drawing (nodes 1, 2, 3;
// edges 4, 5 a loop, 6 directed). Either ends in a drawing that passes the
// consistency check and survives a write/read round trip with every record
// the same (numbers to the six digits of the text, labels exactly but for a
// literal "&nbsp;", which reads back as a blank), or in a fatal error, which
// the installed handler turns into an exception and which leaves the drawing
// read into exactly as it was. A crash, a sanitizer report, an abort from
// require, or an exception out of the round trip is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "_zx4_draw_file.h"
#include "_zx4_draw_undi_graph.h"

namespace {

struct fatal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void throwing_handler(int, const char* message) { throw fatal_error(message); }

void require(bool ok) {
  if (!ok) std::abort();
}

// A number as the text holds it: two numbers read from the same text print
// the same.
std::string six(double x) {
  std::ostringstream os;
  os << x;
  return os.str();
}

bool same(const point& p, const point& q) {
  return six(p.xcoord()) == six(q.xcoord()) && six(p.ycoord()) == six(q.ycoord());
}

std::string blanks_for_escapes(std::string s) {
  for (std::size_t at = s.find("&nbsp;"); at != std::string::npos; at = s.find("&nbsp;", at + 1))
    s.replace(at, 6, " ");
  return s;
}

// h was read from what g wrote: the same elements by id with the same ends
// and directions, and the same records seen from the same end nodes.
void require_same(const draw_undi_graph& g, const draw_undi_graph& h) {
  require(h.internal_consistency_check());
  require(g.number_of_nodes() == h.number_of_nodes());
  require(g.number_of_edges() == h.number_of_edges());
  for (node v : g.nodes()) {
    node w = h.find_node(g.id(v));
    require(w != NULL_NODE);
    require(same(g.center(v), h.center(w)));
    require(g.shape(v) == h.shape(w));
    require(six(g.width(v)) == six(h.width(w)));
    require(six(g.height(v)) == six(h.height(w)));
    require(six(g.depth(v)) == six(h.depth(w)));
    require(g.body_color(v) == h.body_color(w));
    require(g.border_color(v) == h.border_color(w));
    require(g.label_color(v) == h.label_color(w));
    require(blanks_for_escapes(g.label(v)) == h.label(w));
    require(same(g.label_position(v), h.label_position(w)));
  }
  for (edge e : g.edges()) {
    edge f = h.find_edge(g.id(e));
    require(f != NULL_EDGE);
    node s = h.find_node(g.id(g.source(e)));
    node t = h.find_node(g.id(g.target(e)));
    require(h.node_belongs_to_edge(s, f) && h.node_belongs_to_edge(t, f));
    require(g.edge_is_directed(e) == h.edge_is_directed(f));
    if (g.edge_is_directed(e)) require(g.id(g.start(e)) == h.id(h.start(f)));
    const bool loop = s == t;
    require(same(g.anchor_source(e), loop ? h.anchor_source(f) : h.anchor(f, s)));
    require(same(g.anchor_target(e), loop ? h.anchor_target(f) : h.anchor(f, t)));
    list<point> a = g.bends(e);
    list<point> b = loop ? h.bends(f) : h.bends(f, s);
    require(a.size() == b.size());
    for (list_item i = a.first(), j = b.first(); i != nullptr; i = a.succ(i), j = b.succ(j))
      require(same(a[i], b[j]));
    require(g.body_color(e) == h.body_color(f));
    require(g.label_color(e) == h.label_color(f));
    require(blanks_for_escapes(g.label(e)) == h.label(f));
    require(same(g.label_position(e), h.label_position(f)));
    require(g.thickness(e) == h.thickness(f));
  }
}

// The drawing a section-only input is read into.
void build_old_drawing(draw_undi_graph& d) {
  node a = d.new_node(point(1, 2), 1);
  node b = d.new_node(point(3, 4), 2);
  node c = d.new_node(point(5, 6), 3);
  list<point> bends;
  bends.append(point(2, 2));
  d.new_edge(a, b, bends, 4);
  d.new_edge(c, c, list<point>(), 5);
  d.make_directed(d.new_edge(b, c, list<point>(), 6), c);
  d.set_label(a, "old label");
  d.set_scale_value(2.5);
  d.fig_edge_labels_off();
  d.mark(a, 7);
  d.new_constraint_uncrossable_edge(d.find_edge(4));
}

// Everything observable of d, handles included.
std::string state(const draw_undi_graph& d) {
  std::ostringstream os;
  os << d.get_max_node_id() << " " << d.get_max_edge_id() << " " << d.get_max_constraint_id() << "\n";
  for (node v : d.nodes()) {
    os << static_cast<const void*>(v) << " " << d.id(v) << " m";
    for (int m : d.markers(v)) os << " " << m;
    os << " r";
    for (edge e : d.adj_edges(v)) os << " " << static_cast<const void*>(e);
    os << " " << d.label(v) << "\n";
  }
  for (edge e : d.edges())
    os << static_cast<const void*>(e) << " " << d.id(e) << " " << static_cast<const void*>(d.source(e)) << " "
       << static_cast<const void*>(d.start(e)) << " " << d.label(e) << "\n";
  d.print_constraints(os);
  const struct_draw_parameters p = d.draw_parameters();
  os << p.scale << " " << p.fig_node_labels << " " << p.fig_edge_labels << "\n";
  os.precision(17);
  d.undi_graph::append_section_to_fstream(os);
  append_drawing_section(d, os);
  return os.str();
}

bool starts_with_graph_section(const std::string& input) {
  std::size_t i = input.find_first_not_of(" \t\n\v\f\r");
  return i != std::string::npos && input.compare(i, 13, "<UNDISECTION>") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (kit::set_error_handler(&throwing_handler), true);
  (void)installed;

  const std::string input(reinterpret_cast<const char*>(data), size);
  draw_undi_graph d;
  build_old_drawing(d);
  const std::string before = state(d);
  std::istringstream in(input);
  try {
    if (starts_with_graph_section(input))
      read_drawing_stream(d, in);
    else
      d.read_section_from_fstream(in);
  } catch (const fatal_error&) {
    // A clear message on bad input is the expected outcome, and the drawing
    // is what it was.
    require(state(d) == before);
    require(d.internal_consistency_check());
    return 0;
  }
  require(d.internal_consistency_check());

  // It writes and reads back the same.
  std::ostringstream out;
  require(d.undi_graph::append_section_to_fstream(out));
  require(d.append_section_to_fstream(out));
  draw_undi_graph h;
  std::istringstream again(out.str());
  read_drawing_stream(h, again);  // a fatal error here escapes: a finding
  require_same(d, h);
  return 0;
}
