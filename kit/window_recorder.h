#pragma once
// A window that draws nothing: it writes every call down as one line of text
// and plays back a scripted stream of events. Tests compare its lines with
// the calls they expect and script the mouse with it.
//
// Lines: the call's name and its arguments separated by blanks, points as
// "(x,y)", doubles in their shortest form that reads back exactly (2.5, 0.1,
// -3), texts in double quotes; for example
//   segment (0,0) (10,2.5) 1
//   ctext (5,5) "a b" 1
// State changes that the window shows (mode, buttons, coordinates display,
// redraw handler, messages, clear) are written too; waits write the rubber
// band they show ("rubber_band (x,y)").
//
// The script is a queue of events. A wait reads events from its front:
// read_mouse_any and read_mouse_seg skip everything up to the next button
// press; read_event takes the next event of any kind. A press reports its
// physical button (1 left, 2 middle, 3 right) through the button table. An
// event marked other_window belongs to a second window of the recorder.
// When the script has run out, the stop flag (if one is set) is raised and
// read_mouse_any answers NO_BUTTON, read_event a button release at the last
// position and read_mouse_seg the right button, so that no wait blocks.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kit/window.h"

namespace kit {

struct window_script_event {
  int kind = button_press_event;  // button_press_event, button_release_event or motion_event
  int button = 1;                 // physical button of a press: 1 left, 2 middle, 3 right
  point position;
  bool shift = false;
  bool ctrl = false;
  unsigned long time = 0;  // ms
  bool other_window = false;
};

class window_recorder : public window {
 public:
  window_recorder();
  ~window_recorder() override;

  // ---------------------------------------------------------------- the record
  const std::vector<std::string>& lines() const { return lines_; }
  void clear_lines() { lines_.clear(); }
  // The lines joined, each ended by '\n'.
  std::string text() const;

  // ---------------------------------------------------------------- the script
  void push(const window_script_event& ev) { script_.push_back(ev); }
  // A press at p at time t and its release at time t + held, with the modifiers.
  void click(int button, point p, unsigned long t, unsigned long held = 50, bool shift = false,
             bool ctrl = false);
  void press(int button, point p, unsigned long t, bool shift = false, bool ctrl = false);
  void release(int button, point p, unsigned long t);
  void motion(point p, unsigned long t);
  // A press in the recorder's other window.
  void click_other_window(int button, point p, unsigned long t);
  std::size_t events_left() const { return script_.size(); }
  // Raised when a wait finds the script empty.
  void set_stop_flag(bool* stop) { stop_ = stop; }
  // The stand-in for any other window of the backend.
  window& other_window();

  // ---------------------------------------------------------------- the interface
  int drawing_mode() const override { return mode_; }
  int set_drawing_mode(int mode) override;
  window_button_table button_table() const override { return buttons_; }
  void set_button_table(const window_button_table& t) override;
  void set_show_coordinates(bool on) override;
  bool show_coordinates() const override { return coordinates_; }
  void set_redraw(redraw_handler h) override;
  bool has_redraw() const { return static_cast<bool>(redraw_); }

  int read_mouse_any(window*& where, point& p) override;
  int read_event(point& p) override;
  int read_mouse_seg(const point& from, point& p) override;
  bool shift_key_down() const override { return shift_; }
  bool ctrl_key_down() const override { return ctrl_; }
  unsigned long button_press_time() const override { return press_time_; }
  unsigned long button_release_time() const override { return release_time_; }

  void del_messages() override;
  void message(const std::string& s) override;
  void acknowledge(const std::string& s) override;
  void clear() override;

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

  // The forms the lines use.
  static std::string format(double x);
  static std::string format(const point& p);

 private:
  // Takes the next event, setting the last-event state; false when the
  // script is empty (the stop flag raised).
  bool take(window_script_event& ev);
  int reported(int physical) const;
  void put(const std::string& s) { lines_.push_back(s); }

  std::vector<std::string> lines_;
  std::deque<window_script_event> script_;
  bool* stop_ = nullptr;
  int mode_ = src_mode;
  window_button_table buttons_ = initial_button_table;
  bool coordinates_ = false;
  redraw_handler redraw_;
  bool shift_ = false;
  bool ctrl_ = false;
  unsigned long press_time_ = 0;
  unsigned long release_time_ = 0;
  point last_;
  std::unique_ptr<window_recorder> other_;
};

}  // namespace kit
