#!/usr/bin/env bash
# The game in a browser: a WebAssembly build in build/web, and the site made of it in
# build/web/site (the page and only what it loads).
#   bash scripts/web.sh [build]        set up and build the site
#   bash scripts/web.sh build --all    the same, and the logic tests for node
#   bash scripts/web.sh serve [PORT [ADDRESS]]  build, then serve the site on http://localhost:PORT/
#                                      (8080; ADDRESS 0.0.0.0 lets a phone on the network in)
#   bash scripts/web.sh deps           only the set-up: Debian packages, SDL2 and Bullet sources
#   bash scripts/web.sh deps --browser and Debian's Chromium for the browser test, when no
#                                      Chromium is found (STAMPEDE_CHROMIUM, chromium or
#                                      chromium-browser on PATH)
# Like scripts/deps.sh, steps that need root print the exact line to run when not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=$ROOT/build/web-deps
SRC=$DEPS/src
JOBS=$(nproc)
if [ "$JOBS" -gt 8 ]; then JOBS=8; fi

# Emscripten's system libraries are the ones Debian's package ships prebuilt (its cache, which
# it keeps frozen), in every variant the game links; its JavaScript optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs
# The link flags of the game (CMakePresets.json), also for SDL2's and Bullet's checks.
EM_LINK="-fwasm-exceptions -sASSERTIONS=0"

# The third-party sources, from the Debian archive's source packages, pinned and checked.
SDL_PKG=libsdl2=2.26.5+dfsg-1
SDL_TAR=libsdl2_2.26.5+dfsg.orig.tar.gz
SDL_SHA=b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3
SDL_DIR=SDL2-2.26.5
BULLET_PKG=bullet=3.24+dfsg-2
BULLET_TAR=bullet_3.24+dfsg.orig.tar.xz
BULLET_SHA=43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7
BULLET_DIR=bullet3-3.24

as_root_or_say() {  # as_root_or_say "<what>" <command...>
  local what=$1
  shift
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    echo "$what. Run this as root, then try again:" >&2
    echo "  $*" >&2
    exit 1
  fi
}

# Source packages need deb-src entries beside the archive's deb entries.
enable_deb_src() {
  if apt-cache showsrc "${SDL_PKG%%=*}" 2>/dev/null | grep -q "^Version: ${SDL_PKG#*=}$"; then
    return
  fi
  local list=/etc/apt/sources.list.d/stampede-deb-src
  if [ "$(id -u)" -ne 0 ]; then
    echo "The Debian archive's source packages are not enabled. As root, add deb-src entries" >&2
    echo "for the archive (a copy of its deb entries with 'deb-src' for 'deb'), then" >&2
    echo "  apt-get update" >&2
    exit 1
  fi
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "${f##*/}" != stampede-deb-src.sources ] || continue
    sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f"
    echo
  done >"$list.sources"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] && [ "${f##*/}" != stampede-deb-src.list ] || continue
    sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f"
  done >"$list.list"
  apt-get update -qq
}

fetch_source() {  # fetch_source <package=version> <tarball> <sha256> <directory>
  local pkg=$1 tar=$2 sha=$3 dir=$4
  [ -f "$SRC/$dir/.unpacked" ] && return
  mkdir -p "$SRC"
  if [ ! -f "$SRC/$tar" ]; then
    (cd "$SRC" && apt-get source --download-only -qq "$pkg" 2>&1 | grep -v "^W: Download is performed unsandboxed" || true)
  fi
  if [ ! -f "$SRC/$tar" ]; then
    echo "web.sh: apt-get source $pkg did not bring $tar" >&2
    exit 1
  fi
  if ! echo "$sha  $SRC/$tar" | sha256sum -c --quiet -; then
    echo "web.sh: $SRC/$tar does not have the expected checksum; removed" >&2
    rm -f "$SRC/$tar"
    exit 1
  fi
  rm -rf "${SRC:?}/$dir"
  tar -xf "$SRC/$tar" -C "$SRC"
  touch "$SRC/$dir/.unpacked"
}

# The Chromium to use: STAMPEDE_CHROMIUM, else one on PATH; nothing when there is none.
find_browser() {
  local c
  for c in "${STAMPEDE_CHROMIUM:-}" chromium chromium-browser; do
    if [ -n "$c" ] && command -v "$c" >/dev/null; then
      command -v "$c"
      return
    fi
  done
}

deps() {
  # fonttools: the fonts the page packs hold only the characters the game shows.
  local extra="emscripten fonttools"
  if [ "${1:-}" = --browser ] && [ -z "$(find_browser)" ]; then extra="$extra chromium"; fi
  # shellcheck disable=SC2086
  bash scripts/deps.sh $extra
  enable_deb_src
  fetch_source "$SDL_PKG" "$SDL_TAR" "$SDL_SHA" "$SDL_DIR"
  fetch_source "$BULLET_PKG" "$BULLET_TAR" "$BULLET_SHA" "$BULLET_DIR"
}

# SDL2 for emscripten's HTML5 back end (its own bundled port is older than the game needs).
build_sdl() {
  local args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS="$EM_LINK" -DSDL_SHARED=OFF
    -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$DEPS/sdl2")
  # Built again only when the recipe changes.
  [ "$(cat "$DEPS/sdl2/.built" 2>/dev/null)" = "${args[*]}" ] && return
  emcmake cmake -S "$SRC/$SDL_DIR" -B "$DEPS/sdl2-build" -G Ninja "${args[@]}" >/dev/null
  cmake --build "$DEPS/sdl2-build" -j "$JOBS"
  cmake --install "$DEPS/sdl2-build" >/dev/null
  echo "${args[*]}" >"$DEPS/sdl2/.built"
}

# Bullet's collision library and its maths, single precision as Debian's libbullet-dev.
build_bullet() {
  local args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fwasm-exceptions
    -DCMAKE_EXE_LINKER_FLAGS="$EM_LINK" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF
    -DBUILD_CPU_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=OFF)
  [ "$(cat "$DEPS/bullet-build/.built" 2>/dev/null)" = "${args[*]}" ] && return
  emcmake cmake -S "$SRC/$BULLET_DIR" -B "$DEPS/bullet-build" -G Ninja "${args[@]}" >/dev/null
  cmake --build "$DEPS/bullet-build" -j "$JOBS" --target BulletCollision LinearMath
  echo "${args[*]}" >"$DEPS/bullet-build/.built"
}

# The sounds are rendered at build time by the synthesiser, which runs on this machine; those of
# a native build already made can be named in STAMPEDE_WEB_SOUNDS instead (the tests do).
build_sounds() {
  if [ -n "${STAMPEDE_WEB_SOUNDS:-}" ]; then
    SOUNDS=$STAMPEDE_WEB_SOUNDS
    return
  fi
  SOUNDS=$ROOT/build/web-host/generated/sounds
  cmake -S . -B build/web-host -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTAMPEDE_BUILD_GRAPHICS=OFF \
    -DSTAMPEDE_BUILD_TESTS=OFF -DSTAMPEDE_BUILD_BENCH=OFF >/dev/null
  cmake --build build/web-host -j "$JOBS" --target sounds
}

build() {  # build [--all]
  deps
  build_sdl
  build_bullet
  build_sounds
  cmake --preset web -DSTAMPEDE_WEB_SOUNDS="$SOUNDS" >/dev/null
  if [ "${1:-}" = --all ]; then
    cmake --build --preset web -j "$JOBS"
  else
    cmake --build --preset web -j "$JOBS" --target stampede_site
  fi
  echo "web.sh: built the site in $ROOT/build/web/site"
}

case "${1:-build}" in
  deps) deps "${2:-}" ;;
  build) build "${2:-}" ;;
  serve)
    build
    exec python3 scripts/web_server.py build/web/site --port "${2:-8080}" --bind "${3:-127.0.0.1}"
    ;;
  *)
    echo "usage: bash scripts/web.sh [build [--all] | serve [PORT [ADDRESS]] | deps [--browser]]" >&2
    exit 2
    ;;
esac
