#!/usr/bin/env bash
# tools/install_deps.sh and a package lock held by another process, as apt
# and dpkg hold them (fcntl): it waits, saying for which lock and whom, and
# runs apt-get only once the lock is free; held too long, it stops saying
# so, without running apt-get. The locks are files of the test's own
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
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
if [ -e "$work/released" ]; then state=free; else state=held; fi
echo "apt-get \$* (lock \$state)" >>"$work/calls"
EOF
# Holds a write lock on a file the way apt and dpkg do, says so in a file,
# and lets go when the file "go" appears or the seconds given are over,
# writing "released" just before.
cat >"$work/hold.pl" <<'EOF'
use Fcntl;
my ($file, $seconds, $work) = @ARGV;
open(my $f, '>>', $file) or die "open $file: $!";
my $lock = pack('s s x4 q q i x4', F_WRLCK, 0, 0, 0, 0);
fcntl($f, F_SETLKW, $lock) or die "lock $file: $!";
open(my $h, '>', "$work/holding") or die; close $h;
my $end = time + $seconds;
select(undef, undef, undef, 0.1) while time < $end && !-e "$work/go";
open(my $r, '>', "$work/released") or die; close $r;
EOF
chmod +x "$work/bin/"*
locks=("$work/locks/lock-frontend" "$work/locks/lock" "$work/locks/lists-lock" "$work/locks/archives-lock")
touch "${locks[@]}"
export KGL_APT_LOCKS="${locks[*]}"
export PATH=$work/bin:$PATH

hold() {
  rm -f "$work/holding" "$work/released" "$work/go"
  perl "$work/hold.pl" "$1" "$2" "$work" &
  holder=$!
  while [[ ! -e $work/holding ]]; do
    kill -0 "$holder" || exit 1
    sleep 0.1
  done
}
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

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

if ((failures)); then
  echo "install_deps_lock_test: $failures check(s) failed"
  exit 1
fi
rm -rf "$work"
echo "install_deps_lock_test: waits for a held lock saying whose, and stops when the wait is over"
