#!/usr/bin/env bash
# Runs commands in a fresh minimal Debian root, as a newcomer's bare machine
# would: mmdebstrap builds a minbase root of the given release with git and
# ca-certificates added, a clone of this checkout's HEAD goes to /src in it,
# and the command runs there as root. Nothing of this machine's packages
# reaches it, so a missing install step shows. The root is thrown away
# afterwards.
#
#   bash tools/fresh_root.sh RELEASE [COMMAND [ARG...]]
#   bash tools/fresh_root.sh --apt ETC HOST RELEASE OUT
#
# RELEASE is a Debian codename or number (bookworm or 12, trixie or 13).
# Without a command it runs the README's two commands and checks that the
# picture of the sample area was written. The exit status is the command's.
# Needs root and mmdebstrap (Debian package mmdebstrap); commit first, since
# the root gets HEAD, not the working tree.
#
# The root comes from this machine's apt sources and options, read as apt
# reads them (see apt_for_root below), so it works wherever apt works here:
# - the sources: each file of /etc/apt/sources.list(.d) on its own, one-line
#   .list and deb822 .sources; only the entries of Debian's own archive for
#   this machine's release (HOST), their suites turned into RELEASE's. An
#   entry is Debian's when its suite is HOST or one of its pockets (-updates,
#   -security, -backports, -backports-sloppy, -proposed-updates) and, where
#   it names a signing key (Signed-By), every key is Debian's archive keyring
#   (debian-archive-*.gpg/.asc/.pgp in /usr/share/keyrings or
#   /etc/apt/trusted.gpg.d); where it names none, its components are all
#   Debian's (main, contrib, non-free, non-free-firmware). What is left out
#   (third-party archives, with keys only this machine has) is said in one
#   line. Disabled entries and deb-src are skipped.
# - the options: the files apt itself reads (/etc/apt/apt.conf.d, named as
#   apt accepts: letters, digits, _ - : and no extension or .conf; so no
#   .dpkg-old, .ucf-dist, .disabled, .bak, ~; then /etc/apt/apt.conf),
#   parsed by apt-config, without the hooks (Pre-Install-Pkgs, Pre-Invoke,
#   Post-Invoke and the like, the tools' options, AptCli::Hooks): they run
#   this machine's programs, which the root lacks. Said in one line too.
# The --apt mode does only that, for the /etc/apt-like folder ETC of a
# machine of release HOST: it writes OUT/debian.list, OUT/debian.sources
# (each where there is something to write) and OUT/apt.conf, and prints the
# lines of what it left out. It needs neither root nor mmdebstrap.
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
}

# Shared by the two readers of sources: which suites and keys are Debian's.
# Reads the awk variables host and rel; left-out entries go to the file
# named by the variable left, one per line.
apt_rules_awk='
function debian_suite(s) {
  return s == host || s ~ ("^" host "-(updates|security|backports|backports-sloppy|proposed-updates)$")
}
function debian_keys(v,   n, a, k, some) {
  n = split(v, a, /[ \t,]+/)
  some = 0
  for (k = 1; k <= n; k++) {
    if (a[k] == "") continue
    if (a[k] !~ /^\/(usr\/share\/keyrings|etc\/apt\/trusted\.gpg\.d)\/debian-archive-[A-Za-z0-9._-]+\.(gpg|asc|pgp)$/) return 0
    some = 1
  }
  return some
}
function debian_components(v,   n, a, k) {
  n = split(v, a, /[ \t]+/)
  for (k = 1; k <= n; k++)
    if (a[k] != "" && a[k] !~ /^(main|contrib|non-free|non-free-firmware)$/) return 0
  return 1
}
# Whether an entry of this suite, signing key (keyed: named at all) and
# components is taken.
function taken(suite, keyed, keys, comps) {
  if (!debian_suite(suite)) return 0
  return keyed ? debian_keys(keys) : debian_components(comps)
}
function renamed(suite) {
  sub("^" host, rel, suite)
  return suite
}
function trim(s) {
  sub(/^[ \t]+/, "", s)
  sub(/[ \t]+$/, "", s)
  return s
}
'

# One-line entries: "deb [options] URI SUITE COMPONENT...", "#" to the end
# of a line a comment.
sources_one_line() {
  awk -v host="$1" -v rel="$2" -v left="$3" -v file="$4" "$apt_rules_awk"'
    {
      sub(/#.*/, "")
      if ($1 != "deb") next
      i = 2; opts = ""; keyed = 0; keys = ""
      if (substr($2, 1, 1) == "[") {
        while (i <= NF) {
          opts = opts (opts == "" ? "" : " ") $i
          if ($i ~ /\]$/) break
          i++
        }
        i++
        o = opts
        gsub(/[][]/, " ", o)
        n = split(o, words, /[ \t]+/)
        for (k = 1; k <= n; k++)
          if (tolower(words[k]) ~ /^signed-by=/) { keyed = 1; keys = substr(words[k], 11) }
      }
      uri = $i; suite = $(i + 1); comps = ""
      for (k = i + 2; k <= NF; k++) comps = comps " " $k
      if (taken(suite, keyed, keys, comps)) {
        print "deb" (opts == "" ? "" : " " opts) " " uri " " renamed(suite) comps
      } else {
        print uri " " suite " (" file ")" >>left
      }
    }' "$4"
}

# deb822 stanzas, a file at a time (so that a file without a blank line at
# its end does not run into the next): fields are case-blind, lines starting
# with white space continue a field, "#" lines are comments. Each stanza is
# printed with the suites taken; a stanza of none is left out.
sources_deb822() {
  awk -v host="$1" -v rel="$2" -v left="$3" -v file="$4" "$apt_rules_awk"'
    function flush(   k, n, s, kept, uris, u, nu) {
      if (nlines && types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
        kept = ""
        n = split(suites, s, /[ \t]+/)
        nu = split(uri_list, u, /[ \t]+/)
        for (k = 1; k <= n; k++) {
          if (s[k] == "") continue
          if (taken(s[k], keyed, keys, comps)) {
            kept = kept " " renamed(s[k])
          } else {
            for (j = 1; j <= nu; j++) if (u[j] != "") print u[j] " " s[k] " (" file ")" >>left
          }
        }
        if (kept != "") {
          for (k = 1; k <= nlines; k++) {
            if (field[k] == "types") print "Types: deb"
            else if (field[k] == "suites") print "Suites:" kept
            else if (field[k] != "suites+") print lines[k]
          }
          print ""
        }
      }
      nlines = 0; types = ""; suites = ""; enabled = ""; keyed = 0; keys = ""; comps = ""; uri_list = ""; last = ""
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    /^[ \t]/ {
      # A continuation: kept in the stanza, its text added to the field.
      lines[++nlines] = $0
      field[nlines] = (last == "suites" ? "suites+" : last)
      if (last == "signed-by") keys = keys " " trim($0)
      else if (last == "suites") suites = suites " " trim($0)
      else if (last == "components") comps = comps " " trim($0)
      else if (last == "uris") uri_list = uri_list " " trim($0)
      next
    }
    {
      name = tolower(trim(substr($0, 1, index($0, ":") - 1)))
      value = trim(substr($0, index($0, ":") + 1))
      lines[++nlines] = $0
      field[nlines] = name
      last = name
      if (name == "types") types = value
      else if (name == "suites") suites = value
      else if (name == "enabled") enabled = value
      else if (name == "signed-by") { keyed = 1; keys = value }
      else if (name == "components") comps = value
      else if (name == "uris") uri_list = value
    }
    END { flush() }' "$4"
}

# The apt options of the files given (in order), as apt-config reads them,
# with apt's built-in defaults and the hooks taken out: one "Key "value";"
# per line, ready for apt to read. Hooks dropped go to the file left_hooks.
apt_options_of() {
  local left_hooks=$1 scratch conf base all
  shift
  scratch=$(mktemp -d)
  mkdir "$scratch/parts"
  # Nothing but the files given: no parts folder, no main file.
  printf 'Dir::Etc::parts "%s";\nDir::Etc::main "/dev/null";\n' "$scratch/parts" >"$scratch/alone.conf"
  local args=() f
  for f in "$@"; do args+=(-c "$f"); done
  if ! base=$(APT_CONFIG=$scratch/alone.conf apt-config dump 2>&1) ||
    ! all=$(APT_CONFIG=$scratch/alone.conf apt-config "${args[@]}" dump 2>&1); then
    echo "fresh_root: apt cannot read this machine's apt options:" >&2
    printf '%s\n' "${all:-$base}" >&2
    rm -rf "$scratch"
    return 1
  fi
  rm -rf "$scratch"
  awk -v hooks="$left_hooks" '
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
      for (i = 1; i <= n; i++) {
        line = all[i]
        if (line in base) continue
        k = key_of(line)
        key = tolower(k)
        if (key ~ /^commandline(::|$)/) continue
        node = line ~ /^[^ ]*[^:] "";$/ && parent[key]
        if (key ~ /(^|::)(pre|post)-(invoke|install)[a-z-]*(::|$)/ || key ~ /(^|::)dpkg::tools::options(::|$)/ ||
            key ~ /(^|::)aptcli::hooks(::|$)/) {
          if (!node && !(k in said)) { said[k] = 1; print k >hooks }
        } else if (!node) {
          print line
        }
      }
    }' <(printf '%s\n' "$base") <(printf '%s\n' "$all")
}

# The sources and options of the apt folder etc (a machine of release host)
# for a root of release rel, written to out (see the head of this file).
apt_for_root() {
  local etc=$1 host=$2 rel=$3 out=$4 f n
  : >"$out/left" && : >"$out/left_hooks"
  rm -f "$out/debian.list" "$out/debian.sources"
  local lists=() sources=()
  [[ -f $etc/sources.list ]] && lists+=("$etc/sources.list")
  apt_files_in "$etc/sources.list.d" 'list' false
  lists+=("${apt_files[@]}")
  apt_files_in "$etc/sources.list.d" 'sources' false
  sources+=("${apt_files[@]}")
  # (Called where a failure does not end the script: each step says so.)
  for f in "${lists[@]}"; do sources_one_line "$host" "$rel" "$out/left" "$f" >>"$out/debian.list" || return 1; done
  for f in "${sources[@]}"; do sources_deb822 "$host" "$rel" "$out/left" "$f" >>"$out/debian.sources" || return 1; done
  [[ -s $out/debian.list ]] || rm -f "$out/debian.list"
  [[ -s $out/debian.sources ]] || rm -f "$out/debian.sources"
  if [[ -s $out/left ]]; then
    echo "fresh_root: left out, not Debian's archive for $host: $(paste -sd, "$out/left" | sed 's/,/, /g')"
  fi
  if [[ ! -f $out/debian.list && ! -f $out/debian.sources ]]; then
    echo "fresh_root: no apt source in $etc is Debian's archive for $host" >&2
    return 1
  fi

  local conf=()
  apt_files_in "$etc/apt.conf.d" 'conf' true
  conf+=("${apt_files[@]}")
  [[ -f $etc/apt.conf ]] && conf+=("$etc/apt.conf")
  if ((${#conf[@]})); then
    apt_options_of "$out/left_hooks" "${conf[@]}" >"$out/apt.conf" || return 1
  else
    : >"$out/apt.conf"
  fi
  if [[ -s $out/left_hooks ]]; then
    echo "fresh_root: this machine's apt hooks are left out: $(sort -u "$out/left_hooks" | paste -sd, | sed 's/,/, /g')"
  fi
  rm -f "$out/left" "$out/left_hooks"
}

(($# >= 1)) || usage
if [[ $1 == --apt ]]; then
  (($# == 5)) || usage
  apt_for_root "$2" "$3" "$4" "$5"
  exit
fi
release=$1
shift
case $release in
  12) release=bookworm ;;
  13) release=trixie ;;
  -*) usage ;;
esac
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)

if [[ $(id -u) -ne 0 ]]; then
  echo "fresh_root: run as root (mmdebstrap builds the root and chroots into it)" >&2
  exit 2
fi
command -v mmdebstrap >/dev/null || {
  echo "fresh_root: needs mmdebstrap (apt-get install mmdebstrap)" >&2
  exit 2
}

what="$*"
if (($# == 0)); then
  what="the README's two commands"
  set -- bash -c 'bash tools/setup.sh && [[ -s build/area_example.png ]] && echo "fresh_root: the picture is written" &&
    ctest --test-dir build --output-on-failure -j"$(nproc)"'
fi

scratch=$(mktemp -d /tmp/kgl-fresh-root.XXXXXX)
# apt downloads as its own user where it can reach the root.
chmod 755 "$scratch"
# Nothing is mounted in this namespace (see the head of this file); the
# delete stays on this file system all the same.
trap 'rm -rf --one-file-system "$scratch"' EXIT

host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $host ]] || {
  echo "fresh_root: /etc/os-release names no codename to replace" >&2
  exit 2
}
mkdir "$scratch/apt"
apt_for_root /etc/apt "$host" "$release" "$scratch/apt" || exit 2
mirrors=()
for f in "$scratch/apt/debian.list" "$scratch/apt/debian.sources"; do [[ -f $f ]] && mirrors+=("$f"); done
aptopts=()
[[ -s $scratch/apt/apt.conf ]] && aptopts+=("--aptopt=$scratch/apt/apt.conf")

# ---- the checkout, cloned at HEAD
git clone -q --no-checkout "$repo" "$scratch/src"
git -C "$scratch/src" checkout -q --detach "$commit"

# The command runs from a script in the root, with a clean environment; its
# status is written outside, and mmdebstrap, which sees a hook that went
# well, takes the root down as always.
printf 'export CI=%q\ncd /src\nexec %s\n' "${CI:-}" "$(printf '%q ' "$@")" >"$scratch/command"
inner_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
run_hook="status=0
chroot \"\$1\" /usr/bin/env -i HOME=/root PATH=$inner_path LANG=C.UTF-8 \\
  /bin/bash /fresh-root-command </dev/null || status=\$?
echo \$status >$scratch/status"
hooks=(--customize-hook="copy-in $scratch/src /"
  --customize-hook="upload $scratch/command /fresh-root-command"
  --customize-hook="$run_hook")

echo "fresh_root: Debian $release (from this machine's $host sources), HEAD $commit: $what"
# unshare execs mmdebstrap (same process, so a kill of the group reaches it)
# in a new mount namespace with every mount made private.
TMPDIR=$scratch unshare --mount --propagation private \
  mmdebstrap --mode=unshare --variant=minbase --include=git,ca-certificates "${aptopts[@]}" "${hooks[@]}" \
  "$release" /dev/null "${mirrors[@]}"
[[ -f $scratch/status ]] || {
  echo "fresh_root: the root could not be built" >&2
  exit 1
}
exit "$(cat "$scratch/status")"
