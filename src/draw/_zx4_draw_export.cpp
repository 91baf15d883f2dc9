// Plain-text, FIG 3.2 and XML exports of draw_undi_graph.

#include "_zx4_draw_export.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fresh string stream that writes numbers in the default form whatever the
// global locale says.
struct text_builder {
  // Imbued with the classic locale, so that every number and point is written with '.' as decimal
  // point and without digit grouping, whatever the global locale.
  std::ostringstream s;
  text_builder() { s.imbue(std::locale::classic()); }
};

// Writes the built text with a single write call and reports the stream's state afterwards, so a
// failure already set on the stream before the call also gives false.
bool put(std::ostream& os, const std::ostringstream& s) {
  const std::string text = s.str();
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return !os.fail();
}

// Writes the text to a new file; false when the file cannot be opened or
// written.
bool put_file(const std::string& file_name, const std::ostringstream& s) {
  // Binary mode keeps each '\n' as one byte on every platform.
  std::ofstream out(file_name, std::ios::binary);
  if (!out.is_open()) return false;
  bool ok = put(out, s);
  // Closing flushes the buffer, and a flush error sets failbit only now, so the check after close
  // catches what put could not see.
  out.close();
  return ok && !out.fail();
}

// Truncated toward zero, clamped to the range of int; 0 for not-a-number.
long long to_int(double x) {
  // Examples: 3.9 gives 3, -3.9 gives -3, 1e12 gives INT_MAX.
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<long long>(x);
}

// 0 forward (the source is the start), 1 backward, 2 undirected.
int direction_of(const draw_undi_graph& d, edge e) {
  // A null start marks an undirected edge; the result indexes the three-word tables in each
  // builder.
  node s = d.start(e);
  if (s == NULL_NODE) return 2;
  return s == d.source(e) ? 0 : 1;
}

// The drawing with every node a rectangle, for the exports that outline
// edges on boxes whatever the nodes' shapes.
std::unique_ptr<draw_undi_graph> boxed_copy(const draw_undi_graph& d) {
  // Works on a copy, so the caller's drawing keeps its shapes; the copy lives until the end of the
  // full expression that uses it.
  auto c = std::make_unique<draw_undi_graph>(d);
  for (node v : c->nodes()) c->set_shape(v, SHAPE_RECTANGLE);
  return c;
}

// Always yields at least two points, the outline crossings at both ends. With no bends and both
// anchors inside their nodes the result is exactly those two points.
std::vector<point> polyline_points(const draw_undi_graph& d, edge e) {
  std::vector<point> P;
  const node s = d.source(e);
  const node t = d.target(e);
  P.push_back(d.intersection_edge_node(e, s));
  const point as = d.anchor_source_point(e);
  if (!d.node_contains_point(s, as)) P.push_back(as);
  for (const point& b : d.bends(e)) P.push_back(b);
  const point at = d.anchor_target_point(e);
  if (!d.node_contains_point(t, at)) P.push_back(at);
  P.push_back(d.intersection_edge_node(e, t));
  return P;
}

}  // namespace

// Uses d itself, not a boxed copy, so outline crossings follow each node's own shape.
list<point> exported_polyline(const draw_undi_graph& d, edge e) {
  list<point> L;
  for (const point& p : polyline_points(d, e)) L.append(p);
  return L;
}

// ---------------------------------------------------------------- plain listing

namespace {

void build_plain(const draw_undi_graph& d, std::ostringstream& s) {
  // Indexed by direction_of: 0 forward, 1 backward, 2 undirected.
  static const char* const words[] = {"->   ", "<-   ", "--   "};
  s << "<NODELIST>\n";
  for (node v : d.nodes())
    s << "\t<NODE>  " << d.id(v) << "\t" << d.center(v) << "\t\t" << d.width(v) << "\t\t" << d.height(v)
      << "\t\t"
      << "</NODE>\n";
  s << "</NODELIST>\n\n";
  s << "<EDGELIST>\n";
  for (edge e : d.edges()) {
    s << "\t<EDGE>  " << d.id(e) << "\t"
      << "<DIRECTION> " << words[direction_of(d, e)];
    // Every polyline point, the two outline crossings included, is written as a <BEND>.
    for (const point& p : polyline_points(d, e)) s << "<BEND> " << p << "   ";
    s << "\n\t</EDGE>\n";
  }
  s << "</EDGELIST>";
}

}  // namespace

bool export_plain(const draw_undi_graph& d, std::ostream& os) {
  text_builder t;
  // The boxed copy makes every edge end on a rectangle outline.
  build_plain(*boxed_copy(d), t.s);
  return put(os, t.s);
}

// Same text as export_plain, written to a file that is opened only after the whole text is built.
bool draw_undi_graph::export_to_plain_file(const std::string& file_name) const {
  text_builder t;
  build_plain(*boxed_copy(*this), t.s);
  return put_file(file_name, t.s);
}

// ---------------------------------------------------------------- XML

namespace {

void build_xml(const draw_undi_graph& d, std::ostringstream& s) {
  static const char* const words[] = {"FORWARD", "BACKWARD", "NOTHING"};
  s << "<?xml version=\"1.0\"  encoding=\"UTF-8\" standalone=\"yes\" ?> \n\n";
  s << "<!DOCTYPE Exported_Graph_Drawing \n"
    << "  [ \n";
  s << "  <!ELEMENT Exported_Graph_Drawing (NODELIST, EDGELIST)  > \n";
  // The document type must admit what is written: an empty node list when
  // there is no node.
  s << (d.number_of_nodes() == 0 ? "  <!ELEMENT NODELIST (NODE*) > \n" : "  <!ELEMENT NODELIST (NODE+) > \n");
  s << "  <!ELEMENT EDGELIST (EDGE*) > \n";
  s << "  <!ELEMENT NODE EMPTY> \n";
  // Two bends at least, in a content model that a validating parser accepts
  // as deterministic.
  s << "  <!ELEMENT EDGE (BEND, BEND+) > \n";
  s << "  <!ELEMENT BEND EMPTY> \n";
  s << "\n";
  s << "  <!ATTLIST NODE  id  \t\tCDATA #REQUIRED \n"
    << "                  center        CDATA #REQUIRED \n"
    << "\t\t  width\t        CDATA #REQUIRED \n"
    << "\t   \t  height\tCDATA #REQUIRED > \n";
  s << "  <!ATTLIST EDGE  id  \t\tCDATA \t\t   \t   #REQUIRED \n"
    << "        \t  dir   \t(FORWARD|BACKWARD|NOTHING) #REQUIRED > \n";
  s << "  <!ATTLIST BEND  center        CDATA #REQUIRED > \n";
  s << "  ]\n";
  s << ">\n\n";
  s << "<Exported_Graph_Drawing> \n\n";
  s << "<NODELIST>\n";
  for (node v : d.nodes())
    s << "\t<NODE"
      << " id=\"" << d.id(v) << "\""
      << " center=\"" << d.center(v) << "\""
      << " width=\"" << d.width(v) << "\""
      << " height=\"" << d.height(v) << "\""
      << " />\n";
  s << "</NODELIST>\n\n";
  s << "<EDGELIST>\n";
  for (edge e : d.edges()) {
    s << "\t<EDGE"
      << " id=\"" << d.id(e) << "\""
      << " dir=\"" << words[direction_of(d, e)] << "\""
      << " >\n";
    for (const point& p : polyline_points(d, e)) s << "\t\t<BEND center=\"" << p << "\" /> \n";
    s << "\t</EDGE>\n";
  }
  s << "</EDGELIST> \n\n";
  s << "</Exported_Graph_Drawing> \n";
}

}  // namespace

bool export_xml(const draw_undi_graph& d, std::ostream& os) {
  text_builder t;
  build_xml(*boxed_copy(d), t.s);
  return put(os, t.s);
}

// The file variant below does not go through export_xml, but it builds the same text.
bool draw_undi_graph::export_to_xml(std::ostream& os) const { return export_xml(*this, os); }

bool draw_undi_graph::export_to_xml(const std::string& file_name) const {
  text_builder t;
  build_xml(*boxed_copy(*this), t.s);
  return put_file(file_name, t.s);
}

// ---------------------------------------------------------------- FIG 3.2

std::string fig_text_string(const std::string& label) {
  std::string r;
  r.reserve(label.size());
  for (char ch : label) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // The terminator "\001" written after each label ends a FIG string, so these two bytes are
    // dropped rather than escaped.
    if (c == 0 || c == 1) continue;
    if (c == '\\') {
      r += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      r += '\\';
      r += static_cast<char>('0' + (c >> 6));
      r += static_cast<char>('0' + ((c >> 3) & 7));
      r += static_cast<char>('0' + (c & 7));
    } else {
      r += ch;
    }
  }
  return r;
}

namespace {

void build_fig(const draw_undi_graph& d, std::ostringstream& s, bool spline, float step, float factor) {
  s << "#FIG 3.2"
    << "\nLandscape"
    << "\nCenter"
    << "\nInches"
    << "\nLetter"
    << "\n100.00"
    << "\nSingle"
    << "\n-2"
    << "\n1200 2";

  double xmin, xmax, ymin, ymax;
  d.bounding_box(xmin, xmax, ymin, ymax);
  // y0 lies above the drawing, so Y flips it into FIG's downward y. Example: ymax 7.6 gives y0 17,
  // and y 7.6 with factor 1 maps to 940.
  const double y0 = static_cast<double>(to_int(ymax)) + 10;
  // Also catches not-a-number; factor 0 puts every coordinate at 0.
  if (!(factor >= 0)) factor = 0;
  // Factor 1 gives F 100 and K 50; K times a width or height is half of it in FIG units.
  const long long F = to_int(100 * factor);
  const long long K = to_int(50 * factor);
  auto X = [&](double x) { return to_int(x * static_cast<double>(F)); };
  auto Y = [&](double y) { return to_int((y0 - y) * static_cast<double>(F)); };

  for (node v : d.nodes()) {
    s << "\n";
    const point c = d.center(v);
    const long long cx = X(c.xcoord());
    const long long cy = Y(c.ycoord());
    const int sh = d.shape(v);
    if (sh == SHAPE_ELLIPSE) {
      const long long rx = to_int(d.width(v) * static_cast<double>(K));
      const long long ry = to_int(d.height(v) * static_cast<double>(K));
      s << "1 "
        << "3 "
        << "0 "
        << "1 " << d.border_color(v) - 1 << " " << d.body_color(v) + 1 << " "
        << "100 "
        << "0 "
        << "20 "
        << "0.000 "
        << "1 "
        << "0.000 ";
      // Centre, radii, the centre again, and the centre moved by each radius less 2K: width 4 with
      // factor 1 gives rx 200, so that x is cx + 100.
      for (long long value : {cx, cy, rx, ry, cx, cy, cx + rx - 2 * K, cy + ry - 2 * K}) s << value << " ";
    } else if (sh == SHAPE_RECTANGLE || sh == SHAPE_TRIANGLE) {
      // Half extents in FIG units: width 3 with factor 1 gives 150.
      const long long hw = to_int((d.width(v) / 2) * static_cast<double>(F));
      const long long hh = to_int((d.height(v) / 2) * static_cast<double>(F));
      s << "2 "
        << "2 "
        << "0 "
        << "1 " << d.border_color(v) - 1 << " " << d.body_color(v) + 1 << " "
        << "100 "
        << "0 "
        << "20 "
        << "0.000 "
        << "0 "
        << "0 "
        << "-1 "
        << "0 "
        << "0 ";
      std::vector<long long> xy;
      if (sh == SHAPE_RECTANGLE) {
        // Five points close the rectangle by repeating its first corner; the triangle uses four,
        // its apex at top centre written twice.
        s << "5 ";
        xy = {cx - hw, cy - hh, cx - hw, cy + hh, cx + hw, cy + hh, cx + hw, cy - hh, cx - hw, cy - hh};
      } else {
        s << "4 ";
        xy = {cx, cy - hh, cx - hw, cy + hh, cx + hw, cy + hh, cx, cy - hh};
      }
      s << "\n\t ";
      for (std::size_t i = 0; i < xy.size(); ++i) s << (i == 0 ? "" : " ") << xy[i];
    }
  }

  for (edge e : d.edges()) {
    s << "\n";
    // The edge's body colour less one serves as both pen and fill colour.
    const int pen = d.body_color(e) - 1;
    std::vector<point> P = polyline_points(d, e);
    if (spline) {
      list<point> L;
      for (const point& p : P) L.append(p);
      // Pieces of scale * step drawing units: scale 1 with the default step 0.4 gives pieces of
      // length 0.4.
      const list<point> S = draw_undi_graph::subdivide_polyline(L, d.scale() * static_cast<double>(step));
      // Replaces the polyline, so the point count written below matches the subdivided points.
      P.assign(S.begin(), S.end());
      s << "3 "
        << "0 "
        << "0 "
        << "1 " << pen << " " << pen << " "
        << "110 "
        << "0 "
        << "-1 "
        << "0.000 "
        << "0 ";
    } else {
      s << "2 "
        << "1 "
        << "0 "
        << "1 " << pen << " " << pen << " "
        << "110 "
        << "0 "
        << "-1 "
        << "0.000 "
        << "0 "
        << "0 "
        << "-1 ";
    }
    const int dir = direction_of(d, e);
    // Forward-arrow flag, backward-arrow flag, then the point count: a backward edge writes "0 1
    // n".
    s << (dir == 0 ? 1 : 0) << " " << (dir == 1 ? 1 : 0) << " " << P.size() << " ";
    // At most one flag is 1, so at most one arrow line follows; an undirected edge writes none.
    if (dir != 2)
      s << "\n\t"
        << "2 "
        << "1 "
        << "1.00 "
        << "90.00 "
        << "135.00 ";
    s << "\n\t ";
    for (const point& p : P) s << X(p.xcoord()) << " " << Y(p.ycoord()) << " ";
    if (spline) {
      s << "\n\t"
        << "0.000 ";
      // Shape factors: 0 at both ends and 1 for each of the P.size() - 2 inner points, one factor
      // per point; two points give just "0.000 0.000".
      for (std::size_t i = 2; i < P.size(); ++i) s << "1 ";
      s << "0.000 ";
    }
  }

  const double scale = d.scale();
  // Font size: scale 10 with factor 1 gives 16.
  const long long S = to_int(scale * 1.6 * static_cast<double>(factor));
  auto text = [&](color c, point at, const std::string& label) {
    s << "\n"
      << "4 "
      << "1 " << c - 1 << " "
      << "95 "
      << "0 "
      << "0 " << S << " "
      << "0.0000 "
      << "4 "
      << "100 "
      << "100 " << X(at.xcoord()) << " "
      << to_int((y0 - at.ycoord() + scale * static_cast<double>(S) / 160) * static_cast<double>(F)) << " "
      << fig_text_string(label) << "\\001";
  };
  // Node labels are written before edge labels, each kind only when its flag is on.
  if (d.fig_node_labels())
    for (node v : d.nodes()) text(d.label_color(v), d.label_position(v), d.label(v));
  if (d.fig_edge_labels())
    for (edge e : d.edges()) text(d.label_color(e), d.label_position(e), d.label(e));
}

}  // namespace

bool export_fig(const draw_undi_graph& d, std::ostream& os, bool spline, float step, float factor) {
  text_builder t;
  // Uses d itself, so ellipses and triangles keep their shapes and the outline crossings follow
  // them.
  build_fig(d, t.s, spline, step, factor);
  return put(os, t.s);
}

bool draw_undi_graph::export_to_fig(bool spline, float step, float factor, std::ostream& os) const {
  return export_fig(*this, os, spline, step, factor);
}

// Takes the declared defaults: no spline, step 0.4, factor 1.
bool draw_undi_graph::export_to_fig(std::ostream& os) const { return export_fig(*this, os); }

bool draw_undi_graph::export_to_fig(const std::string& file_name, bool spline, float step,
                                    float factor) const {
  text_builder t;
  // The file is opened only after the whole picture is built.
  build_fig(*this, t.s, spline, step, factor);
  return put_file(file_name, t.s);
}
