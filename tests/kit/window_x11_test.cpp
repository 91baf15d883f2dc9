// The kit window on a real X display: a virtual X server (Xvfb) started by
// the suite, a drawing whose pixels are read back from the server, and an
// editor session driven by events that a second client sends to the window.
// Skipped where no Xvfb is installed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "_zx4_draw_undi_graph.h"
#include "kit/window_x11.h"

// Last: Xlib defines macros (None, Bool) that clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

// The Xvfb binary on the PATH, or "".
std::string find_xvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// One virtual X server for the suite, on a display it chooses itself
// (-displayfd), so that it never collides with another one; -noreset keeps
// it from restarting (and refusing clients meanwhile) whenever the last
// client of a test has gone.
class WindowX11 : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string xvfb = find_xvfb();
    if (xvfb.empty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {xvfb.c_str(), "-displayfd", fd.c_str(), "-screen",  "0",
                          "640x480x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int rc = posix_spawn(&server_, xvfb.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      server_ = 0;
      return;
    }
    // The server writes its display number once it accepts clients.
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  static void TearDownTestSuite() {
    if (server_ != 0) {
      kill(server_, SIGTERM);
      int status;
      waitpid(server_, &status, 0);
      server_ = 0;
    }
  }
  void SetUp() override {
    if (display_.empty()) GTEST_SKIP() << "no Xvfb to run an X server";
    peer_ = XOpenDisplay(display_.c_str());
    ASSERT_NE(peer_, nullptr);
  }
  void TearDown() override {
    if (peer_ != nullptr) XCloseDisplay(peer_);
  }

  // The colour of a window pixel as the server has it, 0..255 per channel.
  void rgb_at(const kit::x11_window& W, int x, int y, int& r, int& g, int& b) {
    XImage* img = XGetImage(peer_, W.native_window(), x, y, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    XColor c;
    c.pixel = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    XQueryColor(peer_, DefaultColormap(peer_, DefaultScreen(peer_)), &c);
    r = c.red >> 8;
    g = c.green >> 8;
    b = c.blue >> 8;
  }
  // Whether the pixel of world point p shows palette colour c.
  bool shows(const kit::x11_window& W, point p, color c) {
    int px, py, r, g, b, er, eg, eb;
    W.to_pixel(p, px, py);
    rgb_at(W, px, py, r, g, b);
    kit::x11_window::palette_rgb(c, er, eg, eb);
    return r == er && g == eg && b == eb;
  }

  // Events as a user's would come: sent by another client to the window.
  void send_button(const kit::x11_window& W, bool press, unsigned button, point p, unsigned long time) {
    XEvent ev{};
    ev.xbutton.type = press ? ButtonPress : ButtonRelease;
    ev.xbutton.display = peer_;
    ev.xbutton.window = W.native_window();
    ev.xbutton.root = DefaultRootWindow(peer_);
    ev.xbutton.time = time;
    W.to_pixel(p, ev.xbutton.x, ev.xbutton.y);
    ev.xbutton.button = button;
    ev.xbutton.same_screen = True;
    XSendEvent(peer_, W.native_window(), False, 0, &ev);
  }
  void send_click(const kit::x11_window& W, unsigned button, point p, unsigned long time) {
    send_button(W, true, button, p, time);
    send_button(W, false, button, p, time + 50);
  }
  void send_close(const kit::x11_window& W) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = W.native_window();
    ev.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
    XSendEvent(peer_, W.native_window(), False, 0, &ev);
  }

  static inline pid_t server_ = 0;
  static inline std::string display_;
  Display* peer_ = nullptr;
};

// Rectangles 5 x 5 at (20, 20) and (60, 20), the edge between them; a
// window of 400 x 300 pixels over x from 0 to 100: 4 pixels per unit.
struct fixture {
  draw_undi_graph D;
  node u, w;
  fixture() {
    u = D.new_node(point(20, 20));
    w = D.new_node(point(60, 20));
    D.new_edge(u, w);
    D.fig_node_labels_off();
    D.fig_edge_labels_off();
  }
};

TEST_F(WindowX11, TheDrawingIsWhereItsCoordinatesSay) {
  fixture f;
  kit::x11_window W(400, 300, 0, 100, 0, display_.c_str());
  f.D.draw(W);
  W.flush();
  struct {
    point p;
    color c;
  } cases[] = {
      {point(20, 20), palette::yellow},  {point(21.5, 21.5), palette::yellow},
      {point(60, 20), palette::yellow},  {point(17.5, 20), palette::black},
      {point(22.5, 21), palette::black}, {point(20, 22.5), palette::black},
      {point(62.5, 19), palette::black}, {point(40, 20), palette::black},
      {point(30, 20), palette::black},   {point(40, 22), palette::white},
      {point(16, 20), palette::white},   {point(20, 24), palette::white},
      {point(80, 60), palette::white},
  };
  for (auto& c : cases) {
    int r, g, b;
    int px, py;
    W.to_pixel(c.p, px, py);
    rgb_at(W, px, py, r, g, b);
    EXPECT_TRUE(shows(W, c.p, c.c)) << "at " << c.p << " pixel " << px << "," << py << " is " << r << " " << g
                                    << " " << b << ", colour " << c.c << " expected";
  }
  // In exclusive or a node shows in its colours on white, and drawn a
  // second time it is gone.
  W.clear();
  W.set_drawing_mode(kit::xor_mode);
  f.D.draw_node(f.u, W);
  W.flush();
  EXPECT_TRUE(shows(W, point(21.5, 21.5), palette::yellow));
  EXPECT_TRUE(shows(W, point(22.5, 21), palette::black));
  f.D.draw_node(f.u, W);
  W.flush();
  EXPECT_TRUE(shows(W, point(21.5, 21.5), palette::white));
  EXPECT_TRUE(shows(W, point(17.5, 21), palette::white));
  EXPECT_TRUE(shows(W, point(22.5, 21), palette::white));
}

TEST_F(WindowX11, AScriptedEditorSessionAddsANodeAndAnEdge) {
  fixture f;
  kit::x11_window W(400, 300, 0, 100, 0, display_.c_str());
  bool stop = false;
  W.set_close_handler([&stop] { stop = true; });
  send_click(W, 1, point(80, 60), 1000);  // a new node
  send_click(W, 2, point(20, 20), 2000);  // an edge from u ...
  send_click(W, 1, point(50, 50), 3000);  // ... over a bend ...
  send_click(W, 1, point(80, 60), 4000);  // ... to the new node
  send_close(W);
  XSync(peer_, False);
  f.D.edit(W, stop, true);
  EXPECT_TRUE(W.closed());
  ASSERT_EQ(f.D.number_of_nodes(), 3);
  ASSERT_EQ(f.D.number_of_edges(), 2);
  const node v = f.D.find_node(2);
  ASSERT_NE(v, NULL_NODE);
  EXPECT_EQ(f.D.center(v), point(80, 60));
  const edge e = f.D.find_edge(1);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(f.D.source(e), f.u);
  EXPECT_EQ(f.D.target(e), v);
  ASSERT_EQ(f.D.number_of_bends(e), 1);
  EXPECT_EQ(f.D.bends(e).front(), point(50, 50));
  // The window shows them (in exclusive or on white: in their colours).
  W.flush();
  EXPECT_TRUE(shows(W, point(81.5, 61.5), palette::yellow));
  EXPECT_TRUE(shows(W, point(35, 35), palette::black));  // on the segment from u to the bend
  EXPECT_EQ(W.drawing_mode(), kit::src_mode);
}

}  // namespace
