#!/usr/bin/env bash
# Installs, from Debian's packages only, whatever the build and the tests need
# and the machine lacks. Safe to run again: it installs nothing when all is there.
set -euo pipefail

packages=(
  cmake g++ make python3
  libdb-dev db-util
  # The programs link libxerces-c.a (README, Dependencies) and with it ICU.
  libxerces-c-dev libicu-dev
  zlib1g-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  nlohmann-json3-dev
  util-linux procps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "installing: ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: must run as root to install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
