// The graph section text format of undi_graph, its printing modes and the
// check of its adjacency records.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "_zx4_section_text.h"
#include "_zx4_undi_graph.h"

// ---------------------------------------------------------------- consistency check

namespace {

// One kind of element against its id map: every element has an id from 0 to
// the max id and is found by it (two that share an id cannot both be), and
// the map finds nothing else. what names the kind, handle the element.
template <class Range, class IdOf, class Find>
void check_id_map(const Range& elements, int max_id, int map_size, IdOf id_of, Find find, const char* what,
                  const char* handle) {
  auto fail = [&](const void* x, int k, const std::string& reason) {
    std::cout << "\nINTERNAL ERROR: " << std::flush;
    std::cout << "\n  " << what << " " << handle << "=" << x << " with id=" << k << std::flush;
    std::cout << "\n  max " << what << " id=" << max_id << std::flush;
    error_handler(1, "undi_graph::internal_consistency_check : " + reason);
  };
  int count = 0;
  for (auto x : elements) {
    ++count;
    const int k = id_of(x);
    if (k < 0 || k > max_id) fail(x, k, std::string(what) + " id out of range");
    if (find(k) == x) continue;
    // The map may hold anything here: only the elements themselves are read.
    for (auto y : elements)
      if (y != x && id_of(y) == k) fail(x, k, std::string("two ") + what + "s share an id");
    fail(x, k, std::string(what) + " not found by its id");
  }
  if (map_size != count) {
    std::cout << "\nINTERNAL ERROR: " << std::flush;
    std::cout << "\n  " << map_size << " ids for " << count << " " << what << "s" << std::flush;
    error_handler(1, std::string("undi_graph::internal_consistency_check : ") + what +
                         " id map holds an id of no " + what);
  }
}

}  // namespace

bool undi_graph::internal_consistency_check() const {
  for (node v : nodes()) {
    const list<edge>& rotation = node_rec(v).adj_edges;
    for (list_item it : rotation.items()) {
      edge e = rotation[it];
      const struct_undi_edge_info& ei = edge_rec(e);
      auto header = [&] {
        std::cout << "\nINTERNAL ERROR: " << std::flush;
        std::cout << "\n  edge e=" << static_cast<const void*>(e) << " with id=" << ei.id << std::flush;
      };
      if (ei.source != v && ei.target != v) {
        header();
        std::cout << "\n  should have node v=" << static_cast<const void*>(v) << " with id=" << node_rec(v).id
                  << " as extremal node" << std::flush;
        error_handler(1, "undi_graph::internal_consistency_check : edge with invalid source or target");
      }
      if (ei.source == v && ei.pos_in_source_adj_edges != it) {
        header();
        std::cout << "\n  should have position=" << static_cast<const void*>(it)
                  << " instead of position=" << static_cast<const void*>(ei.pos_in_source_adj_edges)
                  << " in its source adj_edge list" << std::flush;
        error_handler(1,
                      "undi_graph::internal_consistency_check : edge with invalid position in source list");
      }
      if (ei.target == v && ei.pos_in_target_adj_edges != it) {
        header();
        std::cout << "\n  should have position=" << static_cast<const void*>(it)
                  << " instead of position=" << static_cast<const void*>(ei.pos_in_target_adj_edges)
                  << " in its target adj_edge list" << std::flush;
        error_handler(1,
                      "undi_graph::internal_consistency_check : edge with invalid position in target list");
      }
    }
    check_ring_agrees_with_rotation(v);
  }
  check_id_map(
      nodes(), s_->max_node_id, s_->node_with_id.size(), [&](node v) { return id(v); },
      [&](int k) { return find_node(k); }, "node", "v");
  check_id_map(
      edges(), s_->max_edge_id, s_->edge_with_id.size(), [&](edge e) { return id(e); },
      [&](int k) { return find_edge(k); }, "edge", "e");
  check_id_map(
      s_->constraints, s_->max_constraint_id, static_cast<int>(s_->constraint_with_id.size()),
      [](constraint c) { return c->get_id(); }, [&](int k) { return find_constraint(k); }, "constraint", "c");
  return true;
}

// ---------------------------------------------------------------- printing

std::ostream& undi_graph::print(node v, std::ostream& os) const { return os << "(" << id(v) << ")"; }

std::ostream& undi_graph::print(edge e, std::ostream& os) const { return os << "-" << id(e) << "-"; }

std::ostream& undi_graph::print(node v) const { return print(v, std::cout); }

std::ostream& undi_graph::print(edge e) const { return print(e, std::cout); }

void undi_graph::print(int mode) const { print(mode, std::cout); }

void undi_graph::print(int mode, std::ostream& os) const {
  switch (mode) {
    case 0:
      os << std::endl;
      for (node v : nodes()) {
        print(v, os) << " : ";
        for (edge e : nodes_and_edges().adj(v)) print(opposite(v, e), os) << " ";
        os << std::endl;
      }
      break;
    case 1:
      os << std::endl;
      for (edge e : edges()) {
        if (edge_is_directed(e)) {
          print(start(e), os);
          print(e, os) << ">";
          print(opposite(start(e), e), os);
        } else {
          print(source(e), os);
          print(e, os);
          print(target(e), os);
        }
        os << std::endl;
      }
      break;
    case 4:
      os << std::endl;
      for (node v : nodes()) {
        print(v, os) << " : ";
        for (edge e : node_rec(v).adj_edges) {
          node s = start(e);
          if (s == nullptr) {
            print(e, os);
            print(opposite(v, e), os);
          } else if (s == v) {
            print(e, os) << ">";
            print(opposite(v, e), os);
          } else {
            os << "<";
            print(e, os);
            print(s, os);
          }
          os << " ";
        }
        os << std::endl;
      }
      os << "\nconstraint list : ";
      print_constraints(os);
      os.flush();
      // The closing line break goes to standard output whatever the stream.
      std::cout << std::endl;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- writing

bool undi_graph::append_section_to_fstream(std::ostream& os) const {
  // Built apart in the classic locale, whatever the caller's stream or the
  // global locale would make of the ids, and written in one piece.
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << "\n<UNDISECTION>";
  s << "\n\t<NODELIST>";
  for (node v : nodes()) {
    s << "\n\t\t<NODE>";
    s << "\n\t\t\t" << id(v);
    for (edge e : node_rec(v).adj_edges) {
      node start_node = start(e);
      // A loop has one place in the rotation and is written once.
      const char* mark = start_node == nullptr ? "--" : (start_node == v ? "->" : "<-");
      s << "\n\t\t\t<EDGE> " << id(e) << " " << mark;
    }
    s << "\n\t\t</NODE>";
  }
  s << "\n\t</NODELIST>";
  s << "\n</UNDISECTION>";
  const std::string text = s.str();
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return !os.fail();
}

bool undi_graph::write(const std::string& file_name) const {
  std::ofstream out(file_name);
  if (!out.is_open()) return false;
  bool ok = append_section_to_fstream(out);
  out.close();
  return ok && !out.fail();
}

// ---------------------------------------------------------------- reading

namespace {

const char* const kReader = "undi_graph::read_section_from_fstream : ";

[[noreturn]] void reader_error(const std::string& reason) { error_handler(1, kReader + reason); }

const char* const kClosingTags[] = {"</NODE>", "</NODELIST>", "</UNDISECTION>"};
const section_text::section_syntax kSyntax{kReader, kClosingTags, std::size(kClosingTags), std::string::npos};

// The words of a section. White space is skipped, then a word runs up to the
// next white space, as the stream's string input gives it, except that a word
// also ends after a '>' and before a '<': tags written without white space
// between them, or glued to an id or a mark, still come apart. The stream
// stays right after the last word read, so that whatever follows the section
// is left unread.
class section_words {
 public:
  explicit section_words(std::istream& is) : in_(is, kReader) {}

  // The next word into w; false at the end of the stream.
  bool next(std::string& w) {
    w.clear();
    if (!in_.start()) return false;
    int_type c = in_.skip_space();
    while (!in_.is_end(c) && !section_text::is_white_space(c)) {
      char ch = traits::to_char_type(c);
      if (ch == '<' && !w.empty()) break;
      w.push_back(ch);
      c = in_.advance();
      if (ch == '>') break;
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

  // Skips white space; true when nothing else is left.
  bool only_white_space_left() {
    if (!in_.start()) return in_.at_eof();
    return in_.is_end(in_.skip_space());
  }

 private:
  using traits = section_text::section_input::traits;
  using int_type = section_text::section_input::int_type;
  section_text::section_input in_;
};

void check_closing_word(const std::string& w, const char* own, const std::string& what) {
  section_text::check_closing_word(kSyntax, w, own, what);
}

// A whole token as a decimal int (optional sign, digits, nothing else, in
// range); false otherwise.
bool parse_int(const std::string& t, int& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return false;
  long long value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    value = value * 10 + (t[i] - '0');
    if (value > 2147483648LL) return false;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return false;
  out = static_cast<int>(value);
  return true;
}

// An edge id as it was met in the section.
struct read_edge {
  int id;
  std::size_t first_node;   // index of the node entry that listed it first
  std::size_t second_node;  // == first_node while it is met once (a loop)
  bool met_twice = false;
  node start = nullptr;
  edge created = nullptr;
  int rank = 0;  // place in the order of creation
};

struct read_node {
  node v;
  std::vector<std::size_t> edges;  // read_edge indices, in the order of the section
};

}  // namespace

bool undi_graph::read(const std::string& file_name) {
  // A folder opens as a stream whose first read fails; it is a file that
  // cannot be opened.
  std::error_code ec;
  if (std::filesystem::is_directory(file_name, ec)) return false;
  std::ifstream in(file_name);
  if (!in.is_open()) return false;
  // The section is the whole file: text after it would be lost unseen.
  undi_graph fresh;
  fresh.read_section_from_fstream(in);
  if (!section_words(in).only_white_space_left())
    error_handler(1, "undi_graph::read : text after the section end");
  share_structures_of(fresh);
  fresh.forget_structures();
  return true;
}

void undi_graph::read_section_from_fstream(std::istream& is) {
  // The section is built in a graph of its own whose structures this graph
  // takes over only once all of it has been read: when a fatal error comes
  // back as an exception, this graph is still what it was.
  undi_graph fresh;
  undi_graph& g = fresh;
  section_words words(is);

  std::string t;
  if (!words.next(t) || t != "<UNDISECTION>")
    error_handler(1, "draw_undi_graph::read_section_from_fstream : UNDISECTION not found");
  if (!words.next(t) || t != "<NODELIST>")
    error_handler(1, "draw_undi_graph::read_section_from_fstream : NODELIST not found");

  // Everything below is sized by the number of tokens, never by an id: ids are
  // matched through a hashed map.
  std::vector<read_node> nodes_read;
  std::vector<read_edge> edges_read;  // in order of first appearance
  std::unordered_map<int, std::size_t> edge_index;

  t = words.next();
  while (t == "<NODE>") {
    int node_id;
    if (!parse_int(words.next(), node_id)) reader_error("node id is not an int");
    if (node_id == AUTO_ID) reader_error("node id -1 is reserved");
    t = words.next();
    // Ids below -1 and duplicates end in assign_id's own messages.
    std::size_t ni = nodes_read.size();
    nodes_read.push_back(read_node{g.new_node(node_id), {}});

    while (t == "<EDGE>") {
      int edge_id;
      if (!parse_int(words.next(), edge_id)) reader_error("edge id is not an int");
      if (edge_id < -1) error_handler(1, "undi_graph::assign_id(edge) : illegal id.");
      if (edge_id == AUTO_ID) reader_error("edge id -1 is reserved");
      std::string mark = words.next();
      // Any word but a tag is a mark; a tag here means the mark is missing.
      if (section_text::is_tag(mark))
        reader_error("found " + mark + " where the direction mark of edge " + std::to_string(edge_id) +
                     " should be");

      auto [pos, fresh_id] = edge_index.try_emplace(edge_id, edges_read.size());
      if (fresh_id) {
        read_edge r;
        r.id = edge_id;
        r.first_node = r.second_node = ni;
        edges_read.push_back(r);
      } else {
        read_edge& r = edges_read[pos->second];
        if (r.met_twice) reader_error("edge id listed more than twice");
        if (r.first_node == ni) reader_error("edge id listed twice at one node");
        r.met_twice = true;
        r.second_node = ni;
      }
      nodes_read[ni].edges.push_back(pos->second);
      if (mark == "->") edges_read[pos->second].start = nodes_read[ni].v;
      t = words.next();
    }
    // t closes the node (normally "</NODE>").
    check_closing_word(t, "</NODE>", "node " + std::to_string(node_id));
    t = words.next();
  }
  // t closes the node list (normally "</NODELIST>"), one more token the
  // section (normally "</UNDISECTION>").
  check_closing_word(t, "</NODELIST>", "the node list");
  check_closing_word(words.next(), "</UNDISECTION>", "the section");

  // Edges in order of first appearance, appended at both ends; the source is
  // the first node, except where only the second node already has two edges.
  // Every rotation is then laid out in the section's cyclic order from the
  // edge created first at the node, which is where inserting each edge right
  // after its nearest already created predecessor would leave it.
  std::vector<int> created_at(nodes_read.size(), 0);
  for (std::size_t k = 0; k < edges_read.size(); ++k) {
    read_edge& r = edges_read[k];
    r.rank = static_cast<int>(k);
    node a = nodes_read[r.first_node].v;
    node b = nodes_read[r.second_node].v;
    if (!r.met_twice) {
      r.created = g.new_edge(a, a, r.id);
      ++created_at[r.first_node];
    } else {
      bool b_first = created_at[r.first_node] < 2 && created_at[r.second_node] >= 2;
      r.created = b_first ? g.new_edge(b, a, r.id) : g.new_edge(a, b, r.id);
      ++created_at[r.first_node];
      ++created_at[r.second_node];
    }
    if (r.start != nullptr) g.make_directed(r.created, r.start);
  }

  std::vector<edge> order;
  for (const read_node& rn : nodes_read) {
    const std::vector<std::size_t>& L = rn.edges;
    std::size_t first = 0;
    for (std::size_t i = 1; i < L.size(); ++i)
      if (edges_read[L[i]].rank < edges_read[L[first]].rank) first = i;
    order.clear();
    for (std::size_t k = 0; k < L.size(); ++k) order.push_back(edges_read[L[(first + k) % L.size()]].created);
    g.install_rotation(rn.v, order);
  }

  // Nothing can fail from here on. Taking over the structures drops this
  // graph's own, with its constraints, as renewing them would.
  share_structures_of(fresh);
  fresh.forget_structures();
}
