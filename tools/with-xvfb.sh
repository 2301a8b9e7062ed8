#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private Xvfb (24-bit, 1024 x 768), which is stopped
# afterwards. An existing DISPLAY is used as it is when BF_USE_DISPLAY=1.
#   tools/with-xvfb.sh <command> [args...]
set -euo pipefail

if [ "${BF_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

# A display number nobody uses: no lock file and no socket.
display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "with-xvfb: no free display number" >&2; exit 1; }

Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/tmp/bf-xvfb-$display.log 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  kill -0 $xvfb 2>/dev/null || { echo "with-xvfb: Xvfb failed:" >&2; cat /tmp/bf-xvfb-$display.log >&2; exit 1; }
  sleep 0.05
done
export DISPLAY=":$display"
"$@"
