#!/bin/sh
# Builds libFuzzer targets with clang++ and runs each for a bounded time
# (default 60 s) on its seed corpus:
#   undi_section  the graph section reader (seeds fuzz/corpus/, dictionary
#                 fuzz/undi_section.dict);
#   draw_file     the drawing file and drawing section reader (seeds
#                 fuzz/corpus_draw/, dictionary fuzz/draw_file.dict).
#
#   fuzz/run.sh [seconds] [target...]   (default target: undi_section;
#                                        FUZZ_JOBS: parallel compiles, default all cores;
#                                        FUZZ_OPT: optimisation, default -O1)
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
flags="-std=c++17 -gline-tables-only ${FUZZ_OPT:--O1} -fno-omit-frame-pointer -fno-sanitize-recover=undefined -I$root"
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

# The whole toolkit goes into one archive, compiled one folder per
# translation unit (a unity build: about half the compile time of file by
# file), folders in parallel. A folder
# whose batch does not compile (two of its files declaring the same
# file-local name) is compiled file by file instead, with a warning.
# Files with file-local names that another file of their folder also
# declares are compiled alone (the same list as the CMake build's).
alone=$(tr '\n' ' ' <"$root/cmake/compiled_alone.txt")
compile_folder() {
  dir=$1
  name=$(echo "$dir" | sed "s|^$root/||; s|/|_|g")
  unit="$build/objects/unity_$name.cpp"
  obj="$build/objects/unity_$name.o"
  : >"$unit"
  for src in "$dir"/*.cpp; do
    # The X11 window backend is a library of its own, outside the toolkit.
    case $src in *_x11.cpp) continue ;; esac
    case " $alone " in
      *" ${src#"$root"/} "*)
        # shellcheck disable=SC2086
        $CXX $flags -fsanitize=fuzzer-no-link,address,undefined -c "$src" -o "$build/objects/$(basename "$src" .cpp).o"
        echo "$build/objects/$(basename "$src" .cpp).o" >>"$build/objects.list"
        ;;
      *) echo "#include \"$src\"" >>"$unit" ;;
    esac
  done
  # shellcheck disable=SC2086
  if $CXX $flags -fsanitize=fuzzer-no-link,address,undefined -c "$unit" -o "$obj" 2>"$obj.log"; then
    echo "$obj" >>"$build/objects.list"
    return 0
  fi
  rm -f "$obj"
  echo "fuzz/run.sh: WARNING: the batch of $name does not compile ($(grep -m 1 error "$obj.log")); compiling file by file" >&2
  for src in "$dir"/*.cpp; do
    case $src in *_x11.cpp) continue ;; esac
    case " $alone " in *" ${src#"$root"/} "*) continue ;; esac
    single="$build/objects/$(basename "$src" .cpp).o"
    # shellcheck disable=SC2086
    $CXX $flags -fsanitize=fuzzer-no-link,address,undefined -c "$src" -o "$single"
    echo "$single" >>"$build/objects.list"
  done
}

link() {
  $CXX $flags -fsanitize=fuzzer,address,undefined "$root/fuzz/$1_fuzz.cpp" \
    "$build/libkgl_fuzz.a" -o "$build/$1_fuzz"
}

rm -f "$build/libkgl_fuzz.a" "$build/objects.list"
# The folders in rounds of $jobs parallel compiles; a failed compile fails
# the run.
running=0
pids=
for dir in "$root/kit" "$root"/src/*/; do
  compile_folder "${dir%/}" &
  pids="$pids $!"
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    for pid in $pids; do wait "$pid"; done
    running=0
    pids=
  fi
done
for pid in $pids; do wait "$pid"; done
# shellcheck disable=SC2046
"$AR" rcs "$build/libkgl_fuzz.a" $(cat "$build/objects.list")
for target in $targets; do link "$target"; done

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
