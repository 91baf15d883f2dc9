package kestrova.wyn.example;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.Path2D;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import javax.imageio.ImageIO;
import kestrova.wyn.KestrovaGraphLibrary;

/**
 * Draws a sample network area: a few dozen routers of different sizes joined
 * by links, with routers named on all four sides of the area's frame. Prints
 * every router's centre, the frame's corners and every edge's polyline (the
 * links and the frame's edges), and writes a PNG picture
 * of the drawing (the file named by the first argument, default
 * area_example.png; a second argument --no-labels leaves the router ids out
 * of the picture, which keeps the JDK's font code out of a run under
 * -Xcheck:jni, since it trips the checker itself).
 */
public final class AreaExample {
  /** The callback objects the library hands the drawing to. */
  public static final class Centre {
    double x;
    double y;

    public void setXY(double x, double y) {
      this.x = x;
      this.y = y;
    }
  }

  public static final class Polyline {
    final List<double[]> points = new ArrayList<>();

    public void insertNewCoord(double x, double y) {
      points.add(new double[] {x, y});
    }
  }

  public static final class Ids {
    final List<Integer> ids = new ArrayList<>();

    public void addInt(int id) {
      ids.add(id);
    }
  }

  public static final class Neighbours {
    final List<int[]> values = new ArrayList<>();

    public void insertValue(int id, int side) {
      values.add(new int[] {id, side});
    }
  }

  /** The side lists, read by the library through getSize and getValueAt (1 north, 2 south, 3 east, 4 west). */
  public static final class Sides {
    final int[][] lists;

    Sides(int[] north, int[] south, int[] east, int[] west) {
      lists = new int[][] {north, south, east, west};
    }

    public int getSize(int side) {
      return lists[side - 1].length;
    }

    public int getValueAt(int side, int index) {
      return lists[side - 1][index];
    }
  }

  public static void main(String[] args) throws IOException {
    System.setProperty("java.awt.headless", "true");
    String png = args.length > 0 ? args[0] : "area_example.png";
    boolean labels = !(args.length > 1 && args[1].equals("--no-labels"));
    KestrovaGraphLibrary lib = new KestrovaGraphLibrary();
    lib.initGraph();

    // A backbone of 4 x 6 routers; a few links left out, a few stub routers hanging off.
    // Sizes are in drawing units, not pixels: the library keeps lines and
    // boxes at least one unit apart, so a unit is the smallest gap wanted
    // between two lines, and a router is a few units wide. The coordinates
    // read back are in the same units; writePicture scales them to pixels.
    int rows = 4, cols = 6;
    int[][] router = new int[rows][cols];
    Map<Integer, int[]> size = new LinkedHashMap<>();
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        int w = 2 + (r * 5 + c * 3) % 4, h = 1 + (r + 2 * c) % 3;
        router[r][c] = lib.insertNode(w, h);
        size.put(router[r][c], new int[] {w, h});
      }
    }
    List<Integer> links = new ArrayList<>();
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        boolean skipRight = (r == 1 && c == 2) || (r == 2 && c == 3);
        boolean skipDown = (r == 1 && c == 4);
        if (c + 1 < cols && !skipRight) links.add(lib.insertEdge(router[r][c], router[r][c + 1], 0));
        if (r + 1 < rows && !skipDown) links.add(lib.insertEdge(router[r][c], router[r + 1][c], 0));
      }
    }
    int[][] stubsAt = {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {1, 4}, {2, 1}};
    for (int[] at : stubsAt) {
      int stub = lib.insertNode(1, 1);
      size.put(stub, new int[] {1, 1});
      links.add(lib.insertEdge(router[at[0]][at[1]], stub, 0));
    }
    // Area border routers, in frame order: north right to left, west top
    // down, south left to right, east bottom up.
    Sides sides = new Sides(
        new int[] {router[0][4], router[0][2], router[0][1]},
        new int[] {router[3][1], router[3][3]},
        new int[] {router[2][5], router[1][5]},
        new int[] {router[1][0], router[2][0]});
    lib.setSideConstraints(sides);

    lib.computeDrawing();

    Map<Integer, double[]> centres = new LinkedHashMap<>();
    System.out.println("node centres (id: x y, width x height)");
    for (int id : size.keySet()) {
      Centre c = new Centre();
      lib.getNodeCoordinate(id, c);
      centres.put(id, new double[] {c.x, c.y});
      System.out.println("  node " + id + ": " + c.x + " " + c.y + ", " + size.get(id)[0] + " x " + size.get(id)[1]);
    }
    Ids border = new Ids();
    lib.getBorderEdgesId(border);
    Set<Integer> frameNodes = new HashSet<>();
    for (int[] side : sides.lists) {
      for (int id : side) frameNodes.add(id);
    }
    // The frame's corners: the neighbours of frame nodes that no router is.
    List<Integer> todo = new ArrayList<>(frameNodes);
    Set<Integer> corners = new TreeSet<>();
    while (!todo.isEmpty()) {
      int v = todo.remove(todo.size() - 1);
      Neighbours n = new Neighbours();
      lib.getSideAdiacentNodeToArea(v, n);
      for (int[] w : n.values) {
        if (size.containsKey(w[0]) || centres.containsKey(w[0])) continue;
        Centre c = new Centre();
        lib.getNodeCoordinate(w[0], c);
        centres.put(w[0], new double[] {c.x, c.y});
        corners.add(w[0]);
        todo.add(w[0]);
      }
    }
    System.out.println("frame corners (id: x y)");
    for (int id : corners) {
      System.out.println("  corner " + id + ": " + centres.get(id)[0] + " " + centres.get(id)[1]);
    }
    Map<Integer, List<double[]>> polylines = new LinkedHashMap<>();
    List<Integer> allEdges = new ArrayList<>(links);
    allEdges.addAll(border.ids);
    System.out.println("edge polylines (id: points from the first node)");
    for (int id : allEdges) {
      Polyline p = new Polyline();
      lib.getEdgeCoordinate(id, p);
      polylines.put(id, p.points);
      StringBuilder s = new StringBuilder("  edge " + id + (border.ids.contains(id) ? " (frame):" : ":"));
      for (double[] q : p.points) s.append(" (").append(q[0]).append(",").append(q[1]).append(")");
      System.out.println(s);
    }
    lib.deleteGraph();

    writePicture(new File(png), centres, size, polylines, new HashSet<>(border.ids), frameNodes, labels);
    System.out.println("picture: " + png);
  }

  static void writePicture(File file, Map<Integer, double[]> centres, Map<Integer, int[]> size,
      Map<Integer, List<double[]>> polylines, Set<Integer> border, Set<Integer> frameNodes, boolean labels)
      throws IOException {
    double xmin = Double.MAX_VALUE, ymin = Double.MAX_VALUE, xmax = -Double.MAX_VALUE, ymax = -Double.MAX_VALUE;
    for (Map.Entry<Integer, double[]> c : centres.entrySet()) {
      int[] s = size.getOrDefault(c.getKey(), new int[] {0, 0});
      xmin = Math.min(xmin, c.getValue()[0] - s[0] / 2.0);
      xmax = Math.max(xmax, c.getValue()[0] + s[0] / 2.0);
      ymin = Math.min(ymin, c.getValue()[1] - s[1] / 2.0);
      ymax = Math.max(ymax, c.getValue()[1] + s[1] / 2.0);
    }
    for (List<double[]> p : polylines.values()) {
      for (double[] q : p) {
        xmin = Math.min(xmin, q[0]);
        xmax = Math.max(xmax, q[0]);
        ymin = Math.min(ymin, q[1]);
        ymax = Math.max(ymax, q[1]);
      }
    }
    // Pixels per drawing unit: as many as fit the drawing into 1000 x 800,
    // so that lines one unit apart stand that many pixels apart.
    double unit = Math.min(1000 / Math.max(1, xmax - xmin), 800 / Math.max(1, ymax - ymin));
    int margin = 30;
    int width = (int) Math.ceil((xmax - xmin) * unit) + 2 * margin;
    int height = (int) Math.ceil((ymax - ymin) * unit) + 2 * margin;
    final double x0 = xmin, y1 = ymax;
    // The drawing's y grows upwards, the picture's downwards.
    java.util.function.DoubleUnaryOperator px = x -> margin + (x - x0) * unit;
    java.util.function.DoubleUnaryOperator py = y -> margin + (y1 - y) * unit;

    BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
    Graphics2D g = image.createGraphics();
    g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
    g.setColor(Color.WHITE);
    g.fillRect(0, 0, width, height);
    for (Map.Entry<Integer, List<double[]>> e : polylines.entrySet()) {
      boolean frame = border.contains(e.getKey());
      g.setColor(frame ? new Color(0x3060c0) : Color.DARK_GRAY);
      g.setStroke(new BasicStroke(frame ? 3f : 1.5f));
      Path2D.Double path = new Path2D.Double();
      List<double[]> p = e.getValue();
      path.moveTo(px.applyAsDouble(p.get(0)[0]), py.applyAsDouble(p.get(0)[1]));
      for (int i = 1; i < p.size(); ++i) path.lineTo(px.applyAsDouble(p.get(i)[0]), py.applyAsDouble(p.get(i)[1]));
      g.draw(path);
    }
    g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, Math.max(9, (int) (unit * 0.8))));
    for (Map.Entry<Integer, double[]> c : centres.entrySet()) {
      int[] s = size.get(c.getKey());
      double cx = px.applyAsDouble(c.getValue()[0]), cy = py.applyAsDouble(c.getValue()[1]);
      if (s == null) {
        g.setColor(new Color(0x3060c0));
        g.fillOval((int) cx - 4, (int) cy - 4, 8, 8);
        continue;
      }
      Rectangle2D.Double box = new Rectangle2D.Double(cx - s[0] * unit / 2, cy - s[1] * unit / 2, s[0] * unit, s[1] * unit);
      g.setColor(frameNodes.contains(c.getKey()) ? new Color(0xffd080) : new Color(0xfff4b0));
      g.fill(box);
      g.setColor(Color.BLACK);
      g.setStroke(new BasicStroke(1f));
      g.draw(box);
      if (!labels) continue;
      String label = Integer.toString(c.getKey());
      int tw = g.getFontMetrics().stringWidth(label);
      g.drawString(label, (float) (cx - tw / 2.0), (float) (cy + g.getFontMetrics().getAscent() / 2.5));
    }
    g.dispose();
    if (!ImageIO.write(image, "png", file)) throw new IOException("no PNG writer");
  }
}
