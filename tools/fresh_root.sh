#!/usr/bin/env bash
# Runs commands in a fresh minimal Debian root, as a newcomer's bare machine
# would: mmdebstrap builds a minbase root of the given release with git
# added, a clone of this checkout's HEAD goes to /src in it, and the command
# runs there as root. Nothing of this machine's packages reaches it, so a
# missing install step shows. The root is thrown away afterwards.
#
#   bash tools/fresh_root.sh RELEASE [COMMAND [ARG...]]
#
# RELEASE is a Debian codename or number (bookworm or 12, trixie or 13).
# Without a command it runs the README's two commands and checks that the
# picture of the sample area was written. The exit status is the command's.
# Needs root and mmdebstrap (Debian package mmdebstrap); commit first, since
# the root gets HEAD, not the working tree.
#
# The root comes from this machine's own apt sources, their suite names
# turned into RELEASE's, with this machine's apt configuration, so it works
# wherever apt works here. It is built and used inside a private mount
# namespace (mmdebstrap's unshare mode), and mmdebstrap mounts /dev, /proc
# and /sys for the command and takes them down again before it deletes the
# root: no mount of the root is ever seen outside, so no delete can reach
# through one into this machine's /dev.
set -euo pipefail

usage() {
  sed -n '/^#   bash/p' "$0" | sed 's/^# *//' >&2
  exit 2
}
(($# >= 1)) || usage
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
# Whatever mmdebstrap mounted lives in its own namespace, gone with it; the
# delete stays on this file system all the same.
trap 'rm -rf --one-file-system "$scratch"' EXIT

# ---- the apt sources: this machine's Debian entries, for RELEASE
host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $host ]] || {
  echo "fresh_root: /etc/os-release names no codename to replace" >&2
  exit 2
}
# One-line entries ("deb [options] URI SUITE COMPONENT...") whose suite is
# the host's or one of its pockets (bookworm-updates, bookworm-security).
one_line() {
  awk -v host="$host" -v rel="$release" '
    $1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      if ($(i + 1) == host || index($(i + 1), host "-") == 1) {
        sub("^" host, rel, $(i + 1)); print
      }
    }' "$@"
}
# deb822 stanzas of Types deb whose suites are all the host's, not disabled.
deb822() {
  awk -v host="$host" -v rel="$release" '
    function flush() {
      if (n && types ~ /(^|[ \t])deb([ \t]|$)/ && suites_ok && !disabled) {
        for (k = 1; k <= n; k++) print lines[k]
        print ""
      }
      n = 0; types = ""; suites_ok = 0; disabled = 0
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    {
      line = $0
      if (tolower($1) == "types:") types = substr($0, index($0, ":") + 1)
      if (tolower($1) == "enabled:" && tolower($2) == "no") disabled = 1
      if (tolower($1) == "suites:") {
        suites_ok = NF > 1
        line = "Suites:"
        for (k = 2; k <= NF; k++) {
          s = $k
          if (s != host && index(s, host "-") != 1) suites_ok = 0
          sub("^" host, rel, s)
          line = line " " s
        }
      }
      lines[++n] = line
    }
    END { flush() }' "$@"
}
mirrors=()
list_files=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do [[ -f $f ]] && list_files+=("$f"); done
if ((${#list_files[@]})); then
  one_line "${list_files[@]}" >"$scratch/sources.list"
  [[ -s $scratch/sources.list ]] && mirrors+=("$scratch/sources.list")
fi
sources_files=()
for f in /etc/apt/sources.list.d/*.sources; do [[ -f $f ]] && sources_files+=("$f"); done
if ((${#sources_files[@]})); then
  deb822 "${sources_files[@]}" >"$scratch/debian.sources"
  [[ -s $scratch/debian.sources ]] && mirrors+=("$scratch/debian.sources")
fi
((${#mirrors[@]})) || {
  echo "fresh_root: no apt source of this machine names its release $host" >&2
  exit 2
}

# ---- this machine's apt configuration, one option file at a time
aptopts=()
for f in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do [[ -f $f ]] && aptopts+=("--aptopt=$f"); done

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
TMPDIR=$scratch mmdebstrap --mode=unshare --variant=minbase --include=git "${aptopts[@]}" "${hooks[@]}" \
  "$release" /dev/null "${mirrors[@]}"
[[ -f $scratch/status ]] || {
  echo "fresh_root: the root could not be built" >&2
  exit 1
}
exit "$(cat "$scratch/status")"
