// Plain-text, FIG 3.2 and XML exports: exact texts, what they leave alone,
// and the files checked by fig2dev and xmllint where those are installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_draw_export.h"
#include "_zx4_draw_undi_graph.h"
#include "draw_checks.h"
#include "test_support.h"

using namespace draw_test;

namespace {

using kgl_test::file_text;

// Every scratch file sits in the test's temporary directory under one common prefix, so the names
// used below cannot meet files of other suites.
std::string export_path(const std::string& name) { return ::testing::TempDir() + "kgl_draw_export_" + name; }

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// Asks the shell through `command -v`, so a tool counts as present only if it is found on PATH;
// the tool tests below skip themselves when this is false.
bool have_tool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command; its exit status, with standard error into err.
int run(const std::string& command, std::string& err) {
  // One fixed file collects standard error, so two calls of run in a row reuse it; it is read and
  // removed before run returns.
  const std::string err_path = export_path("stderr.txt");
  // std::system returns the shell's raw status, so callers only compare it with 0.
  int status = std::system((command + " 2>" + err_path).c_str());
  err = file_text(err_path);
  std::remove(err_path.c_str());
  return status;
}

// The EXPECT_TRUE records a failure when the export reports false, but the text written so far is
// still returned, so the comparisons that follow still run.
std::string fig_of(const draw_undi_graph& D, bool spline = false, float step = 0.4f, float factor = 1.0f) {
  std::ostringstream os;
  EXPECT_TRUE(D.export_to_fig(spline, step, factor, os));
  return os.str();
}

std::string xml_of(const draw_undi_graph& D) {
  std::ostringstream os;
  EXPECT_TRUE(D.export_to_xml(os));
  return os.str();
}

std::string plain_of(const draw_undi_graph& D) {
  std::ostringstream os;
  EXPECT_TRUE(export_plain(D, os));
  return os.str();
}

// Sets every style field the FIG writer prints, so the exact texts below don't depend on the
// drawing's node defaults; the label sits at the centre.
node styled_node(draw_undi_graph& D, int id, point c, int shape, double w, double h,
                 const std::string& label) {
  node v = D.new_node(c, id);
  D.set_shape(v, shape);
  D.set_width(v, w);
  D.set_height(v, h);
  D.set_body_color(v, palette::yellow);
  D.set_border_color(v, palette::black);
  D.set_label_color(v, palette::black);
  D.set_label(v, label);
  D.set_label_position(v, c);
  return v;
}

// Both anchors are (0,0) relative to the nodes, so a straight edge leaves each node along the line
// between the two centres.
edge styled_edge(draw_undi_graph& D, int id, node v, node w, std::vector<point> bends,
                 const std::string& label, point at) {
  edge e = add_edge(D, v, w, bends, id);
  D.set_anchor_source(e, point(0, 0));
  D.set_anchor_target(e, point(0, 0));
  D.set_body_color(e, palette::black);
  D.set_label_color(e, palette::black);
  D.set_label(e, label);
  D.set_label_position(e, at);
  return e;
}

// A box and an ellipse, 30 x 20 each, joined by a straight undirected edge
// whose anchors are the centres.
void fig_fixture(draw_undi_graph& D) {
  node a = styled_node(D, 1, point(20, 30), SHAPE_RECTANGLE, 30, 20, "A");
  node b = styled_node(D, 2, point(80, 30), SHAPE_ELLIPSE, 30, 20, "B");
  styled_edge(D, 3, a, b, {}, "e", point(50, 31.5));
}

// The header every FIG export starts with. An empty drawing gives exactly this text, with no
// objects after it.
const std::string kFigHeader = "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2";
// At factor 1 the x coordinates come out as drawing units times 100: the box spans x 5 to 35, so
// it is written from 500 to 3500, and the five points close the outline.
const std::string kFigBox =
    "\n2 2 0 1 0 6 100 0 20 0.000 0 0 -1 0 0 5 \n\t 500 1000 500 3000 3500 3000 3500 1000 500 1000";
// The ellipse's radii are half its width and height times 100: 30 x 20 gives 1500 and 1000, with
// the centre x 80 giving 8000.
const std::string kFigEllipse =
    "\n1 3 0 1 0 6 100 0 20 0.000 1 0.000 8000 2000 1500 1000 8000 2000 9400 2900 ";
// The straight edge runs from the box's right side at x 35 (3500) to the ellipse's left end at x
// 65 (6500), since the anchors are the centres.
const std::string kFigEdge = "\n2 1 0 1 0 0 110 0 -1 0.000 0 0 -1 0 0 2 \n\t 3500 2000 6500 2000 ";
// The node labels are written after every shape and edge, each text ended by \001.
const std::string kFigNodeLabels =
    "\n4 1 0 95 0 0 16 0.0000 4 100 100 2000 2100 A\\001"
    "\n4 1 0 95 0 0 16 0.0000 4 100 100 8000 2100 B\\001";
const std::string kFigEdgeLabel = "\n4 1 0 95 0 0 16 0.0000 4 100 100 5000 1950 e\\001";

TEST(FigExport, FixtureExactText) {
  draw_undi_graph D;
  fig_fixture(D);
  // The objects come in a fixed order: shapes, then edges, then node labels, then edge labels.
  EXPECT_EQ(fig_of(D), kFigHeader + kFigBox + kFigEllipse + kFigEdge + kFigNodeLabels + kFigEdgeLabel);
  // The stream form without arguments is the same picture.
  std::ostringstream os;
  // The stream overload without arguments must give what fig_of gives with its defaults: no
  // spline, step 0.4 and factor 1.
  EXPECT_TRUE(D.export_to_fig(os));
  EXPECT_EQ(os.str(), fig_of(D));
}

TEST(FigExport, Variants) {
  struct variant {
    const char* what;
    void (*change)(draw_undi_graph&);
    bool spline;
    std::string text;
  };
  // Each variant changes one fresh copy of the fixture, so no change carries over into the next
  // case.
  const std::vector<variant> variants = {
      {"directed from the source",
       [](draw_undi_graph& D) { D.make_directed(D.find_edge(3), D.find_node(1)); }, false,
       kFigHeader + kFigBox + kFigEllipse +
           "\n2 1 0 1 0 0 110 0 -1 0.000 0 0 -1 1 0 2 \n\t2 1 1.00 90.00 135.00 \n\t 3500 2000 6500 2000 " +
           kFigNodeLabels + kFigEdgeLabel},
      {"directed from the target",
       [](draw_undi_graph& D) { D.make_directed(D.find_edge(3), D.find_node(2)); }, false,
       kFigHeader + kFigBox + kFigEllipse +
           "\n2 1 0 1 0 0 110 0 -1 0.000 0 0 -1 0 1 2 \n\t2 1 1.00 90.00 135.00 \n\t 3500 2000 6500 2000 " +
           kFigNodeLabels + kFigEdgeLabel},
      {"circle node",
       [](draw_undi_graph& D) {
         // With width and height both 20 the radii are 1000 each, and the edge now ends at x 70
         // (7000) instead of 65.
         D.set_width(D.find_node(2), 20);
         D.set_height(D.find_node(2), 20);
       },
       false,
       kFigHeader + kFigBox +
           "\n1 3 0 1 0 6 100 0 20 0.000 1 0.000 8000 2000 1000 1000 8000 2000 8900 2900 " +
           "\n2 1 0 1 0 0 110 0 -1 0.000 0 0 -1 0 0 2 \n\t 3500 2000 7000 2000 " + kFigNodeLabels +
           kFigEdgeLabel},
      {"triangle node", [](draw_undi_graph& D) { D.set_shape(D.find_node(1), SHAPE_TRIANGLE); }, false,
       kFigHeader + "\n2 2 0 1 0 6 100 0 20 0.000 0 0 -1 0 0 4 \n\t 2000 1000 500 3000 3500 3000 2000 1000" +
           kFigEllipse + "\n2 1 0 1 0 0 110 0 -1 0.000 0 0 -1 0 0 2 \n\t 2843 2000 6500 2000 " +
           kFigNodeLabels + kFigEdgeLabel},
      {"spline", [](draw_undi_graph&) {}, true,
       kFigHeader + kFigBox + kFigEllipse +
           "\n3 0 0 1 0 0 110 0 -1 0.000 0 0 0 7 \n\t 3500 2000 3900 2000 4300 2000 4700 2000 5100 2000 5500 "
           "2000 "
           "6500 2000 \n\t0.000 1 1 1 1 1 0.000 " +
           kFigNodeLabels + kFigEdgeLabel},
      {"directed spline", [](draw_undi_graph& D) { D.make_directed(D.find_edge(3), D.find_node(1)); }, true,
       kFigHeader + kFigBox + kFigEllipse +
           "\n3 0 0 1 0 0 110 0 -1 0.000 0 1 0 7 \n\t2 1 1.00 90.00 135.00 \n\t 3500 2000 3900 2000 4300 "
           "2000 "
           "4700 2000 5100 2000 5500 2000 6500 2000 \n\t0.000 1 1 1 1 1 0.000 " +
           kFigNodeLabels + kFigEdgeLabel},
      {"labels off",
       [](draw_undi_graph& D) {
         D.fig_node_labels_off();
         D.fig_edge_labels_off();
       },
       false, kFigHeader + kFigBox + kFigEllipse + kFigEdge},
      {"node labels off", [](draw_undi_graph& D) { D.fig_node_labels_off(); }, false,
       kFigHeader + kFigBox + kFigEllipse + kFigEdge + kFigEdgeLabel},
      {"edge labels off", [](draw_undi_graph& D) { D.fig_edge_labels_off(); }, false,
       kFigHeader + kFigBox + kFigEllipse + kFigEdge + kFigNodeLabels},
      {"colours",
       [](draw_undi_graph& D) {
         D.set_border_color(D.find_node(1), palette::red);
         D.set_body_color(D.find_node(1), palette::white);
         D.set_body_color(D.find_edge(3), palette::blue);
         D.set_label_color(D.find_edge(3), palette::green);
       },
       false,
       kFigHeader +
           "\n2 2 0 1 1 1 100 0 20 0.000 0 0 -1 0 0 5 \n\t 500 1000 500 3000 3500 3000 3500 1000 500 1000" +
           kFigEllipse + "\n2 1 0 1 3 3 110 0 -1 0.000 0 0 -1 0 0 2 \n\t 3500 2000 6500 2000 " +
           kFigNodeLabels + "\n4 1 2 95 0 0 16 0.0000 4 100 100 5000 1950 e\\001"},
      {"shape of no kind", [](draw_undi_graph& D) { styled_node(D, 4, point(50, 30), 7, 2, 2, "C"); }, false,
       kFigHeader + kFigBox + kFigEllipse + "\n" + kFigEdge + kFigNodeLabels +
           "\n4 1 0 95 0 0 16 0.0000 4 100 100 5000 2100 C\\001" + kFigEdgeLabel},
  };
  // SCOPED_TRACE puts the variant's name on any failure, because the loop gives every case the
  // same line number.
  for (const variant& v : variants) {
    SCOPED_TRACE(v.what);
    draw_undi_graph D;
    fig_fixture(D);
    v.change(D);
    EXPECT_EQ(fig_of(D, v.spline), v.text);
  }
}

// The factor multiplies coordinates, sizes and the font together.
TEST(FigExport, FactorScalesCoordinatesSizesAndFont) {
  draw_undi_graph D;
  fig_fixture(D);
  const std::string half = fig_of(D, false, 0.4f, 0.5f);
  // At factor 0.5 the box spans 250 to 1750, half the 500 to 3500 of factor 1.
  EXPECT_NE(
      half.find("\n2 2 0 1 0 6 100 0 20 0.000 0 0 -1 0 0 5 \n\t 250 500 250 1500 1750 1500 1750 500 250 500"),
      std::string::npos);
  EXPECT_NE(half.find("\n1 3 0 1 0 6 100 0 20 0.000 1 0.000 4000 1000 750 500 4000 1000 4700 1450 "),
            std::string::npos);
  // The font drops from 16 to 8, half its size at factor 1.
  EXPECT_NE(half.find("\n4 1 0 95 0 0 8 0.0000 4 100 100 1000 1025 A\\001"), std::string::npos);
  // A negative factor is 0: every coordinate, size and the font are 0.
  EXPECT_EQ(fig_of(D, false, 0.4f, -2.0f),
            kFigHeader + "\n2 2 0 1 0 6 100 0 20 0.000 0 0 -1 0 0 5 \n\t 0 0 0 0 0 0 0 0 0 0" +
                "\n1 3 0 1 0 6 100 0 20 0.000 1 0.000 0 0 0 0 0 0 0 0 " +
                "\n2 1 0 1 0 0 110 0 -1 0.000 0 0 -1 0 0 2 \n\t 0 0 0 0 " +
                "\n4 1 0 95 0 0 0 0.0000 4 100 100 0 0 A\\001\n4 1 0 95 0 0 0 0.0000 4 100 100 0 0 B\\001"
                "\n4 1 0 95 0 0 0 0.0000 4 100 100 0 0 e\\001");
}

// The font size follows the drawing's scale value: a scale of 1 gives font size 1.
TEST(FigExport, FontFollowsTheScale) {
  draw_undi_graph D;
  fig_fixture(D);
  D.set_scale_value(1.0);
  // S = 1; the label is lifted by scale * S / 160.
  EXPECT_NE(fig_of(D).find("\n4 1 0 95 0 0 1 0.0000 4 100 100 2000 2000 A\\001"), std::string::npos);
}

// A straight spline with only its two end points has no inner points, so it carries just the two
// shape factors of its ends.
TEST(FigExport, SplineOfTwoPointsHasNoInnerShapeFactors) {
  draw_undi_graph D;
  node a = styled_node(D, 1, point(0, 0), SHAPE_RECTANGLE, 2, 2, "");
  node b = styled_node(D, 2, point(4, 0), SHAPE_RECTANGLE, 2, 2, "");
  styled_edge(D, 3, a, b, {}, "", point(2, 1.5));
  // Nodes 2 x 2 at x 0 and 4 meet the edge at x 1 and 3, written as 100 and 300.
  const std::string fig = fig_of(D, true);
  EXPECT_NE(fig.find("\n3 0 0 1 0 0 110 0 -1 0.000 0 0 0 2 \n\t 100 1100 300 1100 \n\t0.000 0.000 "),
            std::string::npos)
      << fig;
}

// Huge and not-a-number values stay within the ints of the format; a step
// of 0 cuts nothing.
TEST(FigExport, DegenerateNumbersStayInRange) {
  // A centre of 1e300 and a NaN label position, together with a factor of 1e30 and a step of 0,
  // push every number to its limit.
  draw_undi_graph D;
  fig_fixture(D);
  D.set_center(D.find_node(1), point(1e300, -1e300));
  D.set_label_position(D.find_node(2), point(std::nan(""), 0));
  const std::string fig = fig_of(D, true, 0.0f, 1e30f);
  // No number may come out in exponent form or as nan; oversized values are clamped.
  EXPECT_EQ(fig.find("e+"), std::string::npos);
  EXPECT_EQ(fig.find("nan"), std::string::npos);
  // 2147483647 is the largest 32-bit int, the value a clamped coordinate takes.
  EXPECT_NE(fig.find("2147483647"), std::string::npos);
}

// An empty drawing has a bounding box of all zeros, and both export forms give only the header.
TEST(FigExport, EmptyDrawingIsTheHeader) {
  draw_undi_graph D;
  double xmin, xmax, ymin, ymax;
  D.bounding_box(xmin, xmax, ymin, ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_EQ(xmax, 0);
  EXPECT_EQ(ymin, 0);
  EXPECT_EQ(ymax, 0);
  EXPECT_EQ(fig_of(D), kFigHeader);
  EXPECT_EQ(fig_of(D, true), kFigHeader);
}

// FIG ends a text string at \001, so the escaping keeps a label from closing its object early.
TEST(FigExport, TextStringsCannotEndTheirObject) {
  EXPECT_EQ(fig_text_string("plain text"), "plain text");
  // A backslash is doubled, so a literal \001 in a label stays text.
  EXPECT_EQ(fig_text_string("a\\001b"), "a\\\\001b");
  // Tab, newline and carriage return become three-digit octal escapes, keeping the object on one
  // line.
  EXPECT_EQ(fig_text_string("tab\tline\nret\r"), "tab\\011line\\012ret\\015");
  // NUL and \x01 are dropped, while DEL and other control bytes are escaped in octal.
  EXPECT_EQ(fig_text_string(std::string("x\0\1y\x7f\x1f", 6)), "xy\\177\\037");
  // Bytes of 0x80 and above pass through unchanged, so UTF-8 text survives.
  EXPECT_EQ(fig_text_string("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

// ---------------------------------------------------------------- plain listing and XML

// The FIG fixture, the first edge's source anchor outside its node, and a
// second edge with bends, directed from its target, that leaves the ellipse
// diagonally.
void listing_fixture(draw_undi_graph& D) {
  fig_fixture(D);
  // The anchor (20,0) puts the source end at (40,30), outside the box that spans x 5 to 35, so the
  // edge first leaves the box at (35,30) and then reaches the anchor.
  D.set_anchor_source(D.find_edge(3), point(20, 0));
  // Edge 4 goes from node 2 to node 1, and its label at (0,0) lies outside everything.
  edge e =
      styled_edge(D, 4, D.find_node(2), D.find_node(1), {point(95, 45), point(20, 45)}, "f", point(0, 0));
  // It is directed from node 1, its target, which the listing writes as "<-" and the XML as
  // BACKWARD.
  D.make_directed(e, D.find_node(1));
}

// Plain and XML list every polyline from outline to outline with the bends between: edge 3 gives
// (35,30), the anchor (40,30), then (65,30), the right side of node 2's box at x 65.
const std::string kPlainListing =
    "<NODELIST>\n"
    "\t<NODE>  1\t(20,30)\t\t30\t\t20\t\t</NODE>\n"
    "\t<NODE>  2\t(80,30)\t\t30\t\t20\t\t</NODE>\n"
    "</NODELIST>\n\n"
    "<EDGELIST>\n"
    "\t<EDGE>  3\t<DIRECTION> --   <BEND> (35,30)   <BEND> (40,30)   <BEND> (65,30)   \n\t</EDGE>\n"
    "\t<EDGE>  4\t<DIRECTION> <-   <BEND> (90,40)   <BEND> (95,45)   <BEND> (20,45)   <BEND> (20,40)   "
    "\n\t</EDGE>\n"
    "</EDGELIST>";

// The document type declaration is split in two because the NODELIST rule between the parts
// depends on whether the drawing has nodes.
const std::string kXmlHead =
    "<?xml version=\"1.0\"  encoding=\"UTF-8\" standalone=\"yes\" ?> \n\n"
    "<!DOCTYPE Exported_Graph_Drawing \n"
    "  [ \n"
    "  <!ELEMENT Exported_Graph_Drawing (NODELIST, EDGELIST)  > \n";
const std::string kXmlRestOfType =
    "  <!ELEMENT EDGELIST (EDGE*) > \n"
    "  <!ELEMENT NODE EMPTY> \n"
    "  <!ELEMENT EDGE (BEND, BEND+) > \n"
    "  <!ELEMENT BEND EMPTY> \n"
    "\n"
    "  <!ATTLIST NODE  id  \t\tCDATA #REQUIRED \n"
    "                  center        CDATA #REQUIRED \n"
    "\t\t  width\t        CDATA #REQUIRED \n"
    "\t   \t  height\tCDATA #REQUIRED > \n"
    "  <!ATTLIST EDGE  id  \t\tCDATA \t\t   \t   #REQUIRED \n"
    "        \t  dir   \t(FORWARD|BACKWARD|NOTHING) #REQUIRED > \n"
    "  <!ATTLIST BEND  center        CDATA #REQUIRED > \n"
    "  ]\n"
    ">\n\n"
    "<Exported_Graph_Drawing> \n\n";

// With nodes present the NODELIST rule is NODE+; EmptyDrawing uses NODE* instead.
const std::string kXmlDocument = kXmlHead + "  <!ELEMENT NODELIST (NODE+) > \n" + kXmlRestOfType +
                                 "<NODELIST>\n"
                                 "\t<NODE id=\"1\" center=\"(20,30)\" width=\"30\" height=\"20\" />\n"
                                 "\t<NODE id=\"2\" center=\"(80,30)\" width=\"30\" height=\"20\" />\n"
                                 "</NODELIST>\n\n"
                                 "<EDGELIST>\n"
                                 "\t<EDGE id=\"3\" dir=\"NOTHING\" >\n"
                                 "\t\t<BEND center=\"(35,30)\" /> \n"
                                 "\t\t<BEND center=\"(40,30)\" /> \n"
                                 "\t\t<BEND center=\"(65,30)\" /> \n"
                                 "\t</EDGE>\n"
                                 "\t<EDGE id=\"4\" dir=\"BACKWARD\" >\n"
                                 "\t\t<BEND center=\"(90,40)\" /> \n"
                                 "\t\t<BEND center=\"(95,45)\" /> \n"
                                 "\t\t<BEND center=\"(20,45)\" /> \n"
                                 "\t\t<BEND center=\"(20,40)\" /> \n"
                                 "\t</EDGE>\n"
                                 "</EDGELIST> \n\n"
                                 "</Exported_Graph_Drawing> \n";

TEST(PlainExport, FixtureExactText) {
  draw_undi_graph D;
  listing_fixture(D);
  EXPECT_EQ(plain_of(D), kPlainListing);
  // The file form must write exactly the stream form.
  const std::string path = export_path("fixture.txt");
  ASSERT_TRUE(D.export_to_plain_file(path));
  EXPECT_EQ(file_text(path), kPlainListing);
  std::remove(path.c_str());
}

TEST(XmlExport, FixtureExactText) {
  draw_undi_graph D;
  listing_fixture(D);
  EXPECT_EQ(xml_of(D), kXmlDocument);
  const std::string path = export_path("fixture.xml");
  ASSERT_TRUE(D.export_to_xml(path));
  EXPECT_EQ(file_text(path), kXmlDocument);
  std::remove(path.c_str());
}

TEST(PlainExport, DirectionWords) {
  draw_undi_graph D;
  listing_fixture(D);
  // Directed from its source, node 1, edge 3 becomes "->" in the listing and FORWARD in the XML.
  D.make_directed(D.find_edge(3), D.find_node(1));
  EXPECT_NE(plain_of(D).find("\t<EDGE>  3\t<DIRECTION> ->   <BEND> (35,30)"), std::string::npos);
  EXPECT_NE(xml_of(D).find("\t<EDGE id=\"3\" dir=\"FORWARD\" >\n"), std::string::npos);
}

// Plain and XML outline every node as a box, FIG by its shape; none of them
// changes anything of the drawing.
TEST(Exports, OutlinesByBoxOrShapeAndTheDrawingStaysAsItWas) {
  // The fixture gets a triangle with an edge to node 2, plus a node of shape 9 that has no edges.
  draw_undi_graph D;
  listing_fixture(D);
  node c = styled_node(D, 5, point(50, 70), SHAPE_TRIANGLE, 10, 10, "T");
  styled_edge(D, 6, c, D.find_node(2), {}, "", point(0, 0));
  styled_node(D, 7, point(0, 90), 9, 4, 4, "odd");
  // A copy made before any export, so expect_same_drawing can show that the three exports left
  // every record unchanged.
  const draw_undi_graph before(D);

  // exported_polyline follows node 2's real ellipse. Leaving diagonally from (80,30), it meets the
  // ellipse where t*t*(1/225 + 1/100) = 1, so t = 8.3205, which gives (88.3205, 38.3205).
  std::vector<point> own = to_vector(exported_polyline(D, D.find_edge(4)));
  ASSERT_EQ(own.size(), 4u);
  EXPECT_NEAR(own[0].xcoord(), 88.3205, 1e-4);
  EXPECT_NEAR(own[0].ycoord(), 38.3205, 1e-4);

  const std::string plain = plain_of(D);
  const std::string xml = xml_of(D);
  const std::string fig = fig_of(D, true);
  // Plain and XML use the box instead: the diagonal from (80,30) reaches the box's corner at
  // (90,40).
  EXPECT_NE(plain.find("<BEND> (90,40)"), std::string::npos);
  EXPECT_NE(xml.find("<BEND center=\"(90,40)\" />"), std::string::npos);
  // FIG follows the shape: 88.3205 times 100 is written as 8832.
  EXPECT_NE(fig.find(" 8832 6367 "), std::string::npos) << fig;
  // The node of no known shape is listed like any other.
  EXPECT_NE(plain.find("\t<NODE>  7\t(0,90)\t\t4\t\t4\t\t</NODE>\n"), std::string::npos);
  EXPECT_NE(xml.find("\t<NODE id=\"7\" center=\"(0,90)\" width=\"4\" height=\"4\" />\n"), std::string::npos);
  expect_same_drawing(before, D);
}

TEST(Exports, EmptyDrawing) {
  draw_undi_graph D;
  EXPECT_EQ(plain_of(D), "<NODELIST>\n</NODELIST>\n\n<EDGELIST>\n</EDGELIST>");
  // Without nodes the NODELIST rule becomes NODE*, so the empty document still validates.
  EXPECT_EQ(xml_of(D),
            kXmlHead + "  <!ELEMENT NODELIST (NODE*) > \n" + kXmlRestOfType +
                "<NODELIST>\n</NODELIST>\n\n<EDGELIST>\n</EDGELIST> \n\n</Exported_Graph_Drawing> \n");
}

TEST(Exports, NamedFilesThatCannotBeWrittenGiveFalse) {
  draw_undi_graph D;
  fig_fixture(D);
  // The folder does not exist, so each export must fail to open the file and return false.
  const std::string path = export_path("no/such/folder/x");
  EXPECT_FALSE(D.export_to_plain_file(path));
  EXPECT_FALSE(D.export_to_fig(path, false, 0.4f, 1.0f));
  EXPECT_FALSE(D.export_to_xml(path));
  // A failed export must leave no file behind.
  EXPECT_FALSE(exists(path));
  // Opening /dev/full works, but writing to it fails for lack of space, so this checks that write
  // errors, not only open errors, give false.
  if (std::ifstream("/dev/full").good()) {
    EXPECT_FALSE(D.export_to_plain_file("/dev/full"));
    EXPECT_FALSE(D.export_to_fig("/dev/full"));
    EXPECT_FALSE(D.export_to_xml("/dev/full"));
  }
  const std::string fig = export_path("named.fig");
  // The named-file form with arguments must write what the stream form writes.
  EXPECT_TRUE(D.export_to_fig(fig, true, 0.4f, 1.0f));
  EXPECT_EQ(file_text(fig), fig_of(D, true));
  std::remove(fig.c_str());
}

// An edge at a node of no known shape has no outline to leave: a fatal error
// before anything is written.
TEST(ExportsDeathTest, EdgeAtANodeOfNoShape) {
  // Shape 5 has no outline code, so finding where edge 3 leaves node 2 stops the program with this
  // message.
  EXPECT_DEATH(
      {
        draw_undi_graph D;
        fig_fixture(D);
        D.set_shape(D.find_node(2), 5);
        std::ostringstream os;
        D.export_to_fig(os);
      },
      fatal("draw_undi_graph::intersection_edge_node : no code for node shape"));
}

// ---------------------------------------------------------------- the files in the tools

// A random drawing: random shapes and sizes, edges with and without bends,
// directions, labels.
void random_styled_drawing(draw_undi_graph& D, unsigned seed, int n, int m) {
  // A fixed seed makes every run build the same drawing.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(0, 200), size(1, 12);
  std::vector<node> V;
  for (int i = 0; i < n; ++i) {
    // The shape is one of the values 0 to 2, and sizes range from 1 to 12.
    V.push_back(styled_node(D, AUTO_ID, point(coord(rng), coord(rng)), static_cast<int>(rng() % 3), size(rng),
                            size(rng), "n" + std::to_string(i)));
  }
  for (int j = 0; j < m; ++j) {
    node v = V[rng() % V.size()], w = V[rng() % V.size()];
    // Self-loops are skipped, so a drawing may get fewer than m edges.
    if (v == w) continue;
    std::vector<point> bends;
    for (int k = static_cast<int>(rng() % 3); k > 0; --k) bends.push_back(point(coord(rng), coord(rng)));
    edge e = styled_edge(D, AUTO_ID, v, w, bends, "e" + std::to_string(j), point(coord(rng), coord(rng)));
    // About half the edges are directed, from either end.
    if (rng() % 2) D.make_directed(e, rng() % 2 ? v : w);
  }
}

// Labels meant to break a FIG text object or its line.
void hostile_labels(draw_undi_graph& D) {
  // A label that ends its text with \001 and then fakes a second text object on the next line.
  D.set_label(D.find_node(1), "end\\001\n4 1 0 95 0 0 16 0.0000 4 100 100 0 0 injected\\001");
  // Backslash, quotes, XML specials, a tab and control bytes together in one label.
  D.set_label(D.find_node(2), "back\\slash \"quoted\" <tag> & amp\ttab\x01\x7f");
  // An empty edge label still gets a text object.
  D.set_label(D.find_edge(3), "");
}

// Each entry is a file name and its FIG text; the empty drawing is kept so its refusal by fig2dev
// can be checked.
std::vector<std::pair<std::string, std::string>> fig_files() {
  std::vector<std::pair<std::string, std::string>> files;
  auto add = [&](const std::string& name, const draw_undi_graph& D, bool spline) {
    files.emplace_back(name, fig_of(D, spline));
  };
  draw_undi_graph F;
  fig_fixture(F);
  add("fixture", F, false);
  add("fixture_spline", F, true);
  draw_undi_graph L;
  listing_fixture(L);
  add("listing", L, true);
  draw_undi_graph H;
  fig_fixture(H);
  hostile_labels(H);
  add("hostile", H, false);
  draw_undi_graph R;
  random_styled_drawing(R, 3, 30, 50);
  add("random", R, false);
  add("random_spline", R, true);
  draw_undi_graph E;
  add("empty", E, false);
  return files;
}

// The number of text elements of an SVG.
int texts_in(const std::string& svg) {
  int n = 0;
  // Each search starts one past the last hit, so every "<text" is counted once.
  for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) ++n;
  return n;
}

TEST(ExportTools, Fig2devTurnsEveryFigFileIntoSvg) {
  // Skipped, not failed, where fig2dev is missing.
  if (!have_tool("fig2dev")) GTEST_SKIP() << "fig2dev is not installed";
  for (const auto& [name, text] : fig_files()) {
    SCOPED_TRACE(name);
    const std::string fig = export_path(name + ".fig");
    const std::string svg = export_path(name + ".svg");
    {
      std::ofstream out(fig, std::ios::binary);
      out << text;
    }
    std::string err;
    const int status = run("fig2dev -L svg " + fig + " " + svg, err);
    // The empty drawing is only the header, which fig2dev refuses; the later checks don't apply to
    // it.
    if (name == "empty") {
      // A picture without objects is refused, with a clear message.
      EXPECT_NE(status, 0);
      EXPECT_EQ(err, "fig2dev: No objects in Fig file\n");
      std::remove(fig.c_str());
      continue;
    }
    EXPECT_EQ(status, 0);
    // Triangles are boxes of four points, which fig2dev notes and draws as
    // polygons; nothing else may be said.
    std::istringstream lines(err);
    // Every line on standard error must be the note about a rectangle with 3 corners; any other
    // message fails.
    for (std::string line; std::getline(lines, line);)
      EXPECT_NE(line.find("A rectangle with 3 corners at line "), std::string::npos) << line;
    const std::string out = file_text(svg);
    // One text element per label written, no more.
    int labels = 0;
    // A label object starts with "4 1" on a new line.
    for (std::size_t at = text.find("\n4 1 "); at != std::string::npos; at = text.find("\n4 1 ", at + 1))
      ++labels;
    // Equal counts mean no escaped label broke into a second object or vanished.
    EXPECT_EQ(texts_in(out), labels);
    if (name == "fixture") {
      EXPECT_NE(out.find(">A</text>"), std::string::npos);
      EXPECT_NE(out.find(">B</text>"), std::string::npos);
      EXPECT_NE(out.find(">e</text>"), std::string::npos);
    }
    if (name == "random") {
      EXPECT_NE(out.find(">n29</text>"), std::string::npos);
    }
    if (name == "hostile") {
      // The three label objects are A's hostile text, B's text and the empty edge label.
      EXPECT_EQ(labels, 3);
      // fig2dev shows the escaped text as the literal characters, so the fake object stays inside
      // the one label.
      EXPECT_NE(out.find(">end\\001\n4 1 0 95 0 0 16 0.0000 4 100 100 0 0 injected\\001</text>"),
                std::string::npos)
          << out;
      EXPECT_NE(out.find("back\\slash"), std::string::npos) << out;
    }
    std::remove(fig.c_str());
    std::remove(svg.c_str());
  }
}

// Skipped where xmllint is missing; --valid checks each document against its own DOCTYPE.
TEST(ExportTools, XmllintValidatesEveryXmlFile) {
  if (!have_tool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  std::vector<std::pair<std::string, std::string>> files;
  draw_undi_graph L;
  listing_fixture(L);
  files.emplace_back("listing", xml_of(L));
  draw_undi_graph E;
  files.emplace_back("empty", xml_of(E));
  draw_undi_graph N;
  // A single node with no edges: NODE+ holds and EDGELIST is empty.
  N.new_node(point(1, 1));
  files.emplace_back("one_node", xml_of(N));
  draw_undi_graph R;
  random_styled_drawing(R, 5, 40, 80);
  files.emplace_back("random", xml_of(R));
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    const std::string path = export_path(name + ".xml");
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }
    std::string err;
    // Validation must pass with nothing on standard error, not even a warning.
    EXPECT_EQ(run("xmllint --valid --noout " + path, err), 0);
    EXPECT_EQ(err, "");
    std::remove(path.c_str());
  }
}

}  // namespace
