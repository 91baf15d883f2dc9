package kestrova.wyn.tests;

import java.util.ArrayList;
import java.util.List;
import kestrova.wyn.KestrovaGraphLibrary;

/**
 * Callbacks that call the library again, on their own thread or on another
 * thread that they wait for: every such call is answered, and the library
 * stays usable from every thread afterwards.
 */
public final class ReentryTest {
  static final KestrovaGraphLibrary lib = new KestrovaGraphLibrary();

  /** Runs the call on a new thread and waits for it; its result, or what it raised. */
  static Object onAnotherThread(java.util.concurrent.Callable<Object> call) {
    Object[] result = new Object[1];
    Thread t = new Thread(() -> {
      try {
        result[0] = call.call();
      } catch (Throwable e) {
        result[0] = e;
      }
    });
    t.start();
    try {
      t.join();
    } catch (InterruptedException e) {
      throw new AssertionError(e);
    }
    return result[0];
  }

  /** A 4-cycle 0..3 with edges 4..7, drawn. */
  static void square() {
    lib.initGraph();
    for (int i = 0; i < 4; ++i) lib.insertNode(2, 2);
    for (int i = 0; i < 4; ++i) lib.insertEdge(i, (i + 1) % 4, 0);
    lib.computeDrawing();
  }

  /** A target whose setXY inserts a node on its own thread. */
  public static final class InsertingPoint {
    final List<Integer> ids = new ArrayList<>();

    public void setXY(double x, double y) {
      ids.add(lib.insertNode(1, 1));
    }
  }

  /** A target whose addInt inserts a node from another thread and waits for it. */
  public static final class InsertingElsewhere {
    final List<Object> results = new ArrayList<>();

    public void addInt(int id) {
      results.add(onAnotherThread(() -> lib.insertNode(1, 1)));
    }
  }

  /** A target whose insertNewCoord reads a node centre, a reader inside a reader. */
  public static final class ReadingPolyline {
    final Targets.Point inner = new Targets.Point();
    int points;

    public void insertNewCoord(double x, double y) {
      points++;
      lib.getNodeCoordinate(0, inner);
    }
  }

  /** Sides whose getValueAt runs an action before it answers index 1. */
  public static final class ActingSides {
    final Runnable action;

    ActingSides(Runnable action) {
      this.action = action;
    }

    public int getSize(int side) {
      return side == 1 ? 2 : 0;
    }

    public int getValueAt(int side, int index) {
      if (index == 1) action.run();
      return index;
    }
  }

  public static void main(String[] args) {
    square();
    InsertingPoint p = new InsertingPoint();
    Check.returns(() -> lib.getNodeCoordinate(0, p), "setXY calling insertNode");
    Check.equal(List.of(8), p.ids, "the node inserted from setXY");

    InsertingElsewhere b = new InsertingElsewhere();
    Check.returns(() -> lib.getBorderEdgesId(b), "addInt waiting for another thread's insertNode");
    Check.equal(List.of(), b.results, "a frameless square has no border edges");
    lib.initGraph();
    for (int i = 0; i < 5; ++i) lib.insertNode(2, 2);
    for (int i = 0; i < 4; ++i) lib.insertEdge(i, (i + 1) % 4, 0);
    lib.insertEdge(4, 0, 0);
    lib.setSideConstraints(Sides.north(4));
    lib.computeDrawing();
    Check.returns(() -> lib.getBorderEdgesId(b), "addInt waiting for another thread's insertNode, with a frame");
    Check.equal(List.of(10, 11, 12, 13, 14), b.results, "the nodes inserted from the other thread");

    ReadingPolyline r = new ReadingPolyline();
    Check.returns(() -> lib.getEdgeCoordinate(5, r), "a reader inside a reader");
    Check.isTrue(r.points >= 2 && r.inner.calls == r.points, "every inner read answered");

    // The side lists: an insertion while they are read is fine; replacing or
    // deleting the graph meanwhile makes the call fail.
    lib.initGraph();
    for (int i = 0; i < 3; ++i) lib.insertNode(1, 1);
    Check.returns(() -> lib.setSideConstraints(new ActingSides(() -> lib.insertNode(1, 1))),
        "getValueAt calling insertNode");
    String replaced = "initGraph or deleteGraph was called while the sides were read";
    Check.raises(IllegalStateException.class, replaced,
        () -> lib.setSideConstraints(new ActingSides(lib::initGraph)), "getValueAt calling initGraph");
    lib.initGraph();
    for (int i = 0; i < 3; ++i) lib.insertNode(1, 1);
    Check.raises(IllegalStateException.class, replaced,
        () -> lib.setSideConstraints(new ActingSides(() -> onAnotherThread(() -> {
          lib.deleteGraph();
          return null;
        }))),
        "getValueAt waiting for another thread's deleteGraph");

    // Usable from every thread afterwards.
    lib.initGraph();
    Check.equal(0, onAnotherThread(() -> lib.insertNode(1, 1)), "another thread after the re-entries");
    Check.equal(1, lib.insertNode(1, 1), "this thread after the re-entries");
    lib.deleteGraph();
    Check.done("ReentryTest");
  }
}
