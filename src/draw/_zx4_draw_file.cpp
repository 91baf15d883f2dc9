// The drawing section and the drawing file of draw_undi_graph.

#include "_zx4_draw_file.h"

#include "_zx4_section_text.h"

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// ---------------------------------------------------------------- labels

const char* const kBlank = "&nbsp;";

// The escape that starts at s[i], if one does: its length and what it
// stands for. Writer and reader share this one rule, so that whatever the
// writer leaves unescaped the reader leaves alone.
bool escape_at(const std::string& s, std::size_t i, std::size_t& length, std::string& text) {
  if (s[i] != '&') return false;
  static const struct {
    const char* word;
    const char* text;
  } named[] = {{kBlank, " "}, {"&amp;", "&"}, {"&empty;", ""}};
  for (const auto& n : named) {
    if (s.compare(i, std::char_traits<char>::length(n.word), n.word) == 0) {
      length = std::char_traits<char>::length(n.word);
      text = n.text;
      return true;
    }
  }
  // "&#N;" with one to three decimal digits and N a byte.
  std::size_t j = i + 2;
  if (s.compare(i, 2, "&#") != 0) return false;
  int value = 0;
  while (j < s.size() && j < i + 5 && s[j] >= '0' && s[j] <= '9') value = value * 10 + (s[j++] - '0');
  if (j == i + 2 || j >= s.size() || s[j] != ';' || value > 255) return false;
  length = j + 1 - i;
  text.assign(1, static_cast<char>(static_cast<unsigned char>(value)));
  return true;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

std::string escape_drawing_label(const std::string& label) {
  if (label.empty()) return "&empty;";
  std::string r;
  r.reserve(label.size());
  std::size_t length;
  std::string text;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(label[i]);
    if (c == ' ') {
      r += kBlank;
    } else if (is_control(c)) {
      r += "&#" + std::to_string(static_cast<int>(c)) + ";";
    } else if (c == '&' && escape_at(label, i, length, text) && label.compare(i, length, kBlank) != 0) {
      // A literal "&nbsp;" stays as it is and reads back as a blank; any
      // other escape in the text must not be decoded.
      r += "&amp;";
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

std::string unescape_drawing_label(const std::string& word) {
  std::string r;
  r.reserve(word.size());
  std::size_t length;
  std::string text;
  for (std::size_t i = 0; i < word.size();) {
    if (escape_at(word, i, length, text)) {
      r += text;
      i += length;
    } else {
      r += word[i++];
    }
  }
  return r;
}

// ---------------------------------------------------------------- writing

bool append_drawing_section(const draw_undi_graph& d, std::ostream& os) {
  // Built apart in the default number format, whatever the caller's stream
  // is set to, and written in one piece.
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << "\n<DRAWSECTION>";
  s << "\n\t<NODELIST>";
  for (node v : d.nodes()) {
    s << "\n\t\t<NODE>";
    s << "\n\t\t\t" << d.id(v) << " " << d.center(v) << " " << d.shape(v) << " " << d.width(v) << " "
      << d.height(v) << " " << d.depth(v) << " " << d.body_color(v) << " " << d.border_color(v) << " "
      << d.label_color(v) << " " << escape_drawing_label(d.label(v)) << " " << d.label_position(v) << " ";
    s << "\n\t\t</NODE>";
  }
  s << "\n\t</NODELIST>";
  s << "\n\t<EDGELIST>";
  for (edge e : d.edges()) {
    s << "\n\t\t<EDGE>";
    s << "\n\t\t\t" << d.id(e) << " " << d.id(d.source(e)) << " " << d.body_color(e) << " "
      << d.label_color(e) << " " << escape_drawing_label(d.label(e)) << " " << d.label_position(e) << " "
      << d.thickness(e) << " " << d.anchor_source(e) << " " << d.anchor_target(e) << " ";
    for (const point& b : d.bends(e)) s << "\n\t\t\t<BEND> " << b << " ";
    s << "\n\t\t</EDGE>";
  }
  s << "\n\t</EDGELIST>";
  s << "\n</DRAWSECTION>";
  const std::string text = s.str();
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return !os.fail();
}

bool write_drawing_file(const draw_undi_graph& d, const std::string& file_name) {
  std::ostringstream graph_section;
  graph_section.imbue(std::locale::classic());
  d.undi_graph::append_section_to_fstream(graph_section);
  std::ofstream out(file_name, std::ios::binary);
  if (!out.is_open()) return false;
  const std::string text = graph_section.str();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  bool ok = append_drawing_section(d, out);
  out.close();
  return ok && !out.fail();
}

// ---------------------------------------------------------------- reading

namespace {

const char* const kReader = "draw_undi_graph::read_section_from_fstream : ";

[[noreturn]] void reader_error(const std::string& reason) { error_handler(1, kReader + reason); }

const char* const kClosingTags[] = {"</NODE>", "</NODELIST>", "</EDGE>", "</EDGELIST>", "</DRAWSECTION>"};
const section_text::section_syntax kSyntax{kReader, kClosingTags, std::size(kClosingTags), 32};

// A word as a message shows it: at most 32 characters.
std::string shown(const std::string& w) { return section_text::shown(kSyntax, w); }

// The section's words and fields. Words run between white space; numbers and
// ids are whole words; a point is read as the kit's point input reads it,
// which also takes "1,2", "(1 2)" and "1 2". The stream stays right after the
// last one read.
class section_scanner {
 public:
  explicit section_scanner(std::istream& is) : in_(is, kReader) {}

  // The next word into w; false at the end of the stream.
  bool next(std::string& w) {
    w.clear();
    if (!in_.start()) return false;
    int_type c = in_.skip_space();
    while (!in_.is_end(c) && !section_text::is_white_space(c)) {
      w.push_back(traits::to_char_type(c));
      c = in_.advance();
    }
    if (in_.is_end(c)) in_.set_state(std::ios::eofbit);
    if (w.empty()) in_.set_state(std::ios::failbit);
    return !w.empty();
  }

  // The next word; fatal at the end of the stream.
  std::string next() {
    std::string w;
    if (!next(w)) reader_error("section ends too early");
    return w;
  }

  int next_int(const std::string& what) {
    std::string w = next();
    int value = 0;
    const char* first = w.data();
    if (!w.empty() && w[0] == '+' && w.size() > 1 && w[1] != '-') ++first;
    auto [end, ec] = std::from_chars(first, w.data() + w.size(), value);
    if (ec != std::errc() || end != w.data() + w.size()) reader_error(what + " is not an int: " + shown(w));
    return value;
  }

  // An int in lowest..highest; fatal "<what> is not <allowed>: <word>" for any
  // other.
  int next_code(const std::string& what, int lowest, int highest, const char* allowed) {
    const int value = next_int(what);
    if (value < lowest || value > highest)
      reader_error(what + " is not " + allowed + ": " + std::to_string(value));
    return value;
  }

  double next_double(const std::string& what) {
    std::string w = next();
    double value = 0;
    if (!parse_double(w, value)) reader_error(what + " is not a number: " + shown(w));
    return value;
  }

  point next_point(const std::string& what) {
    if (!in_.start()) reader_error("section ends too early");
    int_type c = in_.skip_space();
    if (in_.is_end(c)) reader_error("section ends too early");
    if (c == '(') in_.take();
    double x = 0, y = 0;
    coordinate(x, what);
    c = in_.skip_space();
    if (c == ',') in_.take();
    coordinate(y, what);
    if (in_.peek() == ')') in_.take();
    if (in_.is_end(in_.peek())) in_.set_state(std::ios::eofbit);
    return point(x, y);
  }

  // Skips white space; true when nothing else is left.
  bool only_white_space_left() {
    if (!in_.start()) return in_.at_eof();
    return in_.is_end(in_.skip_space());
  }

 private:
  using traits = section_text::section_input::traits;
  using int_type = section_text::section_input::int_type;

  // A whole word as a double in the stream's written forms, infinities and
  // not-a-number included.
  static bool parse_double(const std::string& w, double& value) {
    const char* first = w.data();
    const char* last = w.data() + w.size();
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
  }

  // One coordinate of a point: white space, then the characters up to white
  // space, ',' or ')'; fatal when they are no number.
  void coordinate(double& value, const std::string& what) {
    int_type c = in_.skip_space();
    if (in_.is_end(c)) reader_error("section ends too early");
    std::string t;
    while (!in_.is_end(c) && !section_text::is_white_space(c) && c != ',' && c != ')') {
      t.push_back(traits::to_char_type(c));
      c = in_.advance();
    }
    if (t.empty() || !parse_double(t, value)) reader_error(what + " is not a point");
  }

  section_text::section_input in_;
};

void check_closing_word(const std::string& w, const char* own, const std::string& what) {
  section_text::check_closing_word(kSyntax, w, own, what);
}

// A colour of the palette.
color next_color(section_scanner& words, const std::string& what) {
  return words.next_code(what, palette::white, palette::ivory, "a palette colour (0 to 16)");
}

struct node_item {
  node v;
  point center;
  int shape;
  double width, height, depth;
  color body_color, border_color, label_color;
  std::string label;
  point label_position;
};

struct edge_item {
  edge e;
  node from;  // the end the anchors and bends were written from
  color body_color, label_color;
  std::string label;
  point label_position;
  int thickness;
  point anchor_from, anchor_other;
  list<point> bends;
};

}  // namespace

void read_drawing_section(draw_undi_graph& d, std::istream& is) {
  section_scanner words(is);
  std::string t;
  if (!words.next(t) || t != "<DRAWSECTION>")
    error_handler(1, std::string(kReader) + "DRAWSECTION not found");
  if (!words.next(t) || t != "<NODELIST>") error_handler(1, std::string(kReader) + "NODELIST not found");

  // The items are kept as read, in a number of records that the text's
  // length bounds; the drawing changes only once all of them were read.
  std::vector<node_item> nodes_read;
  std::vector<edge_item> edges_read;

  t = words.next();
  while (t == "<NODE>") {
    node_item r;
    const int id = words.next_int("a node id");
    r.v = d.find_node(id);
    if (r.v == NULL_NODE) reader_error("no node with id " + std::to_string(id));
    const std::string item = "node " + std::to_string(id);
    r.center = words.next_point(item + " : the centre");
    r.shape = words.next_code(item + " : the shape", SHAPE_ELLIPSE, SHAPE_TRIANGLE, "0, 1 or 2");
    r.width = words.next_double(item + " : the width");
    r.height = words.next_double(item + " : the height");
    r.depth = words.next_double(item + " : the depth");
    r.body_color = next_color(words, item + " : the body colour");
    r.border_color = next_color(words, item + " : the border colour");
    r.label_color = next_color(words, item + " : the label colour");
    r.label = unescape_drawing_label(words.next());
    r.label_position = words.next_point(item + " : the label position");
    nodes_read.push_back(std::move(r));
    check_closing_word(words.next(), "</NODE>", item);
    t = words.next();
  }
  check_closing_word(t, "</NODELIST>", "the node list");
  if (!words.next(t) || t != "<EDGELIST>") error_handler(1, std::string(kReader) + "EDGELIST not found");

  t = words.next();
  while (t == "<EDGE>") {
    edge_item r;
    const int id = words.next_int("an edge id");
    r.e = d.find_edge(id);
    if (r.e == NULL_EDGE) reader_error("no edge with id " + std::to_string(id));
    const std::string item = "edge " + std::to_string(id);
    const int from = words.next_int(item + " : the source id");
    r.from = d.find_node(from);
    if (r.from == NULL_NODE) reader_error(item + " : no node with id " + std::to_string(from));
    if (!d.node_belongs_to_edge(r.from, r.e))
      reader_error(item + " : node " + std::to_string(from) + " is no end of the edge");
    r.body_color = next_color(words, item + " : the body colour");
    r.label_color = next_color(words, item + " : the label colour");
    r.label = unescape_drawing_label(words.next());
    r.label_position = words.next_point(item + " : the label position");
    r.thickness = words.next_code(item + " : the thickness", 0, 2, "0, 1 or 2");
    r.anchor_from = words.next_point(item + " : the first anchor");
    r.anchor_other = words.next_point(item + " : the second anchor");
    t = words.next();
    while (t == "<BEND>") {
      r.bends.append(words.next_point(item + " : a bend"));
      t = words.next();
    }
    check_closing_word(t, "</EDGE>", item);
    edges_read.push_back(std::move(r));
    t = words.next();
  }
  check_closing_word(t, "</EDGELIST>", "the edge list");
  check_closing_word(words.next(), "</DRAWSECTION>", "the section");

  // Nothing can fail from here on.
  d.local_renew();
  for (const node_item& r : nodes_read) {
    d.set_center(r.v, r.center);
    d.set_shape(r.v, r.shape);
    d.set_width(r.v, r.width);
    d.set_height(r.v, r.height);
    d.set_depth(r.v, r.depth);
    d.set_body_color(r.v, r.body_color);
    d.set_border_color(r.v, r.border_color);
    d.set_label_color(r.v, r.label_color);
    d.set_label(r.v, r.label);
    d.set_label_position(r.v, r.label_position);
  }
  for (const edge_item& r : edges_read) {
    d.set_body_color(r.e, r.body_color);
    d.set_label_color(r.e, r.label_color);
    d.set_label(r.e, r.label);
    d.set_label_position(r.e, r.label_position);
    d.set_thickness(r.e, r.thickness);
    // The graph section read back may have made the other end the source.
    if (r.from == d.source(r.e)) {
      d.set_anchor_source(r.e, r.anchor_from);
      d.set_anchor_target(r.e, r.anchor_other);
    } else {
      d.set_anchor_source(r.e, r.anchor_other);
      d.set_anchor_target(r.e, r.anchor_from);
    }
    if (!r.bends.empty()) d.set_bends(r.e, r.from, r.bends);
  }
}

void read_drawing_stream(draw_undi_graph& d, std::istream& is) {
  draw_undi_graph fresh;
  fresh.undi_graph::read_section_from_fstream(is);
  read_drawing_section(fresh, is);
  // Text after the section would be lost unseen.
  if (!section_scanner(is).only_white_space_left())
    error_handler(1, "draw_undi_graph::read : text after the section end");
  d.share_structures_of(fresh);
  fresh.forget_structures();
}

bool read_drawing_file(draw_undi_graph& d, const std::string& file_name) {
  // A folder opens as a stream that reads nothing, which would pass for an
  // empty file.
  std::error_code ec;
  if (std::filesystem::is_directory(file_name, ec)) return false;
  std::ifstream in(file_name, std::ios::binary);
  if (!in.is_open()) return false;
  read_drawing_stream(d, in);
  return true;
}

// ---------------------------------------------------------------- members

bool draw_undi_graph::append_section_to_fstream(std::ostream& os) const {
  return append_drawing_section(*this, os);
}

void draw_undi_graph::read_section_from_fstream(std::istream& is) { read_drawing_section(*this, is); }

bool draw_undi_graph::write(const std::string& file_name) const {
  return write_drawing_file(*this, file_name);
}

bool draw_undi_graph::read(const std::string& file_name) { return read_drawing_file(*this, file_name); }
