#!/bin/sh
# Builds the libFuzzer target for the graph section reader with clang++ and
# runs it for a bounded time (default 60 s) on the seed corpus.
#
#   fuzz/run.sh [seconds]        (FUZZ_JOBS: parallel compiles, default all cores)
#
# New inputs go to a scratch corpus in the build directory; fuzz/corpus/ is
# only read. Crash inputs are left in the build directory.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
CXX=${CXX_FUZZ:-clang++}
AR=${AR_FUZZ:-ar}
mkdir -p "$build/objects" "$build/corpus"
flags="-std=c++17 -gline-tables-only -O1 -fno-omit-frame-pointer -fno-sanitize-recover=undefined -I$root"
for dir in "$root"/src/*/; do flags="$flags -I$dir"; done
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Compiles the given sources (instrumented for the fuzzer, in parallel,
# skipping up-to-date objects) and adds them to the archive.
compile() {
  for src in "$@"; do
    obj="$build/objects/$(basename "$src" .cpp).o"
    if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] ||
      [ -n "$(find "$root/src" "$root/kit" -name '*.h' -newer "$obj" 2>/dev/null | head -1)" ]; then
      echo "$src"
    fi
  done | xargs -r -P "$jobs" -I{} sh -c \
    '$0 $1 -fsanitize=fuzzer-no-link,address,undefined -c "{}" -o "$2/$(basename "{}" .cpp).o"' \
    "$CXX" "$flags" "$build/objects"
  for src in "$@"; do
    "$AR" rcs "$build/libkgl_fuzz.a" "$build/objects/$(basename "$src" .cpp).o"
  done
}

link() {
  $CXX $flags -fsanitize=fuzzer,address,undefined "$root/fuzz/undi_section_fuzz.cpp" \
    "$build/libkgl_fuzz.a" -o "$build/undi_section_fuzz"
}

# The reader needs the kit's graph and errors, the base graph with its
# constraints and the section format; the archive pulls in only what is
# referenced. Should the reader reach further, the whole library goes into
# the archive.
rm -f "$build/libkgl_fuzz.a"
compile "$root"/kit/error.cpp "$root"/kit/graph.cpp "$root"/kit/pool.cpp "$root"/src/model/_zx4_constraint*.cpp \
  "$root"/src/model/_zx4_undi_graph.cpp "$root"/src/model/_zx4_undi_graph_constraints.cpp \
  "$root"/src/model/_zx4_undi_graph_io.cpp
if ! link 2>/dev/null; then
  compile "$root"/kit/*.cpp "$root"/src/*/*.cpp
  link
fi

cd "$build"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ./undi_section_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/fuzz/undi_section.dict" -artifact_prefix="$build/" -print_final_stats=1 \
  "$build/corpus" "$root/fuzz/corpus"
