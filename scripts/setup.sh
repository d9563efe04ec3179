#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the project need, when any is
# missing. Quiet and quick when everything is present; one clear line when it cannot install.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev fonts-wine xvfb xauth
  libboost-dev libsigc++-3.0-dev
  doxygen graphviz
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "setup: cannot install ${missing[*]}: run as root or with password-less sudo" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
log=$(mktemp)
if ! { "${sudo[@]}" apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"; } >"$log" 2>&1; then
  echo "setup: apt-get could not install ${missing[*]} (details in $log)" >&2
  exit 1
fi
rm -f "$log"
