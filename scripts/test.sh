#!/usr/bin/env bash
# Set up, build with AddressSanitizer + UndefinedBehaviorSanitizer and run every test; the
# heaviest cases (label `heavy`: whole runs through the binary, every track piece, the kills
# while saving) run in the release build instead, where they take a tenth of the time.
set -euo pipefail
cd "$(dirname "$0")/.."
# The Debian packages (scripts/deps.sh), with what the WebAssembly build's tests need besides:
# emscripten, the SDL2 and Bullet sources and a Chromium (Debian's, when none is on PATH).
bash scripts/web.sh deps --browser
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target heavy_tests
status=0
ctest --preset asan -j "$(nproc)" "$@" || status=$?
ctest --preset release -j "$(nproc)" -L heavy "$@" || status=$?
exit $status
