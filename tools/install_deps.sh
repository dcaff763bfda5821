#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, and only
# those that are missing. Quiet when everything is already there.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang pkg-config ccache make
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 mesa-utils xvfb xauth
  libopenal-dev libsndfile1-dev libespeak-ng-dev espeak-ng-data
  libenet-dev libcurl4-openssl-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-urw-base35 libcairo2-dev
  libstb-dev libfftw3-dev zlib1g-dev libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
