#!/usr/bin/env bash
# Installs what is missing, builds and plays the show.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
tools/build.sh release

show=build/release/show/Brassfinch
if [ ! -x "$show" ]; then
  echo "run.sh: the show is not built yet: the engine, its renderer and the demo player exist; the show's own parts do not." >&2
  exit 1
fi
exec "$show" "$@"
