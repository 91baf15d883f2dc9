#pragma once
// The kit's drawing window: what a program draws a picture into and reads the
// mouse from. It is an interface with two backends: kit::window_recorder
// (kit/window_recorder.h), which writes every call down as a line of text and
// plays back a scripted stream of events, and kit::x11_window
// (kit/window_x11.h, in the separate target kgl_window_x11), a real window on
// an X display.
//
// Coordinates are the window's own world coordinates with the y axis
// pointing up; colours are palette indices (0 white, 1 black, 2 red, 3 green,
// 4 blue, 5 yellow, 6 violet, 7 orange, 8 cyan, 9 brown, 10 pink, 11 green2,
// 12 blue2, 13 grey1, 14 grey2, 15 grey3, 16 ivory).

#include <array>
#include <functional>
#include <string>

#include "kit/geometry.h"
#include "kit/list.h"

namespace kit {

using window_color = int;

// Drawing modes: plain drawing, and exclusive or, in which drawing the same
// figure twice gives the window back as it was.
enum window_drawing_mode { src_mode = 0, xor_mode = 1 };

// Kinds of window events. A wait that has nothing more to read answers
// no_event.
enum window_event_kind {
  key_press_event = 0,
  key_release_event = 1,
  button_press_event = 2,
  button_release_event = 3,
  configure_event = 4,
  motion_event = 5,
  destroy_event = 6,
  no_event = 7
};

// What a press of the left, middle and right button reports, by the window's
// button table. The table a window starts with reports 1, 2 and 3; the
// standard one reports the values below. 0 means no button.
enum window_standard_button {
  NO_BUTTON = 0,
  MOUSE_BUTTON_LEFT = -1,
  MOUSE_BUTTON_MIDDLE = -2,
  MOUSE_BUTTON_RIGHT = -3
};
using window_button_table = std::array<int, 3>;
inline constexpr window_button_table initial_button_table{1, 2, 3};
inline constexpr window_button_table standard_button_table{-1, -2, -3};

class window {
 public:
  using redraw_handler = std::function<void(window&)>;

  window() = default;
  window(const window&) = delete;
  window& operator=(const window&) = delete;
  virtual ~window() = default;

  // ---------------------------------------------------------------- state
  virtual int drawing_mode() const = 0;
  // Returns the previous mode.
  virtual int set_drawing_mode(int mode) = 0;
  virtual window_button_table button_table() const = 0;
  virtual void set_button_table(const window_button_table& t) = 0;
  void std_buttons() { set_button_table(standard_button_table); }
  // Shows the pointer's coordinates while it moves.
  virtual void set_show_coordinates(bool on) = 0;
  virtual bool show_coordinates() const = 0;
  // Called by clear() (and by a backend whenever the picture was lost); an
  // empty handler clears it.
  virtual void set_redraw(redraw_handler h) = 0;

  // ---------------------------------------------------------------- input
  // Waits for a button press in any window of the backend: the reported
  // button (by the button table), the window and the position in that
  // window's coordinates. NO_BUTTON when the window was closed or nothing is
  // left to read.
  virtual int read_mouse_any(window*& where, point& p) = 0;
  // Waits for the next event of this window: its kind and position.
  virtual int read_event(point& p) = 0;
  // Waits for a button press while a rubber band follows the pointer from
  // `from`: the reported button and its position.
  virtual int read_mouse_seg(const point& from, point& p) = 0;
  // The last event read: modifiers held, and the time stamps (ms) of the
  // last button press and the last button release.
  virtual bool shift_key_down() const = 0;
  virtual bool ctrl_key_down() const = 0;
  virtual unsigned long button_press_time() const = 0;
  virtual unsigned long button_release_time() const = 0;

  // ---------------------------------------------------------------- messages
  virtual void del_messages() = 0;
  virtual void message(const std::string& s) = 0;
  // Shows s with an "OK" button and waits until it is pressed.
  virtual void acknowledge(const std::string& s) = 0;
  // Removes the messages, repaints the background, calls the redraw handler.
  virtual void clear() = 0;
  // Sends everything drawn so far to the screen.
  virtual void flush() {}

  // ---------------------------------------------------------------- drawing
  virtual void draw_segment(const point& p, const point& q, window_color c) = 0;
  // The segment with an arrow head at q.
  virtual void draw_arrow(const point& p, const point& q, window_color c) = 0;
  virtual void draw_disc(const point& p, double r, window_color c) = 0;
  virtual void draw_ellipse(const point& p, double r1, double r2, window_color c) = 0;
  virtual void draw_filled_ellipse(const point& p, double r1, double r2, window_color c) = 0;
  virtual void draw_filled_polygon(const list<point>& P, window_color c) = 0;
  // Axis-parallel, between two opposite corners.
  virtual void draw_rectangle(const point& p, const point& q, window_color c) = 0;
  virtual void draw_filled_rectangle(const point& p, const point& q, window_color c) = 0;
  virtual void draw_triangle(const point& a, const point& b, const point& d, window_color c) = 0;
  virtual void draw_filled_triangle(const point& a, const point& b, const point& d, window_color c) = 0;
  // The Bezier curve with control points P, drawn as a polyline through n
  // of its points (the ends included); with an arrow head at its end.
  virtual void draw_bezier(const list<point>& P, int n, window_color c) = 0;
  virtual void draw_bezier_arrow(const list<point>& P, int n, window_color c) = 0;
  // s centred at p.
  virtual void draw_ctext(const point& p, const std::string& s, window_color c) = 0;
};

// The n points of the Bezier curve with control points P at parameters
// 0, 1/(n-1), ..., 1 (de Casteljau); the control points themselves when n
// is below 2 or P has fewer than 3 points. O(n |P|^2)
list<point> bezier_points(const list<point>& P, int n);

}  // namespace kit
