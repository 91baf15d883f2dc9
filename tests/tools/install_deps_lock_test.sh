#!/usr/bin/env bash
# tools/install_deps.sh and a package lock held by another process, as apt
# and dpkg hold them (fcntl): it waits, saying for which lock and whom, and
# runs apt-get only once the lock is free; held too long, it stops saying
# so, without running apt-get. The locks are those of a private mount
# namespace (empty folders mounted over dpkg's, the lists' and the
# downloads'), and apt-get and dpkg-query are stand-ins that find every
# package missing and record their calls: nothing is installed. Needs root
# (skipped otherwise).
#
#   bash install_deps_lock_test.sh <tools/install_deps.sh> <scratch folder>
set -euo pipefail
script=$1
work=$2

if [[ $(id -u) -ne 0 ]] || ! command -v unshare >/dev/null || ! command -v perl >/dev/null ||
  ! command -v apt-config >/dev/null; then
  echo "install_deps_lock_test: skipped (needs root, unshare, perl and apt-config)"
  exit 77
fi
if ! unshare --mount --propagation private true 2>/dev/null; then
  echo "install_deps_lock_test: skipped (no mount namespace of its own here)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/bin" "$work/dpkg" "$work/lists" "$work/archives"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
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

# shellcheck disable=SC2016
unshare --mount --propagation private bash -c '
  set -euo pipefail
  script=$1 work=$2
  mount --bind "$work/dpkg" /var/lib/dpkg
  mount --bind "$work/lists" /var/lib/apt/lists
  mount --bind "$work/archives" /var/cache/apt/archives
  hold() {
    rm -f "$work/holding" "$work/released" "$work/go"
    perl "$work/hold.pl" "$1" "$2" "$work" &
    holder=$!
    while [[ ! -e $work/holding ]]; do kill -0 "$holder" || exit 1; sleep 0.1; done
  }
  failures=0
  fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

  # Held until install_deps says that it waits: it says for whom, then runs
  # once the lock is free.
  hold /var/lib/dpkg/lock-frontend 60
  : >"$work/calls"
  PATH=$work/bin:$PATH bash "$script" >"$work/out" 2>&1 &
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
  grep -q "^install_deps: waiting for /var/lib/dpkg/lock-frontend, held by process $holder (perl $work/hold.pl " "$work/out" ||
    fail "no line saying whom it waits for: $(cat "$work/out")"
  grep -q "^apt-get .*update -q (lock free)$" "$work/calls" || fail "apt-get update not run once free: $(cat "$work/calls")"
  grep -q "^apt-get .*install -y -q --no-install-recommends g++ .* (lock free)$" "$work/calls" ||
    fail "apt-get install not run once free: $(cat "$work/calls")"
  ! grep -q "(lock held)" "$work/calls" || fail "apt-get ran while the lock was held: $(cat "$work/calls")"

  # The lists lock held past the time allowed: a clear stop, no apt-get.
  hold /var/lib/apt/lists/lock 30
  : >"$work/calls"
  status=0
  KGL_APT_LOCK_WAIT=3 PATH=$work/bin:$PATH bash "$script" >"$work/out" 2>&1 || status=$?
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  ((status != 0)) || fail "install_deps went on while the lock was held: $(cat "$work/out")"
  grep -q "^install_deps: /var/lib/apt/lists/lock is still held by process $holder (perl .*) after 3 s of waiting" "$work/out" ||
    fail "no clear message when the wait is over: $(cat "$work/out")"
  [[ ! -s $work/calls ]] || fail "apt-get ran while the lock was held: $(cat "$work/calls")"

  grep "^install_deps:" "$work/out" || true
  exit $((failures > 0))
' bash "$script" "$work"
rm -rf "$work"
echo "install_deps_lock_test: waits for a held lock saying whose, and stops when the wait is over"
