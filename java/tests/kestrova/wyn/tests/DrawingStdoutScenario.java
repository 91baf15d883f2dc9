package kestrova.wyn.tests;

import kestrova.wyn.KestrovaGraphLibrary;

/** The drawing side's output: run by StdoutTest in a JVM of its own, its standard output compared there. */
public final class DrawingStdoutScenario {
  public static void main(String[] args) {
    KestrovaGraphLibrary lib = new KestrovaGraphLibrary();
    lib.initGraph();
    Area square = Area.cycle(4, 2, 2);
    square.side(0, 0).side(2, 2);
    square.insert(lib);
    lib.computeDrawing();
    System.out.println("java: drawn");
    Targets.Ints border = new Targets.Ints();
    lib.getBorderEdgesId(border);
    StringBuilder ids = new StringBuilder("java: border");
    for (int id : border.values) ids.append(' ').append(id);
    System.out.println(ids);
    Object none = new Object();
    lib.getNodeCoordinate(0, none);
    System.out.println("|java: no setXY");
    lib.getEdgeCoordinate(4, none);
    System.out.println("|java: no insertNewCoord");
    lib.getBorderEdgesId(none);
    System.out.println("|java: no addInt");
    lib.getSideAdiacentNodeToArea(0, none);
    System.out.println("|java: no insertValue");
    Targets.Neighbours n = new Targets.Neighbours();
    lib.getSideAdiacentNodeToArea(0, n);
    System.out.println("java: neighbours " + n.codes);
    lib.deleteGraph();
  }
}
