package kestrova.wyn.tests;

import java.util.Objects;

/** A tiny assertion helper: counts failures and ends the program with status 1 when there were any. */
final class Check {
  private static int failures;

  private Check() {}

  interface Call {
    void run() throws Exception;
  }

  static void fail(String what) {
    failures++;
    System.out.println("FAILED: " + what);
  }

  static void isTrue(boolean condition, String what) {
    if (!condition) fail(what);
  }

  static void equal(Object expected, Object actual, String what) {
    if (!Objects.equals(expected, actual)) fail(what + ": expected <" + expected + "> but was <" + actual + ">");
  }

  /** The call raises exactly the given type, with a message containing messagePart (when not null). */
  static <T extends Throwable> T raises(Class<T> type, String messagePart, Call call, String what) {
    try {
      call.run();
    } catch (Throwable t) {
      if (t.getClass() != type) {
        fail(what + ": expected " + type.getName() + " but got " + t);
        return null;
      }
      if (messagePart != null && (t.getMessage() == null || !t.getMessage().contains(messagePart))) {
        fail(what + ": message <" + t.getMessage() + "> lacks <" + messagePart + ">");
      }
      return type.cast(t);
    }
    fail(what + ": expected " + type.getName() + " but nothing was raised");
    return null;
  }

  static void returns(Call call, String what) {
    try {
      call.run();
    } catch (Throwable t) {
      fail(what + ": raised " + t);
    }
  }

  static void done(String test) {
    System.out.flush();
    if (failures > 0) {
      System.out.println(test + ": " + failures + " failure(s)");
      System.exit(1);
    }
    System.out.println(test + ": OK");
  }
}
