package kestrova.wyn.tests;

import kestrova.wyn.KestrovaGraphLibrary;

/** A short session whose standard output StdoutTest compares line by line. */
public final class StdoutScenario {
  public static void main(String[] args) {
    KestrovaGraphLibrary lib = new KestrovaGraphLibrary();
    lib.initGraph();
    System.out.println("java: before");
    int a = lib.insertNode(4, 2);
    int b = lib.insertNode(3, 3);
    int e = lib.insertEdge(a, b, 99);
    System.out.println("java: " + a + " " + b + " " + e);
    lib.setSideConstraints(new Sides(new int[] {b}, new int[0], new int[] {a}, new int[0]));
    System.out.println("|java: sides set");
    lib.setSideConstraints(new Object());
    System.out.println("java: after the missing methods");
    try {
      lib.insertNode(-1, 0);
    } catch (IllegalArgumentException x) {
      System.out.println("java: refused");
    }
    lib.initGraph();
    System.out.println("java: restart " + lib.insertNode(1, 1));
    lib.deleteGraph();
  }
}
