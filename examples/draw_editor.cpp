// The window editor on a drawing file: opens the file (or starts an empty
// drawing when it does not exist), lets the user edit it with the mouse, and
// writes it back when the window is closed (or q / Escape is pressed).
//
//   draw_editor FILE [OUTPUT]      (OUTPUT defaults to FILE)

#include <fstream>
#include <iostream>
#include <string>

#include "_zx4_draw_undi_graph.h"
#include "kit/window_x11.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: draw_editor FILE [OUTPUT]\n";
    return 2;
  }
  const std::string in = argv[1];
  const std::string out = argc == 3 ? argv[2] : in;
  draw_undi_graph D;
  if (std::ifstream(in).good() && !D.read(in)) {
    std::cerr << "draw_editor: cannot read " << in << "\n";
    return 1;
  }
  // Show the drawing with a margin of a few node sizes around it.
  double xmin = 0, xmax = 100, ymin = 0, ymax = 75;
  if (D.number_of_nodes() > 0) {
    D.bounding_box(xmin, xmax, ymin, ymax);
    const double margin = 2 * D.scale();
    xmin -= margin;
    xmax += margin;
    ymin -= margin;
    ymax += margin;
  }
  const int width = 800;
  const double f = width / (xmax - xmin);
  int height = static_cast<int>((ymax - ymin) * f);
  if (height < 200) height = 200;
  if (height > 800) height = 800;

  kit::x11_window W(width, height, xmin, xmax, ymin, nullptr, "draw_editor " + in);
  bool stop = false;
  W.set_close_handler([&stop] { stop = true; });
  D.edit(W, stop, true);
  if (!D.write(out)) {
    std::cerr << "draw_editor: cannot write " << out << "\n";
    return 1;
  }
  std::cout << "\ndraw_editor: " << D.number_of_nodes() << " nodes, " << D.number_of_edges()
            << " edges written to " << out << "\n";
  return 0;
}
