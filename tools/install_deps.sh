#!/usr/bin/env bash
# Installs the Debian packages (Debian 12 and 13) that the README's two
# commands need: building, the Java example's picture and every test. With
# --ci, also what only CI needs: Clang with its sanitizer and fuzzer
# run-times and lld (the sanitizer build, the fuzzers), the mingw-w64 cross
# compiler (the Windows DLL) and the pinned formatter clang-format-14, where
# the release has it. The package index is refreshed only when something is
# missing.
#
# Another apt or dpkg at work (a fresh machine's unattended upgrades at boot,
# apt in another terminal) holds the package locks; apt-get alone would stop
# at once. So each apt-get waits until no process holds them, saying which
# lock and whose, for KGL_APT_LOCK_WAIT seconds in all (10 minutes by
# default), and past that stops saying so.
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

# ---- the package locks: dpkg's (its front end's and its own), the package
# lists' (apt-get update) and the downloads' (apt-get install); apt takes
# them with fcntl, so /proc/locks names the process holding one.
lock_wait=${KGL_APT_LOCK_WAIT:-600}
[[ $lock_wait =~ ^[0-9]+$ ]] || {
  echo "install_deps: KGL_APT_LOCK_WAIT is $lock_wait, not a number of seconds" >&2
  exit 2
}
lock_deadline=$((SECONDS + lock_wait))
eval "$(apt-config shell apt_lists Dir::State::lists/d apt_archives Dir::Cache::archives/d)"
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock "${apt_lists:-/var/lib/apt/lists/}lock"
  "${apt_archives:-/var/cache/apt/archives/}lock")
# KGL_APT_LOCKS (files separated by spaces) stands for them where the wait
# itself is tested, with locks of the test's own.
if [[ -n ${KGL_APT_LOCKS:-} ]]; then read -r -a apt_locks <<<"$KGL_APT_LOCKS"; fi

# "PID (command line)" of a process that holds a lock on the file; fails
# where none does.
lock_holder() {
  local dev ino id pid cmd
  read -r dev ino < <(stat -L -c '%d %i' "$1" 2>/dev/null) || return 1
  # /proc/locks names a file by its device's major and minor number, in
  # hexadecimal, and its inode.
  id=$(printf '%02x:%02x:%d' $(((dev >> 8) & 0xfff | ((dev >> 32) & ~0xfff))) \
    $(((dev & 0xff) | ((dev >> 12) & ~0xff))) "$ino")
  pid=$(awk -v id="$id" '$2 != "->" && $6 == id && $5 > 0 { print $5; exit }' /proc/locks 2>/dev/null)
  [[ -n $pid ]] || return 1
  cmd=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || true
  echo "$pid (${cmd% })"
}

# Waits until no process holds a package lock, saying so once per lock and
# holder; stops when the time is up.
wait_for_locks() {
  local said='' lock who
  while :; do
    who=''
    for lock in "${apt_locks[@]}"; do
      if who=$(lock_holder "$lock"); then break; fi
    done
    [[ -n $who ]] || return 0
    if ((SECONDS >= lock_deadline)); then
      echo "install_deps: $lock is still held by process $who after $lock_wait s of waiting;" \
        "run this again once it is done (KGL_APT_LOCK_WAIT sets the wait, in seconds)" >&2
      exit 1
    fi
    if [[ $said != "$lock $who" ]]; then
      echo "install_deps: waiting for $lock, held by process $who (at most $((lock_deadline - SECONDS)) s more)"
      said="$lock $who"
    fi
    sleep 2
  done
}

# apt-get once no package lock is held. dpkg's lock apt-get waits for by
# itself for the time left; a process that takes another lock between the
# wait and apt-get makes it fail at once, and then it waits and runs again.
apt_get() {
  local status lock
  while :; do
    wait_for_locks
    status=0
    "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=$((lock_deadline > SECONDS ? lock_deadline - SECONDS : 0)) "$@" ||
      status=$?
    ((status != 0)) || return 0
    for lock in "${apt_locks[@]}"; do
      if lock_holder "$lock" >/dev/null && ((SECONDS < lock_deadline)); then continue 2; fi
    done
    return "$status"
  done
}

apt_get update -q
if $want_formatter; then
  if apt-cache show --no-all-versions "$ci_formatter" >/dev/null 2>&1; then
    missing+=("$ci_formatter")
  else
    echo "install_deps: $ci_formatter is not packaged for this release"
  fi
fi
if ((${#missing[@]})); then
  echo "install_deps: installing ${missing[*]}"
  apt_get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
