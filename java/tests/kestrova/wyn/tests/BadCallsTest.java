package kestrova.wyn.tests;

import kestrova.wyn.KestrovaGraphLibrary;

/**
 * Calls that break the rules: each one raises a Java exception (or, for a
 * missing callback method, prints its message) and leaves the library usable;
 * refused insertions consume no id.
 */
public final class BadCallsTest {
  static final KestrovaGraphLibrary lib = new KestrovaGraphLibrary();

  static final class Drawing {
    public void setXY(double x, double y) {}

    public void insertNewCoord(double x, double y) {}

    public void addInt(int id) {}

    public void insertValue(int id, int side) {}
  }

  /** Every call that needs a drawer refuses with IllegalStateException; deleteGraph is harmless. */
  static void withoutDrawer(String when) {
    String noGraph = "no graph, call initGraph first";
    Drawing d = new Drawing();
    Check.raises(IllegalStateException.class, noGraph, () -> lib.insertNode(1, 1), "insertNode " + when);
    Check.raises(IllegalStateException.class, noGraph, () -> lib.insertEdge(0, 1, 0), "insertEdge " + when);
    Check.raises(IllegalStateException.class, noGraph, () -> lib.setSideConstraints(Sides.north()),
        "setSideConstraints " + when);
    Check.raises(IllegalStateException.class, noGraph, () -> lib.setSideConstraints(null),
        "setSideConstraints(null) " + when);
    Check.raises(IllegalStateException.class, noGraph, lib::computeDrawing, "computeDrawing " + when);
    Check.raises(IllegalStateException.class, noGraph, () -> lib.getNodeCoordinate(0, d),
        "getNodeCoordinate " + when);
    Check.raises(IllegalStateException.class, noGraph, () -> lib.getEdgeCoordinate(0, d),
        "getEdgeCoordinate " + when);
    Check.raises(IllegalStateException.class, noGraph, () -> lib.getBorderEdgesId(d),
        "getBorderEdgesId " + when);
    Check.raises(IllegalStateException.class, noGraph, () -> lib.getSideAdiacentNodeToArea(0, d),
        "getSideAdiacentNodeToArea " + when);
    Check.returns(lib::deleteGraph, "deleteGraph " + when);
  }

  public static void main(String[] args) {
    withoutDrawer("before initGraph");
    Check.raises(UnsatisfiedLinkError.class, null, () -> lib.getGraphBoundingBox(new Drawing()),
        "getGraphBoundingBox has no binding");

    lib.initGraph();
    lib.deleteGraph();
    withoutDrawer("after deleteGraph");
    lib.deleteGraph();
    withoutDrawer("after deleteGraph twice");

    lib.initGraph();
    // Sizes outside 0..100000; none of them takes an id.
    int[][] badSizes = {{-1, 0}, {0, -1}, {100001, 5}, {5, 100001}, {Integer.MAX_VALUE, 1},
        {1, Integer.MIN_VALUE}, {Integer.MIN_VALUE, Integer.MAX_VALUE}};
    for (int[] s : badSizes) {
      Check.raises(IllegalArgumentException.class, "outside 0..100000", () -> lib.insertNode(s[0], s[1]),
          "insertNode(" + s[0] + ", " + s[1] + ")");
    }
    Check.equal(0, lib.insertNode(0, 100000), "the sizes at the limits, and the first id");
    Check.equal(1, lib.insertNode(100000, 0), "second node");
    Check.equal(2, lib.insertEdge(0, 1, 0), "an edge");

    // Ids that name no node: unknown, negative, huge, or the id of an edge.
    int[][] badEnds = {{0, 7}, {7, 0}, {-1, 0}, {0, Integer.MIN_VALUE}, {Integer.MAX_VALUE, 1}, {2, 0}, {0, 2},
        {3, 1}};
    for (int[] e : badEnds) {
      int wrong = (e[0] == 0 || e[0] == 1) ? e[1] : e[0];
      Check.raises(IllegalArgumentException.class, wrong + " is not the id of a node",
          () -> lib.insertEdge(e[0], e[1], 0), "insertEdge(" + e[0] + ", " + e[1] + ")");
    }
    Check.raises(IllegalArgumentException.class, "a loop at node 1", () -> lib.insertEdge(1, 1, 0),
        "a loop");
    Check.equal(3, lib.insertEdge(1, 0, 0), "refused edges took no id");
    Check.equal(4, lib.insertNode(1, 1), "nor did they stop nodes");

    // Bad side objects. The graph has nodes 0, 1, 4 and edges 2, 3.
    Object[][] badSides = {
        {null, "the sides object is null"},
        {Sides.north(0).withSize(2, -1), "side 2 has size -1"},
        {Sides.north(0).withSize(4, Integer.MIN_VALUE), "side 4 has size -2147483648"},
        {Sides.north(0).withSize(3, 3), "the sides name 4 nodes, the graph has 3"},
        {Sides.north(0).withSize(1, Integer.MAX_VALUE), "the sides name 2147483647 nodes"},
        {Sides.north(0, 5), "side 1, index 1: 5 is not the id of a node"},
        {Sides.north(-1), "side 1, index 0: -1 is not the id of a node"},
        {Sides.north(2), "side 1, index 0: 2 is not the id of a node"},
        {new Sides(new int[] {0}, new int[] {1}, new int[] {3}, new int[0]),
            "side 3, index 0: 3 is not the id of a node"},
        {Sides.north(0, 0), "side 1, index 1: node 0 is named twice"},
        {new Sides(new int[] {4}, new int[] {1}, new int[0], new int[] {4}),
            "side 4, index 0: node 4 is named twice"},
    };
    for (Object[] c : badSides) {
      Check.raises(IllegalArgumentException.class, (String) c[1], () -> lib.setSideConstraints(c[0]),
          "setSideConstraints: " + c[1]);
    }
    // Sizes are read before any value, so a lying size stops the call early.
    Sides liar = Sides.north(0, 1, 4).withSize(2, 1);
    Check.raises(IllegalArgumentException.class, null, () -> lib.setSideConstraints(liar), "too many side nodes");
    Check.equal("size 1;size 2;size 3;size 4;", liar.calls.toString(), "no value read after bad sizes");

    Check.returns(() -> lib.setSideConstraints(new Object()), "a sides object without the methods");
    Check.returns(() -> lib.setSideConstraints(new OnlyGetSize()), "a sides object without getValueAt");
    Check.returns(() -> lib.setSideConstraints(new Sides(new int[] {0}, new int[] {4}, new int[] {1}, new int[0])),
        "valid sides after the bad ones");

    // The getters need a drawing.
    Drawing d = new Drawing();
    String noDrawing = "no drawing, call computeDrawing first";
    Check.raises(IllegalStateException.class, noDrawing, () -> lib.getNodeCoordinate(0, d), "getNodeCoordinate");
    Check.raises(IllegalStateException.class, noDrawing, () -> lib.getEdgeCoordinate(2, d), "getEdgeCoordinate");
    Check.raises(IllegalStateException.class, noDrawing, () -> lib.getBorderEdgesId(d), "getBorderEdgesId");
    Check.raises(IllegalStateException.class, noDrawing, () -> lib.getSideAdiacentNodeToArea(0, d),
        "getSideAdiacentNodeToArea");

    // Still usable, ids still in sequence.
    Check.equal(5, lib.insertEdge(4, 0, 0), "after every refusal");
    lib.initGraph();
    Check.equal(0, lib.insertNode(3, 3), "a fresh graph after the refusals");
    lib.deleteGraph();

    BadDrawingCalls.run(lib);
    Check.done("BadCallsTest");
  }
}
