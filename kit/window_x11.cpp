// The kit window on an X display through Xlib.

#include "kit/window_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/error.h"

namespace kit {

namespace {

// Height in pixels of the message strip; the window is made strip_height taller than the drawing,
// and the strip starts at pixel row height.
constexpr int strip_height = 20;  // the message line below the drawing
constexpr int arrow_length = 10;  // pixels
constexpr int arrow_half_width = 4;

// A palette entry with each channel in 0..255; the constructor scales each channel by 257 to reach
// X's 16-bit range, so 255 becomes 65535.
struct rgb {
  int r, g, b;
};
// Indexed by window_color. Index 0 serves as the background (fills, clear, the xor base) and index
// 1 as the default foreground; pixel() and palette_rgb map any out-of-range colour to 1.
constexpr std::array<rgb, 17> palette = {{{255, 255, 255},
                                          {0, 0, 0},
                                          {255, 0, 0},
                                          {0, 255, 0},
                                          {0, 0, 255},
                                          {255, 255, 0},
                                          {160, 32, 240},
                                          {255, 165, 0},
                                          {0, 255, 255},
                                          {165, 42, 42},
                                          {255, 192, 203},
                                          {0, 192, 0},
                                          {0, 0, 192},
                                          {211, 211, 211},
                                          {169, 169, 169},
                                          {105, 105, 105},
                                          {255, 255, 240}}};

// Protocol errors (a window gone under a request, say) are not worth ending
// the program for: Xlib's own handler would exit.
int ignore_protocol_error(Display*, XErrorEvent*) { return 0; }

// A lost connection ends the program through the kit's error handler, not
// through Xlib's exit.
void connection_lost(Display*, void*) { error_handler(1, "x11_window : connection to the display lost"); }

}  // namespace

// The X state behind x11_window. Figures go to both pix, a backing pixmap of the drawing area, and
// win, so Expose events are answered by copying pix back; the message strip lives only on the
// window and is rebuilt from messages and coordinates_text.
struct x11_window::impl {
  Display* dpy = nullptr;
  Window win = 0;
  Pixmap pix = 0;
  GC gc = nullptr;       // figures, in the drawing mode
  GC text_gc = nullptr;  // the message strip, always plain
  XFontStruct* font = nullptr;
  Atom wm_delete = 0;
  int width = 0, height = 0;
  // World-to-pixel map: pixel x = (x - xmin) * f and pixel y = height - (y - ymin) * f, so world y
  // grows upward. f comes from the width and the x range alone, so the same scale holds
  // vertically.
  double xmin = 0, ymin = 0, f = 1;  // pixels per world unit
  // Server pixel values for the palette entries, filled in by the constructor.
  std::array<unsigned long, 17> pixels{};
  int mode = src_mode;
  window_button_table buttons = initial_button_table;
  bool coordinates = false;
  redraw_handler redraw;
  bool shift = false, ctrl = false;
  unsigned long press_time = 0, release_time = 0;
  std::vector<std::string> messages;
  std::string coordinates_text;
  bool closed = false;
  // Run by mark_closed, on the first close only.
  std::function<void()> on_close;
  // Put back by the destructor.
  int (*previous_error_handler)(Display*, XErrorEvent*) = nullptr;

  // Frees in reverse order of creation, then closes the display; with no display opened there is
  // nothing to free.
  ~impl() {
    if (dpy == nullptr) return;
    if (font != nullptr) XFreeFont(dpy, font);
    if (text_gc != nullptr) XFreeGC(dpy, text_gc);
    if (gc != nullptr) XFreeGC(dpy, gc);
    if (pix != 0) XFreePixmap(dpy, pix);
    if (win != 0) XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    XSetErrorHandler(previous_error_handler);
  }

  // For example, pixel(-1) and pixel(17) both give pixels[1].
  unsigned long pixel(window_color c) const {
    if (c < 0 || c >= static_cast<int>(pixels.size())) c = 1;
    return pixels[c];
  }
  // In exclusive-or mode a figure shows in its own colour on the white
  // background, and drawing it again takes it away.
  void use_color(window_color c) {
    // The foreground is XORed with the background pixel: one draw turns background into pixel(c),
    // since bg ^ (pixel(c) ^ bg) = pixel(c), and a second draw restores bg. This relies on
    // set_drawing_mode having set gc's function to GXxor.
    XSetForeground(dpy, gc, mode == xor_mode ? (pixel(c) ^ pixel(0)) : pixel(c));
  }
  XPoint px(const point& p) const {
    XPoint q;
    // Example: with xmin = 0, ymin = 0, f = 2 and height = 100, the world point (10, 5) maps to
    // pixel (20, 90). Results are rounded and narrowed to short, the type XPoint holds.
    q.x = static_cast<short>(std::lround((p.xcoord() - xmin) * f));
    q.y = static_cast<short>(std::lround(height - (p.ycoord() - ymin) * f));
    return q;
  }
  // A world length in pixels, at least 1 so tiny radii still show; r = 0.2 with f = 2 gives 1.
  int len(double r) const { return std::max(1, static_cast<int>(std::lround(r * f))); }

  // Draws into the pixmap and the window alike.
  template <class F>
  void both(F draw) {
    // Both drawables use the same gc, so xor mode acts on the pixmap and the window alike.
    draw(static_cast<Drawable>(pix));
    draw(static_cast<Drawable>(win));
  }

  // Fills the strip with the background, draws a separator at row height, then the messages joined
  // by two blanks with newlines turned into blanks and, when the coordinates display is on, the
  // last coordinates right-aligned. Without a font only the fill and the line appear.
  void paint_strip() {
    XSetForeground(dpy, text_gc, pixel(0));
    XFillRectangle(dpy, win, text_gc, 0, height, width, strip_height);
    XSetForeground(dpy, text_gc, pixel(1));
    XDrawLine(dpy, win, text_gc, 0, height, width, height);
    if (font == nullptr) return;
    std::string all;
    for (const std::string& m : messages) all += (all.empty() ? "" : "  ") + m;
    for (char& ch : all)
      if (ch == '\n') ch = ' ';
    // The text baseline sits 5 pixels above the bottom of the strip.
    const int base = height + strip_height - 5;
    XDrawString(dpy, win, text_gc, 4, base, all.c_str(), static_cast<int>(all.size()));
    if (coordinates && !coordinates_text.empty()) {
      const int w = XTextWidth(font, coordinates_text.c_str(), static_cast<int>(coordinates_text.size()));
      XDrawString(dpy, win, text_gc, width - w - 4, base, coordinates_text.c_str(),
                  static_cast<int>(coordinates_text.size()));
    }
  }
  // The strip is not in the pixmap, so it is painted after the copy.
  void repaint() {
    XCopyArea(dpy, pix, win, text_gc, 0, 0, width, height, 0, 0);
    paint_strip();
  }

  // Idempotent: on_close runs on the first call only.
  void mark_closed() {
    if (closed) return;
    closed = true;
    if (on_close) on_close();
  }

  // Reads the next event this window acts on, after handling the ones it
  // handles itself (repaints, the coordinates display, closing). False when
  // the window is closed.
  point world(int px, int py) const { return point(xmin + px / f, ymin + (height - py) / f); }

  // Blocks in XNextEvent. Expose, close requests and the q or Escape keys are handled here and
  // never returned; other key presses, motion and button events return true with at in world
  // coordinates. Returns false once closed, also when already closed before the call.
  bool next(XEvent& ev, point& at) {
    while (!closed) {
      XNextEvent(dpy, &ev);
      switch (ev.type) {
        case Expose:
          // Only the last Expose of a series repaints, since repaint covers the whole window
          // anyway.
          if (ev.xexpose.count == 0) repaint();
          break;
        case ClientMessage:
          // The window manager's close request, registered in the constructor through
          // XSetWMProtocols.
          if (static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete) mark_closed();
          break;
        case KeyPress: {
          // Index 0 gives the unshifted keysym, so q with or without Shift closes.
          const KeySym k = XLookupKeysym(&ev.xkey, 0);
          if (k == XK_q || k == XK_Escape) {
            mark_closed();
            break;
          }
          at = world(ev.xkey.x, ev.xkey.y);
          return true;
        }
        case MotionNotify:
          at = world(ev.xmotion.x, ev.xmotion.y);
          shift = (ev.xmotion.state & ShiftMask) != 0;
          ctrl = (ev.xmotion.state & ControlMask) != 0;
          if (coordinates) {
            char buf[64];
            // For example the world point (1.5, -2) shows as "(1.50,-2.00)".
            std::snprintf(buf, sizeof buf, "(%.2f,%.2f)", at.xcoord(), at.ycoord());
            coordinates_text = buf;
            paint_strip();
          }
          return true;
        case ButtonPress:
        case ButtonRelease:
          at = world(ev.xbutton.x, ev.xbutton.y);
          shift = (ev.xbutton.state & ShiftMask) != 0;
          ctrl = (ev.xbutton.state & ControlMask) != 0;
          // Server timestamps in milliseconds, kept for button_press_time and button_release_time.
          if (ev.type == ButtonPress)
            press_time = ev.xbutton.time;
          else
            release_time = ev.xbutton.time;
          return true;
        default:
          break;
      }
    }
    return false;
  }

  // X numbers the buttons 1 left, 2 middle, 3 right; they index the button table, so button 3
  // gives buttons[2]. Any other number gives NO_BUTTON.
  int reported(unsigned int button) const {
    if (button < 1 || button > 3) return NO_BUTTON;
    return buttons[button - 1];
  }
};

x11_window::x11_window(int width, int height, double xmin, double xmax, double ymin, const char* display_name,
                       const std::string& title)
    : d_(std::make_unique<impl>()) {
  // Rejects a zero-sized window and an empty or reversed x range before opening the display.
  if (width < 1 || height < 1 || !(xmax > xmin)) error_handler(1, "x11_window : empty window");
  d_->dpy = XOpenDisplay(display_name);
  if (d_->dpy == nullptr) error_handler(1, "x11_window : cannot open display");
  // The previous handler is saved so the destructor can restore it.
  d_->previous_error_handler = XSetErrorHandler(&ignore_protocol_error);
  XSetIOErrorExitHandler(d_->dpy, &connection_lost, nullptr);
  Display* dpy = d_->dpy;
  d_->width = width;
  d_->height = height;
  d_->xmin = xmin;
  d_->ymin = ymin;
  // Only the x range fixes the scale, so the visible y range is ymin to ymin + height / f; width
  // 400 over x range 0..100 gives f = 4.
  d_->f = width / (xmax - xmin);
  const int screen = DefaultScreen(dpy);
  const Colormap cmap = DefaultColormap(dpy, screen);
  // When a colour cannot be allocated, index 0 falls back to the screen's white pixel and every
  // other index to black.
  for (std::size_t i = 0; i < palette.size(); ++i) {
    XColor xc;
    xc.red = static_cast<unsigned short>(palette[i].r * 257);
    xc.green = static_cast<unsigned short>(palette[i].g * 257);
    xc.blue = static_cast<unsigned short>(palette[i].b * 257);
    xc.flags = DoRed | DoGreen | DoBlue;
    d_->pixels[i] =
        XAllocColor(dpy, cmap, &xc) ? xc.pixel : (i == 0 ? WhitePixel(dpy, screen) : BlackPixel(dpy, screen));
  }
  // The drawing height plus the strip, with a border of width 1 in colour 1 over background colour
  // 0.
  d_->win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, width, height + strip_height, 1,
                                d_->pixel(1), d_->pixel(0));
  XStoreName(dpy, d_->win, title.c_str());
  // StructureNotifyMask delivers the MapNotify the constructor waits for below.
  XSelectInput(dpy, d_->win,
               ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   StructureNotifyMask);
  d_->wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, d_->win, &d_->wm_delete, 1);
  // The backing pixmap covers only the drawing area, not the strip.
  d_->pix = XCreatePixmap(dpy, d_->win, width, height, DefaultDepth(dpy, screen));
  d_->gc = XCreateGC(dpy, d_->win, 0, nullptr);
  d_->text_gc = XCreateGC(dpy, d_->win, 0, nullptr);
  // If this font fails to load, all text drawing is skipped.
  d_->font = XLoadQueryFont(dpy, "fixed");
  if (d_->font != nullptr) {
    XSetFont(dpy, d_->gc, d_->font->fid);
    XSetFont(dpy, d_->text_gc, d_->font->fid);
  }
  XSetForeground(dpy, d_->text_gc, d_->pixel(0));
  // A new pixmap's content is undefined, so it is cleared to the background before the first
  // repaint copies it.
  XFillRectangle(dpy, d_->pix, d_->text_gc, 0, 0, width, height);
  XMapWindow(dpy, d_->win);
  // Wait until it is shown, leaving every other event queued.
  XEvent ev;
  // XIfEvent removes only the matching MapNotify and leaves the other events queued for next().
  XIfEvent(
      dpy, &ev,
      [](Display*, XEvent* e, XPointer w) -> Bool {
        return e->type == MapNotify && e->xmap.window == *reinterpret_cast<Window*>(w);
      },
      reinterpret_cast<XPointer>(&d_->win));
  d_->repaint();
  // Waits for the server so the first picture is up before the constructor returns.
  XSync(dpy, False);
}

// Defaulted here, where impl is complete, as unique_ptr<impl> requires; impl's destructor releases
// the X resources.
x11_window::~x11_window() = default;

void x11_window::to_pixel(const point& p, int& px, int& py) const {
  const XPoint q = d_->px(p);
  px = q.x;
  py = q.y;
}
point x11_window::to_world(int px, int py) const { return d_->world(px, py); }
unsigned long x11_window::native_window() const { return d_->win; }
int x11_window::pixel_width() const { return d_->width; }
int x11_window::pixel_height() const { return d_->height; }
bool x11_window::closed() const { return d_->closed; }
void x11_window::set_close_handler(std::function<void()> h) { d_->on_close = std::move(h); }

// Channels in 0..255, with out-of-range colours mapped to 1 as in pixel().
void x11_window::palette_rgb(window_color c, int& r, int& g, int& b) {
  if (c < 0 || c >= static_cast<int>(palette.size())) c = 1;
  r = palette[c].r;
  g = palette[c].g;
  b = palette[c].b;
}

// ---------------------------------------------------------------- state

int x11_window::drawing_mode() const { return d_->mode; }
int x11_window::set_drawing_mode(int mode) {
  const int old = d_->mode;
  // Any mode other than xor_mode becomes src_mode; the previous mode is returned so a caller can
  // restore it.
  d_->mode = mode == xor_mode ? xor_mode : src_mode;
  // Only gc changes; text_gc and the rubber band's gc keep their own functions.
  XSetFunction(d_->dpy, d_->gc, d_->mode == xor_mode ? GXxor : GXcopy);
  return old;
}
window_button_table x11_window::button_table() const { return d_->buttons; }
void x11_window::set_button_table(const window_button_table& t) { d_->buttons = t; }
// Repainted at once so turning the display off hides the old coordinates.
void x11_window::set_show_coordinates(bool on) {
  d_->coordinates = on;
  d_->paint_strip();
}
bool x11_window::show_coordinates() const { return d_->coordinates; }
void x11_window::set_redraw(redraw_handler h) { d_->redraw = std::move(h); }

// ---------------------------------------------------------------- input

int x11_window::read_mouse_any(window*& where, point& p) {
  where = this;
  XEvent ev;
  // Motion, releases and keys are skipped here, though next() still updates shift, ctrl, the times
  // and the coordinates display from them. A closed window answers NO_BUTTON with p at the last
  // position seen.
  while (d_->next(ev, p)) {
    if (ev.type != ButtonPress) continue;
    return d_->reported(ev.xbutton.button);
  }
  return NO_BUTTON;
}

int x11_window::read_event(point& p) {
  XEvent ev;
  // A closed window reads as a button release.
  if (!d_->next(ev, p)) return button_release_event;
  switch (ev.type) {
    case ButtonPress:
      return button_press_event;
    case ButtonRelease:
      return button_release_event;
    case MotionNotify:
      return motion_event;
    // Only key presses remain, since next() returns no other kind.
    default:
      return key_press_event;
  }
}

// Shows a band from 'from' to the pointer until a button press and returns that press's reported
// button.
int x11_window::read_mouse_seg(const point& from, point& p) {
  // The band is drawn in exclusive or on the window only, so that taking it
  // away leaves the picture as it was.
  XGCValues v;
  v.function = GXxor;
  // XOR with this value turns background pixels into colour 1 and back.
  v.foreground = d_->pixel(1) ^ d_->pixel(0);
  GC band = XCreateGC(d_->dpy, d_->win, GCFunction | GCForeground, &v);
  const XPoint a = d_->px(from);
  bool shown = false;
  XPoint b{};
  // Drawing the same line twice in xor restores the pixels, so each call shows or hides the band.
  auto toggle = [&] { XDrawLine(d_->dpy, d_->win, band, a.x, a.y, b.x, b.y); };
  XEvent ev;
  // Preset so a window closed before any press answers the right button's table entry.
  int result = d_->reported(3);
  while (d_->next(ev, p)) {
    if (ev.type == MotionNotify) {
      // The old band is erased before the new one is drawn at the pointer.
      if (shown) toggle();
      b = d_->px(p);
      toggle();
      shown = true;
      continue;
    }
    if (ev.type != ButtonPress) continue;
    result = d_->reported(ev.xbutton.button);
    break;
  }
  // The band is taken away before returning, unless the window has closed.
  if (shown && !d_->closed) toggle();
  XFreeGC(d_->dpy, band);
  return result;
}

bool x11_window::shift_key_down() const { return d_->shift; }
bool x11_window::ctrl_key_down() const { return d_->ctrl; }
unsigned long x11_window::button_press_time() const { return d_->press_time; }
unsigned long x11_window::button_release_time() const { return d_->release_time; }

// ---------------------------------------------------------------- messages

void x11_window::del_messages() {
  // Empties the list and repaints the strip; the drawing is untouched.
  d_->messages.clear();
  d_->paint_strip();
}

void x11_window::message(const std::string& s) {
  // Messages pile up until del_messages or clear, all shown on one line.
  d_->messages.push_back(s);
  d_->paint_strip();
}

// Blocks until the OK box is pressed, Return typed or the window closed. The panel goes to the
// window only, not the pixmap, so the closing repaint removes it.
void x11_window::acknowledge(const std::string& s) {
  // A panel in the middle of the window with the text and an OK button; a
  // press on the button (or Return) ends it, and the picture comes back.
  Display* dpy = d_->dpy;
  const int tw = d_->font != nullptr ? XTextWidth(d_->font, s.c_str(), static_cast<int>(s.size())) : 0;
  // Text width plus 10 pixels on each side, no wider than the window: text 200 wide in a 400-wide
  // window gives pw = 220 and x0 = 90.
  const int pw = std::min(d_->width, tw + 20), ph = 50;
  const int x0 = (d_->width - pw) / 2, y0 = std::max(0, (d_->height - ph) / 2);
  // A 30 by 16 box centred horizontally in the panel, 28 pixels below its top.
  const int bx = x0 + pw / 2 - 15, by = y0 + 28, bw = 30, bh = 16;
  XSetForeground(dpy, d_->text_gc, d_->pixel(16));
  XFillRectangle(dpy, d_->win, d_->text_gc, x0, y0, pw, ph);
  XSetForeground(dpy, d_->text_gc, d_->pixel(1));
  XDrawRectangle(dpy, d_->win, d_->text_gc, x0, y0, pw - 1, ph - 1);
  XDrawRectangle(dpy, d_->win, d_->text_gc, bx, by, bw, bh);
  if (d_->font != nullptr) {
    XDrawString(dpy, d_->win, d_->text_gc, x0 + 10, y0 + 18, s.c_str(), static_cast<int>(s.size()));
    XDrawString(dpy, d_->win, d_->text_gc, bx + 8, by + 12, "OK", 2);
  }
  XEvent ev;
  point at;
  while (d_->next(ev, at)) {
    // Pixel coordinates compared directly with the box; presses elsewhere are ignored.
    if (ev.type == ButtonPress && ev.xbutton.x >= bx && ev.xbutton.x <= bx + bw && ev.xbutton.y >= by &&
        ev.xbutton.y <= by + bh)
      break;
    if (ev.type == KeyPress && XLookupKeysym(&ev.xkey, 0) == XK_Return) break;
  }
  if (!d_->closed) d_->repaint();
}

// Empties the messages and the drawing, repaints, then calls the redraw handler so it can draw the
// picture again.
void x11_window::clear() {
  d_->messages.clear();
  XSetForeground(d_->dpy, d_->text_gc, d_->pixel(0));
  XFillRectangle(d_->dpy, d_->pix, d_->text_gc, 0, 0, d_->width, d_->height);
  d_->repaint();
  if (d_->redraw) d_->redraw(*this);
}

// XSync waits until the server has handled every request, not only until they are sent.
void x11_window::flush() { XSync(d_->dpy, False); }

// ---------------------------------------------------------------- drawing

void x11_window::draw_segment(const point& p, const point& q, window_color c) {
  d_->use_color(c);
  const XPoint a = d_->px(p), b = d_->px(q);
  d_->both([&](Drawable dr) { XDrawLine(d_->dpy, dr, d_->gc, a.x, a.y, b.x, b.y); });
}

namespace {

// The head of an arrow at b coming from a, in pixels.
std::array<XPoint, 3> arrow_head(XPoint a, XPoint b) {
  // The shaft's direction in pixels, normalised to length 1.
  double dx = b.x - a.x, dy = b.y - a.y;
  const double l = std::hypot(dx, dy);
  // A zero-length shaft yields a degenerate head at b, avoiding a division by zero.
  if (l == 0) return {b, b, b};
  dx /= l;
  dy /= l;
  // The base of the head, arrow_length pixels back from the tip along the shaft.
  const double bx = b.x - arrow_length * dx, by = b.y - arrow_length * dy;
  auto pt = [](double x, double y) {
    XPoint r;
    r.x = static_cast<short>(std::lround(x));
    r.y = static_cast<short>(std::lround(y));
    return r;
  };
  // The base corners lie arrow_half_width pixels either side, along (-dy, dx). Example: a = (0,0),
  // b = (20,0) gives base (10,0) and corners (10,4) and (10,-4).
  return {b, pt(bx - arrow_half_width * dy, by + arrow_half_width * dx),
          pt(bx + arrow_half_width * dy, by - arrow_half_width * dx)};
}

}  // namespace

void x11_window::draw_arrow(const point& p, const point& q, window_color c) {
  d_->use_color(c);
  const XPoint a = d_->px(p), b = d_->px(q);
  std::array<XPoint, 3> head = arrow_head(a, b);
  d_->both([&](Drawable dr) {
    // The shaft ends at the middle of the head's base, each coordinate halved before adding; in
    // the example above that is (10,0).
    XDrawLine(d_->dpy, dr, d_->gc, a.x, a.y, head[1].x / 2 + head[2].x / 2, head[1].y / 2 + head[2].y / 2);
    XFillPolygon(d_->dpy, dr, d_->gc, head.data(), 3, Convex, CoordModeOrigin);
  });
}

// A disc is a filled ellipse with equal radii.
void x11_window::draw_disc(const point& p, double r, window_color c) { draw_filled_ellipse(p, r, r, c); }

void x11_window::draw_ellipse(const point& p, double r1, double r2, window_color c) {
  d_->use_color(c);
  const XPoint m = d_->px(p);
  const int a = d_->len(r1), b = d_->len(r2);
  // The bounding box is 2a by 2b centred at m; angles are in 64ths of a degree, so 360 * 64 is a
  // full turn.
  d_->both([&](Drawable dr) { XDrawArc(d_->dpy, dr, d_->gc, m.x - a, m.y - b, 2 * a, 2 * b, 0, 360 * 64); });
}

void x11_window::draw_filled_ellipse(const point& p, double r1, double r2, window_color c) {
  d_->use_color(c);
  const XPoint m = d_->px(p);
  const int a = d_->len(r1), b = d_->len(r2);
  d_->both([&](Drawable dr) { XFillArc(d_->dpy, dr, d_->gc, m.x - a, m.y - b, 2 * a, 2 * b, 0, 360 * 64); });
}

void x11_window::draw_filled_polygon(const list<point>& P, window_color c) {
  d_->use_color(c);
  std::vector<XPoint> Q;
  Q.reserve(P.size());
  for (const point& q : P) Q.push_back(d_->px(q));
  // An empty list draws nothing, though the colour has already been set.
  if (Q.empty()) return;
  d_->both([&](Drawable dr) {
    // Complex allows self-intersecting and non-convex polygons.
    XFillPolygon(d_->dpy, dr, d_->gc, Q.data(), static_cast<int>(Q.size()), Complex, CoordModeOrigin);
  });
}

void x11_window::draw_rectangle(const point& p, const point& q, window_color c) {
  d_->use_color(c);
  const XPoint a = d_->px(p), b = d_->px(q);
  // Corners may come in any order; the top-left takes the smaller of each coordinate.
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  const unsigned w = std::abs(a.x - b.x), h = std::abs(a.y - b.y);
  d_->both([&](Drawable dr) { XDrawRectangle(d_->dpy, dr, d_->gc, x, y, w, h); });
}

void x11_window::draw_filled_rectangle(const point& p, const point& q, window_color c) {
  d_->use_color(c);
  const XPoint a = d_->px(p), b = d_->px(q);
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  // XFillRectangle fills exactly w by h pixels while the outline spans w + 1 by h + 1, so 1 is
  // added to match: corners at pixel x 10 and 20 fill 11 columns.
  const unsigned w = std::abs(a.x - b.x) + 1, h = std::abs(a.y - b.y) + 1;
  d_->both([&](Drawable dr) { XFillRectangle(d_->dpy, dr, d_->gc, x, y, w, h); });
}

void x11_window::draw_triangle(const point& a, const point& b, const point& d, window_color c) {
  d_->use_color(c);
  // Repeating the first vertex closes the outline.
  XPoint Q[4] = {d_->px(a), d_->px(b), d_->px(d), d_->px(a)};
  d_->both([&](Drawable dr) { XDrawLines(d_->dpy, dr, d_->gc, Q, 4, CoordModeOrigin); });
}

void x11_window::draw_filled_triangle(const point& a, const point& b, const point& d, window_color c) {
  draw_filled_polygon(list<point>{a, b, d}, c);
}

void x11_window::draw_bezier(const list<point>& P, int n, window_color c) {
  d_->use_color(c);
  std::vector<XPoint> Q;
  for (const point& q : bezier_points(P, n)) Q.push_back(d_->px(q));
  // With fewer than two points from bezier_points there is no line to draw.
  if (Q.size() < 2) return;
  d_->both([&](Drawable dr) {
    XDrawLines(d_->dpy, dr, d_->gc, Q.data(), static_cast<int>(Q.size()), CoordModeOrigin);
  });
}

void x11_window::draw_bezier_arrow(const list<point>& P, int n, window_color c) {
  draw_bezier(P, n, c);
  const list<point> B = bezier_points(P, n);
  if (B.size() < 2) return;
  // The head follows the curve's last piece of visible length.
  const XPoint b = d_->px(B.back());
  XPoint a = b;
  // Walks back from the last sample to the first one on a different pixel, so the head has a
  // direction; if every sample lands on b's pixel, arrow_head gets a == b and returns a degenerate
  // head.
  for (list_item it = B.last(); it != nullptr && a.x == b.x && a.y == b.y; it = B.pred(it)) a = d_->px(B[it]);
  std::array<XPoint, 3> head = arrow_head(a, b);
  d_->both([&](Drawable dr) { XFillPolygon(d_->dpy, dr, d_->gc, head.data(), 3, Convex, CoordModeOrigin); });
}

void x11_window::draw_ctext(const point& p, const std::string& s, window_color c) {
  // Nothing is drawn without a font or for an empty text.
  if (d_->font == nullptr || s.empty()) return;
  d_->use_color(c);
  const XPoint m = d_->px(p);
  const int w = XTextWidth(d_->font, s.c_str(), static_cast<int>(s.size()));
  // Centred on the point: x moves back half the text width and the baseline drops by (ascent -
  // descent) / 2; ascent 11 and descent 2 give y = m.y + 4.
  const int x = m.x - w / 2, y = m.y + (d_->font->ascent - d_->font->descent) / 2;
  d_->both(
      [&](Drawable dr) { XDrawString(d_->dpy, dr, d_->gc, x, y, s.c_str(), static_cast<int>(s.size())); });
}

}  // namespace kit
