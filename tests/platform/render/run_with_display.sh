#!/bin/sh
# Runs a test program on the current display, or on a virtual X server when there is none.
# Exit status 77 (skipped) when neither is available.
if [ -n "$DISPLAY" ]; then exec "$@"; fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
fi
echo "no display and no xvfb-run: skipping the rendering test"
exit 77
