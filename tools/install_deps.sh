#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, skipping the
# package index refresh when everything is already there.
set -euo pipefail

packages=(g++ cmake make ninja-build lld libgtest-dev libgmock-dev libbenchmark-dev libboost-dev clang clang-format-14
  default-jdk-headless liblemon-dev g++-mingw-w64-i686 fig2dev libxml2-utils libx11-dev xvfb)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  echo "install_deps: all packages present"
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
echo "install_deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
