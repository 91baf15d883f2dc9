package kestrova.wyn.tests;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import kestrova.wyn.KestrovaGraphLibrary;

/**
 * Runs StdoutScenario in a JVM of its own, its standard output a pipe (so the
 * C library buffers it fully), and compares that output byte for byte: the
 * library's lines, its debug text, and the order in which they mix with the
 * Java program's lines.
 */
public final class StdoutTest {
  static final String EXPECTED = String.join("",
      "java: before\n",
      "inserito nodo 0\n",
      "inserito nodo 1\n",
      "inserito arco 2\n",
      "java: 0 1 2\n",
      "\nMY DEBUG SET CONSTRAINTS",
      "\nprima lista", "Element : 1\n",
      "\nSeconda lista\n",
      "\nTerza lista\n", "Element : 0\n",
      "\nQuarta lista\n",
      "C++  : Setto i vincoli per i nodi ora", "|java: sides set\n",
      "Non ho trovato il metodo getSize o getValueAt", "java: after the missing methods\n",
      "java: refused\n",
      "inserito nodo 0\n",
      "java: restart 0\n");

  static byte[] readAll(InputStream in) throws IOException {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    in.transferTo(out);
    return out.toByteArray();
  }

  /** The child's standard output and exit status. */
  static String runChild(Class<?> scenario) throws Exception {
    List<String> command = new ArrayList<>();
    command.add(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
    command.add("-Xcheck:jni");
    String library = System.getProperty(KestrovaGraphLibrary.LIBRARY_PROPERTY);
    if (library != null) command.add("-D" + KestrovaGraphLibrary.LIBRARY_PROPERTY + "=" + library);
    command.add("-cp");
    command.add(System.getProperty("java.class.path"));
    command.add(scenario.getName());
    Process child = new ProcessBuilder(command).redirectErrorStream(false).start();
    child.getOutputStream().close();
    Thread errorReader = new Thread(() -> {
      try {
        byte[] err = readAll(child.getErrorStream());
        System.out.print("[child stderr]\n" + new String(err, StandardCharsets.UTF_8));
      } catch (IOException x) {
        Check.fail("reading the child's standard error: " + x);
      }
    });
    errorReader.start();
    String out = new String(readAll(child.getInputStream()), StandardCharsets.UTF_8);
    int status = child.waitFor();
    errorReader.join();
    System.out.print("[child stdout]\n" + out + "[end of child stdout]\n");
    Check.equal(0, status, scenario.getSimpleName() + "'s exit status");
    return out;
  }

  public static void main(String[] args) throws Exception {
    Check.equal(EXPECTED, runChild(StdoutScenario.class), "the scenario's standard output");

    // The drawing side, from the line after computeDrawing on: the border
    // ids as the library writes them and as Java got them, the messages of
    // missing callbacks on the same line as what follows, and the trace of
    // getSideAdiacentNodeToArea.
    String out = runChild(DrawingStdoutScenario.class);
    int from = out.indexOf("java: drawn\n");
    Check.isTrue(from >= 0, "the drawing scenario reached its end");
    if (from < 0) {
      Check.done("StdoutTest");
      return;
    }
    out = out.substring(from);
    java.util.regex.Matcher border = java.util.regex.Pattern.compile("java: border((?: \\d+)+)\n").matcher(out);
    Check.isTrue(border.find(), "the border ids line");
    String ids = border.group(1);
    String trace = " getSideAdiacentNodeToArea\\(0\\)\n   j=\\d\n"
        + "(    no bends\n    opposite=\\d+\n|    there are bends\n)"
        + "   p=\\([-0-9.e]+,[-0-9.e]+\\)\n   center=\\([-0-9.e]+,[-0-9.e]+\\)\n"
        + "dx=[-0-9.e]+ dy=[-0-9.e]+\n    north_list=\\d\n";
    String expected = java.util.regex.Pattern.quote("java: drawn\n" + "border frame edges id's: " + ids + "\n"
        + "java: border" + ids + "\n"
        + "Non ho trovato il metodo setXY|java: no setXY\n"
        + "Non ho trovato il metodo insertNewCoord|java: no insertNewCoord\n"
        + "Non ho trovato il metodo addInt|java: no addInt\n")
        + trace + java.util.regex.Pattern.quote("Non ho trovato il metodo insertValue|java: no insertValue\n")
        + trace + "java: neighbours 1*2*3*4*\n";
    Check.isTrue(out.matches(expected), "the drawing scenario's standard output");
    Check.done("StdoutTest");
  }
}
