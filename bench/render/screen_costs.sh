#!/bin/sh
# What a frame of each screen costs in a window at 540x960: the menu, the shop, play and the
# game-over panel, each the median over RUNS launches of the process's CPU per frame over all
# its threads (a software GL driver draws on many), read from the trace's cpuTime column over
# a stretch of frames well after the screen came up, so start-up drops out. With --fragments,
# also llvmpipe's fragment shader invocations per pixel (GALLIUM_HUD's ps-invocations: it
# counts whole 4x4 blocks, so partly covered blocks count in full).
#   bench/render/screen_costs.sh [--fragments] [BINARY] [RUNS]
# Set CPUS (a taskset list, e.g. CPUS=2-5) to pin the game to those processors.
set -eu
fragments=0
if [ "${1:-}" = "--fragments" ]; then
  fragments=1
  shift
fi
bin=${1:-build/release/stampede}
runs=${2:-3}
command -v Xvfb >/dev/null || { echo "screen_costs: needs Xvfb (apt-get install xvfb)"; exit 2; }
[ -x "$bin" ] || { echo "screen_costs: no game binary at $bin"; exit 2; }
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill "$xpid" 2>/dev/null; rm -rf "$work"' EXIT
display=:$((500 + $$ % 300))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 1
pin=""
[ -n "${CPUS:-}" ] && pin="taskset -c $CPUS"
echo "2.0 tap 270 638" >"$work/shop.replay"   # the menu's SHOP button

# measure NAME FROM TO ARGS... -> one line: NAME, CPU ms per frame (median), fragments per pixel
measure() {
  name=$1 from=$2 to=$3
  shift 3
  : >"$work/costs"
  : >"$work/frags"
  i=0
  while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    rm -rf "$work/data" "$work/hud"
    mkdir -p "$work/hud"
    if [ "$fragments" = 1 ]; then
      export GALLIUM_HUD_VISIBLE=false GALLIUM_HUD=ps-invocations GALLIUM_HUD_PERIOD=0 \
        GALLIUM_HUD_DUMP_DIR="$work/hud"
    fi
    DISPLAY=$display $pin "$bin" --seconds "$to" --audio silent --data-dir "$work/data" \
      --trace "$work/t.csv" --wall-clock "$@" >/dev/null 2>&1
    unset GALLIUM_HUD_VISIBLE GALLIUM_HUD GALLIUM_HUD_PERIOD GALLIUM_HUD_DUMP_DIR
    awk -F, -v from="$from" 'NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i; next }
      $c["time"] >= from { if (!n++) { a = $c["cpuTime"]; f = $c["frame"] } b = $c["cpuTime"]; g = $c["frame"] }
      END { if (g > f) printf "%.3f\n", (b - a) * 1000 / (g - f) }' "$work/t.csv" >>"$work/costs"
    if [ -f "$work/hud/ps_invocations" ]; then
      # One value a frame, in frame order: the same stretch of frames.
      awk -v first="$(awk "BEGIN { print int($from * 60) }")" \
        'NR > first { s += $NF; n++ } END { if (n) printf "%.2f\n", s / n / (540 * 960) }' \
        "$work/hud/ps_invocations" >>"$work/frags"
    fi
  done
  cost=$(sort -n "$work/costs" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  if [ -s "$work/frags" ]; then
    frag=$(sort -n "$work/frags" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    printf "%-10s %6s ms a frame  %5s fragments a pixel\n" "$name" "$cost" "$frag"
  else
    printf "%-10s %6s ms a frame  (runs: %s)\n" "$name" "$cost" "$(tr '\n' ' ' <"$work/costs")"
  fi
}

measure menu 3 10 --seed 3
measure shop 4 10 --seed 3 --replay "$work/shop.replay"
measure play 3 10 --autostart --seed 1 --replay "$here/bench/game/dodge_seed1.replay"
measure gameover 10 18 --autostart --seed 3
