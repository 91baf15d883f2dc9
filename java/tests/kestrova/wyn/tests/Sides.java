package kestrova.wyn.tests;

/**
 * A sides object for setSideConstraints: four id lists by side code (1 north,
 * 2 south, 3 east, 4 west). It records every callback it answers, and its
 * sizes can be set apart from the lists to tell lies.
 */
class Sides {
  final int[][] lists;
  final int[] sizes;
  final StringBuilder calls = new StringBuilder();

  Sides(int[] north, int[] south, int[] east, int[] west) {
    lists = new int[][] {north, south, east, west};
    sizes = new int[] {north.length, south.length, east.length, west.length};
  }

  static Sides north(int... ids) {
    return new Sides(ids, new int[0], new int[0], new int[0]);
  }

  Sides withSize(int side, int size) {
    sizes[side - 1] = size;
    return this;
  }

  public int getSize(int side) {
    calls.append("size ").append(side).append(';');
    return sizes[side - 1];
  }

  public int getValueAt(int side, int index) {
    calls.append("value ").append(side).append(' ').append(index).append(';');
    return lists[side - 1][index];
  }
}
