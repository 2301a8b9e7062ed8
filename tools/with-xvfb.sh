#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private Xvfb (24-bit, 1024 x 768), which is stopped
# afterwards. An existing DISPLAY is used as it is when BF_USE_DISPLAY=1.
#   tools/with-xvfb.sh <command> [args...]
set -euo pipefail

if [ "${BF_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

xvfb=
trap '[ -z "$xvfb" ] || { kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true; }' EXIT

# Starts Xvfb on display $1; true once it serves it. Another run may pick the same free number
# at the same moment: the display is the server's whose pid its lock file holds, and the other
# server gives up (or is stopped here), so that run tries the next number.
start_xvfb() {
  local n=$1
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/tmp/bf-xvfb-$n.log 2>&1 &
  xvfb=$!
  # A loaded machine may take a while to start it.
  local owner
  for _ in $(seq 1 600); do
    owner=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock" || true)
    if [ "$owner" = "$xvfb" ] && [ -e "/tmp/.X11-unix/X$n" ]; then return 0; fi
    if [ -n "$owner" ] && [ "$owner" != "$xvfb" ]; then break; fi
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.05
  done
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
  xvfb=
  return 1
}

# A display number nobody uses: no lock file and no socket.
display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] && start_xvfb "$n"; then display=$n; break; fi
done
[ -n "$display" ] || { echo "with-xvfb: no display could be started (see /tmp/bf-xvfb-*.log)" >&2; exit 1; }
export DISPLAY=":$display"
"$@"
