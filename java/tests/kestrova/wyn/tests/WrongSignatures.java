package kestrova.wyn.tests;

/** Both methods, with the wrong signatures. */
class WrongSignatures {
  public long getSize(int side) {
    return 0;
  }

  public int getValueAt(int side, long index) {
    return 0;
  }
}
