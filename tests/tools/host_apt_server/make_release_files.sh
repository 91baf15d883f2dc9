#!/usr/bin/env bash
# Makes the signed Release files that host_apt_server.pl serves, and the
# keyring that stands for Debian's archive keyring in fresh_root_apt: two
# throwaway ed25519 keys, "archive" (whose public key is archive-keyring.gpg)
# and "vendor" (a third party's), made in a scratch GnuPG home that is
# removed afterwards, so no secret key is kept anywhere. The files carry
# dates in the past and no Valid-Until, so they stay valid; the snapshot's
# Valid-Until is past, as a snapshot's is. Run by hand (needs gpg) where the
# files must change; the test itself needs no gpg.
#
#   bash make_release_files.sh
set -euo pipefail
cd "$(dirname "$0")"
export GNUPGHOME
GNUPGHOME=$(mktemp -d)
trap 'gpgconf --kill all 2>/dev/null || true; rm -rf "$GNUPGHOME"' EXIT
for key in archive vendor; do
  gpg --batch -q --passphrase '' --quick-gen-key "fresh_root_apt $key key <$key@example.invalid>" ed25519 sign never
done
gpg --batch -q --export "archive@example.invalid" >archive-keyring.gpg
rm -rf releases
date='Sat, 01 Jun 2024 00:00:00 UTC'
# release KEY ROLE SUITE ORIGIN LABEL [VALID-UNTIL]
release() {
  mkdir -p "releases/$2"
  {
    printf 'Origin: %s\nLabel: %s\nSuite: %s\nCodename: %s\nDate: %s\n' "$4" "$5" "$3" "$3" "$date"
    [[ -z ${6:-} ]] || printf 'Valid-Until: %s\n' "$6"
    printf 'Architectures: amd64 arm64 i386\nComponents: main contrib non-free-firmware non-free\n'
    printf 'Description: made up for fresh_root_apt\nSHA256:\n'
    printf ' e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 0 main/binary-amd64/Release\n'
  } | gpg --batch -q --local-user "$1@example.invalid" --digest-algo SHA512 --clearsign >"releases/$2/$3.InRelease"
}
for suite in bookworm bookworm-updates trixie trixie-updates; do
  release archive debian "$suite" Debian Debian
done
for suite in bookworm-security trixie-security; do
  release archive security "$suite" Debian Debian-Security
done
release archive snapshot bookworm Debian Debian 'Sat, 08 Jun 2024 00:00:00 UTC'
release archive snapshot bookworm-updates Debian Debian 'Sat, 08 Jun 2024 00:00:00 UTC'
release archive snapshot-security bookworm-security Debian Debian-Security 'Sat, 08 Jun 2024 00:00:00 UTC'
# Debian's archive re-signed with a key of its own (a company's mirror), and
# a third party that publishes under a /debian path
for suite in bookworm trixie; do
  release vendor resigned "$suite" Debian Debian
  release vendor vendor "$suite" 'Example Vendor' 'Example Vendor'
done
