#!/usr/bin/env bash
# Cross-builds the 32-bit Windows JNI library kestrovagraph.dll with the
# mingw-w64 i686 compiler, in its own build directory (default
# build-windows), then checks it with objdump: every native method of
# KestrovaGraphLibrary.java is exported under its plain JNI name (none with
# an @N suffix; getGraphBoundingBox under none, it has no binding), and the
# DLL imports only system DLLs, no MinGW run-time; and that its entry point
# is ours. The DLL cannot run on this machine.
#
# The host's headers go on the cross include path one by one: the JDK's
# jni.h (its Windows platform header is ours, front/win32/jni_md.h) and
# Boost through a directory that holds only a link to /usr/include/boost, so
# that no other host header can be picked up by the Windows compiler.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-windows}
jobs=${JOBS:-2}
# KGL_DLL_CMAKE_ARGS adds CMake options (CI checks the DLL built at -O1).

javac=$(readlink -f "$(command -v javac)")
jdk_include=$(dirname "$(dirname "$javac")")/include
[[ -f $jdk_include/jni.h ]] || { echo "build_windows_dll: no jni.h under $jdk_include" >&2; exit 1; }
[[ -d /usr/include/boost ]] || { echo "build_windows_dll: no Boost headers in /usr/include/boost" >&2; exit 1; }

mkdir -p "$build/host-boost"
build=$(cd "$build" && pwd)
ln -sfn /usr/include/boost "$build/host-boost/boost"

generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

# The sources are compiled in batches (a unity build), which halves the
# compile time of this second full build of the toolkit. Should a batch not
# compile (two files of one batch declaring the same file-local name), the
# build says so and compiles file by file instead.
# shellcheck disable=SC2086
configure() {
  cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKGL_WERROR=ON -DBUILD_TESTING=OFF \
    -DCMAKE_UNITY_BUILD="$1" -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
    -DBoost_INCLUDE_DIR="$build/host-boost" \
    -DJAVA_INCLUDE_PATH="$jdk_include" -DJAVA_INCLUDE_PATH2="$PWD/front/win32" \
    ${KGL_DLL_CMAKE_ARGS:-} >"$build/configure.log"
}
configure ON
if ! cmake --build "$build" -j"$jobs" --target kestrovagraph >"$build/unity.log" 2>&1; then
  grep -m 5 'error' "$build/unity.log" >&2 || true
  echo "build_windows_dll: WARNING: the batched build failed (above); building file by file" >&2
  configure OFF
  cmake --build "$build" -j"$jobs" --target kestrovagraph
fi

dll=$build/front/kestrovagraph.dll
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
headers=$("$objdump" -p "$dll")
fail() {
  echo "build_windows_dll: $*" >&2
  exit 1
}
grep -q 'Magic.*(PE32)$' <<<"$headers" || fail "$dll is not a 32-bit PE file"

# A row of the name table ends in the name; binutils 2.44 put the ordinal and
# hint between the row number and it.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | awk '/^[ \t]*\[ *[0-9]+\]/ { print $NF }')
prefix=Java_kestrova_wyn_KestrovaGraphLibrary_
methods=$(sed -n 's/.* native [a-z]* \([A-Za-z]*\)(.*/\1/p' java/kestrova/wyn/KestrovaGraphLibrary.java)
[[ -n $methods ]] || fail "no native methods found in KestrovaGraphLibrary.java"
for m in $methods; do
  if [[ $m == getGraphBoundingBox ]]; then
    ! grep -qx "$prefix$m" <<<"$exports" || fail "$m must have no plain JNI binding"
  else
    grep -qx "$prefix$m" <<<"$exports" || fail "$prefix$m is not exported under its plain name"
  fi
done
! grep -q '@' <<<"$exports" || fail "decorated exports: $(grep '@' <<<"$exports" | tr '\n' ' ')"

# System DLLs only: the C++ run-time, libgcc and winpthread are linked in.
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
while read -r name; do
  case ${name,,} in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll) ;;
    *) fail "imports $name, which is not a system DLL" ;;
  esac
done <<<"$imports"

# Our DllMain is the entry (a misspelt one would leave the run-time's empty
# default in its place): only it calls these two.
for f in DisableThreadLibraryCalls _controlfp; do
  # A row of an import table: address, (binutils 2.44: ordinal,) hint, name.
  grep -qE "^\s+[0-9a-f]+\s+(<none>\s+|[0-9]+\s+)?[0-9a-f]+\s+$f\$" <<<"$headers" ||
    fail "the DLL entry is not ours: $f is not imported"
done

echo "build_windows_dll: $dll"
echo "  exports: $(grep -c . <<<"$exports") ($(grep -c "^$prefix" <<<"$exports") plain JNI names)"
echo "  imports: $(tr '\n' ' ' <<<"$imports")"
