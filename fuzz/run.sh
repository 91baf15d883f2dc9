#!/bin/sh
# Builds libFuzzer targets with clang++ and runs each for a bounded time
# (default 60 s) on its seed corpus:
#   undi_section  the graph section reader (seeds fuzz/corpus/, dictionary
#                 fuzz/undi_section.dict);
#   draw_file     the drawing file and drawing section reader (seeds
#                 fuzz/corpus_draw/, dictionary fuzz/draw_file.dict).
#
#   fuzz/run.sh [seconds] [target...]   (default target: undi_section;
#                                        FUZZ_JOBS: parallel compiles, default all cores)
#
# The targets run one after the other, each for the given time. New inputs
# go to a scratch corpus per target in the build directory; the seed folders
# are only read. Crash inputs are left in the build directory.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if [ $# -gt 0 ]; then shift; fi
targets=${*:-undi_section}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
CXX=${CXX_FUZZ:-clang++}
AR=${AR_FUZZ:-ar}
mkdir -p "$build/objects" "$build/corpus"
flags="-std=c++17 -gline-tables-only -O1 -fno-omit-frame-pointer -fno-sanitize-recover=undefined -I$root"
for dir in "$root"/src/*/; do flags="$flags -I$dir"; done
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

for target in $targets; do
  case $target in
    undi_section | draw_file) ;;
    *)
      echo "fuzz/run.sh: unknown target $target" >&2
      exit 2
      ;;
  esac
done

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
  $CXX $flags -fsanitize=fuzzer,address,undefined "$root/fuzz/$1_fuzz.cpp" \
    "$build/libkgl_fuzz.a" -o "$build/$1_fuzz"
}

# The graph section reader needs the kit's graph and errors, the base graph
# with its constraints and the section format; the drawing file adds the
# kit's geometry and planarity test, the planar graph that the drawn graph's
# planarization uses, and the drawn graph itself. The archive pulls in only
# what is referenced. Should a reader reach further, the whole library goes
# into the archive.
rm -f "$build/libkgl_fuzz.a"
for target in $targets; do
  case $target in
    undi_section)
      compile "$root"/kit/error.cpp "$root"/kit/graph.cpp "$root"/kit/pool.cpp "$root"/src/model/_zx4_constraint*.cpp \
        "$root"/src/model/_zx4_undi_graph.cpp "$root"/src/model/_zx4_undi_graph_constraints.cpp \
        "$root"/src/model/_zx4_undi_graph_io.cpp
      if ! link undi_section 2>/dev/null; then
        compile "$root"/kit/*.cpp "$root"/src/*/*.cpp
        link undi_section
      fi
      ;;
    draw_file)
      compile "$root"/kit/*.cpp "$root"/src/model/_zx4_constraint*.cpp "$root"/src/model/_zx4_undi_graph*.cpp \
        "$root"/src/model/_zx4_random.cpp "$root"/src/planar/_zx4_plan_undi_graph*.cpp \
        "$root"/src/planar/_zx4_planarize.cpp "$root"/src/draw/*.cpp
      if ! link draw_file 2>/dev/null; then
        compile "$root"/kit/*.cpp "$root"/src/*/*.cpp
        link draw_file
      fi
      ;;
  esac
done

cd "$build"
for target in $targets; do
  case $target in
    undi_section) corpus=corpus seeds="$root/fuzz/corpus" artifacts="$build/" ;;
    draw_file) corpus=corpus_draw seeds="$root/fuzz/corpus_draw" artifacts="$build/draw_file-" ;;
  esac
  mkdir -p "$build/$corpus"
  echo "fuzz/run.sh: $target for $seconds s"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ./${target}_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -dict="$root/fuzz/$target.dict" -artifact_prefix="$artifacts" -print_final_stats=1 \
    "$build/$corpus" "$seeds"
done
