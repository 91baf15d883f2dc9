#!/usr/bin/env bash
# What tools/fresh_root.sh takes from a machine's apt folder for a root, on
# made-up folders rather than this machine's: host_apt_cases/NAME/etc. Every
# address they name is answered by host_apt_server/host_apt_server.pl on
# 127.0.0.1, the HTTP proxy of every fetch (by http_proxy, or by a host's
# own proxy option), from Release files signed with throwaway keys; the
# public key of one stands for Debian's archive keyring
# (KGL_FRESH_ROOT_KEYRING). Its table says what each address serves.
# Hosts, and what they hold:
# - host_apt: sources over several files, one of deb822 without a blank
#   line at its end; backports; files apt ignores (.disabled, .dpkg-old); a
#   switched-off entry; third parties by https (which the proxy cannot
#   reach); options with hooks like apt-listchanges', files apt ignores with
#   syntax apt rejects, a proxy;
# - aliases_mirror, aliases: suites named by alias (oldstable, stable,
#   stable-security) on mirrors at paths of their own; a third party at a
#   path ending in /debian;
# - cloud: Debian's cloud image, whose sources name mirror lists
#   (mirror+file:) under /etc/apt/mirrors, one of its mirrors down;
# - third_party, keys_13, keys_12, types_continued, types_deb_src,
#   enabled_false: keyless third parties with the host's codename, Debian's
#   keys of either release, deb822 as apt reads it;
# - options: proxies (one with a login, in a file of mode 600),
#   Proxy-Auto-Detect, CaInfo, Dir::Bin::dpkg; logins in auth.conf.d, the
#   proxy's and an unused one;
# - desktop: CRLF sources, one-line and deb822; a cdrom entry whose name has
#   spaces, a file: entry, deb-src; third parties at /debian paths with the
#   host's codename: served with another origin and key, Debian's archive
#   signed with a company's key, some that the proxy cannot reach, one by
#   https, and a local cache that refuses connections;
# - raspbian: only third parties (the Raspberry Pi archives): no root;
# - buster: the archive of old releases, which serves no bookworm: no root;
# - dated: the ports archive; snapshots, with check-valid-until=no (kept)
#   and without (its Release file expired);
# - sid, lmde: suites of a name other than the host's codename (sid; a
#   derivative's codename, faye); no security archive on sid;
# - logins: a login in an address, one in auth.conf for http (and ones in
#   auth.conf.d for https only, other paths and hosts, and in a file apt
#   ignores), third parties with logins in their addresses;
# - unreadable: sources.list.d that the user may not read.
# Each run compares the lines said (standard output and error), the status
# and what is written (debian.sources, apt.conf, auth.conf) with
# host_apt_cases/expected/NAME, where @PROXY@ stands for the server's
# address, @REFUSED@ for the refusing one and @KEYRING@ for the keyring,
# and paths start at host_apt_cases. apt.conf and auth.conf must be of mode
# 600, and no password (every one of them holds SECRET) may reach a line or
# debian.sources. Then apt itself, as the root's would, reads what was
# written and names the InRelease file of every suite of every address
# (fetched in the expected folder), with no word against any; where what was
# carried over matters (options, dated, logins) it fetches them too.
#
#   bash fresh_root_apt_test.sh <tools/fresh_root.sh> <scratch folder>
set -euo pipefail
script=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C

if ! command -v apt-get >/dev/null || ! command -v perl >/dev/null; then
  echo "fresh_root_apt_test: skipped, no apt or no perl here"
  exit 77
fi
# (A run that failed leaves a folder that its owner may not read.)
if [[ -d $work ]]; then chmod -R u+rwX "$work"; fi
rm -rf "$work"
mkdir -p "$work/out"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The server, once it listens (it says its ports then).
server=
trap '[[ -z $server ]] || kill "$server"' EXIT
trap 'exit 1' INT TERM
while read -r address role login; do
  [[ -z $address || $address == \#* ]] && continue
  echo "$address $role${login:+ $(printf %s "$login" | base64)}"
done <"$here/host_apt_server/table" >"$work/table"
mkfifo "$work/ports"
perl "$here/host_apt_server/host_apt_server.pl" "$work/table" "$here/host_apt_server/releases" >"$work/ports" &
server=$!
if ! read -r port refused <"$work/ports"; then
  echo "fresh_root_apt_test: the server did not start"
  exit 1
fi

unset HTTP_PROXY HTTPS_PROXY FTP_PROXY NO_PROXY ftp_proxy TMPDIR
export http_proxy=http://127.0.0.1:$port https_proxy=http://127.0.0.1:$port no_proxy=127.0.0.1
export KGL_FRESH_ROOT_KEYRING=$here/host_apt_server/archive-keyring.gpg
cp -r "$here/host_apt_cases" "$work/cases"
grep -rlZ -e @PROXY@ -e @REFUSED@ "$work/cases"/*/etc | xargs -0 -r sed -i "s/@PROXY@/127.0.0.1:$port/g; s/@REFUSED@/127.0.0.1:$refused/g"
chmod 600 "$work/cases/options/etc/apt.conf.d/01proxy"
chmod 000 "$work/cases/unreadable/etc/sources.list.d"
# What apt must not change in any host folder.
state() { find "$work/cases" -path "$work/cases/unreadable/etc/sources.list.d" -prune -o -printf '%p %m %s %T@\n' | sort; }
state >"$work/state"

normal() {
  sed -e "s#$KGL_FRESH_ROOT_KEYRING#@KEYRING@#g; s#$work/cases/##g; s/(invalid since [^)]*)/(invalid since ...)/" \
    -e "s/127\.0\.0\.1:$port\b/@PROXY@/g; s/127\.0\.0\.1:$refused\b/@REFUSED@/g"
}
# Root is refused nothing: the host that the user may not read runs as
# nobody there.
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  # shellcheck disable=SC2016 # perl's own variables
  as_user=(perl -e '$) = "65534 65534"; $( = 65534; $< = $> = 65534; exec @ARGV or die "exec: $!\n"')
fi

# run NAME RELEASE STATUS [as-user|fetch]: the --apt mode on the host NAME
# for a root of RELEASE (a number or a name), ending with STATUS; then apt
# on what it wrote. What fails is said in lines starting "FAILED:".
run() {
  local name=$1 rel=$2 status=$3 out=$work/out/$1 expected=$here/host_apt_cases/expected/$1 got=0 user=()
  mkdir -p "$out/apt/lists" "$out/apt/cache" "$out/apt/parts"
  if [[ ${4:-} == as-user ]]; then
    user=("${as_user[@]}")
    chmod 777 "$out"
  fi
  "${user[@]}" bash "$script" --apt "$work/cases/$name/etc" "$rel" "$out" >"$out/said" 2>&1 || got=$?
  normal <"$out/said" | diff -u "$expected/lines" - || fail "$name: the lines said differ"
  ((got == status)) || fail "$name: status $got, not $status"
  if grep -q SECRET "$out/said"; then fail "$name: a login is printed"; fi
  ((status == 0)) || return 0
  normal <"$out/debian.sources" | diff -u "$expected/debian.sources" - || fail "$name: debian.sources differs"
  # apt's own order of options may differ between its releases.
  normal <"$out/apt.conf" | sort | diff -u "$expected/apt.conf" - || fail "$name: apt.conf differs"
  normal <"$out/auth.conf" | diff -u "$expected/auth.conf" - || fail "$name: auth.conf differs"
  if grep -q SECRET "$out/debian.sources"; then fail "$name: a login is in debian.sources"; fi
  for f in apt.conf auth.conf; do
    [[ $(stat -c %a "$out/$f") == 600 ]] || fail "$name: $f is of mode $(stat -c %a "$out/$f"), not 600"
  done

  # apt as the root's, with nothing of this machine's options, names the
  # InRelease file of every suite of every address to fetch; where what was
  # carried over matters (proxies, logins, options on dates), it fetches
  # them too, with no word against any.
  cat >"$out/apt/apt.conf" <<EOF
Dir::Etc::main "/dev/null";
Dir::Etc::parts "$out/apt/parts";
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$out";
Dir::Etc::netrc "$out/auth.conf";
Dir::Etc::netrcparts "$out/apt/parts";
Dir::State::Lists "$out/apt/lists";
Dir::State::status "/dev/null";
Dir::Cache "$out/apt/cache";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Sandbox::User "root";
#clear Acquire::IndexTargets;
EOF
  local fetch=(--print-uris)
  if [[ ${4:-} == fetch ]]; then fetch=(); fi
  if ! APT_CONFIG=$out/apt/apt.conf apt-get -c "$out/apt.conf" "${fetch[@]}" update >"$out/fetch" 2>&1 ||
    grep -q '^[WE]:' "$out/fetch"; then
    fail "$name: apt does not fetch with what is written: $(normal <"$out/fetch")"
  fi
  sed -n -e "s|^'\\(.*\\)/dists/\\([^/]*\\)/InRelease' .*|\\1 \\2|p" -e 's/^Get:[0-9]* \(.*\) InRelease .*/\1/p' "$out/fetch" |
    normal | sort | diff -u "$expected/fetched" - || fail "$name: apt fetches other archives"
}

# The runs go side by side, each saying what it found after all are done.
runs=(
  # name, the root's release, status
  "host_apt trixie 0"
  "aliases_mirror trixie 0"
  "aliases 12 0"
  "cloud trixie 0"
  "third_party trixie 0"
  "options trixie 0 fetch"
  "keys_13 bookworm 0"
  "keys_12 trixie 0"
  "types_continued trixie 0"
  "types_deb_src trixie 0"
  "enabled_false trixie 0"
  "desktop 12 0"
  "raspbian 12 1"
  "buster 12 1"
  "dated 12 0 fetch"
  "sid 13 0"
  "lmde 12 0"
  "logins 12 0 fetch"
  "unreadable 12 0 as-user"
)
pids=()
for r in "${runs[@]}"; do
  read -r name rel status user <<<"$r"
  run "$name" "$rel" "$status" "$user" >"$work/out/$name.report" 2>&1 &
  pids+=($!)
done
wait "${pids[@]}" || true
for r in "${runs[@]}"; do
  cat "$work/out/${r%% *}.report"
  failures=$((failures + $(grep -c '^FAILED:' "$work/out/${r%% *}.report" || true)))
done

state | diff -u "$work/state" - || fail "a host's folder changed"

# A file apt reads, with syntax apt rejects: apt itself would stop there, so
# the mode stops too, with apt's word on it.
cp -r "$work/cases/host_apt/etc" "$work/broken"
echo 'Acquire::Retries "3" extra junk;' >"$work/broken/apt.conf.d/40retries"
mkdir "$work/broken_out"
if bash "$script" --apt "$work/broken" trixie "$work/broken_out" >"$work/broken.out" 2>&1; then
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
if (cd "$work/no_tmp/cwd" && TMPDIR=/nonexistent bash "$script" --apt "$work/cases/host_apt/etc" trixie "$work/no_tmp/out") \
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
chmod 755 "$work/cases/unreadable/etc/sources.list.d"
rm -rf "$work"
echo "fresh_root_apt_test: what apt fetched decided each host's root; the rest left out, each with its reason"
