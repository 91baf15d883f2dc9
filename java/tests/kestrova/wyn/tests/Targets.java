package kestrova.wyn.tests;

import java.util.ArrayList;
import java.util.List;

/** The objects the library calls back with the drawing, each recording what it was handed. */
final class Targets {
  private Targets() {}

  static final class Point {
    double x = Double.NaN;
    double y = Double.NaN;
    int calls;

    public void setXY(double x, double y) {
      this.x = x;
      this.y = y;
      calls++;
    }
  }

  static final class Polyline {
    final List<double[]> points = new ArrayList<>();

    public void insertNewCoord(double x, double y) {
      points.add(new double[] {x, y});
    }
  }

  static final class Ints {
    final List<Integer> values = new ArrayList<>();

    public void addInt(int id) {
      values.add(id);
    }
  }

  /** Neighbour ids by side code (index 1 north, 2 south, 3 east, 4 west), and the order of the codes seen. */
  static final class Neighbours {
    final List<List<Integer>> bySide = new ArrayList<>();
    final StringBuilder codes = new StringBuilder();

    Neighbours() {
      for (int i = 0; i < 5; ++i) bySide.add(new ArrayList<>());
    }

    public void insertValue(int id, int side) {
      if (side < 1 || side > 4) {
        bySide.get(0).add(id);
      } else {
        bySide.get(side).add(id);
      }
      codes.append(side);
    }
  }

  /** A target whose every callback throws. */
  static final class Throwing {
    static final class Boom extends RuntimeException {
      private static final long serialVersionUID = 1L;

      Boom() {
        super("thrown by the target");
      }
    }

    int calls;

    public void setXY(double x, double y) {
      calls++;
      throw new Boom();
    }

    public void insertNewCoord(double x, double y) {
      calls++;
      throw new Boom();
    }

    public void addInt(int id) {
      calls++;
      throw new Boom();
    }

    public void insertValue(int id, int side) {
      calls++;
      throw new Boom();
    }
  }
}
