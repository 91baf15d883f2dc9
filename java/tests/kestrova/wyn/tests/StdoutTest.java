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

  public static void main(String[] args) throws Exception {
    List<String> command = new ArrayList<>();
    command.add(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
    command.add("-Xcheck:jni");
    String library = System.getProperty(KestrovaGraphLibrary.LIBRARY_PROPERTY);
    if (library != null) command.add("-D" + KestrovaGraphLibrary.LIBRARY_PROPERTY + "=" + library);
    command.add("-cp");
    command.add(System.getProperty("java.class.path"));
    command.add(StdoutScenario.class.getName());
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
    Check.equal(0, status, "the scenario's exit status");
    Check.equal(EXPECTED, out, "the scenario's standard output");
    Check.done("StdoutTest");
  }
}
