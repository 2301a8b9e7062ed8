#!/usr/bin/env bash
# Plays the show of the sanitizer build (ASan + UBSan, tools/build.sh sanitize) from
# build/sanitize/show, where its soundtrack lies, with the leak check on and the options the
# sanitizer build's tests run with. Another program of that build may be given instead.
#   tools/run-sanitized.sh [program [args...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Mesa's libraries break the sanitizers' tracking of dynamic TLS; the outside libraries' own
# keepings are suppressed by the project's one suppressions file.
export ASAN_OPTIONS=intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}
# Without a sound device out123 unloads the output modules it tried (ALSA's, JACK's), and with
# them their libraries, whose parsed configuration and client state are then reachable from
# nowhere: the leak check would report two thousand blocks it cannot even name (no suppression
# matches a library that is gone) and take seconds over them. Loaded from the start, those
# modules stay to the end.
for name in alsa jack; do
  for module in /usr/lib/*/mpg123/output_$name.so; do
    if [ -e "$module" ]; then export LD_PRELOAD=$module${LD_PRELOAD:+:$LD_PRELOAD}; fi
  done
done

program=$root/build/sanitize/show/Brassfinch
if [ $# -gt 0 ]; then
  program=$(realpath "$1")
  shift
fi
if [ ! -x "$program" ]; then
  echo "run-sanitized.sh: no program $program (build it with tools/build.sh sanitize)" >&2
  exit 2
fi
cd "$(dirname "$program")"
exec "$program" "$@"
