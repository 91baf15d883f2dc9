// The recording window: every call as a line of text, events from a script.

#include "kit/window_recorder.h"

#include <charconv>
#include <cmath>

namespace kit {

window_recorder::window_recorder() = default;
window_recorder::~window_recorder() = default;

// Zero is tested before anything else, so 0 and -0 both give "0"; infinities and NaN get fixed
// words because to_chars would not spell them the same way on every library. Any other value, such
// as 0.5, becomes "0.5", and 64 bytes are room enough for the shortest form of any double.
std::string window_recorder::format(double x) {
  if (x == 0) return "0";  // also -0, so that mirrored drawings compare equal
  if (!std::isfinite(x)) return std::isnan(x) ? "nan" : (x > 0 ? "inf" : "-inf");
  char buf[64];
  // The shortest text that reads back as exactly x: stable across runs and
  // readable for the round values of test fixtures.
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

// A point becomes its two coordinates between parentheses, with a comma and no space: (1, -2.5)
// gives "(1,-2.5)".
std::string window_recorder::format(const point& p) {
  return "(" + format(p.xcoord()) + "," + format(p.ycoord()) + ")";
}

namespace {

// Wraps s in double quotes and changes nothing inside it.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Each point is put after a space, so callers append the result straight after their keyword. An
// empty list adds nothing at all.
std::string points(const list<point>& P) {
  std::string s;
  for (const point& q : P) s += " " + window_recorder::format(q);
  return s;
}

}  // namespace

// Every recorded line ends with a newline, the last one included; a recorder with no lines gives
// the empty string.
std::string window_recorder::text() const {
  std::string s;
  for (const std::string& l : lines_) s += l + "\n";
  return s;
}

// ---------------------------------------------------------------- the script

void window_recorder::press(int button, point p, unsigned long t, bool shift, bool ctrl) {
  window_script_event ev;
  ev.kind = button_press_event;
  ev.button = button;
  ev.position = p;
  ev.shift = shift;
  ev.ctrl = ctrl;
  ev.time = t;
  push(ev);
}

void window_recorder::release(int button, point p, unsigned long t) {
  window_script_event ev;
  ev.kind = button_release_event;
  ev.button = button;
  ev.position = p;
  ev.time = t;
  push(ev);
}

void window_recorder::motion(point p, unsigned long t) {
  window_script_event ev;
  ev.kind = motion_event;
  ev.button = 0;
  ev.position = p;
  ev.time = t;
  push(ev);
}

// Press and release happen at the same position and with the same button. The release comes held
// milliseconds after the press.
void window_recorder::click(int button, point p, unsigned long t, unsigned long held, bool shift, bool ctrl) {
  press(button, p, t, shift, ctrl);
  release(button, p, t + held);
}

// Each event is marked through script_.back() just after it is pushed. This relies on push
// appending at the back of the script, and the mark must be set before the next event is pushed.
void window_recorder::click_other_window(int button, point p, unsigned long t) {
  press(button, p, t);
  script_.back().other_window = true;
  release(button, p, t + 50);
  script_.back().other_window = true;
}

// The second window is made on first use and then kept, so every call returns the same object.
window& window_recorder::other_window() {
  if (!other_) other_ = std::make_unique<window_recorder>();
  return *other_;
}

// Every event taken, including those the readers skip, updates the modifier flags and the last
// position. The press and release times change only on events of their own kind. An empty script
// raises the stop flag, if one is set, and returns false.
bool window_recorder::take(window_script_event& ev) {
  if (script_.empty()) {
    if (stop_ != nullptr) *stop_ = true;
    return false;
  }
  ev = script_.front();
  script_.pop_front();
  shift_ = ev.shift;
  ctrl_ = ev.ctrl;
  last_ = ev.position;
  if (ev.kind == button_press_event) press_time_ = ev.time;
  if (ev.kind == button_release_event) release_time_ = ev.time;
  return true;
}

// Physical buttons 1 to 3 go through the button table; any other number reports NO_BUTTON. With
// the standard table, physical button 2 reports -2.
int window_recorder::reported(int physical) const {
  if (physical < 1 || physical > 3) return NO_BUTTON;
  return buttons_[physical - 1];
}

// ---------------------------------------------------------------- state

int window_recorder::set_drawing_mode(int mode) {
  const int old = mode_;
  mode_ = mode;
  put("mode " + std::to_string(mode));
  return old;
}

void window_recorder::set_button_table(const window_button_table& t) {
  buttons_ = t;
  put("buttons " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]));
}

void window_recorder::set_show_coordinates(bool on) {
  coordinates_ = on;
  put(on ? "coordinates on" : "coordinates off");
}

void window_recorder::set_redraw(redraw_handler h) {
  redraw_ = std::move(h);
  put(redraw_ ? "redraw set" : "redraw cleared");
}

// ---------------------------------------------------------------- input

int window_recorder::read_mouse_any(window*& where, point& p) {
  // Events that are not presses are consumed and dropped. With nothing left, the answer is
  // NO_BUTTON in this window at the last known position.
  window_script_event ev;
  while (take(ev)) {
    if (ev.kind != button_press_event) continue;
    where = ev.other_window ? &other_window() : this;
    p = ev.position;
    return reported(ev.button);
  }
  where = this;
  p = last_;
  return NO_BUTTON;
}

int window_recorder::read_event(point& p) {
  window_script_event ev;
  if (take(ev)) {
    p = ev.position;
    return ev.kind;
  }
  p = last_;
  return button_release_event;
}

int window_recorder::read_mouse_seg(const point& from, point& p) {
  // The rubber band is recorded before the script is read, so it comes first in the text even when
  // no press follows.
  put("rubber_band " + format(from));
  window_script_event ev;
  while (take(ev)) {
    if (ev.kind != button_press_event) continue;
    p = ev.position;
    return reported(ev.button);
  }
  p = last_;
  // With no press left, this answers as if the right button were pressed at the last position. The
  // initial table makes that 3, the standard table -3.
  return reported(3);
}

// ---------------------------------------------------------------- messages

void window_recorder::del_messages() { put("del_messages"); }
void window_recorder::message(const std::string& s) { put("message " + quoted(s)); }
void window_recorder::acknowledge(const std::string& s) { put("acknowledge " + quoted(s)); }

void window_recorder::clear() {
  // "clear" is recorded before the handler runs, so the lines the handler draws follow it in the
  // text.
  put("clear");
  if (redraw_) redraw_(*this);
}

// ---------------------------------------------------------------- drawing

void window_recorder::draw_segment(const point& p, const point& q, window_color c) {
  // Each drawing line has the keyword, then the formatted arguments, then the colour index: a
  // black segment from (0,0) to (1,2) gives "segment (0,0) (1,2) 1".
  put("segment " + format(p) + " " + format(q) + " " + std::to_string(c));
}

void window_recorder::draw_arrow(const point& p, const point& q, window_color c) {
  put("arrow " + format(p) + " " + format(q) + " " + std::to_string(c));
}

void window_recorder::draw_disc(const point& p, double r, window_color c) {
  put("disc " + format(p) + " " + format(r) + " " + std::to_string(c));
}

void window_recorder::draw_ellipse(const point& p, double r1, double r2, window_color c) {
  put("ellipse " + format(p) + " " + format(r1) + " " + format(r2) + " " + std::to_string(c));
}

void window_recorder::draw_filled_ellipse(const point& p, double r1, double r2, window_color c) {
  put("filled_ellipse " + format(p) + " " + format(r1) + " " + format(r2) + " " + std::to_string(c));
}

void window_recorder::draw_filled_polygon(const list<point>& P, window_color c) {
  // An empty polygon is recorded as just the keyword and the colour, as in "filled_polygon 2".
  put("filled_polygon" + points(P) + " " + std::to_string(c));
}

void window_recorder::draw_rectangle(const point& p, const point& q, window_color c) {
  put("rectangle " + format(p) + " " + format(q) + " " + std::to_string(c));
}

void window_recorder::draw_filled_rectangle(const point& p, const point& q, window_color c) {
  put("filled_rectangle " + format(p) + " " + format(q) + " " + std::to_string(c));
}

void window_recorder::draw_triangle(const point& a, const point& b, const point& d, window_color c) {
  put("triangle " + format(a) + " " + format(b) + " " + format(d) + " " + std::to_string(c));
}

void window_recorder::draw_filled_triangle(const point& a, const point& b, const point& d, window_color c) {
  put("filled_triangle " + format(a) + " " + format(b) + " " + format(d) + " " + std::to_string(c));
}

void window_recorder::draw_bezier(const list<point>& P, int n, window_color c) {
  // The control points and n are recorded, not the curve points that bezier_points would compute.
  put("bezier " + std::to_string(n) + points(P) + " " + std::to_string(c));
}

void window_recorder::draw_bezier_arrow(const list<point>& P, int n, window_color c) {
  put("bezier_arrow " + std::to_string(n) + points(P) + " " + std::to_string(c));
}

void window_recorder::draw_ctext(const point& p, const std::string& s, window_color c) {
  put("ctext " + format(p) + " " + quoted(s) + " " + std::to_string(c));
}

}  // namespace kit
