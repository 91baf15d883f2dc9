package kestrova.wyn.tests;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import kestrova.wyn.KestrovaGraphLibrary;

/**
 * An area to draw: node sizes, edges between node indices, and the node
 * indices of the four sides (north, west, south, east, each in frame order).
 * draw() sends it through the library and reads the whole drawing back.
 */
final class Area {
  final List<int[]> sizes = new ArrayList<>();
  final List<int[]> edges = new ArrayList<>();
  /** By side index: 0 north, 1 west, 2 south, 3 east. */
  final List<List<Integer>> sides = new ArrayList<>();

  Area() {
    for (int i = 0; i < 4; ++i) sides.add(new ArrayList<>());
  }

  int node(int width, int height) {
    sizes.add(new int[] {width, height});
    return sizes.size() - 1;
  }

  Area edge(int a, int b) {
    edges.add(new int[] {a, b});
    return this;
  }

  Area side(int sideIndex, int... nodes) {
    for (int v : nodes) sides.get(sideIndex).add(v);
    return this;
  }

  boolean hasSides() {
    for (List<Integer> s : sides) {
      if (!s.isEmpty()) return true;
    }
    return false;
  }

  /** A cycle of n nodes of the given size. */
  static Area cycle(int n, int w, int h) {
    Area a = new Area();
    for (int i = 0; i < n; ++i) a.node(w, h);
    for (int i = 0; i < n; ++i) a.edge(i, (i + 1) % n);
    return a;
  }

  /** The complete graph on n nodes. */
  static Area complete(int n, int w, int h) {
    Area a = new Area();
    for (int i = 0; i < n; ++i) a.node(w, h);
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) a.edge(i, j);
    }
    return a;
  }

  /**
   * A rows x cols grid with sizes from a small deterministic sequence; the
   * boundary nodes go on the sides so that the frame runs round the grid
   * counter-clockwise: north right to left, west top down, south left to
   * right, east bottom up (a grid corner goes on one side only).
   */
  static Area framedGrid(int rows, int cols, boolean allBoundary) {
    Area a = new Area();
    int[][] id = new int[rows][cols];
    int k = 0;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) id[r][c] = a.node(1 + (k * 7) % 5, 1 + (k * 3) % 4 + (k++ % 2));
    }
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (c + 1 < cols) a.edge(id[r][c], id[r][c + 1]);
        if (r + 1 < rows) a.edge(id[r][c], id[r + 1][c]);
      }
    }
    // Row 0 is the top (north) row.
    int step = allBoundary ? 1 : 2;
    for (int c = cols - 1; c >= 1; c -= step) a.side(0, id[0][c]);
    for (int r = 0; r < rows - 1; r += step) a.side(1, id[r][0]);
    for (int c = 0; c < cols - 1; c += step) a.side(2, id[rows - 1][c]);
    for (int r = rows - 1; r >= 1; r -= step) a.side(3, id[r][cols - 1]);
    return a;
  }

  // ---------------------------------------------------------------- the drawing read back

  static final class Drawing {
    final Area area;
    final int[] nodeIds;
    final int[] edgeIds;
    /** Node id to centre, and to width and height (0 for frame nodes). */
    final Map<Integer, double[]> centre = new HashMap<>();
    final Map<Integer, double[]> size = new HashMap<>();
    /** Edge id to polyline, and to its start and stop node ids (found by the boxes its ends lie on). */
    final Map<Integer, List<double[]>> polyline = new HashMap<>();
    final Map<Integer, int[]> ends = new HashMap<>();
    final List<Integer> border = new ArrayList<>();
    /** Node id to neighbours by side code (1..4). */
    final Map<Integer, Targets.Neighbours> neighbours = new HashMap<>();
    final Set<Integer> corners = new HashSet<>();

    Drawing(Area area, int[] nodeIds, int[] edgeIds) {
      this.area = area;
      this.nodeIds = nodeIds;
      this.edgeIds = edgeIds;
    }

    Set<Integer> sideNodeIds() {
      Set<Integer> s = new HashSet<>();
      for (List<Integer> side : area.sides) {
        for (int v : side) s.add(nodeIds[v]);
      }
      return s;
    }
  }

  /** Builds the graph in the library (after initGraph) and computes the drawing. */
  int[][] insert(KestrovaGraphLibrary lib) {
    lib.initGraph();
    int[] nodeIds = new int[sizes.size()];
    int[] edgeIds = new int[edges.size()];
    for (int i = 0; i < sizes.size(); ++i) nodeIds[i] = lib.insertNode(sizes.get(i)[0], sizes.get(i)[1]);
    for (int i = 0; i < edges.size(); ++i) {
      edgeIds[i] = lib.insertEdge(nodeIds[edges.get(i)[0]], nodeIds[edges.get(i)[1]], 0);
    }
    if (hasSides()) {
      // The record's side codes: 1 north, 2 south, 3 east, 4 west.
      int[][] lists = new int[4][];
      int[] code = {1, 4, 2, 3};
      for (int k = 0; k < 4; ++k) {
        List<Integer> s = sides.get(k);
        int[] ids = new int[s.size()];
        for (int i = 0; i < ids.length; ++i) ids[i] = nodeIds[s.get(i)];
        lists[code[k] - 1] = ids;
      }
      lib.setSideConstraints(new Sides(lists[0], lists[1], lists[2], lists[3]));
    }
    return new int[][] {nodeIds, edgeIds};
  }

  Drawing draw(KestrovaGraphLibrary lib) {
    int[][] ids = insert(lib);
    lib.computeDrawing();
    return read(lib, ids[0], ids[1]);
  }

  /** Reads the drawing of the graph inserted with those ids. */
  Drawing read(KestrovaGraphLibrary lib, int[] nodeIds, int[] edgeIds) {
    Drawing d = new Drawing(this, nodeIds, edgeIds);
    for (int i = 0; i < nodeIds.length; ++i) readNode(lib, d, nodeIds[i], sizes.get(i)[0], sizes.get(i)[1]);
    Targets.Ints border = new Targets.Ints();
    lib.getBorderEdgesId(border);
    d.border.addAll(border.values);
    // The frame's corners are the neighbours of frame nodes that are no input node.
    Set<Integer> input = new HashSet<>();
    for (int v : nodeIds) input.add(v);
    List<Integer> todo = new ArrayList<>(d.sideNodeIds());
    Set<Integer> seen = new HashSet<>(todo);
    while (!todo.isEmpty()) {
      int v = todo.remove(todo.size() - 1);
      Targets.Neighbours n = neighboursOf(lib, d, v);
      for (int side = 1; side <= 4; ++side) {
        for (int w : n.bySide.get(side)) {
          if (input.contains(w) || !seen.add(w)) continue;
          d.corners.add(w);
          readNode(lib, d, w, 0, 0);
          todo.add(w);
        }
      }
    }
    for (int v : nodeIds) neighboursOf(lib, d, v);
    List<Integer> allEdges = new ArrayList<>();
    for (int e : edgeIds) allEdges.add(e);
    allEdges.addAll(d.border);
    for (int e : allEdges) {
      if (d.polyline.containsKey(e)) continue;
      Targets.Polyline p = new Targets.Polyline();
      lib.getEdgeCoordinate(e, p);
      d.polyline.put(e, p.points);
      d.ends.put(e, new int[] {nodeAt(d, p.points.get(0)), nodeAt(d, p.points.get(p.points.size() - 1))});
    }
    return d;
  }

  static void readNode(KestrovaGraphLibrary lib, Drawing d, int id, int w, int h) {
    Targets.Point p = new Targets.Point();
    lib.getNodeCoordinate(id, p);
    d.centre.put(id, new double[] {p.x, p.y});
    d.size.put(id, new double[] {w, h});
  }

  static Targets.Neighbours neighboursOf(KestrovaGraphLibrary lib, Drawing d, int v) {
    Targets.Neighbours n = d.neighbours.get(v);
    if (n == null) {
      n = new Targets.Neighbours();
      lib.getSideAdiacentNodeToArea(v, n);
      d.neighbours.put(v, n);
    }
    return n;
  }

  static final double EPS = 1e-6;

  /** The node whose closed box holds the point (-1 for none, -2 for more than one). */
  static int nodeAt(Drawing d, double[] p) {
    int found = -1;
    for (Map.Entry<Integer, double[]> c : d.centre.entrySet()) {
      double[] s = d.size.get(c.getKey());
      if (Math.abs(p[0] - c.getValue()[0]) <= s[0] / 2 + EPS && Math.abs(p[1] - c.getValue()[1]) <= s[1] / 2 + EPS) {
        found = found == -1 ? c.getKey() : -2;
      }
    }
    return found;
  }
}
