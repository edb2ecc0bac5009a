#!/usr/bin/env bash
# Fuzzes the readers of what comes from outside the game: saved values (prefs), scene and
# template files (scene), animation files (animation), replays (replay) and run codes
# (runcode). Builds the libFuzzer targets with clang (the `fuzz` preset, AddressSanitizer + UndefinedBehaviorSanitizer), then
# runs each for a set time from its seed corpus, all at once, and prints how many inputs each
# tried. Inputs that crash are kept in build/fuzz/artifacts/<target>/ and the script fails.
#
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET (default 60)] [TARGET...]
#
# The seed corpora are fuzz/corpus/<target>/; what the fuzzer learns goes to
# build/fuzz/corpus/<target>/ (the repository's seeds are never changed).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets="${*:-prefs scene animation replay runcode}"
case "$seconds" in ''|*[!0-9]*) echo "fuzz.sh: seconds must be a whole number, got \"$seconds\"" >&2; exit 2;; esac

# clang and its fuzzer and sanitizer runtimes; only this script needs them.
missing=""
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The fuzz targets need clang. Run this as root, then try again:" >&2
    echo "  apt-get update && apt-get install -y$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $missing
fi
bash scripts/deps.sh

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

out=build/fuzz
pids=()
for t in $targets; do
  [ -x "$out/fuzz/fuzz_$t" ] || { echo "fuzz.sh: no target \"$t\" (prefs, scene, animation, replay, runcode)" >&2; exit 2; }
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  cp -n fuzz/corpus/"$t"/* "$out/corpus/$t/" 2>/dev/null || true
  # Leaks count as failures too (LeakSanitizer runs after each input that allocates).
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="$out/artifacts/$t/" "$out/corpus/$t" \
    >"$out/fuzz_$t.log" 2>&1 &
  pids+=("$!:$t")
done

status=0
printf '%-10s %8s %14s %10s  %s\n' target seconds executions "per second" result
for entry in "${pids[@]}"; do
  pid="${entry%%:*}"
  t="${entry#*:}"
  rc=0
  wait "$pid" || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/fuzz_$t.log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/fuzz_$t.log" | tail -1)
  result="no faults"
  if [ "$rc" -ne 0 ]; then
    result="FAILED (exit $rc): see $out/fuzz_$t.log and $out/artifacts/$t/"
    status=1
  fi
  printf '%-10s %8s %14s %10s  %s\n' "$t" "$seconds" "${runs:-?}" "${rate:-?}" "$result"
done
exit "$status"
