#!/usr/bin/env bash
# tools/install_deps.sh and a package lock held by another process, as apt
# and dpkg hold them (fcntl): it waits, saying for which lock and whom, and
# runs apt-get only once the lock is free, saying so; held too long, it
# stops saying so, without running apt-get, also where apt-get itself fails
# on a lock taken meanwhile. A lock held by the program that runs it is not
# waited for, and a holder that has ended is named as such. The wait is
# read in decimal or refused. The locks are files of the test's own
# (KGL_APT_LOCKS), and apt-get, dpkg-query and sudo are stand-ins that find
# every package missing and record the calls: nothing is installed.
#
# The cases run side by side, each in a folder with lock files of its own.
# Each step waits for what it needs to happen: a holder tells when it has
# its lock, install_deps' lines are read as it writes them, and a holder
# lets go when told. The only lengths of time are the waits that are meant
# to run out, which is what those cases check.
#
#   bash install_deps_lock_test.sh <tools/install_deps.sh> <scratch folder>
set -euo pipefail
script=$1
work=$2

if ! command -v perl >/dev/null || ! command -v apt-config >/dev/null || [[ ! -r /proc/locks ]]; then
  echo "install_deps_lock_test: skipped (needs perl, apt-config and /proc/locks)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
# apt-get records its calls in the case's folder ($case_dir). Where the
# file "take" there names a lock and how, another process (hold.pl, its PID
# in "taker") takes that lock just before apt-get would, and apt-get fails
# on it: "now" at once, as on the lists' lock, "wait" after the time it is
# given, as on dpkg's.
{
  echo '#!/bin/sh'
  printf 'hold=%q\n' "$work/hold.pl"
  cat <<'EOF'
if [ -e "$case_dir/released" ]; then state=free; else state=held; fi
echo "apt-get $* (lock $state)" >>"$case_dir/calls"
[ -e "$case_dir/take" ] || exit 0
read -r lock how <"$case_dir/take"
rm -f "$case_dir/take" "$case_dir/released"
perl "$hold" "$lock" "$case_dir" >"$case_dir/taker.ready" 2>"$case_dir/taker.err" &
if ! read -r taker <"$case_dir/taker.ready"; then
  echo "apt-get: no lock taken on $lock: $(cat "$case_dir/taker.err")" >&2
  exit 101
fi
echo "$taker" >"$case_dir/taker"
if [ "$how" = wait ]; then
  for a; do
    case $a in DPkg::Lock::Timeout=*) sleep $((${a#*=} + 1)) ;; esac
  done
fi
echo "E: Could not get lock $lock. It is held by process $taker (perl)" >&2
exit 100
EOF
} >"$work/bin/apt-get"
# Holds a write lock on a file the way apt and dpkg do, and once it has it,
# writes its PID on its output and closes it. It lets go when told
# (SIGTERM), writing "released" in the folder given just before, or once
# the test (process $lock_test) has ended without telling it. With a third
# argument "ended", the lock is taken by a process that shares this one's
# open files (clone with CLONE_FILES) and then ends: the lock stays, and
# /proc/locks names a process that no longer runs, whose PID follows this
# one's on the output.
cat >"$work/hold.pl" <<'EOF'
use Fcntl;
use POSIX ();
my ($file, $dir, $mode) = @ARGV;
my $test = $ENV{lock_test} or die "no lock_test";
my $lock = pack('s s x4 q q i x4', F_WRLCK, 0, 0, 0, 0);
my ($f, @ended);
if (($mode // '') eq 'ended') {
  require 'syscall.ph';
  my $child = syscall(&SYS_clone, 0x400 | 17, 0, 0, 0, 0);    # CLONE_FILES | SIGCHLD
  die "clone: $!" if $child < 0;
  if ($child == 0) {
    open($f, '>>', $file) or POSIX::_exit(1);
    fcntl($f, F_SETLKW, $lock) or POSIX::_exit(1);
    POSIX::_exit(0);
  }
  waitpid($child, 0) == $child && $? == 0 or die "the child could not take the lock";
  @ended = ($child);
} else {
  open($f, '>>', $file) or die "open $file: $!";
  fcntl($f, F_SETLKW, $lock) or die "lock $file: $!";
}
$SIG{TERM} = sub {
  open(my $r, '>', "$dir/released") or die;
  close $r;
  POSIX::_exit(0);
};
print STDOUT join(' ', $$, @ended), "\n";
close STDOUT;
sleep 1 while kill(0, $test);
EOF
# Holds a write lock on a file and runs a command while it does, as a
# package manager's front end runs one.
cat >"$work/caller.pl" <<'EOF'
use Fcntl;
my ($file, @command) = @ARGV;
open(my $f, '>>', $file) or die "open $file: $!";
my $lock = pack('s s x4 q q i x4', F_WRLCK, 0, 0, 0, 0);
fcntl($f, F_SETLKW, $lock) or die "lock $file: $!";
system(@command);
exit($? == -1 ? 127 : $? >> 8);
EOF
chmod +x "$work/bin/"*
export PATH=$work/bin:$PATH lock_test=$$

# case_folder NAME: the case's folder ($dir) with four lock files of its
# own (locks, also in KGL_APT_LOCKS), its apt-get calls and three pipes:
# "ready" (a holder's PID), "lines" (install_deps' lines) and
# "taker.ready" (apt-get's taker's PID).
case_folder() {
  dir=$work/$1
  mkdir -p "$dir/locks"
  locks=("$dir/locks/lock-frontend" "$dir/locks/lock" "$dir/locks/lists-lock" "$dir/locks/archives-lock")
  local lock
  for lock in "${locks[@]}"; do : >"$lock"; done
  : >"$dir/calls"
  mkfifo "$dir/ready" "$dir/lines" "$dir/taker.ready"
  export case_dir=$dir KGL_APT_LOCKS="${locks[*]}"
}
# hold LOCK [ended]: hold.pl holds LOCK, its PID in holder (and that of the
# process that took the lock and ended in ended); returns once it does, or
# fails where it could not take it (its words in $dir/holder.err).
hold() {
  local line=''
  perl "$work/hold.pl" "$1" "$dir" ${2:+"$2"} >"$dir/ready" 2>"$dir/holder.err" &
  holder=$!
  read -r line <"$dir/ready" || true
  read -r _ ended <<<"$line"
  if [[ -z $line ]]; then
    wait "$holder" || true
    holder=''
    return 1
  fi
}
# hold, failing the case where there is no holder.
held() {
  hold "$1" || {
    fail "no holder: $(<"$dir/holder.err")"
    return 1
  }
}
# Tells the holder to let go and waits until it has: the lock is free.
release() {
  if [[ -n $holder ]]; then
    kill "$holder" 2>/dev/null || true
    wait "$holder" || true
    holder=''
  fi
}
# Tells apt-get's taker, once there is one, to let go (it is no child of
# this shell: its letting go shows in "released").
release_taker() {
  local t=''
  { read -r t <"$dir/taker"; } 2>/dev/null || return 0
  if [[ $t != "${taker_told:-}" ]]; then
    kill "$t" 2>/dev/null || true
    taker_told=$t
  fi
}
# watched ACTION COMMAND...: runs COMMAND (install_deps), writing its lines
# to $dir/out as they come, and ACTION once at the first line saying that
# it waits; its status in status.
watched() {
  local action=$1 line acted=false deps
  shift
  "$@" >"$dir/lines" 2>&1 &
  deps=$!
  : >"$dir/out"
  while IFS= read -r line || [[ -n $line ]]; do
    printf '%s\n' "$line" >>"$dir/out"
    if ! $acted && [[ $line == "install_deps: waiting"* ]]; then
      acted=true
      $action
    fi
  done <"$dir/lines"
  status=0
  wait "$deps" || status=$?
}
fail() {
  echo "FAILED: $*"
}

# Held until install_deps says that it waits: it says for whom, then runs
# once the lock is free.
case_held() {
  case_folder held
  held "${locks[0]}" || return
  local held_by=$holder
  watched release bash "$script"
  release
  ((status == 0)) || fail "install_deps failed after the lock was freed: $(<"$dir/out")"
  grep -q "^install_deps: waiting for ${locks[0]}, held by process $held_by (perl $work/hold.pl " "$dir/out" ||
    fail "no line saying whom it waits for: $(<"$dir/out")"
  grep -q "^install_deps: the package locks are free, after [0-9]* s of waiting$" "$dir/out" ||
    fail "no line saying that the wait is over: $(<"$dir/out")"
  grep -q "^apt-get .*update -q (lock free)$" "$dir/calls" || fail "apt-get update not run once free: $(<"$dir/calls")"
  grep -q "^apt-get .*install -y -q --no-install-recommends g++ .* (lock free)$" "$dir/calls" ||
    fail "apt-get install not run once free: $(<"$dir/calls")"
  ! grep -q "(lock held)" "$dir/calls" || fail "apt-get ran while the lock was held: $(<"$dir/calls")"
  grep "^install_deps: waiting" "$dir/out" || true
}

# The lists' lock held past the time allowed: a clear stop, no apt-get.
case_past() {
  case_folder past
  held "${locks[2]}" || return
  local held_by=$holder
  status=0
  KGL_APT_LOCK_WAIT=3 bash "$script" >"$dir/out" 2>&1 || status=$?
  release
  ((status != 0)) || fail "install_deps went on while the lock was held: $(<"$dir/out")"
  grep -q "^install_deps: ${locks[2]} is still held by process $held_by (perl .*) after 3 s of waiting" "$dir/out" ||
    fail "no clear message when the wait is over: $(<"$dir/out")"
  [[ ! -s $dir/calls ]] || fail "apt-get ran while the lock was held: $(<"$dir/calls")"
  grep "^install_deps: .* still held" "$dir/out" || true
}

# The wait is read in decimal: a leading 0 makes no octal number. Nothing
# held, each runs apt-get at once.
case_value() {
  local value=$1
  case_folder "value_$value"
  status=0
  KGL_APT_LOCK_WAIT=$value bash "$script" >"$dir/out" 2>&1 || status=$?
  if ((status != 0)) || ! grep -q "^apt-get .*install " "$dir/calls" || grep -q "line [0-9]*:" "$dir/out"; then
    fail "KGL_APT_LOCK_WAIT=$value not taken (status $status): $(<"$dir/out")"
  fi
}

# A value that is no number of seconds in decimal, or more than apt takes
# (an int), is refused before anything is done, without overflowing.
case_refused() {
  local value
  case_folder refused
  for value in abc -1 +5 ' 5' 1.5 0x10 1e3 2147483648 00000000002147483648 99999999999999999999; do
    : >"$dir/calls"
    status=0
    KGL_APT_LOCK_WAIT=$value bash "$script" >"$dir/out" 2>&1 || status=$?
    if ((status != 2)) || [[ -s $dir/calls ]] || [[ $(<"$dir/out") != "install_deps: KGL_APT_LOCK_WAIT is $value, not a number of seconds (decimal, from 0 to 2147483647)" ]]; then
      fail "KGL_APT_LOCK_WAIT='$value' not refused (status $status): $(<"$dir/out") $(<"$dir/calls")"
    fi
  done
}

# A lock held by the program that runs install_deps, or by that program's
# caller, is theirs: not waited for (the wait would be all of
# KGL_APT_LOCK_WAIT). Under dpkg's front-end lock of a caller that says so
# with DPKG_FRONTEND_LOCKED, as dpkg asks of front ends, apt-get install
# takes no locks (apt-get would fail on the caller's; dpkg run by it takes
# only its own), and apt-get update, which takes only the lists' lock, runs
# as usual.
#   lock  DPKG_FRONTEND_LOCKED ("-": unset)  through a shell  apt-get install unlocked
caller_cases=("0 true yes yes" "0 - no no" "2 true yes no")
case_caller() {
  local case=${caller_cases[$1]} n frontend_locked shell unlocked command caller what
  case_folder "caller_$1"
  read -r n frontend_locked shell unlocked <<<"$case"
  command=(bash "$script")
  [[ $shell == no ]] || command=(sh -c 'bash "$0"; exit $?' "$script")
  if [[ $frontend_locked == - ]]; then
    command=(env -u DPKG_FRONTEND_LOCKED "${command[@]}")
  else
    command=(env DPKG_FRONTEND_LOCKED="$frontend_locked" "${command[@]}")
  fi
  KGL_APT_LOCK_WAIT=3 perl "$work/caller.pl" "${locks[n]}" "${command[@]}" >"$dir/out" 2>&1 &
  caller=$!
  status=0
  wait "$caller" || status=$?
  what="lock ${locks[n]} held by the caller ($case)"
  ((status == 0)) || fail "$what: install_deps failed: $(<"$dir/out")"
  grep -q "^install_deps: ${locks[n]} is held by process $caller (perl $work/caller.pl .*), which runs this script: not waiting for it$" \
    "$dir/out" || fail "$what: no line saying it is not waited for: $(<"$dir/out")"
  ! grep -q "^install_deps: waiting\|still held" "$dir/out" || fail "$what: waited for it: $(<"$dir/out")"
  grep -q "^apt-get -o DPkg::Lock::Timeout=[0-9]* update -q " "$dir/calls" ||
    fail "$what: apt-get update not run as usual: $(<"$dir/calls")"
  if [[ $unlocked == yes ]]; then
    grep -q "^apt-get -o DPkg::Lock::Timeout=[0-9]* -o Debug::NoLocking=true install " "$dir/calls" ||
      fail "$what: apt-get install not run without locks of its own: $(<"$dir/calls")"
  else
    grep -q "^apt-get -o DPkg::Lock::Timeout=[0-9]* install " "$dir/calls" ||
      fail "$what: apt-get install not run as usual: $(<"$dir/calls")"
  fi
  grep "not waiting" "$dir/out" || true
}

# A lock whose holder has ended, kept by a process that shares its files:
# named as such (inside a PID namespace /proc/locks gives it as 0), without
# a shell error, and waited for until it is free.
case_ended() {
  case_folder ended
  if ! hold "${locks[3]}" ended; then
    echo "install_deps_lock_test: no lock whose holder has ended here ($(<"$dir/holder.err")); that case skipped"
    return
  fi
  watched release bash "$script"
  release
  ((status == 0)) || fail "install_deps failed after the lock was freed: $(<"$dir/out")"
  grep -qE "^install_deps: waiting for ${locks[3]}, held by process ($ended \(no longer running\)|0 \(no longer running, or outside this PID namespace\)) \(at most " \
    "$dir/out" || fail "no line naming the holder that has ended: $(<"$dir/out")"
  ! grep -q "No such file\|line [0-9]*:" "$dir/out" || fail "a shell error: $(<"$dir/out")"
  grep -q "^install_deps: the package locks are free, after [0-9]* s of waiting$" "$dir/out" ||
    fail "no line saying that the wait is over: $(<"$dir/out")"
  grep -q "^apt-get .*update -q (lock free)$" "$dir/calls" || fail "apt-get update not run once free: $(<"$dir/calls")"
  grep "no longer running" "$dir/out" || true
}

# apt-get fails on a lock taken between the wait and apt-get: install_deps
# waits again, saying so; once the lock is free, it says so and runs again.
case_taken_now() {
  local taker
  case_folder taken_now
  echo "${locks[2]} now" >"$dir/take"
  watched release_taker bash "$script"
  release_taker
  read -r taker <"$dir/taker" || true
  ((status == 0)) || fail "install_deps failed after the lock taken meanwhile was freed: $(<"$dir/out")"
  grep -q "^install_deps: waiting for ${locks[2]}, held by process $taker (perl " "$dir/out" ||
    fail "no line saying whom it waits for after apt-get failed: $(<"$dir/out")"
  grep -q "^install_deps: the package locks are free, after [0-9]* s of waiting$" "$dir/out" ||
    fail "no line saying that the wait after apt-get failed is over: $(<"$dir/out")"
  grep -q "^apt-get .*update -q (lock free)$" "$dir/calls" || fail "apt-get update not run again once free: $(<"$dir/calls")"
  grep -q "^apt-get .*install .* (lock free)$" "$dir/calls" || fail "apt-get install not run once free: $(<"$dir/calls")"
}

# The same lock held past the time apt-get waits itself (all that is left):
# a clear stop of install_deps' own, not only apt-get's "Could not get lock".
case_taken_wait() {
  local taker calls
  case_folder taken_wait
  echo "${locks[0]} wait" >"$dir/take"
  status=0
  KGL_APT_LOCK_WAIT=2 bash "$script" >"$dir/out" 2>&1 || status=$?
  release_taker
  read -r taker <"$dir/taker" || true
  ((status != 0)) || fail "install_deps went on while the lock was held: $(<"$dir/out")"
  grep -q "^install_deps: ${locks[0]} is still held by process $taker (perl .*) after 2 s of waiting" "$dir/out" ||
    fail "no line of its own when the wait ran out in apt-get: $(<"$dir/out")"
  mapfile -t calls <"$dir/calls"
  ((${#calls[@]} == 1)) || fail "apt-get ran again after the wait ran out: $(<"$dir/calls")"
  grep "^install_deps: .* still held" "$dir/out" || true
}

# Held too long, KGL_APT_LOCK_WAIT=08 waits 8 s and 010 waits 10 s, read
# in decimal. These two waits are the test's longest: the other cases run
# beside them.
case_decimal() {
  local value runs=() run
  case_folder decimal
  held "${locks[0]}" || return
  for value in 08 010; do
    KGL_APT_LOCKS=${locks[0]} KGL_APT_LOCK_WAIT=$value bash "$script" >"$dir/out$value" 2>&1 &
    runs+=($!)
  done
  for run in "${runs[@]}"; do
    wait "$run" || true
  done
  local held_by=$holder
  release
  for value in 08:8 010:10; do
    grep -q "^install_deps: ${locks[0]} is still held by process $held_by (perl .*) after ${value#*:} s of waiting;" \
      "$dir/out${value%:*}" ||
      fail "KGL_APT_LOCK_WAIT=${value%:*} is not ${value#*:} s: $(<"$dir/out${value%:*}")"
  done
}

cases=(decimal held past "value 08" "value 000000000001" "value 2147483647" refused "caller 0" "caller 1" "caller 2"
  ended taken_now taken_wait)
runs=()
for i in "${!cases[@]}"; do
  # shellcheck disable=SC2086 # a case's name and its argument
  (case_${cases[i]}) >"$work/log$i" 2>&1 &
  runs+=($!)
done
for i in "${!cases[@]}"; do
  status=0
  wait "${runs[i]}" || status=$?
  ((status == 0)) || echo "FAILED: case ${cases[i]} stopped with status $status" >>"$work/log$i"
done
failures=0
for i in "${!cases[@]}"; do
  mapfile -t lines <"$work/log$i"
  for line in "${lines[@]}"; do
    [[ $line != FAILED:* ]] || failures=$((failures + 1))
    printf '%s\n' "$line"
  done
done

if ((failures)); then
  echo "install_deps_lock_test: $failures check(s) failed"
  exit 1
fi
rm -rf "$work"
echo "install_deps_lock_test: waits for a held lock saying whose and when it is over, also after apt-get failed on one," \
  "not for its caller's, and reads the wait in decimal"
