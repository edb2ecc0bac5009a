#!/bin/sh
# What a frame costs in a window, measured from outside: the game's CPU over all its threads,
# the X server's CPU for showing the frames, and the game's peak memory. Runs BINARY (default
# build/release/stampede) on a virtual X server of its own for a short and a long autostarted
# run and divides the difference by the frames between them, so start-up drops out.
#   bench/render/window_costs.sh [BINARY] [SECONDS]
set -eu
bin=${1:-build/release/stampede}
long=${2:-20}
short=2
command -v Xvfb >/dev/null || { echo "window_costs: needs Xvfb (apt-get install xvfb)"; exit 2; }
[ -x "$bin" ] || { echo "window_costs: no game binary at $bin"; exit 2; }
work=$(mktemp -d)
trap 'kill "$xpid" 2>/dev/null; rm -rf "$work"' EXIT
display=:$((200 + $$ % 300))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 1
tick=$(getconf CLK_TCK)
xcpu() { awk -v t="$tick" '{ printf "%.3f", ($14 + $15) / t }' "/proc/$xpid/stat"; }
# run SECONDS -> "game_cpu_s peak_kb xvfb_cpu_s"
run() {
  x0=$(xcpu)
  DISPLAY=$display /usr/bin/time -f "%U %S %M" -o "$work/time" "$bin" --seconds "$1" --autostart \
    --seed 3 --audio silent --data-dir "$work/data" >/dev/null 2>&1
  x1=$(xcpu)
  rm -rf "$work/data"
  awk -v x0="$x0" -v x1="$x1" '{ printf "%.3f %d %.3f\n", $1 + $2, $3, x1 - x0 }' "$work/time"
}
set -- $(run "$short")
s_cpu=$1 s_x=$3
set -- $(run "$long")
frames=$(awk -v a="$long" -v b="$short" 'BEGIN { print (a - b) * 60 }')
awk -v c="$1" -v sc="$s_cpu" -v x="$3" -v sx="$s_x" -v m="$2" -v f="$frames" 'BEGIN {
  printf "game CPU per frame   %.2f ms (all threads)\n", (c - sc) * 1000 / f
  printf "X server per frame   %.2f ms\n", (x - sx) * 1000 / f
  printf "peak memory          %.1f MB\n", m / 1024
}'
