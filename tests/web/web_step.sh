#!/bin/sh
# One step of the WebAssembly build's tests, run by CTest from the source folder:
#   build SOUNDS       bash scripts/web.sh build --all (into build/web), with the sounds the
#                      native build rendered
#   logic              the logic tests under node (ctest --preset web)
#   trace NATIVE TMP   one seeded headless run of the native game and of the game under node:
#                      the traces must be the same byte for byte
# The packages come from the set-up of bash scripts/test.sh (bash scripts/web.sh deps). Where
# emscripten is not installed the steps are skipped (77), except under CI, where they fail.
set -eu
if ! command -v emcc >/dev/null 2>&1; then
  echo "emscripten is not installed: bash scripts/web.sh deps installs it"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
export NODE_PATH=/usr/share/nodejs
case "$1" in
  build)
    STAMPEDE_WEB_SOUNDS=$2 exec bash scripts/web.sh build --all
    ;;
  logic)
    jobs=$(nproc)
    [ "$jobs" -gt 8 ] && jobs=8
    exec ctest --preset web -j "$jobs"
    ;;
  trace)
    native=$2 tmp=$3
    rm -rf "$tmp" && mkdir -p "$tmp/native" "$tmp/node"
    run="--headless --autostart --seconds 20 --seed 7"
    # shellcheck disable=SC2086
    "$native" $run --data-dir "$tmp/native" --trace "$tmp/native.csv"
    # shellcheck disable=SC2086
    node --no-experimental-fetch build/web/stampede-node.js $run --data-dir "$tmp/node" \
      --trace "$tmp/node.csv"
    # The heap in use is each build's own allocator's figure: left out of the comparison.
    for f in native node; do
      awk -F, -v OFS=, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "heapBytes") skip = i }
        { out = ""; for (i = 1; i <= NF; i++) if (i != skip) out = out (out == "" && i == 1 ? "" : OFS) $i
          print out }' "$tmp/$f.csv" >"$tmp/$f.cmp.csv"
    done
    if ! cmp "$tmp/native.cmp.csv" "$tmp/node.cmp.csv"; then
      echo "The game under node traced another run than the native game (same flags):"
      diff "$tmp/native.cmp.csv" "$tmp/node.cmp.csv" | head -6
      exit 1
    fi
    echo "$(wc -l <"$tmp/node.csv") trace rows, the same natively and under node"
    # The same saves: the same generations (named by sequence and checksum), byte for byte.
    if [ "$(ls "$tmp/native")" != "$(ls "$tmp/node")" ]; then
      echo "The saved files differ: native $(ls "$tmp/native" | tr '\n' ' '), node $(ls "$tmp/node" | tr '\n' ' ')"
      exit 1
    fi
    for f in "$tmp"/native/*; do cmp "$f" "$tmp/node/$(basename "$f")"; done
    echo "the same saved files: $(ls "$tmp/node" | tr '\n' ' ')"
    ;;
  *)
    echo "usage: web_step.sh build SOUNDS_DIR | logic | trace NATIVE_EXE TMP_DIR" >&2
    exit 2
    ;;
esac
