#!/usr/bin/env bash
# Set up, build (release with debug info) and start the game. Extra arguments go to stampede.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/stampede "$@"
