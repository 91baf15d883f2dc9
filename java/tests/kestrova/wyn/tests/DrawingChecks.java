package kestrova.wyn.tests;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/** Geometric certificates of a drawing read back from the library. */
final class DrawingChecks {
  private DrawingChecks() {}

  static final double EPS = Area.EPS;

  static String pt(double[] p) {
    return "(" + p[0] + "," + p[1] + ")";
  }

  /** Every node and every edge of the input is in the drawing, and every polyline has two points or more. */
  static void complete(Area.Drawing d, String what) {
    for (int v : d.nodeIds) {
      double[] c = d.centre.get(v);
      Check.isTrue(c != null && !Double.isNaN(c[0]) && !Double.isNaN(c[1]), what + ": node " + v + " has a centre");
    }
    for (int e : d.edgeIds) {
      List<double[]> p = d.polyline.get(e);
      Check.isTrue(p != null && p.size() >= 2, what + ": edge " + e + " has a polyline");
    }
  }

  static void axisParallel(Area.Drawing d, String what) {
    for (Map.Entry<Integer, List<double[]>> e : d.polyline.entrySet()) {
      List<double[]> p = e.getValue();
      for (int i = 1; i < p.size(); ++i) {
        double[] a = p.get(i - 1), b = p.get(i);
        if (Math.abs(a[0] - b[0]) > EPS && Math.abs(a[1] - b[1]) > EPS) {
          Check.fail(what + ": edge " + e.getKey() + " has the slanted segment " + pt(a) + "-" + pt(b));
        }
      }
    }
  }

  /** On the boundary of the node's box (for a box of size 0, at its centre). */
  static boolean onBox(Area.Drawing d, int v, double[] p) {
    double[] c = d.centre.get(v), s = d.size.get(v);
    double dx = Math.abs(p[0] - c[0]), dy = Math.abs(p[1] - c[1]);
    if (dx > s[0] / 2 + EPS || dy > s[1] / 2 + EPS) return false;
    return Math.abs(dx - s[0] / 2) <= EPS || Math.abs(dy - s[1] / 2) <= EPS;
  }

  /** Input edges start on the box of their first node and end on the box of their second. */
  static void endsOnBoxes(Area.Drawing d, String what) {
    for (int i = 0; i < d.edgeIds.length; ++i) {
      int e = d.edgeIds[i];
      List<double[]> p = d.polyline.get(e);
      if (p == null) continue;
      int from = d.nodeIds[d.area.edges.get(i)[0]], to = d.nodeIds[d.area.edges.get(i)[1]];
      Check.isTrue(onBox(d, from, p.get(0)),
          what + ": edge " + e + " starts at " + pt(p.get(0)) + ", off the box of node " + from);
      Check.isTrue(onBox(d, to, p.get(p.size() - 1)),
          what + ": edge " + e + " ends at " + pt(p.get(p.size() - 1)) + ", off the box of node " + to);
    }
    for (int e : d.border) {
      int[] ends = d.ends.get(e);
      Check.isTrue(ends != null && ends[0] >= 0 && ends[1] >= 0, what + ": border edge " + e + " ends on two boxes");
    }
  }

  static boolean boxesMeet(double[] c1, double[] s1, double[] c2, double[] s2) {
    return Math.abs(c1[0] - c2[0]) <= (s1[0] + s2[0]) / 2 - EPS && Math.abs(c1[1] - c2[1]) <= (s1[1] + s2[1]) / 2 - EPS
        || (c1[0] == c2[0] && c1[1] == c2[1]);
  }

  static void boxesDisjoint(Area.Drawing d, String what) {
    List<Integer> ids = new ArrayList<>(d.centre.keySet());
    for (int i = 0; i < ids.size(); ++i) {
      for (int j = i + 1; j < ids.size(); ++j) {
        int v = ids.get(i), w = ids.get(j);
        if (boxesMeet(d.centre.get(v), d.size.get(v), d.centre.get(w), d.size.get(w))) {
          Check.fail(what + ": the boxes of nodes " + v + " and " + w + " overlap");
        }
      }
    }
  }

  /** Whether the axis-parallel segment a-b meets the box (open when open, else closed). */
  static boolean segmentMeetsBox(double[] a, double[] b, double[] c, double[] s, boolean open) {
    double shrink = open ? EPS : -EPS;
    double x1 = c[0] - s[0] / 2 + shrink, x2 = c[0] + s[0] / 2 - shrink;
    double y1 = c[1] - s[1] / 2 + shrink, y2 = c[1] + s[1] / 2 - shrink;
    if (x1 > x2 || y1 > y2) return false;
    double sx1 = Math.min(a[0], b[0]), sx2 = Math.max(a[0], b[0]);
    double sy1 = Math.min(a[1], b[1]), sy2 = Math.max(a[1], b[1]);
    return sx1 <= x2 && sx2 >= x1 && sy1 <= y2 && sy2 >= y1;
  }

  /** No segment runs through the box of a node: not at all for other nodes, not inside for its end nodes. */
  static void noEdgeThroughBox(Area.Drawing d, String what) {
    for (Map.Entry<Integer, List<double[]>> e : d.polyline.entrySet()) {
      int[] ends = d.ends.get(e.getKey());
      List<double[]> p = e.getValue();
      for (int i = 1; i < p.size(); ++i) {
        for (Map.Entry<Integer, double[]> n : d.centre.entrySet()) {
          int v = n.getKey();
          boolean end = ends != null && (ends[0] == v || ends[1] == v);
          if (segmentMeetsBox(p.get(i - 1), p.get(i), n.getValue(), d.size.get(v), end)) {
            Check.fail(what + ": edge " + e.getKey() + " runs through the box of node " + v);
          }
        }
      }
    }
  }

  /** The point where two axis-parallel segments meet, null when they do not; an overlap is reported as NaN. */
  static double[] meet(double[] a, double[] b, double[] c, double[] q) {
    double ax1 = Math.min(a[0], b[0]), ax2 = Math.max(a[0], b[0]), ay1 = Math.min(a[1], b[1]), ay2 = Math.max(a[1], b[1]);
    double cx1 = Math.min(c[0], q[0]), cx2 = Math.max(c[0], q[0]), cy1 = Math.min(c[1], q[1]), cy2 = Math.max(c[1], q[1]);
    if (ax1 > cx2 + EPS || cx1 > ax2 + EPS || ay1 > cy2 + EPS || cy1 > ay2 + EPS) return null;
    double x1 = Math.max(ax1, cx1), x2 = Math.min(ax2, cx2), y1 = Math.max(ay1, cy1), y2 = Math.min(ay2, cy2);
    if (x2 - x1 > EPS || y2 - y1 > EPS) return new double[] {Double.NaN, Double.NaN};
    return new double[] {x1, y1};
  }

  /** The number of points where two edges meet, other than an end they share at a common node. */
  static int crossings(Area.Drawing d, String what, boolean report) {
    List<Integer> ids = new ArrayList<>(d.polyline.keySet());
    int count = 0;
    for (int i = 0; i < ids.size(); ++i) {
      for (int j = i + 1; j < ids.size(); ++j) {
        int e = ids.get(i), f = ids.get(j);
        List<double[]> p = d.polyline.get(e), q = d.polyline.get(f);
        for (int a = 1; a < p.size(); ++a) {
          for (int b = 1; b < q.size(); ++b) {
            double[] m = meet(p.get(a - 1), p.get(a), q.get(b - 1), q.get(b));
            if (m == null) continue;
            if (!Double.isNaN(m[0]) && sharedEnd(d, e, f, m)) continue;
            count++;
            if (report) Check.fail(what + ": edges " + e + " and " + f + " meet at " + pt(m));
          }
        }
      }
    }
    return count;
  }

  static boolean sharedEnd(Area.Drawing d, int e, int f, double[] m) {
    int[] x = d.ends.get(e), y = d.ends.get(f);
    List<double[]> p = d.polyline.get(e), q = d.polyline.get(f);
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) {
        if (x[i] < 0 || x[i] != y[j]) continue;
        double[] pe = i == 0 ? p.get(0) : p.get(p.size() - 1);
        double[] qe = j == 0 ? q.get(0) : q.get(q.size() - 1);
        if (close(pe, m) && close(qe, m)) return true;
      }
    }
    return false;
  }

  static boolean close(double[] a, double[] b) {
    return Math.abs(a[0] - b[0]) <= EPS && Math.abs(a[1] - b[1]) <= EPS;
  }

  /** The direction code (1 north, 2 south, 3 east, 4 west) of the first non-empty segment of the polyline. */
  static int firstDirection(List<double[]> p) {
    double[] a = p.get(0);
    for (int i = 1; i < p.size(); ++i) {
      double dx = p.get(i)[0] - a[0], dy = p.get(i)[1] - a[1];
      if (Math.abs(dx) <= EPS && Math.abs(dy) <= EPS) continue;
      if (dy >= Math.abs(dx)) return 1;
      if (dx >= Math.abs(dy)) return 3;
      if (dx <= -Math.abs(dy)) return 4;
      return 2;
    }
    return 0;
  }

  /**
   * Each node's reported neighbours are its neighbours in the drawing, each
   * on the side of the node that an edge to it leaves from, and every id is a
   * node of the drawing.
   */
  static void neighboursAgree(Area.Drawing d, String what) {
    // node -> list of (neighbour, direction) over every drawn edge
    Map<Integer, List<int[]>> drawn = new HashMap<>();
    for (Map.Entry<Integer, int[]> e : d.ends.entrySet()) {
      int[] ends = e.getValue();
      if (ends[0] < 0 || ends[1] < 0) continue;
      List<double[]> p = d.polyline.get(e.getKey());
      List<double[]> back = new ArrayList<>(p);
      java.util.Collections.reverse(back);
      drawn.computeIfAbsent(ends[0], k -> new ArrayList<>()).add(new int[] {ends[1], firstDirection(p)});
      drawn.computeIfAbsent(ends[1], k -> new ArrayList<>()).add(new int[] {ends[0], firstDirection(back)});
    }
    for (Map.Entry<Integer, Targets.Neighbours> n : d.neighbours.entrySet()) {
      int v = n.getKey();
      Targets.Neighbours got = n.getValue();
      Check.isTrue(got.bySide.get(0).isEmpty(), what + ": node " + v + " got a side code out of 1..4");
      Check.isTrue(got.codes.toString().matches("1*2*3*4*"), what + ": node " + v + " sides in order 1, 2, 3, 4");
      List<int[]> expected = new ArrayList<>(drawn.getOrDefault(v, new ArrayList<>()));
      int reported = 0;
      for (int side = 1; side <= 4; ++side) {
        for (int w : got.bySide.get(side)) {
          reported++;
          Check.isTrue(d.centre.containsKey(w), what + ": neighbour " + w + " of node " + v + " is a node of the drawing");
          int found = -1;
          for (int i = 0; i < expected.size() && found < 0; ++i) {
            if (expected.get(i)[0] == w && expected.get(i)[1] == side) found = i;
          }
          if (found < 0) {
            Check.fail(what + ": node " + v + " reports " + w + " on side " + side + ", not so in the drawing");
          } else {
            expected.remove(found);
          }
        }
      }
      Check.isTrue(expected.isEmpty(), what + ": node " + v + " has " + expected.size() + " drawn neighbours unreported (of "
          + (reported + expected.size()) + ")");
    }
  }

  /**
   * The frame: a cycle of the border edges through the side nodes in side
   * order with four corners between the sides; the north side reaches the
   * greatest y of the frame, the west side the least x, the south side the
   * least y, the east side the greatest x; every inner node and edge inside.
   * (Frame edges meet the boxes of side nodes at the boxes' sides, so a side
   * of the frame is a straight line only where its nodes' boxes line up.)
   */
  static void frame(Area.Drawing d, String what) {
    List<Integer> L = new ArrayList<>();
    for (List<Integer> s : d.area.sides) {
      for (int v : s) L.add(d.nodeIds[v]);
    }
    Check.equal(4, d.corners.size(), what + ": corners");
    Check.equal(L.size() + 4, d.border.size(), what + ": frame edges");
    Check.equal(d.border.size(), new HashSet<>(d.border).size(), what + ": frame edges distinct");
    Map<Integer, Integer> next = new HashMap<>();
    Map<Integer, Integer> edgeFrom = new HashMap<>();
    for (int e : d.border) {
      int[] ends = d.ends.get(e);
      if (ends == null || ends[0] < 0 || ends[1] < 0) {
        Check.fail(what + ": border edge " + e + " has no ends");
        return;
      }
      Check.isTrue(d.polyline.get(e).size() == 2 || L.size() == 1, what + ": border edge " + e + " has no bends");
      if (next.put(ends[0], ends[1]) != null) Check.fail(what + ": two frame edges leave node " + ends[0]);
      edgeFrom.put(ends[0], e);
    }
    // The walk from the corner in front of the first side node.
    int start = -1;
    for (Map.Entry<Integer, Integer> n : next.entrySet()) {
      if (n.getValue().equals(L.get(0))) start = n.getKey();
    }
    Check.isTrue(d.corners.contains(start), what + ": a corner in front of the first side node");
    List<Integer> walk = new ArrayList<>();
    int v = start;
    for (int i = 0; i < d.border.size(); ++i) {
      walk.add(v);
      Integer w = next.get(v);
      if (w == null) {
        Check.fail(what + ": the frame stops at node " + v);
        return;
      }
      v = w;
    }
    Check.equal(start, v, what + ": the frame is one cycle");
    List<Integer> sideWalk = new ArrayList<>();
    for (int u : walk) {
      if (!d.corners.contains(u)) sideWalk.add(u);
    }
    Check.equal(L, sideWalk, what + ": side nodes along the frame");

    // The four chains between corners, in walk order from the side of L's
    // first node: chain j belongs to side (first + j) mod 4.
    int first = 0;
    while (d.area.sides.get(first).isEmpty()) ++first;
    List<List<double[]>> chains = new ArrayList<>();
    List<double[]> polygon = new ArrayList<>();
    for (int i = 0; i < walk.size(); ++i) {
      int u = walk.get(i);
      if (d.corners.contains(u)) chains.add(new ArrayList<>());
      List<double[]> p = d.polyline.get(edgeFrom.get(u));
      chains.get(chains.size() - 1).addAll(p);
      polygon.addAll(p);
    }
    Check.equal(4, chains.size(), what + ": four chains between the corners");
    if (chains.size() != 4) return;
    // Extremes: 0 north max y, 1 west min x, 2 south min y, 3 east max x.
    double[] best = {-Double.MAX_VALUE, Double.MAX_VALUE, Double.MAX_VALUE, -Double.MAX_VALUE};
    double[][] ofChain = new double[4][];
    for (int j = 0; j < 4; ++j) {
      int k = (first + j) % 4;
      double maxY = -Double.MAX_VALUE, minX = Double.MAX_VALUE, minY = Double.MAX_VALUE, maxX = -Double.MAX_VALUE;
      for (double[] p : chains.get(j)) {
        maxY = Math.max(maxY, p[1]);
        minX = Math.min(minX, p[0]);
        minY = Math.min(minY, p[1]);
        maxX = Math.max(maxX, p[0]);
      }
      ofChain[k] = new double[] {maxY, minX, minY, maxX};
      best[0] = Math.max(best[0], maxY);
      best[1] = Math.min(best[1], minX);
      best[2] = Math.min(best[2], minY);
      best[3] = Math.max(best[3], maxX);
    }
    String[] names = {"north", "west", "south", "east"};
    for (int k = 0; k < 4; ++k) {
      Check.isTrue(Math.abs(ofChain[k][k] - best[k]) <= EPS, what + ": the " + names[k] + " side is outermost");
    }
    // A side of the frame jogs at the boxes of its nodes, so the sides are
    // compared by their extremes: north above south, east right of west.
    Check.isTrue(ofChain[0][0] > ofChain[2][0] && ofChain[0][2] > ofChain[2][2],
        what + ": the north side lies above the south side");
    Check.isTrue(ofChain[3][3] > ofChain[1][3] && ofChain[3][1] > ofChain[1][1],
        what + ": the east side lies right of the west side");

    Set<Integer> sideIds = d.sideNodeIds();
    for (int id : d.nodeIds) {
      if (sideIds.contains(id)) continue;
      double[] c = d.centre.get(id), sz = d.size.get(id);
      boolean inside = inside(polygon, c);
      for (int dx = -1; dx <= 1; dx += 2) {
        for (int dy = -1; dy <= 1; dy += 2) {
          inside = inside && inside(polygon, new double[] {c[0] + dx * sz[0] / 2, c[1] + dy * sz[1] / 2});
        }
      }
      Check.isTrue(inside, what + ": inner node " + id + " inside the frame");
    }
    for (int e : d.edgeIds) {
      int[] ends = d.ends.get(e);
      for (double[] p : d.polyline.get(e)) {
        boolean onSideBox = false;
        for (int u : ends) onSideBox = onSideBox || (sideIds.contains(u) && onBox(d, u, p));
        Check.isTrue(onSideBox || inside(polygon, p) || onBoundary(polygon, p),
            what + ": edge " + e + " point " + pt(p) + " inside the frame");
      }
    }
  }

  /** Even-odd test of a point against a closed polygon (a point on the boundary may go either way). */
  static boolean inside(List<double[]> polygon, double[] p) {
    boolean in = false;
    for (int i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      double[] a = polygon.get(i), b = polygon.get(j);
      if ((a[1] > p[1]) != (b[1] > p[1])) {
        double x = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
        if (p[0] < x) in = !in;
      }
    }
    return in;
  }

  static boolean onBoundary(List<double[]> polygon, double[] p) {
    for (int i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      double[] a = polygon.get(i), b = polygon.get(j);
      double len = Math.hypot(b[0] - a[0], b[1] - a[1]);
      double cross = Math.abs((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]));
      boolean within = p[0] >= Math.min(a[0], b[0]) - EPS && p[0] <= Math.max(a[0], b[0]) + EPS
          && p[1] >= Math.min(a[1], b[1]) - EPS && p[1] <= Math.max(a[1], b[1]) + EPS;
      if (within && (len == 0 ? Math.hypot(p[0] - a[0], p[1] - a[1]) <= EPS : cross / len <= EPS)) return true;
    }
    return false;
  }

  /** Every check that holds for every drawing. */
  static void all(Area.Drawing d, String what) {
    complete(d, what);
    axisParallel(d, what);
    endsOnBoxes(d, what);
    boxesDisjoint(d, what);
    noEdgeThroughBox(d, what);
    neighboursAgree(d, what);
    if (d.area.hasSides()) frame(d, what);
  }
}
