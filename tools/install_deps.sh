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
# default), and past that stops saying so. A lock held by the program that
# runs this script (or by one of its own callers) is not waited for: see
# callers and under_caller below.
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

# The wait, in seconds: decimal digits (a leading 0 does not make it octal),
# at most what apt takes for DPkg::Lock::Timeout, an int. Empty is the same
# as unset. Leading zeros go first, and more than ten digits are refused
# before any arithmetic, which would overflow on them without a word.
lock_wait=${KGL_APT_LOCK_WAIT:-600}
lock_wait_max=2147483647
if [[ $lock_wait =~ ^[0-9]+$ ]]; then
  lock_wait=${lock_wait#"${lock_wait%%[!0]*}"}
  lock_wait=${lock_wait:-0}
fi
if [[ ! $lock_wait =~ ^[0-9]{1,10}$ ]] || ((lock_wait > lock_wait_max)); then
  echo "install_deps: KGL_APT_LOCK_WAIT is ${KGL_APT_LOCK_WAIT}, not a number of seconds" \
    "(decimal, from 0 to $lock_wait_max)" >&2
  exit 2
fi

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
lock_deadline=$((SECONDS + lock_wait))
eval "$(apt-config shell apt_lists Dir::State::lists/d apt_archives Dir::Cache::archives/d)"
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock "${apt_lists:-/var/lib/apt/lists/}lock"
  "${apt_archives:-/var/cache/apt/archives/}lock")
# KGL_APT_LOCKS (files separated by spaces) stands for them where the wait
# itself is tested, with locks of the test's own.
if [[ -n ${KGL_APT_LOCKS:-} ]]; then read -r -a apt_locks <<<"$KGL_APT_LOCKS"; fi

# This script's process and those that run it, each its caller's: a lock
# one of them holds is theirs, and waiting for it would wait for nothing but
# this script.
callers=' '
pid=$$
while [[ $pid =~ ^[1-9][0-9]*$ && $callers != *" $pid "* ]]; do
  callers+="$pid "
  { read -r proc_stat <"/proc/$pid/stat"; } 2>/dev/null || break
  # the parent follows the state, after the command's name in parentheses
  # (which may hold any character)
  read -r _ pid _ <<<"${proc_stat##*) }"
done

# "PID (command line)" of a process. The one that took a lock may have ended
# while the lock stays, held through the same open file by a process that
# shares its files (one it made so): "PID (no longer running)". Inside a PID
# namespace (a container), /proc/locks gives such a process, and one
# outside the namespace, as 0.
describe() {
  local cmd
  if (($1 == 0)); then
    echo "0 (no longer running, or outside this PID namespace)"
  elif { cmd=$(tr '\0' ' ' <"/proc/$1/cmdline"); } 2>/dev/null; then
    echo "$1 (${cmd% })"
  else
    echo "$1 (no longer running)"
  fi
}

# The PID of the process that holds a lock on the file, as fcntl's F_GETLK
# tells it (perl-base is in every Debian root); nothing where none does.
# Inside a PID namespace /proc/locks leaves out a lock whose holder is not
# seen there (one that has ended, or one outside the namespace); F_GETLK
# still reports it, with PID 0. The layout of struct flock is that of
# 64-bit Linux; elsewhere the probe finds nothing.
lock_probe() {
  perl -MFcntl -e '
    open(my $f, "<", $ARGV[0]) or exit 0;
    my $layout = "s s x![q] q q i x![q]";
    my $lock = pack($layout, F_WRLCK, 0, 0, 0, 0);
    fcntl($f, F_GETLK, $lock) or exit 0;
    my ($type, $whence, $start, $length, $pid) = unpack($layout, $lock);
    print "$pid\n" if $type != F_UNLCK;' "$1" 2>/dev/null || true
}

# Who holds a lock on the file: "other PID (command line)" for a process
# other than this script and its callers, else "caller PID (command line)"
# for one of those; nothing where none does.
lock_holder() {
  local dev ino id pid pids mine=''
  read -r dev ino < <(stat -L -c '%d %i' "$1" 2>/dev/null) || return 0
  # /proc/locks names a file by its device's major and minor number, in
  # hexadecimal, and its inode.
  printf -v id '%02x:%02x:%d' $(((dev >> 8) & 0xfff | ((dev >> 32) & ~0xfff))) \
    $(((dev & 0xff) | ((dev >> 12) & ~0xff))) "$ino"
  mapfile -t pids < <(awk -v id="$id" '$2 != "->" && $6 == id && $5 >= 0 { print $5 }' /proc/locks 2>/dev/null)
  if ((${#pids[@]} == 0)); then mapfile -t pids < <(lock_probe "$1"); fi
  for pid in "${pids[@]}"; do
    if [[ $callers != *" $pid "* ]]; then
      echo "other $(describe "$pid")"
      return 0
    fi
    mine=$pid
  done
  if [[ -n $mine ]]; then echo "caller $(describe "$mine")"; fi
}

# Waits until no other process holds a package lock, saying so once per
# lock and holder, and saying when the wait is over: the locks free, or
# the time up, which stops the script.
told_callers=' '
wait_for_locks() {
  local said='' since=$SECONDS lock who
  while :; do
    for lock in "${apt_locks[@]}"; do
      who=$(lock_holder "$lock")
      if [[ $who == other* ]]; then break; fi
      if [[ $who == caller* && $told_callers != *" $lock "* ]]; then
        echo "install_deps: $lock is held by process ${who#caller }, which runs this script: not waiting for it"
        told_callers+="$lock "
      fi
    done
    if [[ $who != other* ]]; then
      if [[ -n $said ]]; then
        echo "install_deps: the package locks are free, after $((SECONDS - since)) s of waiting"
      fi
      return 0
    fi
    who=${who#other }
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

# apt-get once no other process holds a package lock. dpkg's lock apt-get
# waits for by itself for the time left; a process that takes another lock
# between the wait and apt-get makes it fail at once. Either way apt-get
# fails with a lock held, and then it waits again: it runs again once the
# locks are free, or stops saying so when the time is up.
apt_get() {
  local status lock
  while :; do
    wait_for_locks
    status=0
    "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=$((lock_deadline > SECONDS ? lock_deadline - SECONDS : 0)) "$@" ||
      status=$?
    ((status != 0)) || return 0
    for lock in "${apt_locks[@]}"; do
      if [[ $(lock_holder "$lock") == other* ]]; then continue 2; fi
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
  # A caller that holds dpkg's front-end lock and says so, as dpkg asks of
  # front ends, with DPKG_FRONTEND_LOCKED set: dpkg then leaves that lock to
  # it and takes only its own. apt-get does not heed the variable and would
  # fail on the caller's lock, so it takes no locks of its own here
  # (Debug::NoLocking; it still tells dpkg that the front-end lock is
  # held). The caller's lock keeps other front ends out; the other locks
  # were free a moment ago. apt-get update takes only the lists' lock and
  # runs as usual.
  under_caller=()
  if [[ -n ${DPKG_FRONTEND_LOCKED+set} ]] && [[ $(lock_holder "${apt_locks[0]}") == caller* ]]; then
    under_caller=(-o Debug::NoLocking=true)
  fi
  echo "install_deps: installing ${missing[*]}"
  apt_get "${under_caller[@]}" install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
