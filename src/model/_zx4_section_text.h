#pragma once
// What the readers of the section formats (the graph section and the drawing
// section) share: white space and tags as the formats define them, the check
// of the words that close a level, and the reading of characters from the
// caller's stream with every failure of the stream turned into a fatal error.
//
// The formats split their text into words at white space; a word is compared
// exactly. Tags are '<', an optional '/', a name of letters, digits and '_',
// and '>'. Closing words are not compared, but a word in the place of one that
// shows a missing or surplus field (an opening tag, a word that starts like a
// tag and is none, or the closing tag of another level) is refused: taking it
// would read the rest of the section out of step.

#include <cstddef>
#include <exception>
#include <ios>
#include <istream>
#include <new>
#include <streambuf>
#include <string>

#include "kit/error.h"

namespace section_text {

// White space of the classic locale, whatever locale the stream carries.
inline bool is_white_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool is_tag(const std::string& w) {
  std::size_t name = w.size() > 1 && w[1] == '/' ? 2 : 1;
  if (w.size() < name + 2 || w.front() != '<' || w.back() != '>') return false;
  for (std::size_t i = name; i + 1 < w.size(); ++i) {
    char c = w[i];
    bool word_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word_char) return false;
  }
  return true;
}

// What a reader's messages say: every one starts with `reader`, and a word
// from the text is shown whole up to `shown_length` characters, cut with "..."
// beyond. The closing tags are every level's, in any order.
struct section_syntax {
  const char* reader;
  const char* const* closing_tags;
  std::size_t closing_tag_count;
  std::size_t shown_length;
};

// A word as the reader's messages show it. O(shown length)
inline std::string shown(const section_syntax& s, const std::string& w) {
  return w.size() <= s.shown_length ? w : w.substr(0, s.shown_length) + "...";
}

// w stands where the level whose closing tag is `own` should end; fatal
// "<reader>found <w> where <what> should end" when it cannot. O(|w|)
inline void check_closing_word(const section_syntax& s, const std::string& w, const char* own,
                               const std::string& what) {
  bool misplaced = w[0] == '<' && (!is_tag(w) || w[1] != '/');
  for (std::size_t i = 0; i < s.closing_tag_count; ++i)
    misplaced = misplaced || (w == s.closing_tags[i] && w != own);
  if (misplaced)
    kit::error_handler(1, std::string(s.reader) + "found " + shown(s, w) + " where " + what + " should end");
}

// The characters of a section, read straight from the stream's buffer so that
// the stream stays right after the last one taken. For its lifetime the
// stream raises no exception of its own: its exception mask is put back at the
// end without the bits of the state the reading left set, so that putting it
// back raises nothing. An exception out of the buffer (a read error of the
// file or device) sets badbit and ends in the fatal error
// "<reader>the text cannot be read (<what the buffer said>)"; running out of
// memory stays what it is.
class section_input {
 public:
  using traits = std::char_traits<char>;
  using int_type = traits::int_type;

  section_input(std::istream& is, const char* reader) : is_(is), reader_(reader), mask_(is.exceptions()) {
    is_.exceptions(std::ios::goodbit);
  }
  section_input(const section_input&) = delete;
  section_input& operator=(const section_input&) = delete;
  ~section_input() { is_.exceptions(mask_ & ~is_.rdstate()); }

  static bool is_end(int_type c) { return traits::eq_int_type(c, traits::eof()); }

  // Starts a word: true when the stream is good (so that its buffer may be
  // read), else false with failbit set.
  bool start() {
    std::istream::sentry ok(is_, true);
    return static_cast<bool>(ok);
  }

  // The buffer's operations: the character there, the one after it, the one
  // taken.
  int_type peek() {
    return guarded([](std::streambuf* b) { return b->sgetc(); });
  }
  int_type advance() {
    return guarded([](std::streambuf* b) { return b->snextc(); });
  }
  int_type take() {
    return guarded([](std::streambuf* b) { return b->sbumpc(); });
  }
  // Skips white space; the first other character or the end.
  int_type skip_space() {
    int_type c = peek();
    while (!is_end(c) && is_white_space(c)) c = advance();
    return c;
  }

  void set_state(std::ios::iostate bits) { is_.setstate(bits); }
  bool at_eof() const { return is_.eof(); }

 private:
  template <class Op>
  int_type guarded(Op op) {
    std::string failure;
    try {
      return op(is_.rdbuf());
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "an unknown failure";
    }
    is_.setstate(std::ios::badbit);
    kit::error_handler(1, std::string(reader_) + "the text cannot be read (" + failure + ")");
  }

  std::istream& is_;
  const char* reader_;
  std::ios::iostate mask_;
};

}  // namespace section_text
