#!/usr/bin/env bash
# What tools/fresh_root.sh takes from a machine's apt folder for a root, on
# a made-up folder (host_apt: a Debian 12 machine's /etc/apt) rather than
# this machine's:
# - the sources split over several files, one of deb822 without a blank line
#   at its end, so that a reader of all files as one merges its last stanza
#   with the next file's first; backports; one-line .list files; files apt
#   ignores (.disabled, .dpkg-old); a switched-off entry; third-party
#   entries that name the machine's codename (Docker's, a key written into
#   the entry) or a pocket of it (PostgreSQL's), which must be left out and
#   named in one line;
# - the options: a hook file like apt-listchanges', other hooks, files apt
#   ignores with syntax apt rejects (a stale .dpkg-old among them).
# The output must be host_apt.expected's, and apt itself must read it as
# the archives listed there (each suite of each archive once).
#
#   bash fresh_root_apt_test.sh <tools/fresh_root.sh> <scratch folder>
set -euo pipefail
script=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/host_apt.expected
export LC_ALL=C

if ! command -v apt-config >/dev/null || ! command -v apt-get >/dev/null; then
  echo "fresh_root_apt_test: skipped, no apt here"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/out" "$work/none" "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Run from the fixture's folder, so that the lines name it the same way on
# any machine.
(cd "$here" && bash "$script" --apt host_apt bookworm trixie "$work/out") >"$work/lines" 2>"$work/errors" ||
  fail "the --apt mode failed: $(cat "$work/errors")"
diff -u "$expected/lines" "$work/lines" || fail "the lines said differ"
for f in debian.list debian.sources; do
  diff -u "$expected/$f" "$work/out/$f" || fail "$f differs"
done
# apt's own order of options may differ between its releases.
sort "$work/out/apt.conf" | diff -u "$expected/apt.conf" - || fail "apt.conf differs"

# apt reads the options back (no hook, nothing it rejects) ...
printf 'Dir::Etc::parts "%s";\nDir::Etc::main "/dev/null";\n' "$work/apt/parts" >"$work/apt/alone.conf"
if ! APT_CONFIG=$work/apt/alone.conf apt-config -c "$work/out/apt.conf" dump >"$work/dump" 2>&1 ||
  grep -q '^[EW]:' "$work/dump"; then
  fail "apt does not read the options: $(cat "$work/dump")"
fi
if grep -qiE 'invoke|install-pkgs|listchanges|hooks' "$work/dump"; then
  fail "a hook is left in the options: $(grep -iE 'invoke|install-pkgs|listchanges|hooks' "$work/dump")"
fi
# ... and the sources as the archives to fetch: every suite and component
# of the Debian entries, nothing else.
APT_CONFIG=$work/apt/alone.conf apt-get -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$work/out" \
  -o Dir::State::lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" update --print-uris >"$work/uris" 2>&1 ||
  fail "apt does not read the sources: $(cat "$work/uris")"
sed -n "s|^'\(.*\)/dists/\([^/]*\)/\([^/]*\)/binary-[^/]*/Packages[^']*'.*|\1 \2 \3|p" "$work/uris" | sort -u >"$work/archives"
diff -u "$expected/archives" "$work/archives" || fail "apt fetches other archives"

# A machine of another release has no entry to take: the mode says so and
# fails.
if (cd "$here" && bash "$script" --apt host_apt noble trixie "$work/none") >"$work/none.out" 2>&1; then
  fail "sources of no Debian archive for the release were taken"
elif ! grep -q "no apt source in host_apt is Debian's archive for noble" "$work/none.out"; then
  fail "sources of no Debian archive: unclear message: $(cat "$work/none.out")"
fi

# A file apt reads, with syntax apt rejects: apt itself would stop there, so
# the mode stops too, with apt's word on it.
cp -r "$here/host_apt" "$work/broken"
echo 'Acquire::Retries "3" extra junk;' >"$work/broken/apt.conf.d/40retries"
if bash "$script" --apt "$work/broken" bookworm trixie "$work/none" >"$work/broken.out" 2>&1; then
  fail "options apt rejects were passed on"
elif ! grep -q "^fresh_root: apt cannot read this machine's apt options:" "$work/broken.out" ||
  ! grep -q "40retries" "$work/broken.out"; then
  fail "options apt rejects: unclear message: $(cat "$work/broken.out")"
fi

if ((failures)); then
  echo "fresh_root_apt_test: $failures check(s) failed"
  exit 1
fi
rm -rf "$work"
echo "fresh_root_apt_test: the Debian entries taken, the others and the hooks left out and named"
