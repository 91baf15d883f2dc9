package kestrova.wyn.bench;

import java.util.ArrayList;
import java.util.List;
import kestrova.wyn.KestrovaGraphLibrary;

/**
 * computeDrawing called from Java on framed areas (square grids of routers of
 * mixed sizes, every other boundary router on a side) of about 10^2, 10^3
 * and 10^4 nodes, or of the sizes given as arguments. For each size it
 * times, over a few runs, the calls that cross JNI many times (building the
 * graph, reading the drawing back through callbacks) and the one call that
 * computes, and reports the share of the total spent on the crossing calls.
 * Run it with standard output sent to a file or /dev/null: the library
 * prints a line per insertion, as the Java program expects.
 */
public final class AreaBenchmark {
  static final class Sink {
    double sum;

    public void setXY(double x, double y) {
      sum += x + y;
    }

    public void insertNewCoord(double x, double y) {
      sum += x - y;
    }

    public void addInt(int id) {
      sum += id;
    }

    public void insertValue(int id, int side) {
      sum += id * side;
    }
  }

  static final class Sides {
    final int[][] lists;

    Sides(int[][] lists) {
      this.lists = lists;
    }

    public int getSize(int side) {
      return lists[side - 1].length;
    }

    public int getValueAt(int side, int index) {
      return lists[side - 1][index];
    }
  }

  static final class Timing {
    long build, compute, read;
    int crossings;
    int nodes, edges, sideNodes;
  }

  static Timing once(KestrovaGraphLibrary lib, int k, Sink sink) {
    Timing t = new Timing();
    long t0 = System.nanoTime();
    lib.initGraph();
    int[][] id = new int[k][k];
    for (int r = 0; r < k; ++r) {
      for (int c = 0; c < k; ++c) id[r][c] = lib.insertNode(1 + (r * 7 + c) % 4, 1 + (r + 3 * c) % 3);
    }
    List<Integer> edges = new ArrayList<>();
    for (int r = 0; r < k; ++r) {
      for (int c = 0; c < k; ++c) {
        if (c + 1 < k) edges.add(lib.insertEdge(id[r][c], id[r][c + 1], 0));
        if (r + 1 < k) edges.add(lib.insertEdge(id[r][c], id[r + 1][c], 0));
      }
    }
    List<List<Integer>> side = new ArrayList<>();
    for (int s = 0; s < 4; ++s) side.add(new ArrayList<>());
    for (int c = k - 1; c >= 1; c -= 2) side.get(0).add(id[0][c]);  // north, right to left
    for (int c = 0; c < k - 1; c += 2) side.get(1).add(id[k - 1][c]);  // south, left to right
    for (int r = k - 1; r >= 1; r -= 2) side.get(2).add(id[r][k - 1]);  // east, bottom up
    for (int r = 0; r < k - 1; r += 2) side.get(3).add(id[r][0]);  // west, top down
    int[][] lists = new int[4][];
    for (int s = 0; s < 4; ++s) {
      lists[s] = side.get(s).stream().mapToInt(Integer::intValue).toArray();
      t.sideNodes += lists[s].length;
    }
    lib.setSideConstraints(new Sides(lists));
    long t1 = System.nanoTime();
    lib.computeDrawing();
    long t2 = System.nanoTime();
    for (int r = 0; r < k; ++r) {
      for (int c = 0; c < k; ++c) lib.getNodeCoordinate(id[r][c], sink);
    }
    for (int e : edges) lib.getEdgeCoordinate(e, sink);
    lib.getBorderEdgesId(sink);
    for (int r = 0; r < k; r += Math.max(1, k / 10)) lib.getSideAdiacentNodeToArea(id[r][0], sink);
    long t3 = System.nanoTime();
    lib.deleteGraph();
    t.build = t1 - t0;
    t.compute = t2 - t1;
    t.read = t3 - t2;
    t.nodes = k * k;
    t.edges = edges.size();
    t.crossings = 2 + t.nodes + t.edges + 1 + 4 + t.sideNodes + t.nodes + t.edges + 1 + (k + 9) / Math.max(1, k / 10);
    return t;
  }

  public static void main(String[] args) {
    int[] targets = args.length > 0 ? new int[args.length] : new int[] {100, 1000, 10000};
    for (int i = 0; i < args.length; ++i) targets[i] = Integer.parseInt(args[i]);
    KestrovaGraphLibrary lib = new KestrovaGraphLibrary();
    Sink sink = new Sink();
    List<String> report = new ArrayList<>();
    report.add(String.format("%8s %8s %6s %5s %12s %12s %12s %9s %10s", "nodes", "edges", "sides", "runs",
        "build ms", "compute ms", "read ms", "JNI share", "us/call"));
    for (int n : targets) {
      int k = (int) Math.round(Math.sqrt(n));
      int runs = n <= 1000 ? 5 : 1;
      // Warm-up (class loading, JIT, the library's first allocations), where
      // it is cheap beside the runs.
      if (n <= 1000) once(lib, k, sink);
      long build = Long.MAX_VALUE, compute = Long.MAX_VALUE, read = Long.MAX_VALUE;
      Timing last = null;
      for (int r = 0; r < runs; ++r) {
        last = once(lib, k, sink);
        build = Math.min(build, last.build);
        compute = Math.min(compute, last.compute);
        read = Math.min(read, last.read);
      }
      double share = (double) (build + read) / (build + compute + read);
      double perCall = (build + read) / 1000.0 / last.crossings;
      report.add(String.format("%8d %8d %6d %5d %12.2f %12.2f %12.2f %8.1f%% %10.2f", last.nodes, last.edges,
          last.sideNodes, runs, build / 1e6, compute / 1e6, read / 1e6, 100 * share, perCall));
    }
    // The report goes to standard error, apart from the library's lines.
    for (String line : report) System.err.println(line);
    if (sink.sum == 42.4242) System.err.println();
  }
}
