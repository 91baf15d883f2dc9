package kestrova.wyn.tests;

/** Answers getSize but has no getValueAt. */
class OnlyGetSize {
  final StringBuilder calls = new StringBuilder();

  public int getSize(int side) {
    calls.append("size ").append(side).append(';');
    return 0;
  }
}
