#!/usr/bin/env bash
# Installs the Debian packages (Debian 12 and 13) that the README's two
# commands need: building, the Java example's picture and every test. With
# --ci, also what only CI needs: Clang with its sanitizer and fuzzer
# run-times and lld (the sanitizer build, the fuzzers), the mingw-w64 cross
# compiler (the Windows DLL) and the pinned formatter clang-format-14, where
# the release has it. The package index is refreshed only when something is
# missing.
set -euo pipefail

packages=(
  # building: compiler, CMake and Ninja, the suites' and benchmarks'
  # libraries, Boost's headers, LEMON (the benchmarks' yardstick)
  g++ cmake make ninja-build libgtest-dev libgmock-dev libbenchmark-dev libboost-dev liblemon-dev
  # the JNI library, the Java classes and the example; its picture needs the
  # JRE's font libraries, which Debian 13's headless JRE only recommends
  default-jdk-headless libfontconfig1 libfreetype6 libharfbuzz0b
  # the suites: the FIG and XML exports checked by fig2dev and xmllint, the
  # X11 window on a virtual X server
  fig2dev libxml2-utils libx11-dev xvfb
)
ci_packages=(clang lld libclang-rt-dev g++-mingw-w64-i686)
# Formatting depends on the formatter's version, so CI pins one; a release
# without it skips the check (.ci/work says so).
ci_formatter=clang-format-14

ci=false
case ${1:-} in
  --ci) ci=true ;;
  '') ;;
  *)
    echo "usage: bash tools/install_deps.sh [--ci]" >&2
    exit 2
    ;;
esac
if $ci; then packages+=("${ci_packages[@]}"); fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
want_formatter=false
if $ci && ! installed "$ci_formatter"; then want_formatter=true; fi
if ((${#missing[@]} == 0)) && ! $want_formatter; then
  echo "install_deps: all packages present"
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
if $want_formatter; then
  if apt-cache show --no-all-versions "$ci_formatter" >/dev/null 2>&1; then
    missing+=("$ci_formatter")
  else
    echo "install_deps: $ci_formatter is not packaged for this release"
  fi
fi
if ((${#missing[@]})); then
  echo "install_deps: installing ${missing[*]}"
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
