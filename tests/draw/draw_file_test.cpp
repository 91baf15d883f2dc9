// The drawing section and the drawing file: exact text, round trips of
// random drawings, labels, malformed sections.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "_zx4_draw_file.h"
#include "_zx4_draw_undi_graph.h"
#include "draw_checks.h"
#include "test_support.h"

using namespace draw_test;

namespace {

using kgl_test::fatal_error;
using kgl_test::file_text;
using kgl_test::throwing_handler;

// The name is appended directly to the gtest temporary directory. Tests that loop reuse one name,
// so each round overwrites the file the previous round wrote.
std::string draw_file_path(const std::string& name) { return ::testing::TempDir() + "kgl_draw_file_" + name; }

// Binary mode writes the text byte for byte, with no newline translation, so a malformed row
// reaches the reader exactly as the table spells it.
void put_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Calls the drawing override, which writes only the drawing section. A failed write records a test
// failure but still returns whatever text was produced.
std::string section_of(const draw_undi_graph& D) {
  std::ostringstream os;
  EXPECT_TRUE(D.append_section_to_fstream(os));
  return os.str();
}

// The qualified call skips the override and yields only the graph section. A drawing file is this
// text followed by the drawing section.
std::string graph_section_of(const draw_undi_graph& D) {
  std::ostringstream os;
  EXPECT_TRUE(D.undi_graph::append_section_to_fstream(os));
  return os.str();
}

// Any fatal error goes to whatever handler is installed at the time. That means process death by
// default, or an exception under throwing_handler.
void read_section(draw_undi_graph& D, const std::string& text) {
  std::istringstream is(text);
  D.read_section_from_fstream(is);
}

// Relative tolerance: six significant digits of the text, or exact (0).
double tolerance = 0;
// Testing a == b first makes equal infinities pass, because inf - inf would be NaN. The bound is
// relative to a: with tolerance 6e-6 and a = 123457, b may differ by up to about 0.74, while a = 0
// demands b == 0 exactly.
bool close6(double a, double b) { return a == b || std::fabs(a - b) <= tolerance * std::fabs(a); }
// Both coordinates must pass the scalar test separately, under the same global tolerance.
bool close6(const point& p, const point& q) {
  return close6(p.xcoord(), q.xcoord()) && close6(p.ycoord(), q.ycoord());
}

// Every record of D is in R up to the tolerance, with the anchors and bends
// seen from the same end node (reading may have made the other end the
// source), and every direction.
void expect_same_records(const draw_undi_graph& D, const draw_undi_graph& R, double tol) {
  // The tolerance is stored globally because close6 reads it. Every call that follows in this
  // function uses this value.
  tolerance = tol;
  ASSERT_EQ(D.number_of_nodes(), R.number_of_nodes());
  ASSERT_EQ(D.number_of_edges(), R.number_of_edges());
  for (node v : D.nodes()) {
    // Elements are matched by id, since handles of one graph mean nothing in the other. The
    // ASSERTs return from this void helper on the first missing element.
    node w = R.find_node(D.id(v));
    ASSERT_NE(w, NULL_NODE);
    EXPECT_TRUE(close6(D.center(v), R.center(w))) << D.id(v);
    EXPECT_EQ(D.shape(v), R.shape(w));
    EXPECT_TRUE(close6(D.width(v), R.width(w)));
    EXPECT_TRUE(close6(D.height(v), R.height(w)));
    EXPECT_TRUE(close6(D.depth(v), R.depth(w)));
    EXPECT_EQ(D.body_color(v), R.body_color(w));
    EXPECT_EQ(D.border_color(v), R.border_color(w));
    EXPECT_EQ(D.label_color(v), R.label_color(w));
    EXPECT_EQ(D.label(v), R.label(w));
    EXPECT_TRUE(close6(D.label_position(v), R.label_position(w)));
  }
  for (edge e : D.edges()) {
    edge f = R.find_edge(D.id(e));
    ASSERT_NE(f, NULL_EDGE);
    // s and t are R's nodes for D's source and target. After reading, R may hold them the other
    // way round, so only their membership in f is checked, not their order.
    node s = R.find_node(D.id(D.source(e)));
    node t = R.find_node(D.id(D.target(e)));
    ASSERT_TRUE(R.node_belongs_to_edge(s, f) && R.node_belongs_to_edge(t, f));
    // For a non-loop, anchors are compared by end node rather than by source/target. This is what
    // lets an edge whose ends were swapped on reading still pass. A loop has one node at both
    // ends, so the plain source/target anchors are the only way to tell them apart.
    if (s != t) {
      EXPECT_TRUE(close6(D.anchor_source(e), R.anchor(f, s))) << D.id(e);
      EXPECT_TRUE(close6(D.anchor_target(e), R.anchor(f, t))) << D.id(e);
    } else {
      EXPECT_TRUE(close6(D.anchor_source(e), R.anchor_source(f))) << D.id(e);
      EXPECT_TRUE(close6(D.anchor_target(e), R.anchor_target(f))) << D.id(e);
    }
    std::vector<point> a = to_vector(D.bends(e));
    // bends(f, s) lists R's bends as seen from s. This matches the order of D.bends(e), which runs
    // from D's source.
    std::vector<point> b = to_vector(s == t ? R.bends(f) : R.bends(f, s));
    ASSERT_EQ(a.size(), b.size()) << D.id(e);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(close6(a[i], b[i])) << D.id(e);
    EXPECT_EQ(D.body_color(e), R.body_color(f));
    EXPECT_EQ(D.label_color(e), R.label_color(f));
    EXPECT_EQ(D.label(e), R.label(f));
    EXPECT_TRUE(close6(D.label_position(e), R.label_position(f)));
    EXPECT_EQ(D.thickness(e), R.thickness(f));
    EXPECT_EQ(D.edge_is_directed(e), R.edge_is_directed(f));
    // The start node is compared only for directed edges, where it is defined.
    if (D.edge_is_directed(e)) {
      EXPECT_EQ(D.id(D.start(e)), R.id(R.start(f)));
    }
  }
}

// Two nodes, a rectangle and an ellipse, joined by an edge with two bends
// directed from its target, and a straight edge the other way round.
void two_node_fixture(draw_undi_graph& D) {
  // The ids 1 and 2 given here are the ids the expected text names. Every field below is chosen so
  // that it prints exactly at six significant digits.
  node a = D.new_node(point(10, 20), 1);
  node b = D.new_node(point(40, -7.25), 2);
  D.set_shape(a, SHAPE_RECTANGLE);
  D.set_width(a, 5);
  D.set_height(a, 3.5);
  D.set_depth(a, 0.5);
  D.set_body_color(a, palette::yellow);
  D.set_border_color(a, palette::black);
  D.set_label_color(a, palette::black);
  D.set_label(a, "node a");
  D.set_label_position(a, point(10, 20));
  D.set_shape(b, SHAPE_ELLIPSE);
  D.set_width(b, 8);
  D.set_height(b, 6);
  D.set_depth(b, 0.125);
  D.set_body_color(b, palette::green);
  D.set_border_color(b, palette::red);
  D.set_label_color(b, palette::blue);
  // An empty label has to appear as a word of its own in a whitespace-separated record.
  // kTwoNodeSection shows it written as &empty;.
  D.set_label(b, "");
  D.set_label_position(b, point(40.5, -7.25));

  edge e = add_edge(D, a, b, {point(25, 20), point(40, 20)}, 5);
  // Direction is not a field of the drawing record (compare the edge rows of kTwoNodeSection). It
  // travels in the graph section.
  D.make_directed(e, b);
  D.set_anchor_source(e, point(2.5, 0));
  D.set_anchor_target(e, point(0, 3));
  D.set_body_color(e, palette::black);
  D.set_label_color(e, palette::red);
  D.set_label(e, "e 5");
  D.set_label_position(e, point(17.5, 21.5));
  D.set_thickness(e, 2);

  edge f = add_edge(D, b, a, {}, 7);
  D.set_anchor_source(f, point(-4, 0));
  D.set_anchor_target(f, point(1.25, -1.75));
  D.set_body_color(f, palette::grey1);
  D.set_label_color(f, palette::white);
  D.set_label(f, "f");
  // Both coordinates have six significant digits at opposite ends of the magnitude range. The
  // expected text shows them written in plain notation, without an exponent.
  D.set_label_position(f, point(0.000123457, 123457));
  D.set_thickness(f, 0);
}

// Node fields in order: id, centre, shape, width, height, depth, body, border and label colour,
// label, label position. Edge fields: id, the node the anchors and bends are seen from, body and
// label colour, label, label position, thickness, two anchors, then one <BEND> line per bend. Each
// record ends in a space.
const std::string kTwoNodeSection =
    "\n<DRAWSECTION>"
    "\n\t<NODELIST>"
    "\n\t\t<NODE>"
    "\n\t\t\t1 (10,20) 1 5 3.5 0.5 5 1 1 node&nbsp;a (10,20) "
    "\n\t\t</NODE>"
    "\n\t\t<NODE>"
    "\n\t\t\t2 (40,-7.25) 0 8 6 0.125 3 2 4 &empty; (40.5,-7.25) "
    "\n\t\t</NODE>"
    "\n\t</NODELIST>"
    "\n\t<EDGELIST>"
    "\n\t\t<EDGE>"
    "\n\t\t\t5 1 1 2 e&nbsp;5 (17.5,21.5) 2 (2.5,0) (0,3) "
    "\n\t\t\t<BEND> (25,20) "
    "\n\t\t\t<BEND> (40,20) "
    "\n\t\t</EDGE>"
    "\n\t\t<EDGE>"
    "\n\t\t\t7 2 13 0 f (0.000123457,123457) 0 (-4,0) (1.25,-1.75) "
    "\n\t\t</EDGE>"
    "\n\t</EDGELIST>"
    "\n</DRAWSECTION>";

TEST(DrawSectionWrite, TwoNodeFixtureExactText) {
  draw_undi_graph D;
  two_node_fixture(D);
  EXPECT_EQ(section_of(D), kTwoNodeSection);
}

// Even with no elements, both list tags and their closing tags are written.
TEST(DrawSectionWrite, EmptyDrawingIsTheTags) {
  draw_undi_graph D;
  EXPECT_EQ(section_of(D),
            "\n<DRAWSECTION>\n\t<NODELIST>\n\t</NODELIST>\n\t<EDGELIST>\n\t</EDGELIST>\n</DRAWSECTION>");
}

// The caller's stream settings do not reach the numbers of the format.
TEST(DrawSectionWrite, StreamSettingsDoNotChangeTheText) {
  draw_undi_graph D;
  two_node_fixture(D);
  std::ostringstream os;
  // Fixed notation, twelve digits of precision and a forced plus sign would all change the numbers
  // if the writer inherited them. Identical text shows the writer sets its own number format.
  os << std::fixed;
  os.precision(12);
  os.setf(std::ios::showpos);
  EXPECT_TRUE(D.append_section_to_fstream(os));
  EXPECT_EQ(os.str(), kTwoNodeSection);
}

TEST(DrawSectionWrite, FailingStreamIsReported) {
  draw_undi_graph D;
  two_node_fixture(D);
  std::ostringstream os;
  // With badbit already set nothing can be written, and the writer must report this by returning
  // false.
  os.setstate(std::ios::badbit);
  EXPECT_FALSE(D.append_section_to_fstream(os));
}

TEST(DrawFile, FileIsGraphSectionThenDrawingSection) {
  draw_undi_graph D;
  two_node_fixture(D);
  const std::string path = draw_file_path("fixture.draw");
  ASSERT_TRUE(D.write(path));
  EXPECT_EQ(file_text(path), graph_section_of(D) + kTwoNodeSection);

  draw_undi_graph R;
  ASSERT_TRUE(R.read(path));
  // Tolerance zero: every fixture value already fits six digits, so the round trip must be exact.
  expect_same_records(D, R, 0);
  std::remove(path.c_str());
}

TEST(DrawFile, ScaleIsNotStored) {
  draw_undi_graph D;
  two_node_fixture(D);
  // Scale and the figure label switch are parameters outside the file. R gets the defaults: scale
  // 10 and labels on. The centre read back is the stored one, unaffected by any scale.
  D.set_scale_value(1.0);
  D.fig_node_labels_off();
  const std::string path = draw_file_path("scale.draw");
  ASSERT_TRUE(D.write(path));
  draw_undi_graph R;
  ASSERT_TRUE(R.read(path));
  EXPECT_EQ(R.scale(), 10.0);
  EXPECT_TRUE(R.fig_node_labels());
  EXPECT_EQ(R.center(R.find_node(2)), point(40, -7.25));
  std::remove(path.c_str());
}

TEST(DrawFile, UnopenableFilesGiveFalseAndChangeNothing) {
  draw_undi_graph D;
  two_node_fixture(D);
  // A path through a folder that does not exist cannot be opened, so write returns false.
  EXPECT_FALSE(D.write(draw_file_path("no/such/folder/x.draw")));
  draw_undi_graph R;
  two_node_fixture(R);
  R.set_scale_value(2.5);
  // This copy is taken after the scale change, so the comparison also covers the parameters.
  const draw_undi_graph before(R);
  EXPECT_FALSE(R.read(draw_file_path("no_such_file.draw")));
  // Opening the temporary directory itself as a file fails as well.
  EXPECT_FALSE(R.read(::testing::TempDir()));
  expect_same_drawing(before, R);
}

TEST(DrawFile, WriteToFullDeviceIsReported) {
  // On Linux, opening /dev/full succeeds but every write to it fails for lack of space. The writer
  // must therefore notice a failure that only shows up when data is flushed.
  if (!std::ifstream("/dev/full").good()) GTEST_SKIP() << "no /dev/full";
  draw_undi_graph D;
  two_node_fixture(D);
  EXPECT_FALSE(D.write("/dev/full"));
}

// ---------------------------------------------------------------- reading

// An edge whose stored source is its target after the graph was read: the
// anchors change places and the bends are turned round, so that the drawing
// stays the same.
TEST(DrawSectionRead, StoredSourceNamingTheTargetKeepsTheDrawing) {
  draw_undi_graph D;
  two_node_fixture(D);
  const std::string text = section_of(D);

  draw_undi_graph R;
  node a = R.new_node(point(), 1);
  node b = R.new_node(point(), 2);
  // The edges are created through the plain graph with b as source, while D stores a as source.
  // The drawing text therefore names the end that R holds as the target.
  edge e = R.undi_graph::new_edge(b, a, 5);  // ends the other way round
  R.undi_graph::new_edge(b, a, 7);
  read_section(R, text);

  edge d5 = D.find_edge(5);
  EXPECT_EQ(R.source(e), b);
  // Reading swaps the two anchors and reverses the bends. The absolute anchor points checked next
  // stay where they were in D.
  EXPECT_EQ(R.anchor_source(e), D.anchor_target(d5));
  EXPECT_EQ(R.anchor_target(e), D.anchor_source(d5));
  EXPECT_EQ(to_vector(R.bends(e)), (std::vector<point>{point(40, 20), point(25, 20)}));
  EXPECT_EQ(R.anchor_point(e, a), D.anchor_point(d5, D.find_node(1)));
  EXPECT_EQ(R.anchor_point(e, b), D.anchor_point(d5, D.find_node(2)));
  EXPECT_EQ(R.label(e), "e 5");
}

TEST(DrawSectionRead, UnmentionedElementsKeepFreshRecordsAndLaterItemsWin) {
  draw_undi_graph R;
  node a = R.new_node(point(3, 3), 1);
  node b = R.new_node(point(4, 4), 2);
  edge e = add_edge(R, a, b, {point(9, 9)}, 5);
  // A scale of 3 is set only to show that reading the section resets it to the default 10.
  R.set_scale_value(3);
  read_section(R,
               "<DRAWSECTION> <NODELIST>"
               " <NODE> 2 (1,1) 1 2 2 0 5 1 1 first (0,0) </NODE>"
               " <NODE> 2 (7,8) 0 3 4 0 5 1 1 second (0,0) </NODE>"
               " </NODELIST> <EDGELIST>"
               " <EDGE> 5 1 1 1 x (0,0) 0 (0,0) (0,0) <BEND> (1,1) </EDGE>"
               " <EDGE> 5 1 2 2 y (0,0) 1 (0,0) (0,0) </EDGE>"
               " </EDGELIST> </DRAWSECTION>");
  EXPECT_EQ(R.scale(), 10.0);
  // Node 1 is not named in the section, so it gets a fresh default record rather than keeping its
  // centre (3,3).
  EXPECT_TRUE(R.node_info(a) == struct_draw_node_info());
  // Node 2 appears twice and its second record replaces the first completely. Edge 5 likewise
  // takes label y and thickness 1 from its second record.
  EXPECT_EQ(R.center(b), point(7, 8));
  EXPECT_EQ(R.label(b), "second");
  EXPECT_EQ(R.label(e), "y");
  EXPECT_EQ(R.thickness(e), 1);
  // An item without bends leaves the bends that an earlier item gave.
  EXPECT_EQ(to_vector(R.bends(e)), (std::vector<point>{point(1, 1)}));
}

TEST(DrawSectionRead, PointsInEveryToleratedFormAndAnyClosingWords) {
  draw_undi_graph R;
  node a = R.new_node(point(), 1);
  node b = R.new_node(point(), 2);
  edge e = add_edge(R, a, b, {}, 5);
  // The text mixes tolerated point forms: "1,2" without brackets, "(7 8)" without a comma, "9 10"
  // bare, "( 5 ,6)" with spaces, plus an exponent and a plus sign. Records are closed by arbitrary
  // words such as end-of-node, whatever and done, or by the next list tag.
  read_section(R,
               "<DRAWSECTION>\n<NODELIST>\n<NODE> 1 1,2 1 2.5e1 -3 +4 5 1 1 a ( 5 ,6) end-of-node"
               " <NODE> 2 (7 8) 1 1 1 1 5 1 1 b 9 10 whatever </NODELIST> <EDGELIST>"
               " <EDGE> 5 2 1 1 c (1,1) 0 (1,2) (3,4) <BEND> 11,12 <BEND> (13 14 done"
               " </EDGELIST> </DRAWSECTION>");
  EXPECT_EQ(R.center(a), point(1, 2));
  EXPECT_EQ(R.width(a), 25);
  EXPECT_EQ(R.height(a), -3);
  EXPECT_EQ(R.depth(a), 4);
  EXPECT_EQ(R.label_position(a), point(5, 6));
  EXPECT_EQ(R.center(b), point(7, 8));
  EXPECT_EQ(R.label_position(b), point(9, 10));
  // Written from node 2, the target.
  EXPECT_EQ(R.anchor_source(e), point(3, 4));
  EXPECT_EQ(R.anchor_target(e), point(1, 2));
  // The bends were listed from node 2, so seen from the source they come back in reverse order.
  EXPECT_EQ(to_vector(R.bends(e)), (std::vector<point>{point(13, 14), point(11, 12)}));
}

TEST(DrawSectionRead, StreamStopsRightAfterTheSection) {
  draw_undi_graph D;
  two_node_fixture(D);
  draw_undi_graph R(D);
  std::istringstream is(section_of(D) + "\n<NEXT> 1 2 3");
  R.read_section_from_fstream(is);
  std::string rest;
  // Reading up to a NUL, which the text never holds, collects everything left in the stream. This
  // proves the reader stopped right after </DRAWSECTION>.
  std::getline(is, rest, '\0');
  EXPECT_EQ(rest, "\n<NEXT> 1 2 3");
}

// ---------------------------------------------------------------- labels

TEST(DrawLabels, EscapesOfTheWord) {
  struct row {
    std::string label, word;
  };
  // Each row is checked in both directions. Only ampersands that would otherwise unescape into
  // something else get escaped: "&amp;" becomes "&amp;amp;", while "&", "R&D" and "&#999;" stay as
  // they are because they already read back as themselves. Control bytes, tab, CR, LF and NUL
  // become numeric escapes. The UTF-8 bytes of é pass through unchanged. The NUL row is built with
  // an explicit length of 8 so the string keeps its embedded zero byte.
  const std::vector<row> rows = {
      {"", "&empty;"},
      {"a b  c", "a&nbsp;b&nbsp;&nbsp;c"},
      {"tab\there", "tab&#9;here"},
      {"line\nbreak\r\n", "line&#10;break&#13;&#10;"},
      {"&", "&"},
      {"R&D", "R&D"},
      {"&amp;", "&amp;amp;"},
      {"&#9;", "&amp;#9;"},
      {"&#999;", "&#999;"},
      {"&empty;", "&amp;empty;"},
      {"<NODE>", "<NODE>"},
      {"\x01\x7f\xc3\xa9", "&#1;&#127;\xc3\xa9"},
      {std::string("nul\0here", 8), "nul&#0;here"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.word);
    EXPECT_EQ(escape_drawing_label(r.label), r.word);
    EXPECT_EQ(unescape_drawing_label(r.word), r.label);
  }
  // The text "&nbsp;" itself stays as it is and reads back as a blank.
  EXPECT_EQ(escape_drawing_label("x&nbsp;y"), "x&nbsp;y");
  EXPECT_EQ(unescape_drawing_label("x&nbsp;y"), "x y");
}

// The literal "&nbsp;" aside, every label comes back exactly as it was,
// whatever it holds.
TEST(DrawLabels, RandomLabelsComeBackThroughTheFile) {
  // The pieces include near-escapes such as "&#;", "&nbsp" and "&#1000", as well as brackets,
  // commas, spaces and tag-like text. These exercise the escaping together with the word and point
  // splitting of the reader.
  const std::vector<std::string> pieces = {"a",      "Z",  " ",    "\t",   "\n",       "\r",    "&",
                                           "&amp;",  "#",  "&#9;", "&#;",  "&empty;",  ";",     "nbsp",
                                           "&#1000", "\\", "\x01", "\x7f", "\xc3\xa9", "<",     ">",
                                           "<EDGE>", "(",  ")",    ",",    "&nbsp",    "&#32;", "0"};
  // A fixed seed keeps the sample reproducible. That matters because the final check relies on the
  // sample containing a literal &nbsp;.
  std::mt19937 rng(17);
  draw_undi_graph D;
  std::vector<std::string> labels;
  node prev = NULL_NODE;
  for (int i = 0; i < 300; ++i) {
    std::string s;
    // Zero to six pieces per label, so empty labels occur too.
    int k = static_cast<int>(rng() % 7);
    for (int j = 0; j < k; ++j) s += pieces[rng() % pieces.size()];
    labels.push_back(s);
    node v = D.new_node(point(i, i));
    D.set_label(v, s);
    // Edges join consecutive nodes into a path. The "!" suffix guarantees that no edge label is
    // empty.
    if (prev != NULL_NODE) D.set_label(add_edge(D, prev, v), s + "!");
    prev = v;
  }
  const std::string path = draw_file_path("labels.draw");
  ASSERT_TRUE(D.write(path));
  draw_undi_graph R;
  ASSERT_TRUE(R.read(path));
  auto expected = [](std::string s) {
    // Each "&nbsp;" becomes one space, and the search resumes just past that space. For example,
    // "a&nbsp;&nbsp;b" turns into "a  b".
    for (std::size_t at = s.find("&nbsp;"); at != std::string::npos; at = s.find("&nbsp;", at + 1))
      s.replace(at, 6, " ");
    return s;
  };
  int with_literal = 0;
  for (node v : D.nodes()) {
    EXPECT_EQ(R.label(R.find_node(D.id(v))), expected(D.label(v))) << D.id(v);
    // Counts the nodes whose label differs from its expected form, that is, those holding a
    // literal &nbsp;.
    with_literal += D.label(v) != expected(D.label(v));
  }
  for (edge e : D.edges()) EXPECT_EQ(R.label(R.find_edge(D.id(e))), expected(D.label(e))) << D.id(e);
  EXPECT_GT(with_literal, 0);  // the case does occur in the sample
  std::remove(path.c_str());
}

// ---------------------------------------------------------------- round trips of random drawings

// Nodes with ids that leave gaps, loops, parallel edges, every direction,
// every shape, random doubles over many magnitudes, bends.
void random_record_drawing(draw_undi_graph& D, unsigned seed, int n, int m) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-8, 8);
  // A value in (-1,1) scaled by 10^-8 to 10^8 gives magnitudes over seventeen orders, which tests
  // six-digit rounding everywhere.
  auto number = [&] { return unit(rng) * std::pow(10.0, exponent(rng)); };
  auto any_point = [&] { return point(number(), number()); };
  std::vector<node> V;
  int id = 0;
  for (int i = 0; i < n; ++i) {
    // Ids grow by 1 to 3 each time, so some ids are skipped. The reader must match records by id,
    // not by position.
    id += 1 + static_cast<int>(rng() % 3);
    node v = D.new_node(any_point(), id);
    // Shapes 0 to 2 and colours 0 to 16 cover exactly the ranges the reader accepts.
    D.set_shape(v, static_cast<int>(rng() % 3));
    D.set_width(v, number());
    D.set_height(v, number());
    D.set_depth(v, number());
    D.set_body_color(v, static_cast<int>(rng() % 17));
    D.set_border_color(v, static_cast<int>(rng() % 17));
    D.set_label_color(v, static_cast<int>(rng() % 17));
    D.set_label(v, rng() % 4 == 0 ? "" : "n " + std::to_string(i));
    D.set_label_position(v, any_point());
    V.push_back(v);
  }
  for (int j = 0; j < m; ++j) {
    node v = V[rng() % V.size()];
    // About one edge in ten is a loop. Repeated picks also give parallel edges.
    node w = rng() % 10 == 0 ? v : V[rng() % V.size()];
    std::vector<point> bends;
    for (int k = static_cast<int>(rng() % 4); k > 0; --k) bends.push_back(any_point());
    // The id is 2j or 2j+1, so ids are unique and leave gaps.
    edge e = add_edge(D, v, w, bends, 2 * j + static_cast<int>(rng() % 2));
    // Each call happens with probability one third, so an edge may get neither call, either one,
    // or both.
    if (rng() % 3 == 0) D.make_directed(e, v);
    if (rng() % 3 == 0) D.make_directed(e, w);
    D.set_anchor_source(e, any_point());
    D.set_anchor_target(e, any_point());
    D.set_body_color(e, static_cast<int>(rng() % 17));
    D.set_label_color(e, static_cast<int>(rng() % 17));
    D.set_label(e, rng() % 4 == 0 ? "" : "e\t" + std::to_string(j));
    D.set_label_position(e, any_point());
    D.set_thickness(e, static_cast<int>(rng() % 3));
  }
}

TEST(DrawFileRoundTrip, RandomDrawingsKeepEveryRecord) {
  struct size {
    int n, m;
  };
  unsigned seed = 1;
  for (size sz : {size{1, 0}, size{2, 1}, size{5, 12}, size{40, 90}, size{200, 500}}) {
    SCOPED_TRACE(sz.n);
    draw_undi_graph D;
    random_record_drawing(D, seed++, sz.n, sz.m);
    const std::string path = draw_file_path("random.draw");
    ASSERT_TRUE(D.write(path));
    draw_undi_graph R;
    ASSERT_TRUE(R.read(path));
    // Rounding to six significant digits moves a value by at most half a unit in its sixth digit.
    // For example, 1.234565 becomes 1.23457 (or 1.23456), a relative error of at most 5e-6, which
    // 6e-6 covers.
    expect_same_records(D, R, 6e-6);
    // What was read holds six digits already, and comes back exactly.
    ASSERT_TRUE(R.write(path));
    draw_undi_graph R2;
    ASSERT_TRUE(R2.read(path));
    expect_same_records(R, R2, 0);
    std::remove(path.c_str());
  }
}

// Values of six significant digits come back exactly, also infinities.
TEST(DrawFileRoundTrip, SixDigitValuesComeBackExactly) {
  draw_undi_graph D;
  two_node_fixture(D);
  node a = D.find_node(1);
  // The edge cases here: a six-digit integer, a value near the bottom of the double range,
  // infinity (which close6 accepts through its equality test), and centre coordinates at both
  // small and large magnitude.
  D.set_width(a, 123456);
  D.set_height(a, 1.5e-300);
  D.set_depth(a, std::numeric_limits<double>::infinity());
  D.set_center(a, point(-0.000987654, 9.87654e+20));
  std::istringstream gs(graph_section_of(D) + section_of(D));
  draw_undi_graph R;
  // Both sections are read in turn from one stream. The drawing reader must start exactly where
  // the graph reader stopped.
  R.undi_graph::read_section_from_fstream(gs);
  R.read_section_from_fstream(gs);
  expect_same_records(D, R, 0);
}

// ---------------------------------------------------------------- malformed sections

struct bad_section {
  const char* what;
  std::string text;
  std::string message;
};

// Every message of the section reader starts with this prefix. The strings below are pieces from
// which the malformed sections are assembled.
const std::string kReader = "draw_undi_graph::read_section_from_fstream : ";
const std::string kNodes = "<DRAWSECTION> <NODELIST> ";
const std::string kNode1 = "<NODE> 1 (0,0) 1 2 2 0 5 1 1 a (0,0) </NODE> ";
const std::string kEdges = "</NODELIST> <EDGELIST> ";
const std::string kEnd = "</EDGELIST> </DRAWSECTION>";

// Nodes 1, 2, 3 and edge 5 from 1 to 2.
void bad_section_graph(draw_undi_graph& D) {
  // Node 3 takes no part in edge 5, which lets a record name a node that is no end of the edge.
  // The single bend shows that failed reads leave existing bends alone.
  node a = D.new_node(point(1, 1), 1);
  node b = D.new_node(point(2, 2), 2);
  D.new_node(point(3, 3), 3);
  add_edge(D, a, b, {point(1, 2)}, 5);
}

// Each row gives a case name, an input and the exact message it must end in. Some rows rely on how
// words are consumed. In "label missing", the point is taken as the label and </NODE> then fails
// as a point. In "surplus field", 7 serves as the node's closing word, so </NODE> turns up where
// the list should end. The numbers 99999999999 and 4294967296 overflow int, while 2147483647
// parses but lies outside the palette.
std::vector<bad_section> bad_sections() {
  return {
      {"empty input", "", kReader + "DRAWSECTION not found"},
      {"graph section instead", "<UNDISECTION> <NODELIST>", kReader + "DRAWSECTION not found"},
      {"lower-case tag", "<drawsection>", kReader + "DRAWSECTION not found"},
      {"only the start tag", "<DRAWSECTION>", kReader + "NODELIST not found"},
      {"edge list first", "<DRAWSECTION> <EDGELIST>", kReader + "NODELIST not found"},
      {"ends after the node list tag", kNodes, kReader + "section ends too early"},
      {"ends after a node tag", kNodes + "<NODE>", kReader + "section ends too early"},
      {"ends inside a node", kNodes + "<NODE> 1 (0,0) 1 2", kReader + "section ends too early"},
      {"ends inside a point", kNodes + "<NODE> 1 (0,", kReader + "section ends too early"},
      {"ends after a node", kNodes + kNode1, kReader + "section ends too early"},
      {"word as node id", kNodes + "<NODE> one", kReader + "a node id is not an int: one"},
      {"node id out of range", kNodes + "<NODE> 99999999999",
       kReader + "a node id is not an int: 99999999999"},
      {"unknown node id", kNodes + "<NODE> 4 (0,0)", kReader + "no node with id 4"},
      {"centre not a point", kNodes + "<NODE> 1 (0,x)", kReader + "node 1 : the centre is not a point"},
      {"centre cut", kNodes + "<NODE> 1 (0) 1", kReader + "node 1 : the centre is not a point"},
      {"shape not an int", kNodes + "<NODE> 1 (0,0) 1.5", kReader + "node 1 : the shape is not an int: 1.5"},
      {"width not a number", kNodes + "<NODE> 1 (0,0) 1 wide",
       kReader + "node 1 : the width is not a number: wide"},
      {"number glued to a word", kNodes + "<NODE> 1 (0,0) 1 2 3x",
       kReader + "node 1 : the height is not a number: 3x"},
      {"colour out of range", kNodes + "<NODE> 1 (0,0) 1 2 2 0 5 1 4294967296",
       kReader + "node 1 : the label colour is not an int: 4294967296"},
      {"label missing", kNodes + "<NODE> 1 (0,0) 1 2 2 0 5 1 1 (0,0) </NODE>",
       kReader + "node 1 : the label position is not a point"},
      {"node end missing", kNodes + "<NODE> 1 (0,0) 1 2 2 0 5 1 1 a (0,0) <NODE>",
       kReader + "found <NODE> where node 1 should end"},
      {"surplus field", kNodes + "<NODE> 1 (0,0) 1 2 2 0 5 1 1 a (0,0) 7 </NODE> " + kEdges + kEnd,
       kReader + "found </NODE> where the node list should end"},
      {"glued node tag", kNodes + "<NODE>1 (0,0)", kReader + "found <NODE>1 where the node list should end"},
      {"edge list missing", kNodes + kNode1 + "</NODELIST> </DRAWSECTION>", kReader + "EDGELIST not found"},
      {"ends after the edge list tag", kNodes + kEdges, kReader + "section ends too early"},
      {"word as edge id", kNodes + kEdges + "<EDGE> five", kReader + "an edge id is not an int: five"},
      {"unknown edge id", kNodes + kEdges + "<EDGE> 6 1", kReader + "no edge with id 6"},
      {"source id not an int", kNodes + kEdges + "<EDGE> 5 -",
       kReader + "edge 5 : the source id is not an int: -"},
      {"unknown source id", kNodes + kEdges + "<EDGE> 5 9", kReader + "edge 5 : no node with id 9"},
      {"source id of no end", kNodes + kEdges + "<EDGE> 5 3",
       kReader + "edge 5 : node 3 is no end of the edge"},
      {"thickness not an int", kNodes + kEdges + "<EDGE> 5 1 1 1 x (0,0) thick",
       kReader + "edge 5 : the thickness is not an int: thick"},
      {"unknown shape", kNodes + "<NODE> 1 (0,0) 99 2 2 0 5 1 1 a (0,0) </NODE> " + kEdges + kEnd,
       kReader + "node 1 : the shape is not 0, 1 or 2: 99"},
      {"negative shape", kNodes + "<NODE> 1 (0,0) -1", kReader + "node 1 : the shape is not 0, 1 or 2: -1"},
      {"body colour off the palette", kNodes + "<NODE> 1 (0,0) 1 2 2 0 17",
       kReader + "node 1 : the body colour is not a palette colour (0 to 16): 17"},
      {"border colour off the palette", kNodes + "<NODE> 1 (0,0) 1 2 2 0 5 -1",
       kReader + "node 1 : the border colour is not a palette colour (0 to 16): -1"},
      {"label colour off the palette", kNodes + "<NODE> 1 (0,0) 1 2 2 0 5 1 2147483647",
       kReader + "node 1 : the label colour is not a palette colour (0 to 16): 2147483647"},
      {"edge colour off the palette", kNodes + kEdges + "<EDGE> 5 1 99",
       kReader + "edge 5 : the body colour is not a palette colour (0 to 16): 99"},
      {"edge label colour off the palette", kNodes + kEdges + "<EDGE> 5 1 1 -2147483648",
       kReader + "edge 5 : the label colour is not a palette colour (0 to 16): -2147483648"},
      {"thickness out of range", kNodes + kEdges + "<EDGE> 5 1 1 1 x (0,0) 3 (0,0) (0,0) </EDGE> " + kEnd,
       kReader + "edge 5 : the thickness is not 0, 1 or 2: 3"},
      {"negative thickness", kNodes + kEdges + "<EDGE> 5 1 1 1 x (0,0) -1",
       kReader + "edge 5 : the thickness is not 0, 1 or 2: -1"},
      {"second anchor missing", kNodes + kEdges + "<EDGE> 5 1 1 1 x (0,0) 0 (0,0) </EDGE>",
       kReader + "edge 5 : the second anchor is not a point"},
      {"bend not a point", kNodes + kEdges + "<EDGE> 5 1 1 1 x (0,0) 0 (0,0) (0,0) <BEND> here",
       kReader + "edge 5 : a bend is not a point"},
      {"ends after a bend", kNodes + kEdges + "<EDGE> 5 1 1 1 x (0,0) 0 (0,0) (0,0) <BEND> (1,1)",
       kReader + "section ends too early"},
      {"edge end missing", kNodes + kEdges + "<EDGE> 5 1 1 1 x (0,0) 0 (0,0) (0,0) <EDGE> 5",
       kReader + "found <EDGE> where edge 5 should end"},
      {"node list end in place of the edge end",
       kNodes + kEdges + "<EDGE> 5 1 1 1 x (0,0) 0 (0,0) (0,0) </NODELIST>",
       kReader + "found </NODELIST> where edge 5 should end"},
      {"no section end", kNodes + kEdges + "</EDGELIST>", kReader + "section ends too early"},
      {"edge list ended by an opening tag", kNodes + kEdges + "<NODE> </DRAWSECTION>",
       kReader + "found <NODE> where the edge list should end"},
      {"section ended by an opening tag", kNodes + kEdges + "</EDGELIST> <DRAWSECTION>",
       kReader + "found <DRAWSECTION> where the section should end"},
  };
}

TEST(DrawSectionReadDeathTest, MalformedSectionsEndInTheirMessage) {
  for (const bad_section& b : bad_sections()) {
    SCOPED_TRACE(b.what);
    // Each row runs in its own child process. fatal builds the pattern that the death output must
    // match.
    EXPECT_DEATH(
        {
          draw_undi_graph D;
          bad_section_graph(D);
          read_section(D, b.text);
        },
        fatal(b.message));
  }
}

// The same table with a throwing handler: the message arrives whole and the
// drawing, parameters and defaults included, is what it was.
TEST(DrawSectionRead, MalformedSectionsLeaveTheDrawingAsItWas) {
  // While guard lives, fatal errors throw instead of ending the process. That allows each case to
  // inspect the drawing after a failed read.
  throwing_handler guard;
  for (const bad_section& b : bad_sections()) {
    SCOPED_TRACE(b.what);
    draw_undi_graph D;
    bad_section_graph(D);
    D.set_scale_value(4);
    D.set_label(D.find_node(2), "kept");
    // The copy includes the scale 4 and the label "kept". The read has to put back parameters and
    // records alike.
    const draw_undi_graph before(D);
    EXPECT_EQ(kgl_test::fatal_message_of([&] { read_section(D, b.text); }), b.message);
    expect_same_drawing(before, D);
  }
}

// Whole files: a fatal error anywhere, in the graph section, in the drawing
// section or after it, leaves the drawing read into as it was.
TEST(DrawFile, MalformedFilesLeaveTheDrawingAsItWas) {
  draw_undi_graph D;
  two_node_fixture(D);
  const std::string good = graph_section_of(D) + kTwoNodeSection;
  struct row {
    const char* what;
    std::string text;
    std::string message;
  };
  const std::vector<row> rows = {
      {"empty file", "", "draw_undi_graph::read_section_from_fstream : UNDISECTION not found"},
      {"graph section only", graph_section_of(D), kReader + "DRAWSECTION not found"},
      {"drawing section cut", good.substr(0, good.size() - 15), kReader + "section ends too early"},
      {"text after the sections", good + "\n<DRAWSECTION>",
       "draw_undi_graph::read : text after the section end"},
      {"drawing of another graph", graph_section_of(D) + section_of([] {
                                     // A one-node drawing with id 9 gives a drawing section that
                                     // names a node the paired graph section lacks.
                                     draw_undi_graph O;
                                     O.new_node(point(), 9);
                                     return O;
                                   }()),
       kReader + "no node with id 9"},
  };
  throwing_handler guard;
  const std::string path = draw_file_path("bad.draw");
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    put_file(path, r.text);
    draw_undi_graph R;
    bad_section_graph(R);
    R.set_scale_value(4);
    const draw_undi_graph before(R);
    EXPECT_EQ(kgl_test::fatal_message_of([&] { R.read(path); }), r.message);
    expect_same_drawing(before, R);
  }
  // Trailing white space is fine.
  put_file(path, good + "\n \t\n");
  draw_undi_graph R;
  EXPECT_TRUE(R.read(path));
  EXPECT_EQ(R.number_of_edges(), 2);
  std::remove(path.c_str());
}

// Every code at the ends of its range reads back: shapes 0 to 2, palette
// colours 0 to 16, thicknesses 0 to 2.
TEST(DrawSectionRead, CodesAtTheEndsOfTheirRangesAreRead) {
  // Round 0 writes the lowest code of each range and round 1 the highest. The read must accept
  // both ends without loss.
  for (int end : {0, 1}) {
    SCOPED_TRACE(end);
    draw_undi_graph D;
    bad_section_graph(D);
    node a = D.find_node(1);
    edge e = D.find_edge(5);
    D.set_shape(a, end == 0 ? SHAPE_ELLIPSE : SHAPE_TRIANGLE);
    const color c = end == 0 ? palette::white : palette::ivory;
    D.set_body_color(a, c);
    D.set_border_color(a, c);
    D.set_label_color(a, c);
    D.set_body_color(e, c);
    D.set_label_color(e, c);
    D.set_thickness(e, end == 0 ? 0 : 2);
    draw_undi_graph R;
    bad_section_graph(R);
    read_section(R, section_of(D));
    expect_same_records(D, R, 0);
  }
}

// A read that fails in the file or in the stream's buffer ends in the error
// handler (a folder in false), the drawing stays as it was, and a caller's
// stream that asks for exceptions raises none of its own.
TEST(DrawFile, ReadErrorsGoThroughTheErrorHandler) {
  throwing_handler guard;
  draw_undi_graph D;
  two_node_fixture(D);
  const std::string file = graph_section_of(D) + kTwoNodeSection;
  draw_undi_graph R;
  bad_section_graph(R);
  R.set_scale_value(4);
  const draw_undi_graph before(R);

  // On Linux this file opens, but reading from its very start fails. The check tests only the
  // start of the message because the system's error text follows it.
  if (std::ifstream("/proc/self/mem").is_open()) {
    const std::string raised = kgl_test::fatal_message_of([&] { R.read("/proc/self/mem"); });
    EXPECT_EQ(raised.rfind("undi_graph::read_section_from_fstream : the text cannot be read (", 0), 0u)
        << raised;
    expect_same_drawing(before, R);
  }

  // The buffer fails in the graph section, in the drawing section, at its end.
  const std::size_t drawing = graph_section_of(D).size();
  // The cuts land inside the graph section, inside the drawing section, and at the very end of the
  // file. The buffer hands over that much text and then fails with the given reason.
  for (std::size_t cut : {std::size_t{10}, drawing + 40, file.size()}) {
    SCOPED_TRACE(cut);
    kgl_test::failing_buffer buffer(file.substr(0, cut), "disk on fire");
    std::istream is(&buffer);
    const std::string raised = kgl_test::fatal_message_of([&] { read_drawing_stream(R, is); });
    // The message names the reader of whichever section was in progress when the buffer failed.
    const std::string reader = cut < drawing ? "undi_graph" : "draw_undi_graph";
    EXPECT_EQ(raised, reader + "::read_section_from_fstream : the text cannot be read (disk on fire)");
    EXPECT_TRUE(is.bad());
    expect_same_drawing(before, R);
  }

  const std::ios::iostate all = std::ios::badbit | std::ios::failbit | std::ios::eofbit;
  for (std::ios::iostate mask : {std::ios::failbit, all}) {
    SCOPED_TRACE(mask);
    std::istringstream good(file);
    // Setting an exception mask on the caller's stream must not let the stream throw during the
    // read. Errors still have to arrive through the fatal error handler.
    good.exceptions(mask);
    draw_undi_graph G;
    EXPECT_NO_THROW(read_drawing_stream(G, good));
    expect_same_records(D, G, 0);
    // The mask comes back minus any bit the stream's state now holds, such as eofbit after reading
    // to the end. Setting exceptions for a bit that is already set would throw at once.
    EXPECT_EQ(good.exceptions(), mask & ~good.rdstate());

    // Cutting the same 15 characters ends the file before its closing tag, both with and without
    // the exception mask.
    std::istringstream cut(file.substr(0, file.size() - 15));
    cut.exceptions(mask);
    EXPECT_EQ(kgl_test::fatal_message_of([&] { read_drawing_stream(R, cut); }),
              kReader + "section ends too early");
    expect_same_drawing(before, R);
  }
}

// A drawing file written and read while the global locale groups digits.
TEST(DrawFile, TheGlobalLocaleDoesNotReachTheFile) {
  draw_undi_graph D;
  two_node_fixture(D);
  D.set_center(D.find_node(1), point(123456, -98765.5));
  // The guard installs a global locale that groups digits for the rest of the test.
  kgl_test::global_locale grouping(kgl_test::digit_grouping_locale());
  const std::string path = draw_file_path("locale.draw");
  ASSERT_TRUE(D.write(path));
  // Under that locale, 123456 would be written with a separator. Its absence shows that the writer
  // formats numbers in a locale of its own.
  EXPECT_EQ(file_text(path).find("123,456"), std::string::npos);
  draw_undi_graph R;
  ASSERT_TRUE(R.read(path));
  expect_same_records(D, R, 0);
  std::remove(path.c_str());
}

// Every cut of a good section fails with a message, never reads out of
// bounds, never loops.
TEST(DrawSectionRead, EverySectionCutShortFails) {
  draw_undi_graph D;
  two_node_fixture(D);
  const std::string text = section_of(D);
  throwing_handler guard;
  // Each prefix from empty up to one character short of the whole is read into a fresh copy of D.
  // Even dropping only the final ">" must raise a fatal error.
  for (std::size_t cut = 0; cut + 1 < text.size(); ++cut) {
    draw_undi_graph R(D);
    bool failed = false;
    try {
      read_section(R, text.substr(0, cut));
    } catch (const fatal_error&) {
      failed = true;
    }
    EXPECT_TRUE(failed) << "cut at " << cut;
  }
}

}  // namespace
