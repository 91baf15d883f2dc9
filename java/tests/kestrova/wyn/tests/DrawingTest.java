package kestrova.wyn.tests;

import java.util.List;
import java.util.Map;
import kestrova.wyn.KestrovaGraphLibrary;

/** Drawings computed through the library and checked by geometry. */
public final class DrawingTest {
  static final KestrovaGraphLibrary lib = new KestrovaGraphLibrary();

  static Area.Drawing drawAndCheck(Area a, String what) {
    Area.Drawing d = a.draw(lib);
    DrawingChecks.all(d, what);
    return d;
  }

  static void sameDrawing(Area.Drawing a, Area.Drawing b, String what) {
    Check.equal(a.border, b.border, what + ": border ids");
    for (Map.Entry<Integer, double[]> c : a.centre.entrySet()) {
      double[] o = b.centre.get(c.getKey());
      Check.isTrue(o != null && o[0] == c.getValue()[0] && o[1] == c.getValue()[1],
          what + ": centre of node " + c.getKey());
    }
    for (Map.Entry<Integer, List<double[]>> p : a.polyline.entrySet()) {
      List<double[]> o = b.polyline.get(p.getKey());
      boolean same = o != null && o.size() == p.getValue().size();
      for (int i = 0; same && i < o.size(); ++i) {
        same = o.get(i)[0] == p.getValue().get(i)[0] && o.get(i)[1] == p.getValue().get(i)[1];
      }
      Check.isTrue(same, what + ": polyline of edge " + p.getKey());
    }
  }

  public static void main(String[] args) {
    // A frameless 4-cycle: no frame, no bends.
    Area square = Area.cycle(4, 2, 2);
    Area.Drawing d = drawAndCheck(square, "4-cycle");
    Check.equal(0, d.border.size(), "4-cycle: no frame");
    for (int e : d.edgeIds) Check.equal(2, d.polyline.get(e).size(), "4-cycle: edge " + e + " without bends");
    Check.equal(0, DrawingChecks.crossings(d, "4-cycle", true), "4-cycle: no crossings");
    for (int i = 0; i < 4; ++i) {
      Targets.Neighbours n = d.neighbours.get(d.nodeIds[i]);
      int count = 0;
      for (int s = 1; s <= 4; ++s) count += n.bySide.get(s).size();
      Check.equal(2, count, "4-cycle: node " + i + " has two neighbours");
    }

    // The same calls again give the same drawing; so does a second computeDrawing.
    sameDrawing(d, drawAndCheck(square, "4-cycle again"), "4-cycle twice");
    lib.computeDrawing();
    sameDrawing(d, square.read(lib, d.nodeIds, d.edgeIds), "4-cycle, computeDrawing repeated");

    // One side node: a frame of the node and four corners.
    for (int k = 0; k < 4; ++k) {
      Area one = Area.cycle(4, 3, 2);
      one.node(1, 4);
      one.edge(4, 0);
      one.side(k, 2);
      Area.Drawing f = drawAndCheck(one, "one side node on side " + k);
      Check.equal(0, DrawingChecks.crossings(f, "one side node", true), "one side node: no crossings");
    }
    // One edge, one side node.
    Area pair = new Area();
    pair.node(5, 3);
    pair.node(2, 2);
    pair.edge(0, 1);
    pair.side(2, 0);
    drawAndCheck(pair, "an edge with one end on the south side");

    // Nodes on all four sides.
    Area grid = Area.framedGrid(4, 5, true);
    Area.Drawing g = drawAndCheck(grid, "framed 4x5 grid");
    Check.equal(0, DrawingChecks.crossings(g, "framed 4x5 grid", true), "framed grid: no crossings");
    sameDrawing(g, drawAndCheck(grid, "framed 4x5 grid again"), "framed grid twice");
    lib.computeDrawing();
    Area.Drawing again = grid.read(lib, g.nodeIds, g.edgeIds);
    sameDrawing(g, again, "framed grid, computeDrawing repeated");
    Check.equal(g.border, again.border, "border ids are not carried over");

    Area sparse = Area.framedGrid(5, 6, false);
    Area.Drawing s = drawAndCheck(sparse, "framed 5x6 grid, every other boundary node on a side");
    Check.equal(0, DrawingChecks.crossings(s, "sparse grid", true), "sparse grid: no crossings");

    // Sides with gaps: an empty west side, and a tree inside.
    Area tree = new Area();
    for (int i = 0; i < 9; ++i) tree.node(2 + i % 3, 1 + i % 2);
    for (int i = 1; i < 9; ++i) tree.edge((i - 1) / 2, i);
    tree.side(0, 7).side(2, 8, 5).side(3, 6);
    Area.Drawing t = drawAndCheck(tree, "a tree framed with an empty west side");
    Check.equal(0, DrawingChecks.crossings(t, "tree", true), "tree: no crossings");

    // K5 has no planar drawing: drawn without sides, with crossings.
    Area k5 = Area.complete(5, 2, 2);
    Area.Drawing k = drawAndCheck(k5, "K5");
    Check.isTrue(DrawingChecks.crossings(k, "K5", false) >= 1, "K5 is drawn with a crossing");
    sameDrawing(k, drawAndCheck(k5, "K5 again"), "K5 twice");

    // K5 framed, and K3,3.
    Area k5framed = Area.complete(5, 1, 1);
    k5framed.side(0, 0).side(2, 3);
    drawAndCheck(k5framed, "K5 framed");
    Area k33 = new Area();
    for (int i = 0; i < 6; ++i) k33.node(3, 1);
    for (int i = 0; i < 3; ++i) {
      for (int j = 3; j < 6; ++j) k33.edge(i, j);
    }
    drawAndCheck(k33, "K3,3");

    // Parallel edges and nodes of degree above 4.
    Area multi = Area.cycle(3, 4, 4);
    multi.edge(0, 1);
    for (int i = 0; i < 4; ++i) multi.edge(0, multi.node(1, 1));
    multi.side(3, 2);
    drawAndCheck(multi, "parallel edges and a node of degree 7");

    lib.deleteGraph();
    Check.done("DrawingTest");
  }
}
