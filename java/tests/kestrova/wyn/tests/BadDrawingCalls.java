package kestrova.wyn.tests;

import kestrova.wyn.KestrovaGraphLibrary;

/**
 * The bad calls of the drawing side: graphs that cannot be drawn, ids the
 * drawing lacks or of the wrong kind, null and method-less targets, targets
 * that throw. Each raises a Java exception (a missing method prints its
 * message) and leaves the drawer as it was, and the next valid drawing is right.
 */
final class BadDrawingCalls {
  private BadDrawingCalls() {}

  static void run(KestrovaGraphLibrary lib) {
    // Graphs that cannot be drawn.
    lib.initGraph();
    Check.raises(IllegalStateException.class, "computeDrawing: the graph is empty", lib::computeDrawing,
        "an empty graph");
    lib.insertNode(2, 2);
    Check.raises(IllegalStateException.class, "computeDrawing: the graph has no edges", lib::computeDrawing,
        "one node, no edge, no side");
    lib.setSideConstraints(Sides.north(0));
    Check.raises(IllegalStateException.class, "computeDrawing: the graph has no edges", lib::computeDrawing,
        "one node on a side, no edge");
    lib.insertNode(2, 2);
    Check.raises(IllegalStateException.class, "computeDrawing: the graph is not connected", lib::computeDrawing,
        "two nodes without an edge");
    lib.setSideConstraints(Sides.north(0, 1));
    Check.raises(IllegalStateException.class, "computeDrawing: the graph is not connected", lib::computeDrawing,
        "two side nodes without an edge");

    // A good drawing, then every bad reader call against it.
    // No frame, so that no frame node carries the number of an input edge.
    Area square = Area.cycle(4, 2, 2);
    Area.Drawing good = DrawingTest.drawAndCheck(square, "the square before the bad calls");
    int node = good.nodeIds[1];
    int edge = good.edgeIds[2];
    Targets.Point p = new Targets.Point();
    Targets.Polyline line = new Targets.Polyline();
    Targets.Neighbours n = new Targets.Neighbours();
    Targets.Ints ints = new Targets.Ints();
    int[] badNodes = {-1, Integer.MIN_VALUE, Integer.MAX_VALUE, 999, edge};
    for (int id : badNodes) {
      String message = id + " is not the id of a node of the drawing";
      Check.raises(IllegalArgumentException.class, "getNodeCoordinate: " + message, () -> lib.getNodeCoordinate(id, p),
          "getNodeCoordinate(" + id + ")");
      Check.raises(IllegalArgumentException.class, "getSideAdiacentNodeToArea: " + message,
          () -> lib.getSideAdiacentNodeToArea(id, n), "getSideAdiacentNodeToArea(" + id + ")");
    }
    int[] badEdges = {-1, Integer.MIN_VALUE, Integer.MAX_VALUE, 999, node};
    for (int id : badEdges) {
      Check.raises(IllegalArgumentException.class, "getEdgeCoordinate: " + id + " is not the id of an edge of the drawing",
          () -> lib.getEdgeCoordinate(id, line), "getEdgeCoordinate(" + id + ")");
    }
    Check.equal(0, p.calls + line.points.size() + n.codes.length(), "nothing called back for bad ids");

    // Null targets.
    Check.raises(IllegalArgumentException.class, "getNodeCoordinate: the target object is null",
        () -> lib.getNodeCoordinate(node, null), "getNodeCoordinate(null)");
    Check.raises(IllegalArgumentException.class, "getEdgeCoordinate: the target object is null",
        () -> lib.getEdgeCoordinate(edge, null), "getEdgeCoordinate(null)");
    Check.raises(IllegalArgumentException.class, "getBorderEdgesId: the target object is null",
        () -> lib.getBorderEdgesId(null), "getBorderEdgesId(null)");
    Check.raises(IllegalArgumentException.class, "getSideAdiacentNodeToArea: the target object is null",
        () -> lib.getSideAdiacentNodeToArea(node, null), "getSideAdiacentNodeToArea(null)");

    // Targets without the method (or with another signature): the message only.
    Object plain = new Object();
    Check.returns(() -> lib.getNodeCoordinate(node, plain), "getNodeCoordinate without setXY");
    Check.returns(() -> lib.getEdgeCoordinate(edge, plain), "getEdgeCoordinate without insertNewCoord");
    Check.returns(() -> lib.getBorderEdgesId(plain), "getBorderEdgesId without addInt");
    Check.returns(() -> lib.getSideAdiacentNodeToArea(node, plain), "getSideAdiacentNodeToArea without insertValue");
    Check.returns(() -> lib.getNodeCoordinate(node, new Targets.Polyline()), "setXY missing, insertNewCoord there");

    // Targets that throw: their exception reaches the caller after one call.
    Targets.Throwing t = new Targets.Throwing();
    Check.raises(Targets.Throwing.Boom.class, null, () -> lib.getNodeCoordinate(node, t), "setXY throws");
    Check.raises(Targets.Throwing.Boom.class, null, () -> lib.getEdgeCoordinate(edge, t), "insertNewCoord throws");
    Check.returns(() -> lib.getBorderEdgesId(t), "a frameless drawing has no border edge to hand over");
    Check.raises(Targets.Throwing.Boom.class, null, () -> lib.getSideAdiacentNodeToArea(node, t),
        "insertValue throws");
    Check.equal(3, t.calls, "each throwing callback was called once");

    // A failed computeDrawing leaves the drawing as it was.
    int lone = lib.insertNode(3, 3);
    Check.raises(IllegalStateException.class, "not connected", lib::computeDrawing, "a node left alone");
    DrawingTest.sameDrawing(good, square.read(lib, good.nodeIds, good.edgeIds), "the drawing after a refused run");
    lib.insertEdge(lone, good.nodeIds[3], 0);

    // The library is still usable, and the next drawing is right.
    Area grid = Area.framedGrid(3, 4, true);
    Area.Drawing g = DrawingTest.drawAndCheck(grid, "a framed grid after the bad calls");
    Check.equal(0, DrawingChecks.crossings(g, "grid after the bad calls", true), "no crossings after the bad calls");
    Targets.Throwing u = new Targets.Throwing();
    Check.raises(Targets.Throwing.Boom.class, null, () -> lib.getBorderEdgesId(u), "addInt throws");
    Check.equal(1, u.calls, "addInt called once");

    // After deleteGraph the getters have no drawer.
    lib.deleteGraph();
    Check.raises(IllegalStateException.class, "getNodeCoordinate: no graph, call initGraph first",
        () -> lib.getNodeCoordinate(0, p), "getNodeCoordinate after deleteGraph");
    // And a new graph has no drawing until it is computed.
    lib.initGraph();
    lib.insertNode(1, 1);
    Check.raises(IllegalStateException.class, "getNodeCoordinate: no drawing, call computeDrawing first",
        () -> lib.getNodeCoordinate(0, p), "getNodeCoordinate on a new graph");
    lib.deleteGraph();
  }
}
