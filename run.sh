#!/usr/bin/env bash
# Installs what is missing, builds and plays the show: the program in build/release/show, run
# there, where its soundtrack "Sour fern.mp3" lies. The show needs an X display.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no X display (DISPLAY is not set): the show needs one; run it in a desktop session." >&2
  exit 1
fi

tools/install-deps.sh
tools/build.sh release

cd build/release/show
# The program says so itself, and exits non-zero, when it cannot reach the display.
exec ./Brassfinch
