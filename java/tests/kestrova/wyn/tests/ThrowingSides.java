package kestrova.wyn.tests;

/** A getSize or getValueAt that throws once it is asked the given side. */
class ThrowingSides extends Sides {
  static final class Boom extends RuntimeException {
    private static final long serialVersionUID = 1L;

    Boom(String message) {
      super(message);
    }
  }

  final boolean inGetSize;
  final int side;
  final Boom boom = new Boom("thrown by the sides object");

  ThrowingSides(boolean inGetSize, int side, Sides from) {
    super(from.lists[0], from.lists[1], from.lists[2], from.lists[3]);
    this.inGetSize = inGetSize;
    this.side = side;
  }

  @Override
  public int getSize(int s) {
    if (inGetSize && s == side) throw boom;
    return super.getSize(s);
  }

  @Override
  public int getValueAt(int s, int index) {
    if (!inGetSize && s == side) throw boom;
    return super.getValueAt(s, index);
  }
}
