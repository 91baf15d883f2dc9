package kestrova.wyn.tests;

import kestrova.wyn.KestrovaGraphLibrary;

/** The input half of the library called the way the Java program calls it. */
public final class InputHalfTest {
  public static void main(String[] args) {
    KestrovaGraphLibrary lib = new KestrovaGraphLibrary();

    // Nodes and edges draw their ids from one counter.
    lib.initGraph();
    Check.equal(0, lib.insertNode(4, 2), "first node");
    Check.equal(1, lib.insertNode(1, 1), "second node");
    Check.equal(2, lib.insertEdge(0, 1, 99), "edge after two nodes");
    Check.equal(3, lib.insertNode(0, 0), "node after an edge");
    Check.equal(4, lib.insertEdge(3, 0, -5), "edge whose third value is anything");
    Check.equal(5, lib.insertEdge(0, 1, 0), "an edge parallel to another");
    Check.equal(6, lib.insertEdge(1, 0, 0), "an edge against another");

    // A second initGraph restarts the ids on an empty graph.
    lib.initGraph();
    Check.equal(0, lib.insertNode(5, 5), "ids restart at 0");
    Check.raises(IllegalArgumentException.class, "3 is not the id of a node", () -> lib.insertEdge(0, 3, 0),
        "the previous graph's nodes are gone");
    Check.equal(1, lib.insertNode(5, 5), "ids go on");

    // The second object is another handle on the one drawer.
    KestrovaGraphLibrary other = new KestrovaGraphLibrary();
    Check.equal(2, other.insertEdge(0, 1, 0), "one drawer behind every instance");

    // The callbacks: the four sizes first, in side order, then the values of
    // each side in index order; an empty side is never asked for a value.
    Check.equal(3, lib.insertNode(1, 1), "third node");
    Sides sides = new Sides(new int[] {1, 0}, new int[0], new int[] {3}, new int[0]);
    Check.returns(() -> lib.setSideConstraints(sides), "valid sides");
    Check.equal("size 1;size 2;size 3;size 4;value 1 0;value 1 1;value 3 0;", sides.calls.toString(),
        "callback order");
    // A later record replaces it; every node may be on a side.
    Sides all = new Sides(new int[] {0}, new int[] {1}, new int[] {3}, new int[0]);
    Check.returns(() -> lib.setSideConstraints(all), "a second record");
    Check.returns(() -> lib.setSideConstraints(new Sides(new int[0], new int[0], new int[0], new int[0])),
        "four empty sides");

    // A missing method: a message, no exception, nothing called back.
    OnlyGetSize half = new OnlyGetSize();
    Check.returns(() -> lib.setSideConstraints(half), "getValueAt missing");
    Check.equal("", half.calls.toString(), "getSize not called when getValueAt is missing");
    Check.returns(() -> lib.setSideConstraints(new Object()), "both missing");
    Check.returns(() -> lib.setSideConstraints(new WrongSignatures()), "wrong signatures");

    // A callback that throws: its own exception reaches the caller.
    for (int side = 1; side <= 4; ++side) {
      for (boolean inGetSize : new boolean[] {true, false}) {
        ThrowingSides t = new ThrowingSides(inGetSize, side, all);
        String what = (inGetSize ? "getSize" : "getValueAt") + " throwing at side " + side;
        if (!inGetSize && all.lists[side - 1].length == 0) {
          Check.returns(() -> lib.setSideConstraints(t), what + " is never asked");
          continue;
        }
        ThrowingSides.Boom got =
            Check.raises(ThrowingSides.Boom.class, null, () -> lib.setSideConstraints(t), what);
        Check.isTrue(got == null || got == t.boom, what + ": the callback's own exception");
      }
    }
    Check.equal(4, lib.insertNode(1, 1), "usable after callbacks threw");

    // A larger graph: a path through 4000 nodes, every tenth node on a side.
    lib.initGraph();
    int n = 4000;
    for (int i = 0; i < n; ++i) Check.equal(i, lib.insertNode(i % 100, 1), "path node");
    for (int i = 1; i < n; ++i) {
      int id = lib.insertEdge(i - 1, i, 0);
      if (id != n + i - 1) Check.fail("path edge " + i + " has id " + id);
    }
    int[][] lists = new int[4][n / 40];
    for (int i = 0; i < n / 10; ++i) lists[i % 4][i / 4] = 10 * i;
    Sides big = new Sides(lists[0], lists[1], lists[2], lists[3]);
    Check.returns(() -> lib.setSideConstraints(big), "400 side nodes");

    // deleteGraph twice is harmless, and a new graph follows.
    lib.deleteGraph();
    lib.deleteGraph();
    lib.initGraph();
    Check.equal(0, lib.insertNode(1, 1), "a graph after deleteGraph");
    lib.deleteGraph();
    Check.done("InputHalfTest");
  }
}
