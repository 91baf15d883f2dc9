#!/usr/bin/env bash
# The README's first command. Installs what is missing, builds everything in
# build/ (the library optimised, the JNI library, the Java classes, the test
# suites and the benchmarks), then runs the main job: the Java example draws
# a sample network area, prints it and writes build/area_example.png.
#
# Run again, it installs nothing and builds only what changed. A new build
# directory is configured with Ninja (the generator of an existing one is
# kept); KGL_SETUP_CMAKE_ARGS adds CMake options to that first configuration
# (CI turns warnings into errors with it).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install_deps.sh

# The job ends in the Java example, so configure stops at once, saying what
# is missing, where no JDK is found (KGL_REQUIRE_JDK).
if [[ ! -f build/CMakeCache.txt ]]; then
  # The library at -O2 (and the Java example with it); the suites' own code
  # unoptimised, which halves their compile time and leaves the library's,
  # and in batches of eight files of a folder, which more than halves it
  # again: each file of a suite instantiates much the same GoogleTest,
  # standard and toolkit templates, and a batch does that once. A change to
  # one test file then recompiles its batch, about twice as long as the file
  # alone. The toolkit stays file by file, so a toolkit file that lacks an
  # include shows here; -DKGL_TEST_BATCH=0 does the same for the suites.
  # shellcheck disable=SC2086
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DKGL_TEST_COMPILE_OPTIONS=-O0 -DKGL_TEST_BATCH=8 -DKGL_BENCH=ON -DKGL_REQUIRE_JDK=ON ${KGL_SETUP_CMAKE_ARGS:-}
else
  # Configured again, an existing build finds a JDK installed since.
  cmake -S . -B build -DKGL_REQUIRE_JDK=ON
fi
cmake --build build -j"$(nproc)"

echo
echo "setup: drawing the sample area from Java"
cmake --build build --target run_java_example
picture=$PWD/build/area_example.png
if [[ ! -s $picture ]]; then
  echo "setup: the example wrote no picture at $picture" >&2
  exit 1
fi
echo
echo "setup: done. The drawing of the sample area is $picture"
echo "setup: run every test with: ctest --test-dir build --output-on-failure -j\"\$(nproc)\""
