#pragma once
// The drawing file: the graph section of a drawing followed by its
// "<DRAWSECTION>", which holds the record of every node and edge.
//
// The section is text split into words at white space. Numbers are written
// as the stream writes them by default (six significant digits), points as
// "(x,y)", colours as palette indices. A label travels as one word: a blank
// becomes "&nbsp;", every other white space or control character "&#N;" (N
// its code), an empty label "&empty;", and an '&' that would otherwise start
// one of these escapes (other than "&nbsp;") becomes "&amp;". A label that
// holds the text "&nbsp;" itself reads back with a blank in its place.
//
// The reader is strict where the format leaves no choice and never trusts a
// number from the text to size anything: an id that names no node or edge of
// the graph, a field that is not what its place asks for (a shape other than
// 0, 1 or 2, a colour off the palette 0 to 16, a thickness other than 0, 1
// or 2 among them), an opening tag or an enclosing closing tag where an item
// should end, the end of the text inside the section, or a read error of the
// stream is a fatal error naming what was wrong. The section is read whole
// before the drawing changes, so a fatal error that the installed handler
// turns into an exception leaves the drawing as it was. Numbers are written
// and read in the classic locale, whatever the global one is.

#include <iosfwd>
#include <string>

#include "_zx4_draw_undi_graph.h"

// The drawing section of d. false when the stream fails. O(n + m + bends)
bool append_drawing_section(const draw_undi_graph& d, std::ostream& os);

// Reads a drawing section from the stream's position into d, whose graph
// holds the nodes and edges the section names: fresh parameters and defaults,
// fresh records for the elements the section does not mention. The stream is
// left right after the section's last word. O(section size)
void read_drawing_section(draw_undi_graph& d, std::istream& is);

// The whole drawing file: graph section, then drawing section. false when
// the file cannot be opened or written. O(n + m + bends)
bool write_drawing_file(const draw_undi_graph& d, const std::string& file_name);

// Reads a whole drawing file from the stream's position to its end into a
// fresh drawing that replaces d once all of it was read; text after the
// drawing section is a fatal error. O(text size)
void read_drawing_stream(draw_undi_graph& d, std::istream& is);

// Reads a whole drawing file into a fresh drawing that replaces d once all of
// it was read; text after the drawing section is a fatal error. false (d
// untouched) when the file cannot be opened or is a folder. O(file size)
bool read_drawing_file(draw_undi_graph& d, const std::string& file_name);

// A label as one word of the section, and back. O(label length)
std::string escape_drawing_label(const std::string& label);
std::string unescape_drawing_label(const std::string& word);
