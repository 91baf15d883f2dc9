#!/usr/bin/env bash
# What tools/fresh_root.sh takes from a machine's apt folder for a root, on
# made-up folders rather than this machine's. Each run below names a host
# (an /etc/apt-like folder, with apt's lists of it or none, as on a
# container image), its release and the root's; its expected lines,
# debian.sources and apt.conf are in host_apt_cases/expected/RUN (host_apt's
# in host_apt.expected). Hosts:
# - host_apt: a Debian 12 machine with sources split over several files, one
#   of deb822 without a blank line at its end, so that a reader of all files
#   as one merges its last stanza with the next file's first; backports;
#   files apt ignores (.disabled, .dpkg-old); a switched-off entry;
#   third-party entries that name the machine's codename (Docker's, a key
#   written into the entry) or a pocket of it (PostgreSQL's); options with
#   hooks like apt-listchanges', files apt ignores with syntax apt rejects;
# - aliases_lists: suites named by alias (oldstable, -updates, -security) on
#   a mirror of a path of its own, and third parties whose keys apt trusts
#   anyway, one of them at a path ending in /debian: only the Release files
#   in apt's lists tell them apart;
# - aliases: a Debian 13 container, no lists, suites named stable,
#   oldstable, stable-security;
# - cloud: Debian's cloud image, whose sources name mirror lists
#   (mirror+file:) under /etc/apt/mirrors, with lists and without;
# - third_party: a third party without a key, with the host's codename (or
#   a pocket of it) and Debian's components;
# - options: proxies, Proxy-Auto-Detect (auto-apt-proxy's), CaInfo and
#   Dir::Bin::dpkg, which name this machine's programs and files;
# - keys_13, keys_12: Signed-By of the host's release (Debian 13's .pgp for
#   a root of 12; Debian 12's keys of its own release for a root of 13);
# - types_continued, types_deb_src, enabled_false: deb822 read as apt reads
#   it (Types: on a continuation line; deb continued by deb-src; Enabled:
#   false and off).
# apt itself must read what is written: the options without a word against
# them, the sources as the archives listed in the expected folder (each
# suite of each archive once). A run with TMPDIR where there is no folder
# must fail and write nothing.
#
#   bash fresh_root_apt_test.sh <tools/fresh_root.sh> <scratch folder>
set -euo pipefail
script=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
cases=host_apt_cases
export LC_ALL=C

if ! command -v apt-config >/dev/null || ! command -v apt-get >/dev/null; then
  echo "fresh_root_apt_test: skipped, no apt here"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/none" "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
printf 'Dir::Etc::parts "%s";\nDir::Etc::main "/dev/null";\n' "$work/apt/parts" >"$work/apt/alone.conf"
# apt as the root's would run, on the files given, with nothing of this
# machine's configuration.
apt_alone() {
  APT_CONFIG=$work/apt/alone.conf "$@"
}
apt_alone apt-config dump >"$work/apt/defaults"

# The lists apt would keep of a host, made from its table: each line the
# address of an InRelease file as apt prints it, Origin, Label, and whether
# apt keeps it as InRelease (signed) or Release, split by tabs. apt itself
# names the files.
make_lists() {
  local etc=$1 table=$2 lists=$3 uri origin label kind name
  mkdir -p "$lists"
  apt_alone apt-get -o Dir::Etc::sourcelist="$etc/sources.list" -o Dir::Etc::sourceparts="$etc/sources.list.d" \
    -o Dir::State::lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" update --print-uris >"$work/names" 2>&1 || {
    fail "apt cannot name the lists of $etc: $(cat "$work/names")"
    return
  }
  while IFS=$'\t' read -r uri origin label kind; do
    name=$(awk -v u="'$uri'" '$1 == u { print $2 }' "$work/names")
    [[ -n $name ]] || { fail "apt names no list for $uri"; continue; }
    if [[ $kind == Release ]]; then
      printf 'Origin: %s\nLabel: %s\nSuite: made-up\nCodename: made-up\n\nMD5Sum:\n' "$origin" "$label" >"$lists/${name%InRelease}Release"
    else
      printf -- '-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA512\n\nOrigin: %s\nLabel: %s\nSuite: made-up\nCodename: made-up\n\nSHA256:\n-----BEGIN PGP SIGNATURE-----\n\nmade-up\n-----END PGP SIGNATURE-----\n' \
        "$origin" "$label" >"$lists/$name"
    fi
  done <"$table"
}

# run NAME ETC HOST RELEASE LISTS(yes/no) EXPECTED: the --apt mode on a host
# and apt on what it writes. Run from the fixtures' folder, so that the
# lines name it the same way on any machine.
run() {
  local name=$1 etc=$2 host=$3 rel=$4 with_lists=$5 expected=$6 out=$work/$1 lists=()
  mkdir -p "$out/out"
  if [[ $with_lists == yes ]]; then
    make_lists "$here/${etc%/etc}/etc" "$here/${etc%/etc}/lists" "$out/lists"
    lists=("$out/lists")
  fi
  if ! (cd "$here" && bash "$script" --apt "$etc" "$host" "$rel" "$out/out" "${lists[@]}") >"$out/lines" 2>"$out/errors"; then
    fail "$name: the --apt mode failed: $(cat "$out/errors")"
    return
  fi
  diff -u "$expected/lines" "$out/lines" || fail "$name: the lines said differ"
  diff -u "$expected/debian.sources" "$out/out/debian.sources" || fail "$name: debian.sources differs"
  # apt's own order of options may differ between its releases.
  sort "$out/out/apt.conf" | diff -u "$expected/apt.conf" - || fail "$name: apt.conf differs"
  [[ ! -e $out/out/debian.list ]] || fail "$name: a debian.list is written"

  # apt reads the options back (nothing it rejects) ...
  if ! apt_alone apt-config -c "$out/out/apt.conf" dump >"$out/dump" 2>&1 || grep -q '^[EW]:' "$out/dump"; then
    fail "$name: apt does not read the options: $(cat "$out/dump")"
  fi
  # (apt's own defaults aside.)
  grep -vxF -f "$work/apt/defaults" "$out/dump" >"$out/options" || true
  if grep -qiE 'invoke|install-pkgs|listchanges|hooks|auto-detect|caInfo|Dir::Bin' "$out/options"; then
    fail "$name: an option of this machine is left in: $(grep -iE 'invoke|install-pkgs|listchanges|hooks|auto-detect|caInfo|Dir::Bin' "$out/options")"
  fi
  # ... and the sources, with them, as the archives to fetch.
  rm -rf "$work/apt/lists" && mkdir -p "$work/apt/lists/partial"
  if ! apt_alone apt-get -c "$out/out/apt.conf" -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$out/out" \
    -o Dir::State::lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" update --print-uris >"$out/uris" 2>&1 ||
    grep -q '^[EW]:' "$out/uris"; then
    fail "$name: apt does not read the sources: $(cat "$out/uris")"
  fi
  sed -n "s|^'\(.*\)/dists/\([^/]*\)/\([^/]*\)/binary-[^/]*/Packages[^']*'.*|\1 \2 \3|p" "$out/uris" | sort -u >"$out/archives"
  diff -u "$expected/archives" "$out/archives" || fail "$name: apt fetches other archives"
}

e=$cases/expected
#   name, host's folder, host's release, the root's (a number or a name), lists, expected
run host_apt host_apt bookworm trixie no "$here/host_apt.expected"
run aliases_lists "$cases/aliases_lists/etc" bookworm trixie yes "$here/$e/aliases_lists"
run aliases "$cases/aliases/etc" trixie 12 no "$here/$e/aliases"
run cloud "$cases/cloud/etc" bookworm trixie yes "$here/$e/cloud"
run cloud_no_lists "$cases/cloud/etc" bookworm trixie no "$here/$e/cloud_no_lists"
run third_party "$cases/third_party/etc" bookworm trixie no "$here/$e/third_party"
run options "$cases/options/etc" bookworm trixie no "$here/$e/options"
run keys_13_for_12 "$cases/keys_13/etc" trixie bookworm no "$here/$e/keys_13_for_12"
run keys_12_for_13 "$cases/keys_12/etc" bookworm trixie no "$here/$e/keys_12_for_13"
run types_continued "$cases/types_continued/etc" bookworm trixie no "$here/$e/types_continued"
run types_deb_src "$cases/types_deb_src/etc" bookworm trixie no "$here/$e/types_deb_src"
run enabled_false "$cases/enabled_false/etc" bookworm trixie no "$here/$e/enabled_false"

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
elif ! grep -q "^fresh_root: apt cannot read this machine's apt options" "$work/broken.out" ||
  ! grep -q "40retries" "$work/broken.out"; then
  fail "options apt rejects: unclear message: $(cat "$work/broken.out")"
fi

# No folder for temporary files: the script stops at once, non-zero, and
# writes nothing, neither to OUT nor anywhere else (where its temporary
# files would have gone, the folder it runs in, /).
mkdir -p "$work/no_tmp/out" "$work/no_tmp/cwd"
before=$(ls -A /)
if (cd "$work/no_tmp/cwd" && TMPDIR=/nonexistent bash "$script" --apt "$here/host_apt" bookworm trixie "$work/no_tmp/out") \
  >"$work/no_tmp/lines" 2>&1; then
  fail "with no folder for temporary files the mode went on: $(cat "$work/no_tmp/lines")"
fi
written=$(find "$work/no_tmp/out" "$work/no_tmp/cwd" -mindepth 1)
if [[ -n $written || $(ls -A /) != "$before" ]]; then
  fail "with no folder for temporary files, files were written: $written $(diff <(echo "$before") <(ls -A /))"
fi

if ((failures)); then
  echo "fresh_root_apt_test: $failures check(s) failed"
  exit 1
fi
rm -rf "$work"
echo "fresh_root_apt_test: Debian's archive and the proxies taken from each host, the rest left out and named"
