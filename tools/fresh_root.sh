#!/usr/bin/env bash
# Runs commands in a fresh minimal Debian root, as a newcomer's bare machine
# would: mmdebstrap builds a minbase root of the given release with git and
# ca-certificates added, a clone of this checkout's HEAD goes to /src in it,
# and the command runs there as root. Nothing of this machine's packages
# reaches it, so a missing install step shows. The root is thrown away
# afterwards.
#
#   bash tools/fresh_root.sh RELEASE [COMMAND [ARG...]]
#   bash tools/fresh_root.sh --apt ETC HOST RELEASE OUT [LISTS]
#
# RELEASE is bookworm (or 12) or trixie (or 13). Without a command it runs
# the README's two commands and checks that the picture of the sample area
# was written. The exit status is the command's. Needs root and mmdebstrap
# (Debian package mmdebstrap); commit first, since the root gets HEAD, not
# the working tree.
#
# The root's apt configuration is written here, not copied: of this
# machine's apt folder only two things are taken, which addresses serve
# Debian's archive and Debian's security archive, and the proxy settings.
# - The sources are read as apt reads them: sources.list, then each .list
#   (one-line entries, "[options]" among them) and .sources (deb822 stanzas,
#   fields case-blind, continuation lines, "#" comment lines, Enabled: no)
#   file of sources.list.d on its own, in apt's order. Of each enabled "deb"
#   entry, each address and suite is Debian's when
#   - its Signed-By, if it names one, names only Debian's archive keyrings
#     (debian-archive-*.gpg/.asc/.pgp in /usr/share/keyrings or
#     /etc/apt/trusted.gpg.d): a key of its own marks a third party; and
#   - the Release file apt keeps of it in its lists (LISTS; this machine's
#     Dir::State::lists) names Origin "Debian" (Label "Debian" or
#     "Debian-Security") or "Debian Backports". This resolves any alias
#     (stable, oldstable-security, ...) and any address; or, where apt has
#     no Release file of it (an image whose lists were emptied), the entry
#     itself looks like Debian's archive: its suite is HOST or an alias
#     (oldoldstable, oldstable, stable, testing, unstable), alone or with a
#     pocket (-updates, -security, -backports, -backports-sloppy,
#     -proposed-updates), its components are all Debian's (main, contrib,
#     non-free, non-free-firmware), and its address is on a host of
#     debian.org or ends in the archive's own folder name, /debian or
#     /debian-security (a third party's https://example.org/php/ does not).
#   An address "mirror+file:PATH" stands for the addresses its file lists
#   (PATH under /etc/apt is read in ETC). Only http and https addresses are
#   taken. A suite of -security (or a Release file labelled Debian-Security)
#   makes its addresses those of the security archive.
#   The root gets one deb822 file (debian.sources): Debian's archive with
#   the suites RELEASE and RELEASE-updates, the security archive with
#   RELEASE-security, component main (all that the project installs comes
#   from it), signed by /usr/share/keyrings/debian-archive-keyring.gpg. Both
#   releases' keyring packages ship that name (Debian 13's as a link to its
#   .pgp), and so does this machine when mmdebstrap's apt, which runs
#   outside the root while it is built, reads the key there.
# - The options: of the files apt itself reads (/etc/apt/apt.conf.d, named
#   as apt accepts: letters, digits, _ - : and no extension or .conf; then
#   /etc/apt/apt.conf), parsed by apt-config, only the proxies:
#   Acquire::http::Proxy, Acquire::https::Proxy, Acquire::ftp::Proxy and
#   their per-host forms (Acquire::http::Proxy::HOST). Proxy-Auto-Detect
#   names a program of this machine and stays out like all else. The
#   proxies of this machine's environment (http_proxy, https_proxy, ...)
#   reach the command in the root too.
# What is left out, entries and options, is said in a line each.
# The --apt mode does only that, for the /etc/apt-like folder ETC of a
# machine of release HOST whose apt lists are in LISTS (none given: no
# lists, as on a container image): it writes OUT/debian.sources and
# OUT/apt.conf and prints the lines of what it left out. It needs neither
# root nor mmdebstrap. Every file but OUT's goes to a folder of its own
# (mktemp) that is removed at the end; a step that fails stops the script.
#
# Mounts: mmdebstrap (unshare mode) mounts the root's /dev, /proc and /sys
# for the command and takes them down again before it deletes the root. It
# runs in a mount namespace of its own whose mounts are all made private
# first (unshare --propagation private), so that on a machine whose root
# mount is shared (systemd's default) none of them reaches this machine's
# namespace: nothing of the root is seen mounted outside while it runs, and a
# run killed midway leaves nothing mounted, since its namespace and every
# mount in it go with its last process.
set -euo pipefail
# apt sorts the files of a folder byte by byte.
export LC_COLLATE=C

usage() {
  sed -n '/^#   bash/p' "$0" | sed 's/^# *//' >&2
  exit 2
}

# A step that fails ends the script here, whatever called it: a function
# run under || or in a condition runs with set -e off, so none is.
fail_status=1
die() {
  printf 'fresh_root: %s\n' "$*" >&2
  exit "$fail_status"
}

# Both releases' keyring packages ship this name (Debian 12's as the file,
# Debian 13's as a link to debian-archive-keyring.pgp), with the keys of
# both; mmdebstrap's apt reads it on this machine while it builds the root,
# the root's apt in the root afterwards.
root_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# bookworm or trixie, by number or name, to the codename.
codename_of() {
  case $1 in
    12 | bookworm) release=bookworm ;;
    13 | trixie) release=trixie ;;
    *) die "no Debian release $1: bookworm (12) or trixie (13)" ;;
  esac
}

# The files of dir that apt reads, in apt's order: regular files (or links to
# them) whose name is made of letters, digits, _ - : and dots and ends in one
# of the extensions given (a regex, "|" between them), or, with an empty
# extension allowed (apt.conf.d), has no dot at all. Writes them to the array
# apt_files.
apt_files_in() {
  local dir=$1 exts=$2 no_ext=$3 f name
  apt_files=()
  for f in "$dir"/*; do
    name=${f##*/}
    [[ -f $f && $name != .* ]] || continue
    if [[ $name =~ ^[A-Za-z0-9_:.-]+\.($exts)$ ]] || { $no_ext && [[ $name =~ ^[A-Za-z0-9_:-]+$ ]]; }; then
      apt_files+=("$f")
    fi
  done
  return 0
}

# The "deb" entries of one sources file, one line per address and suite:
# file, address, suite, whether it names keys (0/1), the keys, the
# components, split by tabs (the lists by blanks).
#
# One-line entries: "deb [options] URI SUITE COMPONENT...", "#" to the end
# of a line a comment.
entries_one_line() {
  awk -v file="$1" '
    {
      sub(/#.*/, "")
      if ($1 != "deb") next
      i = 2; keyed = 0; keys = ""
      if (substr($2, 1, 1) == "[") {
        opts = ""
        while (i <= NF) {
          opts = opts " " $i
          if ($i ~ /\]$/) break
          i++
        }
        i++
        gsub(/[][]/, " ", opts)
        n = split(opts, words, /[ \t]+/)
        for (k = 1; k <= n; k++)
          if (tolower(words[k]) ~ /^signed-by=/) { keyed = 1; keys = substr(words[k], 11) }
      }
      if (i + 1 > NF) next
      comps = ""
      for (k = i + 2; k <= NF; k++) comps = comps (comps == "" ? "" : " ") $k
      gsub(/,/, " ", keys)
      print file "\t" $i "\t" $(i + 1) "\t" keyed "\t" keys "\t" comps
    }' "$1"
}

# deb822 stanzas, a file at a time (so that a file without a blank line at
# its end does not run into the next): fields are case-blind, a line
# starting with white space continues the field before it (also its first
# value: "Types:" alone, " deb" below it), "#" lines are comments, and a
# stanza whose Enabled is no (false, off, without, disable, 0) is skipped.
entries_deb822() {
  awk -v file="$1" '
    function trim(s) {
      gsub(/[ \t]+/, " ", s)
      sub(/^ /, "", s)
      sub(/ $/, "", s)
      return s
    }
    function flush(   t, nt, u, nu, s, ns, i, j, deb, keyed, keys) {
      nt = split(value["types"], t, " ")
      deb = 0
      for (i = 1; i <= nt; i++) if (t[i] == "deb") deb = 1
      if (deb && tolower(value["enabled"]) !~ /^(no|false|off|without|disable|0)$/) {
        nu = split(value["uris"], u, " ")
        ns = split(value["suites"], s, " ")
        # (Asked before it is read: reading makes it.)
        keyed = "signed-by" in value
        keys = value["signed-by"]
        gsub(/,/, " ", keys)
        for (i = 1; i <= nu; i++)
          for (j = 1; j <= ns; j++)
            print file "\t" u[i] "\t" s[j] "\t" keyed "\t" trim(keys) "\t" value["components"]
      }
      split("", value)
      last = ""
    }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ {
      if (last != "") value[last] = trim(value[last] " " $0)
      next
    }
    index($0, ":") {
      last = tolower(trim(substr($0, 1, index($0, ":") - 1)))
      value[last] = trim(substr($0, index($0, ":") + 1))
    }
    END { flush() }' "$1"
}

# Which of the entries (on standard input, as written above) are Debian's
# archive (see the head of this file). Prints "main ADDRESS" or "security
# ADDRESS" for each address taken; the entries left out go to the file
# named by left, "ADDRESS SUITE (FILE)" a line.
debian_addresses() {
  awk -F '\t' -v host="$1" -v etc="$2" -v lists="$3" -v left="$4" '
    BEGIN { for (i = 32; i < 127; i++) code[sprintf("%c", i)] = i }
    function debian_keys(v,   n, a, k) {
      n = split(v, a, " ")
      if (!n) return 0
      for (k = 1; k <= n; k++)
        if (a[k] !~ /^\/(usr\/share\/keyrings|etc\/apt\/trusted\.gpg\.d)\/debian-archive-[A-Za-z0-9._-]+\.(gpg|asc|pgp)$/) return 0
      return 1
    }
    function debian_suite(s) {
      sub(/-(updates|security|backports|backports-sloppy|proposed-updates)$/, "", s)
      return s == host || s ~ /^(oldoldstable|oldstable|stable|testing|unstable)$/
    }
    function debian_components(v,   n, a, k) {
      n = split(v, a, " ")
      for (k = 1; k <= n; k++)
        if (a[k] !~ /^(main|contrib|non-free|non-free-firmware)$/) return 0
      return n > 0
    }
    function debian_address(a) {
      sub(/\/+$/, "", a)
      return a ~ /^https?:\/\/([^\/@]*@)?([A-Za-z0-9-]+\.)*debian\.org(:[0-9]+)?(\/|$)/ || a ~ /\/debian(-security)?$/
    }
    # The name of the file apt keeps of uri/dists/suite/name in its lists:
    # the address without its scheme and user, special characters quoted,
    # "/" made "_".
    function list_file(uri, suite, name,   u, out, i, c) {
      u = uri
      sub(/^[A-Za-z][A-Za-z0-9+.-]*:/, "", u)
      if (substr(u, 1, 2) == "//") {
        u = substr(u, 3)
        if (match(u, /^[^\/]*@/)) u = substr(u, RLENGTH + 1)
      }
      sub(/\/+$/, "", u)
      u = u "/dists/" suite "/"
      out = ""
      for (i = 1; i <= length(u); i++) {
        c = substr(u, i, 1)
        if (index("\\|{}[]<>\"^~_=!@#$%&*", c) || c == " " || !(c in code)) c = sprintf("%%%02x", code[c])
        out = out c
      }
      gsub(/\//, "_", out)
      return lists "/" out name
    }
    # Reads Origin and Label of a Release file (signed or not) into origin
    # and label; 0 where there is none.
    function read_release(path,   line, head, got) {
      origin = ""; label = ""; head = 0; got = 0
      while ((getline line <path) > 0) {
        got = 1
        if (line ~ /^-----BEGIN PGP SIGNED MESSAGE/) { head = 1; continue }
        if (head) { if (line ~ /^[ \t]*$/) head = 0; continue }
        if (line ~ /^[ \t]*$/) break
        if (tolower(line) ~ /^origin:/) { origin = line; sub(/^[^:]*:[ \t]*/, "", origin); sub(/[ \t]+$/, "", origin) }
        if (tolower(line) ~ /^label:/) { label = line; sub(/^[^:]*:[ \t]*/, "", label); sub(/[ \t]+$/, "", label) }
      }
      close(path)
      return got
    }
    # The addresses an address stands for: a mirror list its lines
    # (first field; "#" comments), read in etc where it is under /etc/apt.
    function resolve(uri, out,   path, line, n, f) {
      if (uri !~ /^mirror\+file:/) { out[1] = uri; return 1 }
      path = uri
      sub(/^mirror\+file:(\/\/)?/, "", path)
      if (path ~ /^\/etc\/apt\//) path = etc substr(path, 9)
      n = 0
      while ((getline line <path) > 0) {
        sub(/#.*/, "", line)
        split(line, f, /[ \t]+/)
        if (f[1] == "" && f[2] != "") f[1] = f[2]
        if (f[1] != "") out[++n] = f[1]
      }
      close(path)
      return n
    }
    function leave(uri, suite, file,   l) {
      l = uri " " suite " (" file ")"
      if (!(l in said)) { said[l] = 1; print l >left }
    }
    {
      file = $1; uri = $2; suite = $3; keyed = $4; keys = $5; comps = $6
      if (keyed && !debian_keys(keys)) { leave(uri, suite, file); next }
      kind = ""; listed = 0
      if (lists != "" && suite !~ /\/$/ &&
          (read_release(list_file(uri, suite, "InRelease")) || read_release(list_file(uri, suite, "Release")))) {
        listed = 1
        if ((origin == "Debian" && (label == "Debian" || label == "Debian-Security")) ||
            (origin == "Debian Backports" && label == "Debian Backports"))
          kind = label == "Debian-Security" ? "security" : "main"
      } else if (debian_suite(suite) && debian_components(comps)) {
        kind = suite ~ /-security$/ ? "security" : "main"
      }
      if (kind == "") { leave(uri, suite, file); next }
      split("", addresses)
      n = resolve(uri, addresses)
      if (!n) { leave(uri, suite, file); next }
      for (k = 1; k <= n; k++) {
        a = addresses[k]
        sub(/\/+$/, "", a)
        if (a !~ /^https?:\/\// || (!listed && !debian_address(a))) { leave(a, suite, file); continue }
        if (!((kind, a) in taken)) { taken[kind, a] = 1; print kind " " a }
      }
    }'
}

# Of the apt options of the files given (in order), as apt-config reads
# them without apt's built-in defaults, the proxies, one "Key "value";" a
# line ready for apt to read, to the file proxies; the keys of all others
# to the file others. Works in the folder work.
apt_proxies_of() {
  local work=$1 proxies=$2 others=$3 f
  shift 3
  mkdir "$work/parts"
  # Nothing but the files given: no parts folder, no main file.
  printf 'Dir::Etc::parts "%s";\nDir::Etc::main "/dev/null";\n' "$work/parts" >"$work/alone.conf"
  local args=()
  for f in "$@"; do args+=(-c "$f"); done
  # apt's warnings (apt 3 warns of options it finds odd) go apart from the
  # dump, which is all that is read; they are shown only when apt fails.
  if ! APT_CONFIG=$work/alone.conf apt-config dump >"$work/base" 2>"$work/base.said" ||
    ! APT_CONFIG=$work/alone.conf apt-config "${args[@]}" dump >"$work/all" 2>"$work/all.said"; then
    # apt's own word on it first.
    if [[ -f $work/all.said ]]; then cat "$work/all.said" >&2; else cat "$work/base.said" >&2; fi
    die "apt cannot read this machine's apt options (above)"
  fi
  awk -v proxies="$proxies" -v others="$others" '
    function key_of(line,   k) {
      k = line
      sub(/ .*/, "", k)
      sub(/::$/, "", k)
      return k
    }
    NR == FNR { base[$0] = 1; next }
    { all[++n] = $0; parent[tolower(key_of($0))] = 0 }
    END {
      # A node of the tree that holds only other keys is printed with an
      # empty value; left out, it says nothing lost.
      for (i = 1; i <= n; i++) {
        k = tolower(key_of(all[i]))
        while (sub(/::[^:]*$/, "", k)) if (k in parent) parent[k] = 1
      }
      printf "" >proxies
      printf "" >others
      for (i = 1; i <= n; i++) {
        line = all[i]
        if (line in base) continue
        k = key_of(line)
        key = tolower(k)
        if (key ~ /^commandline(::|$)/ || (line ~ /^[^ ]*[^:] "";$/ && parent[key])) continue
        if (key ~ /^acquire::(http|https|ftp)::proxy(::|$)/) {
          print line >proxies
        } else {
          # Named down to four levels, enough to tell them apart.
          if (split(k, part, "::") > 4) k = part[1] "::" part[2] "::" part[3] "::" part[4]
          print k >others
        }
      }
    }' "$work/base" "$work/all"
}

# The sources and options of the apt folder etc (a machine of release host
# whose apt lists are in lists, "" for none) for a root of release rel,
# written to the folder out (see the head of this file). Works in the
# folder work.
apt_for_root() {
  local etc=$1 host=$2 rel=$3 lists=$4 out=$5 work=$6 f
  local files=()
  [[ -f $etc/sources.list ]] && files+=("$etc/sources.list")
  apt_files_in "$etc/sources.list.d" 'list|sources' false
  files+=("${apt_files[@]}")
  : >"$work/entries"
  for f in "${files[@]}"; do
    case $f in
      *.sources) entries_deb822 "$f" >>"$work/entries" ;;
      *) entries_one_line "$f" >>"$work/entries" ;;
    esac
  done
  debian_addresses "$host" "$etc" "$lists" "$work/left" <"$work/entries" >"$work/addresses"
  if [[ -s $work/left ]]; then
    echo "fresh_root: left out, not Debian's archive: $(paste -sd, "$work/left" | sed 's/,/, /g')"
  fi
  local main security
  main=$(sed -n 's/^main //p' "$work/addresses" | paste -sd ' ')
  security=$(sed -n 's/^security //p' "$work/addresses" | paste -sd ' ')
  [[ -n $main ]] || die "no apt source in $etc is Debian's archive for $host"
  {
    printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: %s\n' \
      "$main" "$rel" "$rel" "$root_keyring"
    if [[ -n $security ]]; then
      printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\nSigned-By: %s\n' \
        "$security" "$rel" "$root_keyring"
    fi
  } >"$out/debian.sources"

  local conf=()
  apt_files_in "$etc/apt.conf.d" 'conf' true
  conf+=("${apt_files[@]}")
  [[ -f $etc/apt.conf ]] && conf+=("$etc/apt.conf")
  if ((${#conf[@]})); then
    apt_proxies_of "$work" "$out/apt.conf" "$work/others" "${conf[@]}"
  else
    : >"$out/apt.conf"
    : >"$work/others"
  fi
  if [[ -s $work/others ]]; then
    echo "fresh_root: this machine's other apt options are left out: $(sort -u "$work/others" | paste -sd, | sed 's/,/, /g')"
  fi
}

(($# >= 1)) || usage
[[ $1 == --apt ]] && { (($# == 5 || $# == 6)) || usage; }
[[ $1 == -* && $1 != --apt ]] && usage
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kgl-fresh-root.XXXXXX")
# Nothing is mounted in it (see the head of this file); the delete stays on
# this file system all the same.
trap 'rm -rf --one-file-system "$scratch"' EXIT
mkdir "$scratch/apt" "$scratch/work"

if [[ $1 == --apt ]]; then
  codename_of "$4"
  apt_for_root "$2" "$3" "$release" "${6:-}" "$scratch/apt" "$scratch/work"
  cp "$scratch/apt/debian.sources" "$scratch/apt/apt.conf" "$5/"
  exit 0
fi
codename_of "$1"
shift
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
fail_status=2

if [[ $(id -u) -ne 0 ]]; then
  die "run as root (mmdebstrap builds the root and chroots into it)"
fi
command -v mmdebstrap >/dev/null || die "needs mmdebstrap (apt-get install mmdebstrap)"

what="$*"
if (($# == 0)); then
  what="the README's two commands"
  set -- bash -c 'bash tools/setup.sh && [[ -s build/area_example.png ]] && echo "fresh_root: the picture is written" &&
    ctest --test-dir build --output-on-failure -j"$(nproc)"'
fi

# apt downloads as its own user where it can reach the root.
chmod 755 "$scratch"

host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $host ]] || die "/etc/os-release names no codename"
lists=$(apt-config shell lists Dir::State::lists/d)
lists=$(eval "$lists" && echo "${lists:-}")
apt_for_root /etc/apt "$host" "$release" "${lists%/}" "$scratch/apt" "$scratch/work"
aptopts=()
[[ -s $scratch/apt/apt.conf ]] && aptopts+=("--aptopt=$scratch/apt/apt.conf")

# ---- the checkout, cloned at HEAD
git clone -q --no-checkout "$repo" "$scratch/src"
git -C "$scratch/src" checkout -q --detach "$commit"

# The command runs from a script in the root, with a clean environment; its
# status is written outside, and mmdebstrap, which sees a hook that went
# well, takes the root down as always.
# The proxies of this machine's environment go along (apt, git and curl in
# the root heed them as they do here); nothing else of it does.
{
  printf 'export CI=%q\n' "${CI:-}"
  for variable in http_proxy https_proxy ftp_proxy no_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY NO_PROXY; do
    if [[ -n ${!variable:-} ]]; then printf 'export %s=%q\n' "$variable" "${!variable}"; fi
  done
  printf 'cd /src\nexec %s\n' "$(printf '%q ' "$@")"
} >"$scratch/command"
inner_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
run_hook="status=0
chroot \"\$1\" /usr/bin/env -i HOME=/root PATH=$inner_path LANG=C.UTF-8 \\
  /bin/bash /fresh-root-command </dev/null || status=\$?
echo \$status >$scratch/status"
hooks=(--customize-hook="copy-in $scratch/src /"
  --customize-hook="upload $scratch/command /fresh-root-command"
  --customize-hook="$run_hook")

echo "fresh_root: Debian $release (from Debian's archive as this $host machine reaches it), HEAD $commit: $what"
# unshare execs mmdebstrap (same process, so a kill of the group reaches it)
# in a new mount namespace with every mount made private.
TMPDIR=$scratch unshare --mount --propagation private \
  mmdebstrap --mode=unshare --variant=minbase --include=git,ca-certificates "${aptopts[@]}" "${hooks[@]}" \
  "$release" /dev/null "$scratch/apt/debian.sources"
[[ -f $scratch/status ]] || {
  echo "fresh_root: the root could not be built" >&2
  exit 1
}
exit "$(cat "$scratch/status")"
