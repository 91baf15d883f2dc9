#!/usr/bin/env bash
# Runs commands in a fresh minimal Debian root, as a newcomer's bare machine
# would: mmdebstrap builds a minbase root of the given release with git and
# ca-certificates added, a clone of this checkout's HEAD goes to /src in it,
# and the command runs there as root. Nothing of this machine's packages
# reaches it, so a missing install step shows. The root is thrown away
# afterwards.
#
#   bash tools/fresh_root.sh RELEASE [COMMAND [ARG...]]
#   bash tools/fresh_root.sh --apt ETC RELEASE OUT
#
# RELEASE is bookworm (or 12) or trixie (or 13). Without a command it runs
# the README's two commands and checks that the picture of the sample area
# was written. The exit status is the command's. Needs root and mmdebstrap
# (Debian package mmdebstrap); commit first, since the root gets HEAD, not
# the working tree.
#
# The root's apt configuration is written here, from what apt proves about
# this machine's apt folder (/etc/apt):
# - apt reads the sources (apt-get indextargets): every "deb" address is a
#   candidate, "mirror+file:PATH" standing for the addresses its file lists
#   (PATH under /etc/apt read in ETC). Only http and https serve the root.
# - apt fetches from every candidate the signed Release files of RELEASE,
#   RELEASE-updates and RELEASE-security to a folder of this script's
#   (nothing of this machine's apt state is read or written), checked with
#   Debian's archive keyring alone, with the entry's options on dates
#   (Check-Valid-Until and the like), this machine's proxies and logins,
#   short timeouts and no retries. An address whose RELEASE file apt
#   accepts with Origin "Debian", Label "Debian" serves Debian's archive
#   (with RELEASE-updates where that is accepted too); one whose
#   RELEASE-security file it accepts with Label "Debian-Security", the
#   security archive.
# - Each address left out is said in a line, with its entries (FILE:N as
#   apt numbers them) and why: deb-src; a scheme the root cannot use; not
#   reachable (apt's words); does not serve RELEASE; another origin; not
#   signed by Debian's keys; or apt's own refusal. Where no address serves
#   the archive, the script stops before the root is built, naming those
#   tried; where none serves the security archive, a line says so.
# The root gets a stanza for each address taken (debian.sources), component
# main (all that the project installs comes from it), the entry's options
# on dates, signed by /usr/share/keyrings/debian-archive-keyring.gpg: both
# releases' keyring packages ship that name (Debian 13's as a link to its
# .pgp), and so does this machine, where mmdebstrap's apt reads the key
# while it builds the root. Of the apt options (apt.conf.d, then apt.conf,
# as apt reads them) the proxies go to its apt.conf (Acquire::http::Proxy,
# ::https::Proxy, ::ftp::Proxy and their per-host forms), the others are
# named in a line. A login in an address (user:password@) and the entries
# of this machine's auth.conf and auth.conf.d that match an address taken
# or a proxy go to its auth.conf.d. apt.conf and auth.conf are readable by
# their owner alone, here and in the root; no login is printed or written
# to debian.sources. The proxies of this machine's environment (http_proxy,
# ...) serve the fetch, as they serve apt, and reach the command in the
# root.
#
# The --apt mode does only that, for the /etc/apt-like folder ETC, writing
# OUT/debian.sources, OUT/apt.conf and OUT/auth.conf; it needs neither root
# nor mmdebstrap. For tests, the environment's KGL_FRESH_ROOT_KEYRING names
# a keyring that stands for Debian's archive keyring there. Every file but
# OUT's goes to a folder of its own (mktemp), removed at the end; a step
# that fails stops the script.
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
# apt's words in English, files in byte order.
export LC_ALL=C

usage() {
  sed -n '/^#   bash/p' "$0" | sed 's/^# *//' >&2
  exit 2
}

# No login of an address (user:password@) reaches a line.
show() { sed -E 's#(://)[^/@[:space:]]*@#\1***@#g'; }

# A step that fails ends the script here, whatever called it: a function
# run under || or in a condition runs with set -e off, so none is.
fail_status=1
die() {
  printf 'fresh_root: %s\n' "$*" | show >&2
  exit "$fail_status"
}

# Files that may hold proxies or logins: readable by their owner alone.
private() { (umask 077 && for f; do : >"$f"; done); }

root_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# bookworm or trixie, by number or name, to the codename.
codename_of() {
  case $1 in
    12 | bookworm) release=bookworm ;;
    13 | trixie) release=trixie ;;
    *) die "no Debian release $1: bookworm (12) or trixie (13)" ;;
  esac
}

# The proxies among the apt options of the folder etc, as apt-config reads
# them without apt's built-in defaults, one 'Key "value";' a line, to the
# file proxies; the other options named in a line. Works in the folder work.
proxies_of() {
  local etc=$1 work=$2 proxies=$3
  printf 'Dir::Etc::parts "/dev/null";\nDir::Etc::main "/dev/null";\n' >"$work/none.conf"
  printf 'Dir::Etc::parts "%s/apt.conf.d";\nDir::Etc::main "%s/apt.conf";\n' "$etc" "$etc" >"$work/host.conf"
  # apt's warnings (apt 3 warns of options it finds odd) go apart from the
  # dump, which is all that is read; they are shown only when apt fails.
  if ! APT_CONFIG=$work/none.conf apt-config dump >"$work/base" 2>"$work/said" ||
    ! APT_CONFIG=$work/host.conf apt-config dump >"$work/all" 2>"$work/said"; then
    show <"$work/said" >&2
    die "apt cannot read this machine's apt options (above)"
  fi
  awk -v proxies="$proxies" '
    function key_of(line) { sub(/ .*/, "", line); sub(/::$/, "", line); return line }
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
        k = key_of(line)
        key = tolower(k)
        if (line in base || key ~ /^(commandline|dir::etc::(parts|main))(::|$)/ || (line ~ /^[^ ]*[^:] "";$/ && parent[key])) continue
        if (key ~ /^acquire::(http|https|ftp)::proxy(::|$)/) {
          print line >proxies
        } else {
          # Named down to four levels, enough to tell them apart.
          if (split(k, part, "::") > 4) k = part[1] "::" part[2] "::" part[3] "::" part[4]
          print k
        }
      }
    }' "$work/base" "$work/all" | sort -u >"$work/others"
  if [[ -s $work/others ]]; then
    echo "fresh_root: this machine's other apt options are left out: $(paste -sd, "$work/others" | sed 's/,/, /g')"
  fi
}

# The root's apt configuration (see the head of this file) from the apt
# folder etc, for a root of release rel, keyring standing for Debian's
# archive keyring: written to the folder out. Works in the folder work.
apt_for_root() {
  local etc rel=$2 out=$3 work=$4 keyring=$5 f
  etc=$(cd "$1" && pwd)
  mkdir -m 755 "$work/probe" "$work/lists" "$work/cache"
  private "$out/apt.conf" "$out/auth.conf" "$work/logins" "$work/auth.conf" "$work/probe.conf"
  : >"$work/status"
  proxies_of "$etc" "$work" "$out/apt.conf"
  # apt with nothing of this machine's options (its proxies reach the fetch
  # below) and a state of its own; sources, logins and keys are read in etc.
  printf 'Dir::Etc "%s/";\nDir::Etc::main "/dev/null";\nDir::Etc::parts "/dev/null";\nDir::State::Lists "%s";\n' "$etc" "$work/lists" >"$work/apt.conf"
  printf 'Dir::State::status "%s";\nDir::Cache "%s";\nDir::Cache::pkgcache "";\nDir::Cache::srcpkgcache "";\n' "$work/status" "$work/cache" >>"$work/apt.conf"
  local apt=(env APT_CONFIG="$work/apt.conf" apt-get)
  # shellcheck disable=SC2016 # apt's own $(FIELD) names
  if ! "${apt[@]}" indextargets --no-release-info --format '$(TARGET_OF)	$(REPO_URI)	$(SOURCESENTRY)' \
    >"$work/targets" 2>"$work/said"; then
    show <"$work/said" >&2
    die "apt cannot read the sources in $etc (above)"
  fi
  # What apt could not read (a folder this user may not read) it says.
  awk '/^[WE]:/ && !seen[$0]++ { print "fresh_root: apt, reading the sources: " $0 }' "$work/said" | show
  # apt reads the key as its own user where it runs as root.
  install -m 644 "$keyring" "$work/keyring.${keyring##*.}"

  # The candidates, each address once with its entries and the first one's
  # options on dates, to candidates, and a stanza for each to probe; logins
  # of addresses to logins; what is left out now to standard output.
  awk -F '\t' -v etc="$etc" -v rel="$rel" -v keyring="$work/keyring.${keyring##*.}" \
    -v probe="$work/probe/probe.sources" -v logins="$work/logins" -v candidates="$work/candidates" '
    BEGIN { for (i = split("Check-Valid-Until Valid-Until-Min Valid-Until-Max Check-Date Date-Max-Future InRelease-Path", w, " "); i; i--) wanted[tolower(w[i])] = w[i] }
    function note(a, where, why,   k) {
      k = a " (" why
      if (!(k in at)) { said[++nsaid] = k; what[k] = a; reason[k] = why }
      at[k] = at[k] (index(", " at[k] ", ", ", " where ", ") ? "" : (at[k] == "" ? "" : ", ") where)
    }
    function option(key, value) { if (tolower(key) in wanted) opts = opts ";" wanted[tolower(key)] ": " value }
    # The options on dates of the entry at where: FILE:N, N a line of a
    # one-line file, a stanza of a deb822 one (as apt numbers them).
    function options_of(where,   file, n, line, i, k, stanza, inside, w, v) {
      file = where
      sub(/:[0-9]+$/, "", file)
      n = substr(where, length(file) + 2)
      opts = ""
      while ((getline line <file) > 0) {
        sub(/\r$/, "", line)
        if (file !~ /\.sources$/) {
          if (++i < n) continue
          if (match(line, /^[ \t]*deb[ \t]+\[[^]]*\]/)) {
            k = split(substr(line, index(line, "[") + 1, RLENGTH - index(line, "[") - 1), w, /[ \t]+/)
            for (i = 1; i <= k; i++) if (index(w[i], "=")) option(substr(w[i], 1, index(w[i], "=") - 1), substr(w[i], index(w[i], "=") + 1))
          }
          break
        }
        if (line == "") inside = 0
        else if (line !~ /^#/ && (stanza += !inside) == n && (inside = 1) && (k = index(line, ":"))) {
          v = substr(line, k + 1)
          gsub(/^[ \t]+|[ \t]+$/, "", v)
          option(substr(line, 1, k - 1), v)
        } else if (line !~ /^#/) inside = 1
      }
      close(file)
      return opts
    }
    function decoded(s,   out, i, h) {
      h = "0123456789abcdef"
      while ((i = index(s, "%")) && i + 2 <= length(s)) {
        out = out substr(s, 1, i - 1) sprintf("%c", (index(h, tolower(substr(s, i + 1, 1))) - 1) * 16 + index(h, tolower(substr(s, i + 2, 1))) - 1)
        s = substr(s, i + 3)
      }
      return out s
    }
    function candidate(a, where, opts,   scheme, user, k, lines) {
      sub(/\/+$/, "", a)
      if (a !~ /^(mirror\+)?https?:\/\/[^\/]|^mirror:\/\/[^\/]/) { note(a, where, "a scheme the root cannot use"); return }
      # A login goes to a line of auth.conf, where apt reads logins too.
      if (match(a, /^[^:]*:\/\/[^\/@]*@/)) {
        scheme = substr(a, 1, index(a, "://") - 1)
        user = substr(a, length(scheme) + 4, RLENGTH - length(scheme) - 4)
        a = scheme "://" substr(a, RLENGTH + 1)
        k = index(user, ":") ? index(user, ":") : length(user) + 1
        sub(/^mirror\+/, "", scheme)
        print "machine " scheme substr(a, index(a, "://")) " login " decoded(substr(user, 1, k - 1)) " password " decoded(substr(user, k + 1)) >logins
      }
      if (!(a in place)) {
        tried[++count] = a
        opt[a] = lines = opts
        gsub(/;/, "\n", lines)
        printf "Types: deb\nURIs: %s\nSuites: %s %s-updates %s-security\nComponents: main\nSigned-By: %s%s\n\n", a, rel, rel, rel, keyring, lines >probe
      }
      place[a] = place[a] (index(", " place[a] ", ", ", " where ", ") ? "" : (place[a] == "" ? "" : ", ") where)
    }
    !seen[$0]++ {
      a = $2
      sub(/\/+$/, "", a)
      if ($1 != "deb") { note(a, $3, $1); next }
      if (a !~ /^mirror\+file:/) { candidate(a, $3, options_of($3)); next }
      path = a
      sub(/^mirror\+file:(\/\/)?/, "", path)
      if (path ~ /^\/etc\/apt\//) path = etc substr(path, 9)
      listed = 0
      while ((getline line <path) > 0) {
        sub(/\r$/, "", line)
        sub(/#.*/, "", line)
        if (split(line, f, /[ \t]+/) && (f[1] != "" || f[2] != "") && ++listed)
          candidate(f[1] != "" ? f[1] : f[2], $3 " via " path, options_of($3))
      }
      close(path)
      if (!listed) note(a, $3, "its mirror list " path " lists no address")
    }
    END {
      for (i = 1; i <= count; i++) print tried[i] "\t" place[tried[i]] "\t" opt[tried[i]] >candidates
      for (i = 1; i <= nsaid; i++) print "fresh_root: left out " what[said[i]] " (" at[said[i]] "): " reason[said[i]]
    }' "$work/targets" | show
  [[ -s $work/candidates ]] || die "no address in the sources in $etc can serve Debian's archive for $rel: none is http or https"

  # The fetch, with this machine's proxies and logins, those of addresses
  # first (as apt takes a login in an address before auth.conf).
  cat "$work/logins" >>"$work/auth.conf"
  if [[ -r $etc/auth.conf ]]; then cat "$etc/auth.conf" >>"$work/auth.conf"; fi
  {
    printf '#clear Acquire::IndexTargets;\nAcquire::Retries "0";\nAcquire::http::Timeout "10";\nAcquire::https::Timeout "10";\n'
    printf 'Dir::Etc::sourcelist "/dev/null";\nDir::Etc::sourceparts "%s";\nDir::Etc::netrc "%s";\n' "$work/probe" "$work/auth.conf"
    cat "$out/apt.conf"
  } >>"$work/probe.conf"
  if ! "${apt[@]}" -c "$work/probe.conf" --print-uris update >"$work/uris" 2>"$work/said"; then
    show <"$work/said" >&2
    die "apt cannot read the sources it is to fetch (above)"
  fi
  "${apt[@]}" -c "$work/probe.conf" update >"$work/said" 2>&1 || true

  # What apt accepted, address by address: a stanza of the root's for each
  # address taken (the archive's to archive, the security archive's to
  # security), its address to taken; why the others were not, in a line.
  awk -F '\t' -v rel="$rel" -v lists="$work/lists" -v keyring="$keyring" -v to="$work/" '
    # Origin and Label of a Release file, signed or not (0: there is none).
    function release_of(path,   line, head, got) {
      origin = label = ""
      while ((getline line <path) > 0 && (got = 1)) {
        if (line ~ /^-----BEGIN PGP SIGNED MESSAGE/) head = 1
        else if (line ~ /^[ \t]*$/) { if (!head) break; head = 0 }
        else if (!head && tolower(line) ~ /^(origin|label):/) {
          v = line
          sub(/^[^:]*:[ \t]*/, "", v)
          if (tolower(line) ~ /^o/) origin = v; else label = v
        }
      }
      close(path)
      return got
    }
    # What came of suite s at address a: "ok", or the kind of failure, with
    # the words for it in why.
    function outcome(a, s, want,   f, k, e) {
      f = file[a "/dists/" s "/InRelease"]
      sub(/InRelease$/, "", f)
      for (k = 0; f != "" && k < 4; k++) {
        if (!release_of(lists (k < 2 ? "/" : "/partial/") f (k % 2 ? "Release" : "InRelease"))) continue
        if (origin != "Debian" || label != want) { why = "another origin (Origin: " origin ", Label: " label ")"; return "other" }
        if (k < 2) return "ok"
        why = ((a " " s) in unsigned) ? "not signed by Debian'"'"'s keys" : "refused by apt: " refused[a " " s]
        return "refused"
      }
      e = err[a " " s]
      why = e == "" || e ~ /^404 / ? "does not serve " s : e ~ /^4[0-9][0-9] / ? "does not serve " s " (" e ")" : "not reachable (" e ")"
      return e == "" || e ~ /^404 / ? "absent" : "failed"
    }
    function stanza(kind, a, suites, opts) {
      gsub(/;/, "\n", opts)
      printf "Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s%s\n\n", a, suites, keyring, opts >(to kind)
      print a >(to "taken")
    }
    FILENAME ~ /uris$/ { gsub(/'"'"'/, ""); split($0, w, " "); file[w[1]] = w[2]; next }
    FILENAME ~ /said$/ {
      # apt names an item "ADDRESS SUITE FILE", and its error on the line below.
      if (item != "" && /^ /) {
        e = $0
        sub(/ *\[IP: [^]]*\] *$/, "", e)
        gsub(/^ +| +$/, "", e)
        gsub(/  +/, " ", e)
        if (!(item in err)) err[item] = e
      }
      item = ""
      if (/^Err:[0-9]+ /) {
        item = substr($0, index($0, " ") + 1)
        sub(/ [^ ]*$/, "", item)
      } else if (/^E: The repository .* is not signed\.$/) {
        d = substr($0, 20)
        sub(/ [^ ]*. is not signed\.$/, "", d)
        unsigned[d] = 1
      } else if (/^E: / && match($0, /[^ ]+\/dists\/[^\/ ]+\//)) {
        d = substr($0, RSTART, RLENGTH - 1)
        k = index(d, "/dists/")
        d = substr(d, 1, k - 1) " " substr(d, k + 7)
        if (!(d in refused)) refused[d] = substr($0, 4)
      }
      next
    }
    {
      a = $1
      kr = outcome(a, rel, "Debian"); wr = why
      ku = outcome(a, rel "-updates", "Debian"); wu = why
      ks = outcome(a, rel "-security", "Debian-Security"); ws = why
      if (kr == "ok") stanza("archive", a, rel (ku == "ok" ? " " rel "-updates" : ""), $3)
      if (kr == "ok" && ku != "ok") print "fresh_root: left out " a " " rel "-updates (" $2 "): " wu
      if (ks == "ok") stanza("security", a, rel "-security", $3)
      if (kr != "ok" && ks != "ok")
        print "fresh_root: left out " a " (" $2 "): " (kr != "absent" ? wr : ks != "absent" ? ws : ku != "absent" ? wu : wr)
    }' "$work/uris" "$work/said" "$work/candidates" | show
  [[ -f $work/archive ]] ||
    die "no address in the sources in $etc serves Debian's archive for $rel signed by Debian's keys (tried: $(cut -f1 "$work/candidates" | paste -sd, | sed 's/,/, /g'))"
  [[ -f $work/security ]] ||
    echo "fresh_root: no address in the sources in $etc serves Debian's security archive for $rel: the root goes without it"
  cat "$work/archive" "$work/security" 2>/dev/null >"$out/debian.sources" || true

  # The logins of the addresses taken and of the proxies: each entry of the
  # logins of addresses, auth.conf and auth.conf.d (*.conf) whose machine
  # matches one as apt matches them (a scheme given is the address's, none
  # is for https only; a port given is the address's; the path given starts
  # the address's), in one line.
  {
    cat "$work/taken"
    sed -n 's/^[^ ]* "\(.*\)";$/\1/p' "$out/apt.conf"
    printf '%s\n' "${http_proxy:-}" "${https_proxy:-}"
  } >"$work/matched"
  local auth=("$work/logins")
  for f in "$etc/auth.conf" "$etc"/auth.conf.d/*.conf; do
    if [[ -f $f && -r $f ]]; then auth+=("$f"); fi
  done
  awk '
    function flush(   s, hp, path, i) {
      s = hp = m
      if (!sub(/:\/\/.*/, "", s)) s = ""
      sub(/^[^\/]*:\/\//, "", hp)
      path = substr(hp, index(hp "/", "/"))
      hp = substr(hp, 1, index(hp "/", "/") - 1)
      for (i = 1; m != "" && i <= n; i++)
        if ((s == "" ? scheme[i] ~ /^(tor\+)?https$/ : s == scheme[i]) && (hp == host[i] || hp == hostport[i]) && index(upath[i], path) == 1) {
          print "machine " m " login " l " password " p
          break
        }
      m = l = p = ""
    }
    NR == FNR {
      if (!match($0, /^[a-z0-9+.-]+:\/\//)) next
      scheme[++n] = substr($0, 1, RLENGTH - 3)
      sub(/^mirror\+/, "", scheme[n])
      rest = substr($0, RLENGTH + 1)
      sub(/^[^\/@]*@/, "", rest)
      hostport[n] = host[n] = substr(rest, 1, index(rest "/", "/") - 1)
      upath[n] = substr(rest, index(rest "/", "/"))
      sub(/:[0-9]+$/, "", host[n])
      next
    }
    FNR == 1 { flush() }
    {
      for (i = 1; i <= NF && $i !~ /^#/; i++) {
        if ($i == "machine") { flush(); m = $(++i) }
        else if ($i == "login") l = $(++i)
        else if ($i == "password") p = $(++i)
      }
    }
    END { flush() }' "$work/matched" "${auth[@]}" >"$out/auth.conf"
}

(($# >= 1)) || usage
[[ $1 == --apt ]] && { (($# == 4)) || usage; }
[[ $1 == -* && $1 != --apt ]] && usage
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kgl-fresh-root.XXXXXX")
# Nothing is mounted in it (see the head of this file); the delete stays on
# this file system all the same.
trap 'rm -rf --one-file-system "$scratch"' EXIT
# apt and mmdebstrap reach into it as users of their own.
chmod 755 "$scratch"
mkdir -m 755 "$scratch/apt" "$scratch/work"

if [[ $1 == --apt ]]; then
  codename_of "$3"
  apt_for_root "$2" "$release" "$scratch/apt" "$scratch/work" "${KGL_FRESH_ROOT_KEYRING:-$root_keyring}"
  cp -p "$scratch/apt/debian.sources" "$scratch/apt/apt.conf" "$scratch/apt/auth.conf" "$4/"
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

apt_for_root /etc/apt "$release" "$scratch/apt" "$scratch/work" "$root_keyring"

# ---- the checkout, cloned at HEAD
git clone -q --no-checkout "$repo" "$scratch/src"
git -C "$scratch/src" checkout -q --detach "$commit"

# The command runs from a script in the root, with a clean environment; its
# status is written outside, and mmdebstrap, which sees a hook that went
# well, takes the root down as always.
# The proxies of this machine's environment go along (apt, git and curl in
# the root heed them as they do here); nothing else of it does.
private "$scratch/command"
{
  printf 'export CI=%q\n' "${CI:-}"
  for variable in http_proxy https_proxy ftp_proxy no_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY NO_PROXY; do
    if [[ -n ${!variable:-} ]]; then printf 'export %s=%q\n' "$variable" "${!variable}"; fi
  done
  printf 'cd /src\nexec %s\n' "$(printf '%q ' "$@")"
} >"$scratch/command"
at=$(printf %q "$scratch")
inner_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# The proxies and logins go in before apt's first fetch, which reads them
# in the root as apt does there afterwards; like the command, which may
# hold proxies too, readable by root alone.
setup_hook="install -m 600 $at/apt/apt.conf \"\$1/etc/apt/apt.conf.d/99fresh-root\"
install -D -m 600 $at/apt/auth.conf \"\$1/etc/apt/auth.conf.d/fresh-root.conf\"
install -m 600 $at/command \"\$1/fresh-root-command\""
run_hook="status=0
chroot \"\$1\" /usr/bin/env -i HOME=/root PATH=$inner_path LANG=C.UTF-8 \\
  /bin/bash /fresh-root-command </dev/null || status=\$?
echo \$status >$at/status"
hooks=(--setup-hook="$setup_hook"
  --customize-hook="copy-in $scratch/src /"
  --customize-hook="$run_hook")

echo "fresh_root: Debian $release (from Debian's archive as this machine reaches it), HEAD $commit: $what"
# unshare execs mmdebstrap (same process, so a kill of the group reaches it)
# in a new mount namespace with every mount made private.
TMPDIR=$scratch unshare --mount --propagation private \
  mmdebstrap --mode=unshare --variant=minbase --include=git,ca-certificates "${hooks[@]}" \
  "$release" /dev/null "$scratch/apt/debian.sources"
[[ -f $scratch/status ]] || { fail_status=1 && die "the root could not be built"; }
exit "$(cat "$scratch/status")"
