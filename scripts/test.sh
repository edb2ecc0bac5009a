#!/usr/bin/env bash
# Set up, build with AddressSanitizer + UndefinedBehaviorSanitizer and run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The Debian packages (scripts/deps.sh), with what the WebAssembly build's tests need besides:
# emscripten, the SDL2 and Bullet sources and a Chromium (Debian's, when none is on PATH).
bash scripts/web.sh deps --browser
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)" "$@"
