#!/usr/bin/env bash
# The identity dumps: the check tools in bench/ that write, for a fixed table
# of inputs, a hash (or a full dump) of every result a caller can read back.
# Two builds that must draw alike give identical files; see the README,
# "Keeping drawings identical".
#
#   bash tools/identity_dumps.sh dump BUILD_DIR OUT_DIR
#       builds the tools in BUILD_DIR (configured with -DKGL_BENCH=ON) and
#       writes their outputs into OUT_DIR
#   bash tools/identity_dumps.sh compare REV [REV2]
#       builds REV, and REV2 or else the working tree as it stands, each in a
#       scratch build of its own (Release, -O2), dumps both and diffs them;
#       exits non-zero when they differ
#
# Extra arguments for every tool can be given in KGL_IDENTITY_ARGS (for
# example --only NAME); the scratch folder of compare is kept when
# KGL_IDENTITY_KEEP is set.
set -euo pipefail
cd "$(dirname "$0")/.."

tools=(drawer_identity_bench expand_identity_bench planarize_identity_bench split_identity_bench)

usage() {
  sed -n '7,13p' "$0" >&2
  exit 2
}

find_tool() {
  local found
  found=$(find "$1" -name "$2" -type f -perm -u+x -print -quit)
  if [[ -z $found ]]; then
    echo "identity_dumps: $2 was not built in $1 (configure with -DKGL_BENCH=ON)" >&2
    exit 1
  fi
  echo "$found"
}

# The five dumps run side by side; each tool's seconds go to its .log file.
dump() {
  local build=$1 out=$2
  cmake --build "$build" -j"$(nproc)" --target "${tools[@]}" >/dev/null
  mkdir -p "$out"
  local drawer expand planarize split
  drawer=$(find_tool "$build" drawer_identity_bench)
  expand=$(find_tool "$build" expand_identity_bench)
  planarize=$(find_tool "$build" planarize_identity_bench)
  split=$(find_tool "$build" split_identity_bench)
  # shellcheck disable=SC2086
  {
    "$drawer" ${KGL_IDENTITY_ARGS:-} >"$out/drawer.txt" 2>"$out/drawer.log" &
    "$expand" ${KGL_IDENTITY_ARGS:-} >"$out/expand.txt" 2>"$out/expand.log" &
    "$expand" --no-ids ${KGL_IDENTITY_ARGS:-} >"$out/expand_noids.txt" 2>"$out/expand_noids.log" &
    "$planarize" ${KGL_IDENTITY_ARGS:-} >"$out/planarize.txt" 2>"$out/planarize.log" &
    "$split" ${KGL_IDENTITY_ARGS:-} >"$out/split.txt" 2>"$out/split.log" &
    local failed=0
    for _ in 1 2 3 4 5; do wait -n || failed=1; done
    if ((failed)); then
      echo "identity_dumps: a tool failed; see the .log files in $out" >&2
      exit 1
    fi
  }
  echo "identity_dumps: $out: $(cat "$out"/*.txt | wc -l) lines"
}

configure() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DKGL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
}

compare() {
  # Not local: the EXIT trap that removes it runs after compare has returned.
  scratch=$(mktemp -d)
  if [[ -z ${KGL_IDENTITY_KEEP:-} ]]; then
    trap 'git worktree remove --force "$scratch/a" 2>/dev/null || true; git worktree remove --force "$scratch/b" 2>/dev/null || true; rm -rf "$scratch"' EXIT
  fi
  git worktree add --detach "$scratch/a" "$1" >/dev/null
  configure "$scratch/a" "$scratch/a/build"
  dump "$scratch/a/build" "$scratch/dumps-a"
  if [[ -n ${2:-} ]]; then
    git worktree add --detach "$scratch/b" "$2" >/dev/null
    configure "$scratch/b" "$scratch/b/build"
    dump "$scratch/b/build" "$scratch/dumps-b"
  else
    configure "$PWD" "$scratch/work-build"
    dump "$scratch/work-build" "$scratch/dumps-b"
  fi
  if diff -q -r -x '*.log' "$scratch/dumps-a" "$scratch/dumps-b"; then
    echo "identity_dumps: $1 and ${2:-the working tree} give identical results"
  else
    echo "identity_dumps: the results differ (diff -r -x '*.log' $scratch/dumps-a $scratch/dumps-b)" >&2
    trap - EXIT
    exit 1
  fi
}

case "${1:-}" in
  dump) (($# == 3)) || usage; dump "$2" "$3" ;;
  compare) (($# == 2 || $# == 3)) || usage; compare "$2" "${3:-}" ;;
  *) usage ;;
esac
