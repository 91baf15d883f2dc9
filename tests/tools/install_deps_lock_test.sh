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
#   bash install_deps_lock_test.sh <tools/install_deps.sh> <scratch folder>
set -euo pipefail
script=$1
work=$2

if ! command -v perl >/dev/null || ! command -v apt-config >/dev/null || [[ ! -r /proc/locks ]]; then
  echo "install_deps_lock_test: skipped (needs perl, apt-config and /proc/locks)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/bin" "$work/locks"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
# Where the file "take" names a lock and how, another process (hold.pl,
# its PID in "taker") takes that lock just before apt-get would, and
# apt-get fails on it: "now" at once, as on the lists' lock, "wait" after
# the time it is given, as on dpkg's.
{
  echo '#!/bin/sh'
  printf 'work=%q\n' "$work"
  cat <<'EOF'
if [ -e "$work/released" ]; then state=free; else state=held; fi
echo "apt-get $* (lock $state)" >>"$work/calls"
[ -e "$work/take" ] || exit 0
read -r lock how <"$work/take"
rm -f "$work/take" "$work/holding" "$work/released" "$work/go"
perl "$work/hold.pl" "$lock" 60 "$work" >/dev/null 2>&1 &
echo $! >"$work/taker"
i=0
while [ ! -e "$work/holding" ] && [ $i -lt 300 ]; do
  sleep 0.1
  i=$((i + 1))
done
if [ "$how" = wait ]; then
  for a; do
    case $a in DPkg::Lock::Timeout=*) sleep $((${a#*=} + 1)) ;; esac
  done
fi
echo "E: Could not get lock $lock. It is held by process $(cat "$work/taker") (perl)" >&2
exit 100
EOF
} >"$work/bin/apt-get"
# Holds a write lock on a file the way apt and dpkg do, says so in a file,
# and lets go when the file "go" appears or the seconds given are over,
# writing "released" just before. With a fourth argument "ended", the lock
# is taken by a process that shares this one's open files (clone with
# CLONE_FILES) and then ends: the lock stays, and /proc/locks names a
# process that no longer runs. Its PID goes to "ended".
cat >"$work/hold.pl" <<'EOF'
use Fcntl;
use POSIX ();
my ($file, $seconds, $work, $mode) = @ARGV;
my $lock = pack('s s x4 q q i x4', F_WRLCK, 0, 0, 0, 0);
my $f;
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
  open(my $e, '>', "$work/ended") or die; print $e "$child\n"; close $e;
} else {
  open($f, '>>', $file) or die "open $file: $!";
  fcntl($f, F_SETLKW, $lock) or die "lock $file: $!";
}
open(my $h, '>', "$work/holding") or die; close $h;
my $end = time + $seconds;
select(undef, undef, undef, 0.1) while time < $end && !-e "$work/go";
open(my $r, '>', "$work/released") or die; close $r;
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
locks=("$work/locks/lock-frontend" "$work/locks/lock" "$work/locks/lists-lock" "$work/locks/archives-lock")
touch "${locks[@]}"
export KGL_APT_LOCKS="${locks[*]}"
export PATH=$work/bin:$PATH

# hold LOCK SECONDS [PROGRAM]: PROGRAM.pl (hold.pl by default) holds LOCK
hold() {
  rm -f "$work/holding" "$work/released" "$work/go"
  perl "$work/${3:-hold}.pl" "$1" "$2" "$work" &
  holder=$!
  while [[ ! -e $work/holding ]]; do
    kill -0 "$holder" || exit 1
    sleep 0.1
  done
}
# Waits (a minute at most) until FILE exists, or until OUT has a line
# saying that install_deps waits.
until_file() {
  for ((i = 0; i < 600; i++)); do
    [[ ! -e $1 ]] || return 0
    sleep 0.1
  done
}
until_waiting() {
  for ((i = 0; i < 600; i++)); do
    ! grep -q "^install_deps: waiting" "$1" || return 0
    sleep 0.1
  done
}
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Held too long, KGL_APT_LOCK_WAIT=08 waits 8 s and 010 waits 10 s, read
# in decimal. Both run beside the checks below, on a lock and with files of
# their own, and are checked at the end.
mkdir "$work/decimal"
touch "$work/decimal/lock"
perl "$work/hold.pl" "$work/decimal/lock" 60 "$work/decimal" &
decimal_holder=$!
until_file "$work/decimal/holding"
decimal_runs=()
for value in 08 010; do
  KGL_APT_LOCKS=$work/decimal/lock KGL_APT_LOCK_WAIT=$value bash "$script" >"$work/decimal/out$value" 2>&1 &
  decimal_runs+=($!)
done

# Held until install_deps says that it waits: it says for whom, then runs
# once the lock is free.
hold "${locks[0]}" 60
: >"$work/calls"
bash "$script" >"$work/out" 2>&1 &
deps=$!
for ((i = 0; i < 300; i++)); do
  grep -q "^install_deps: waiting" "$work/out" && break
  sleep 0.2
done
touch "$work/go"
status=0
wait "$deps" || status=$?
wait "$holder" || true
((status == 0)) || fail "install_deps failed after the lock was freed: $(cat "$work/out")"
grep -q "^install_deps: waiting for ${locks[0]}, held by process $holder (perl $work/hold.pl " "$work/out" ||
  fail "no line saying whom it waits for: $(cat "$work/out")"
grep -q "^install_deps: the package locks are free, after [0-9]* s of waiting$" "$work/out" ||
  fail "no line saying that the wait is over: $(cat "$work/out")"
grep -q "^apt-get .*update -q (lock free)$" "$work/calls" || fail "apt-get update not run once free: $(cat "$work/calls")"
grep -q "^apt-get .*install -y -q --no-install-recommends g++ .* (lock free)$" "$work/calls" ||
  fail "apt-get install not run once free: $(cat "$work/calls")"
! grep -q "(lock held)" "$work/calls" || fail "apt-get ran while the lock was held: $(cat "$work/calls")"
grep "^install_deps: waiting" "$work/out" || true

# The lists' lock held past the time allowed: a clear stop, no apt-get.
hold "${locks[2]}" 30
: >"$work/calls"
status=0
KGL_APT_LOCK_WAIT=3 bash "$script" >"$work/out" 2>&1 || status=$?
touch "$work/go"
wait "$holder" || true
((status != 0)) || fail "install_deps went on while the lock was held: $(cat "$work/out")"
grep -q "^install_deps: ${locks[2]} is still held by process $holder (perl .*) after 3 s of waiting" "$work/out" ||
  fail "no clear message when the wait is over: $(cat "$work/out")"
[[ ! -s $work/calls ]] || fail "apt-get ran while the lock was held: $(cat "$work/calls")"
grep "^install_deps: .* still held" "$work/out" || true

# The wait is read in decimal: a leading 0 makes no octal number. Nothing
# held, each runs apt-get at once.
for value in 08 000000000001 2147483647; do
  : >"$work/calls"
  status=0
  KGL_APT_LOCK_WAIT=$value bash "$script" >"$work/out" 2>&1 || status=$?
  if ((status != 0)) || ! grep -q "^apt-get .*install " "$work/calls" || grep -q "line [0-9]*:" "$work/out"; then
    fail "KGL_APT_LOCK_WAIT=$value not taken (status $status): $(cat "$work/out")"
  fi
done
# A value that is no number of seconds in decimal, or more than apt takes
# (an int), is refused before anything is done, without overflowing.
for value in abc -1 +5 ' 5' 1.5 0x10 1e3 2147483648 00000000002147483648 99999999999999999999; do
  : >"$work/calls"
  status=0
  KGL_APT_LOCK_WAIT=$value bash "$script" >"$work/out" 2>&1 || status=$?
  if ((status != 2)) || [[ -s $work/calls ]] || [[ $(cat "$work/out") != "install_deps: KGL_APT_LOCK_WAIT is $value, not a number of seconds (decimal, from 0 to 2147483647)" ]]; then
    fail "KGL_APT_LOCK_WAIT='$value' not refused (status $status): $(cat "$work/out") $(cat "$work/calls")"
  fi
done
# A lock held by the program that runs install_deps, or by that program's
# caller, is theirs: not waited for (the wait would be all of
# KGL_APT_LOCK_WAIT). Under dpkg's front-end lock of a caller that says so
# with DPKG_FRONTEND_LOCKED, as dpkg asks of front ends, apt-get install
# takes no locks (apt-get would fail on the caller's; dpkg run by it takes
# only its own), and apt-get update, which takes only the lists' lock, runs
# as usual.
#   lock  DPKG_FRONTEND_LOCKED ("-": unset)  through a shell  apt-get install unlocked
for case in "0 true yes yes" "0 - no no" "2 true yes no"; do
  read -r n frontend_locked shell unlocked <<<"$case"
  command=(bash "$script")
  [[ $shell == no ]] || command=(sh -c 'bash "$0"; exit $?' "$script")
  if [[ $frontend_locked == - ]]; then
    command=(env -u DPKG_FRONTEND_LOCKED "${command[@]}")
  else
    command=(env DPKG_FRONTEND_LOCKED="$frontend_locked" "${command[@]}")
  fi
  : >"$work/calls"
  KGL_APT_LOCK_WAIT=3 perl "$work/caller.pl" "${locks[n]}" "${command[@]}" >"$work/out" 2>&1 &
  caller=$!
  status=0
  wait "$caller" || status=$?
  what="lock ${locks[n]} held by the caller ($case)"
  ((status == 0)) || fail "$what: install_deps failed: $(cat "$work/out")"
  grep -q "^install_deps: ${locks[n]} is held by process $caller (perl $work/caller.pl .*), which runs this script: not waiting for it$" \
    "$work/out" || fail "$what: no line saying it is not waited for: $(cat "$work/out")"
  ! grep -q "^install_deps: waiting\|still held" "$work/out" || fail "$what: waited for it: $(cat "$work/out")"
  grep -q "^apt-get -o DPkg::Lock::Timeout=[0-9]* update -q " "$work/calls" ||
    fail "$what: apt-get update not run as usual: $(cat "$work/calls")"
  if [[ $unlocked == yes ]]; then
    grep -q "^apt-get -o DPkg::Lock::Timeout=[0-9]* -o Debug::NoLocking=true install " "$work/calls" ||
      fail "$what: apt-get install not run without locks of its own: $(cat "$work/calls")"
  else
    grep -q "^apt-get -o DPkg::Lock::Timeout=[0-9]* install " "$work/calls" ||
      fail "$what: apt-get install not run as usual: $(cat "$work/calls")"
  fi
done
grep "not waiting" "$work/out" || true

# A lock whose holder has ended, kept by a process that shares its files:
# named as such (inside a PID namespace /proc/locks gives it as 0), without
# a shell error, and waited for until it is free.
rm -f "$work/holding" "$work/released" "$work/go"
perl "$work/hold.pl" "${locks[3]}" 60 "$work" ended 2>"$work/ended.err" &
holder=$!
while [[ ! -e $work/holding ]] && kill -0 "$holder" 2>/dev/null; do sleep 0.1; done
if [[ -e $work/holding ]]; then
  ended=$(cat "$work/ended")
  : >"$work/calls"
  bash "$script" >"$work/out" 2>&1 &
  deps=$!
  until_waiting "$work/out"
  touch "$work/go"
  status=0
  wait "$deps" || status=$?
  wait "$holder" || true
  ((status == 0)) || fail "install_deps failed after the lock was freed: $(cat "$work/out")"
  grep -qE "^install_deps: waiting for ${locks[3]}, held by process ($ended \(no longer running\)|0 \(no longer running, or outside this PID namespace\)) \(at most " \
    "$work/out" || fail "no line naming the holder that has ended: $(cat "$work/out")"
  ! grep -q "No such file\|line [0-9]*:" "$work/out" || fail "a shell error: $(cat "$work/out")"
  grep -q "^install_deps: the package locks are free, after [0-9]* s of waiting$" "$work/out" ||
    fail "no line saying that the wait is over: $(cat "$work/out")"
  grep -q "^apt-get .*update -q (lock free)$" "$work/calls" || fail "apt-get update not run once free: $(cat "$work/calls")"
  grep "no longer running" "$work/out" || true
else
  wait "$holder" || true
  echo "install_deps_lock_test: no lock whose holder has ended here ($(cat "$work/ended.err")); that case skipped"
fi

# apt-get fails on a lock taken between the wait and apt-get: install_deps
# waits again, saying so; once the lock is free, it says so and runs again.
echo "${locks[2]} now" >"$work/take"
: >"$work/calls"
bash "$script" >"$work/out" 2>&1 &
deps=$!
until_waiting "$work/out"
touch "$work/go"
status=0
wait "$deps" || status=$?
until_file "$work/released"
taker=$(cat "$work/taker")
((status == 0)) || fail "install_deps failed after the lock taken meanwhile was freed: $(cat "$work/out")"
grep -q "^install_deps: waiting for ${locks[2]}, held by process $taker (perl " "$work/out" ||
  fail "no line saying whom it waits for after apt-get failed: $(cat "$work/out")"
grep -q "^install_deps: the package locks are free, after [0-9]* s of waiting$" "$work/out" ||
  fail "no line saying that the wait after apt-get failed is over: $(cat "$work/out")"
grep -q "^apt-get .*update -q (lock free)$" "$work/calls" || fail "apt-get update not run again once free: $(cat "$work/calls")"
grep -q "^apt-get .*install .* (lock free)$" "$work/calls" || fail "apt-get install not run once free: $(cat "$work/calls")"
# The same lock held past the time apt-get waits itself (all that is left):
# a clear stop of install_deps' own, not only apt-get's "Could not get lock".
echo "${locks[0]} wait" >"$work/take"
: >"$work/calls"
status=0
KGL_APT_LOCK_WAIT=2 bash "$script" >"$work/out" 2>&1 || status=$?
touch "$work/go"
until_file "$work/released"
taker=$(cat "$work/taker")
((status != 0)) || fail "install_deps went on while the lock was held: $(cat "$work/out")"
grep -q "^install_deps: ${locks[0]} is still held by process $taker (perl .*) after 2 s of waiting" "$work/out" ||
  fail "no line of its own when the wait ran out in apt-get: $(cat "$work/out")"
(($(wc -l <"$work/calls") == 1)) || fail "apt-get ran again after the wait ran out: $(cat "$work/calls")"
grep "^install_deps: .* still held" "$work/out" || true

for run in "${decimal_runs[@]}"; do
  wait "$run" || true
done
touch "$work/decimal/go"
wait "$decimal_holder" || true
for value in 08:8 010:10; do
  grep -q "^install_deps: $work/decimal/lock is still held by process $decimal_holder (perl .*) after ${value#*:} s of waiting;" \
    "$work/decimal/out${value%:*}" ||
    fail "KGL_APT_LOCK_WAIT=${value%:*} is not ${value#*:} s: $(cat "$work/decimal/out${value%:*}")"
done

if ((failures)); then
  echo "install_deps_lock_test: $failures check(s) failed"
  exit 1
fi
rm -rf "$work"
echo "install_deps_lock_test: waits for a held lock saying whose and when it is over, also after apt-get failed on one," \
  "not for its caller's, and reads the wait in decimal"
