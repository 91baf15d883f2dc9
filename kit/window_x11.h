#pragma once
// A kit window on an X display (Xlib). Built only where X11 is found, in the
// target kgl_window_x11, so that the library itself never needs X.
//
// The window shows the world rectangle from (xmin, ymin) with xmax - xmin
// across its width, at the same scale upwards (y points up), above a strip of
// one text line for messages and the pointer's coordinates. Everything drawn
// also goes to a backing pixmap, which repaints the window when it was
// covered. "Any window" is every window of this connection, which is this
// one: each x11_window opens its own connection.
//
// Closing the window (the window manager's close, or the key q or Escape)
// calls the close handler; from then on every wait returns at once:
// read_mouse_any with NO_BUTTON, read_event with a button release and
// read_mouse_seg with the right button, so that no caller is left waiting.

#include <functional>
#include <memory>
#include <string>

#include "kit/window.h"

namespace kit {

class x11_window : public window {
 public:
  // Opens the window (width x height pixels of drawing area) on the display
  // named (null: $DISPLAY) and waits until it is shown; a display that
  // cannot be opened is a fatal error.
  x11_window(int width, int height, double xmin, double xmax, double ymin, const char* display_name = nullptr,
             const std::string& title = "kgl");
  ~x11_window() override;

  // The pixel of a world point, and the world point of a pixel.
  void to_pixel(const point& p, int& px, int& py) const;
  point to_world(int px, int py) const;
  // The X window id, for other clients (tests read its pixels back).
  unsigned long native_window() const;
  int pixel_width() const;
  int pixel_height() const;  // of the drawing area, without the message strip
  bool closed() const;
  void set_close_handler(std::function<void()> h);
  // The red, green and blue (0..255) that a palette colour is shown in.
  static void palette_rgb(window_color c, int& r, int& g, int& b);

  int drawing_mode() const override;
  int set_drawing_mode(int mode) override;
  window_button_table button_table() const override;
  void set_button_table(const window_button_table& t) override;
  void set_show_coordinates(bool on) override;
  bool show_coordinates() const override;
  void set_redraw(redraw_handler h) override;

  int read_mouse_any(window*& where, point& p) override;
  int read_event(point& p) override;
  int read_mouse_seg(const point& from, point& p) override;
  bool shift_key_down() const override;
  bool ctrl_key_down() const override;
  unsigned long button_press_time() const override;
  unsigned long button_release_time() const override;

  void del_messages() override;
  void message(const std::string& s) override;
  void acknowledge(const std::string& s) override;
  void clear() override;
  void flush() override;

  void draw_segment(const point& p, const point& q, window_color c) override;
  void draw_arrow(const point& p, const point& q, window_color c) override;
  void draw_disc(const point& p, double r, window_color c) override;
  void draw_ellipse(const point& p, double r1, double r2, window_color c) override;
  void draw_filled_ellipse(const point& p, double r1, double r2, window_color c) override;
  void draw_filled_polygon(const list<point>& P, window_color c) override;
  void draw_rectangle(const point& p, const point& q, window_color c) override;
  void draw_filled_rectangle(const point& p, const point& q, window_color c) override;
  void draw_triangle(const point& a, const point& b, const point& d, window_color c) override;
  void draw_filled_triangle(const point& a, const point& b, const point& d, window_color c) override;
  void draw_bezier(const list<point>& P, int n, window_color c) override;
  void draw_bezier_arrow(const list<point>& P, int n, window_color c) override;
  void draw_ctext(const point& p, const std::string& s, window_color c) override;

 private:
  struct impl;
  std::unique_ptr<impl> d_;
};

}  // namespace kit
