#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, and only
# those that are missing. Quiet when everything is already there.
set -euo pipefail
# "install_deps.sh models FOLDER", after the demo world is made, before the
# tests: every .x model under FOLDER must read in assimp's importer, a reader
# of the format independent of the game's. Optional: where assimp-utils is not
# installed the check is skipped, and nothing here installs it.
if [ "${1:-}" = models ]; then
  command -v assimp >/dev/null 2>&1 || exit 0
  n=0 refused=0
  while IFS= read -r -d '' model; do
    n=$((n + 1))
    assimp info "$model" >/dev/null 2>&1 || { echo "assimp refuses $model"; refused=$((refused + 1)); }
  done < <(find "$2" -name '*.x' -print0)
  echo "assimp reads $((n - refused)) of $n models in $2"
  exit $((refused > 0))
fi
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
