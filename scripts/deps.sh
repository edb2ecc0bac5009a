#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, play and test.
# As root it runs apt-get; otherwise it prints the exact line to run and stops.
# Further package names given as arguments are installed with them (scripts/web.sh adds its own).
set -euo pipefail
PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri \
libopenal-dev libopenal1 libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core \
libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth sox vorbis-tools clang-format git $*"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -z "$missing" ]; then exit 0; fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Run this as root, then try again:" >&2
  echo "  apt-get update && apt-get install -y$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq $missing
