#!/usr/bin/env bash
# Long simulated play in one launch of the game: the autopilot roaming (runs played well and
# runs spoiled by random swipes and taps, pauses, RESTART and MENU, the tutorial, the shop and
# its purchases, the sound switch) under the check mode (--check), headless, on the sanitizer
# build unless told otherwise. The process's resident memory and the bytes its allocator holds
# are sampled as it goes. At the end it says what it saw: runs played, crashes, broken rules,
# sanitizer reports, and memory growth per run (the median slope between the samples after the
# first quarter, once the pools and caches have filled; a long window, since a growing array
# grows in steps that a short one can miss).
#
#   bash scripts/soak.sh [--hours H | --minutes M] [--release] [--seed N] [--out DIR]
#                        [--exe PATH --no-build] [--interval SECONDS] [--max-growth BYTES]
#                        [--no-check]
#
# Writes DIR/memory.csv (one sample a line), DIR/trace.csv (a row every 60 frames),
# DIR/stderr.txt and DIR/summary.txt. Fails when the game crashed, broke a rule of the check, a
# sanitizer reported anything, or the heap grew by more than --max-growth bytes a run.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=60 preset=asan seed=1 out="" exe="" build=1 interval=10 maxGrowth="" check=--check
while [ $# -gt 0 ]; do
  case "$1" in
    --hours) minutes=$(awk -v h="$2" 'BEGIN { print h * 60 }'); shift 2 ;;
    --minutes) minutes="$2"; shift 2 ;;
    --release) preset=release; shift ;;
    --seed) seed="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --exe) exe="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --interval) interval="$2"; shift 2 ;;
    --max-growth) maxGrowth="$2"; shift 2 ;;
    # Without the check mode's rules: under the sanitizers they cost two thirds of the time,
    # and a slice then plays too few runs to judge memory growth by.
    --no-check) check=""; shift ;;
    *) echo "soak.sh: unknown option \"$1\"" >&2; exit 2 ;;
  esac
done
out="${out:-build/soak-$preset}"
if [ "$build" = 1 ]; then
  bash scripts/deps.sh
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target stampede
fi
exe="${exe:-build/$preset/stampede}"
[ -x "$exe" ] || { echo "soak.sh: no game at $exe" >&2; exit 2; }

rm -rf "$out"
mkdir -p "$out"
# Leaks are reported at the end; undefined behaviour stops the game (the build says so).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
"$exe" --headless --autopilot --roam $check --seed "$seed" --data-dir "$out/data" \
  --seconds 10000000 --trace "$out/trace.csv" --trace-every 60 >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
start=$(date +%s)
end=$((start + $(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')))

# The last whole row of the trace: its game time, runs ended and heap bytes.
lastRow() {
  awk -F, 'NR == 1 { n = NF; for (i = 1; i <= NF; i++) c[$i] = i; next }
           NF == n { t = $c["time"]; r = $c["runs"]; h = $c["heapBytes"] }
           END { if (t != "") print t "," r "," h }' "$out/trace.csv" 2>/dev/null || true
}

echo "wallSeconds,rssKb,gameSeconds,runs,heapBytes" >"$out/memory.csv"
stopped=0
while kill -0 "$pid" 2>/dev/null; do
  now=$(date +%s)
  if [ "$now" -ge "$end" ] && [ "$stopped" = 0 ]; then
    kill -INT "$pid" 2>/dev/null || true  # the game saves and ends at the end of its frame
    stopped=1
  fi
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  row=$(lastRow)
  [ -n "$rss" ] && [ -n "$row" ] && echo "$((now - start)),$rss,$row" >>"$out/memory.csv"
  sleep "$interval" & wait $! || true
done
rc=0
wait "$pid" || rc=$?

reports=$(grep -cE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$out/stderr.txt" || true)
crashes=0
broken=0
# Status 3: the check mode found a broken rule (its report is in stderr.txt).
if [ "$rc" -eq 3 ]; then broken=1; elif [ "$rc" -ne 0 ]; then crashes=1; fi
final=$(lastRow)
# Growth per run: the median of the slopes between every two samples after the first quarter
# (at most 600 of them, evenly spread). Every return to the scene's loading empties its pools,
# which then fill again over the next runs: a sawtooth of a few hundred kilobytes that a least
# squares line over a hundred runs reads as kilobytes a run either way. The median of the pairs
# is not moved by it, and a real leak moves it by exactly its bytes a run.
growthPerRun() {  # $1: the column of memory.csv, $2: its unit in bytes
  awk -F, -v col="$1" -v unit="$2" '
    NR > 1 { n++; x[n] = $4; y[n] = $col * unit }
    END {
      first = int(n / 4) + 1; k = n - first + 1
      step = k > 600 ? k / 600 : 1
      m = 0
      for (f = first; f <= n + 1e-9; f += step) { m++; px[m] = x[int(f)]; py[m] = y[int(f)] }
      for (i = 1; i <= m; i++)
        for (j = i + 1; j <= m; j++)
          if (px[j] != px[i]) printf "%.6f\n", (py[j] - py[i]) / (px[j] - px[i])
    }' "$out/memory.csv" | sort -g | awk '
    { a[NR] = $1 }
    END {
      if (NR == 0) print "n/a"
      else if (NR % 2) printf "%.0f\n", a[(NR + 1) / 2]
      else printf "%.0f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2
    }'
}
heapGrowth=$(growthPerRun 5 1)
rssGrowth=$(growthPerRun 2 1024)
awk -F, -v rc="$rc" -v heapGrowth="$heapGrowth" -v rssGrowth="$rssGrowth" -v crashes="$crashes" -v broken="$broken" -v reports="$reports" -v minutes="$minutes" \
    -v final="$final" -v exe="$exe" -v seed="$seed" '
  NR > 1 { n++; rss[n] = $2; heap[n] = $5 }
  END {
    split(final, f, ",")
    printf "game: %s (seed %s)\n", exe, seed
    printf "wall minutes: %s\n", minutes
    printf "game seconds played: %.0f\n", f[1]
    printf "runs played: %d\n", f[2]
    printf "exit status: %d\n", rc
    printf "crashes: %d\n", crashes
    printf "broken rules: %d\n", broken
    printf "sanitizer reports: %d\n", reports
    printf "samples: %d\n", n
    if (n > 0) printf "resident memory: %d kB at the first sample, %d kB at the last\n", rss[1], rss[n]
    if (n > 0) printf "heap in use: %d bytes at the first sample, %d at the last\n", heap[1], heap[n]
    printf "heap growth per run (after the first quarter): %s bytes\n", heapGrowth
    printf "resident growth per run (after the first quarter): %s bytes\n", rssGrowth
  }' "$out/memory.csv" | tee "$out/summary.txt"

status=0
[ "$crashes" -ne 0 ] && { echo "soak.sh: the game ended with status $rc (see $out/stderr.txt)" >&2; status=1; }
[ "$broken" -ne 0 ] && { grep -A12 "^broken rule:" "$out/stderr.txt" >&2; status=1; }
[ "$reports" -ne 0 ] && { echo "soak.sh: sanitizer reports in $out/stderr.txt" >&2; status=1; }
if [ -n "$maxGrowth" ]; then
  growth=$(sed -n 's/^heap growth per run (after the first quarter): //p' "$out/summary.txt" | sed 's/ bytes//')
  if [ "$growth" != "n/a" ] && [ "$growth" -gt "$maxGrowth" ]; then
    echo "soak.sh: the heap grew $growth bytes a run (more than $maxGrowth)" >&2
    status=1
  fi
fi
exit "$status"
