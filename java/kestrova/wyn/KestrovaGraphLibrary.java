package kestrova.wyn;

import java.io.File;

/**
 * The native graph library: one area drawer per process, shared by every
 * instance of this class.
 *
 * <p>Call {@link #initGraph}, then {@link #insertNode} and {@link #insertEdge}
 * (nodes and edges take their ids from one counter that starts at 0), name the
 * nodes of the frame's four sides with {@link #setSideConstraints} after
 * inserting them, compute the drawing, read it back, and {@link #deleteGraph}.
 * A call out of order or with a bad argument raises IllegalStateException or
 * IllegalArgumentException and leaves the drawer as it was.
 *
 * <p>The library is loaded by the name in the system property
 * {@code kestrova.wyn.library}: a bare name (default {@code kestrovagraph}) goes
 * to {@link System#loadLibrary}, a value with a path separator names the file
 * and goes to {@link System#load}.
 */
public class KestrovaGraphLibrary {
  public static final String LIBRARY_PROPERTY = "kestrova.wyn.library";

  static {
    String library = System.getProperty(LIBRARY_PROPERTY, "kestrovagraph");
    if (library.indexOf('/') >= 0 || library.indexOf(File.separatorChar) >= 0) {
      System.load(new File(library).getAbsolutePath());
    } else {
      System.loadLibrary(library);
    }
  }

  /** A new empty drawer in place of any earlier one; the id counter restarts at 0. */
  public native void initGraph();

  /**
   * A node of the given size (0..100000 each); returns its id. Sizes are in
   * drawing units: the drawing keeps lines and boxes at least one unit apart,
   * so a unit is the smallest gap wanted between two lines, not a pixel. The
   * coordinates read back are in the same units.
   */
  public native int insertNode(int width, int height);

  /** An edge directed from the first node to the second; returns its id. The third value is not read. */
  public native int insertEdge(int fromId, int toId, int unused);

  /**
   * The nodes of the four sides, read through {@code int getSize(int side)} and
   * {@code int getValueAt(int side, int index)} of the object, side 1 north, 2 south,
   * 3 east, 4 west.
   */
  public native void setSideConstraints(Object sides);

  public native void computeDrawing();

  /** Hands the node's centre to {@code void setXY(double x, double y)} of the target. */
  public native void getNodeCoordinate(int nodeId, Object target);

  /** Hands every point of the edge's polyline to {@code void insertNewCoord(double x, double y)}. */
  public native void getEdgeCoordinate(int edgeId, Object target);

  /** Hands the id of every edge of the frame to {@code void addInt(int id)}. */
  public native void getBorderEdgesId(Object target);

  /** Hands every neighbour and its side code to {@code void insertValue(int id, int side)}. */
  public native void getSideAdiacentNodeToArea(int nodeId, Object target);

  /** Has no native binding: a call raises UnsatisfiedLinkError. */
  public native void getGraphBoundingBox(Object target);

  /** Deletes the drawer; harmless when there is none. */
  public native void deleteGraph();
}
