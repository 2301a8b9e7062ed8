#!/usr/bin/env bash
# Measures the show against plain references, for the README's performance section. None of
# this is a test: it prints figures (and writes them to OUT/figures.md with the machine they come
# from) and fails only when a run cannot be made.
#
#   frame cost  The whole timeline plays in Xvfb at 1024 x 768 (windowed unless --fullscreen,
#               LP_NUM_THREADS fixed: 4 unless set) with its buffer swaps timed. A second run
#               records its GL calls with apitrace, which glretrace --benchmark then replays in
#               the same X server. Reported: the show's mean and 99th-percentile frame time over
#               the replay's, per part window of the timeline (goal: within 1.10).
#   start-up    From the click on "Run !" to the end of the first timeline frame, in the timed
#               run and in --startup-runs short runs (Esc after that frame), against
#               startup_reference (tests/bench) doing the show's work after the click with the
#               libraries alone on the same pack, inflated before its clock starts: a GLX window
#               and context, every picture read bare or decoded with libjpeg, uploaded and kept
#               (as the show's textures keep theirs), the same four mipmap chains made the
#               engine's way, the loading picture drawn before and in the first frame, the sound
#               output opened as the show's sound start opens it (goal: within 1.15). The
#               click's time is taken between the press and the release on "Run !", which acts
#               on the release, inside the one xdotool that clicks.
#   memory      The timed run's peak resident memory beside the bytes of the decoded pictures.
#
# How the tracer sees a program that loads libGL at run time. The engine's binding opens
# "opengl32.dll" as dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL) and takes every GL entry point
# with dlsym (platform/win/Modules.cpp); the window layer calls GLX directly (linked). apitrace's
# tracer glxtrace.so, preloaded with LD_PRELOAD, covers both: it defines every GL and GLX entry
# point, so the direct GLX calls reach it first, and it replaces dlopen(), so that a dlopen of
# libGL hands back the tracer itself ("apitrace: redirecting dlopen("libGL.so.1", 0x2)" on
# stderr) and dlsym then finds its tracing wrappers; glXGetProcAddressARB answers wrappers too.
# `apitrace trace --api gl PROGRAM` does no more than set LD_PRELOAD and TRACE_FILE; this script
# sets them itself so that the swap clock (tests/bench/swap_clock.cpp) can be preloaded in front
# of the tracer and time the traced frames as well. Checked with a small program that dlopens
# libGL.so.1 the same way and draws a few frames under Xvfb: every frame is in the trace, and
# glretrace --benchmark --pframe-times replays it with one "rendering_finished" time per frame.
#
#   tools/measure-show.sh [options]
#     --show PATH         the program (default build/release/show/Brassfinch); it runs in its
#                         own folder, where "Sour fern.mp3" lies
#     --pack PATH         the pack for the reference (default build/release/assets/content/files.pck)
#     --out DIR           where runs, trace and figures go (default build/measure)
#     --fullscreen        leave "Window?" unticked
#     --startup-runs N    short start-up runs besides the timed run (default 3)
#     --no-trace          start-up and memory only: no traced run, no replay
#     --keep-trace        keep OUT/show.trace (it can take gigabytes)
#     --no-install        do not run tools/install-deps.sh --measure first
#     --no-build          do not run tools/build.sh release first (it builds the show, its pack,
#                         the swap clock and the reference, and is quick when they are built)
# Where the show's dialog differs from its design, BF_WINDOW_BOX_AT and BF_RUN_BUTTON_AT give
# the points to click ("X Y" in the dialog's window).
set -euo pipefail
cd "$(dirname "$0")/.."

show=build/release/show/Brassfinch
pack=build/release/assets/content/files.pck
out=build/measure
windowed=1
startup_runs=3
trace=1
keep_trace=0
install=1
build=1
args=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --show) show=$2; shift ;;
    --pack) pack=$2; shift ;;
    --out) out=$2; shift ;;
    --fullscreen) windowed=0 ;;
    --startup-runs) startup_runs=$2; shift ;;
    --no-trace) trace=0 ;;
    --keep-trace) keep_trace=1 ;;
    --no-install) install=0 ;;
    --no-build) build=0 ;;
    *) echo "measure-show: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# Everything runs in one private X server of the design's screen size.
if [ -z "${BF_MEASURE_IN_XVFB:-}" ]; then
  if [ $install -eq 1 ]; then tools/install-deps.sh --measure; fi
  if [ $build -eq 1 ]; then tools/build.sh release; fi
  BF_MEASURE_IN_XVFB=1 exec tools/with-xvfb.sh "$0" "${args[@]}" --no-install --no-build
fi

export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
bench=build/release/tests/bench
swap_clock=$(realpath "$bench/libswap_clock.so")
reference=$bench/startup_reference
tracers=(/usr/lib/*/apitrace/wrappers/glxtrace.so)
tracer=${tracers[0]}
for needed in "$show" "$pack" "$swap_clock" "$reference"; do
  [ -e "$needed" ] || { echo "measure-show: $needed is missing" >&2; exit 1; }
done
[ $trace -eq 0 ] || [ -e "$tracer" ] || { echo "measure-show: apitrace's glxtrace.so is missing" >&2; exit 1; }
show=$(realpath "$show")
mkdir -p "$out"
out=$(realpath "$out")
rm -f "$out"/*.click "$out"/*.swaps "$out"/*.rss "$out"/reference-*.txt "$out"/replay.* "$out"/show.trace

# Where the figures come from.
{
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(free -g | awk '/Mem:/ {print $2}') GB"
  echo "$(uname -sr); $(glxinfo -B 2>/dev/null | grep -m1 'OpenGL version string' | cut -d: -f2 | sed 's/^ //')"
  echo "Xvfb $(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}'), LP_NUM_THREADS=$LP_NUM_THREADS, $([ $windowed -eq 1 ] && echo windowed || echo full screen)"
  echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$out/machine.txt"

# Waits up to $2 seconds for a visible window named exactly $1 and prints its id.
wait_window() {
  timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

# Ticks "Window?" when asked, then clicks "Run !" and writes the time of the click to $1. The
# button acts on the release, so one xdotool moves the pointer onto it, presses, takes the time
# (date, run and waited for from within xdotool) and releases: the figure starts where the
# show's work does, without an xdotool start in it, as the reference's clock starts in its own
# process.
press_run() {
  local dialog
  dialog=$(wait_window 'Hey you, Choose!' 60) || true
  [ -n "$dialog" ] || { echo "measure-show: the start dialog did not appear" >&2; return 1; }
  # "Window?" is 97 x 17 at (48, 88), "Run !" 75 x 25 at (8, 112).
  if [ $windowed -eq 1 ]; then
    # shellcheck disable=SC2086
    xdotool mousemove --window "$dialog" ${BF_WINDOW_BOX_AT:-56 96} click 1
    sleep 0.3
  fi
  # shellcheck disable=SC2086
  xdotool mousemove --window "$dialog" ${BF_RUN_BUTTON_AT:-45 124} mousedown 1 \
    exec --sync --args 2 date +%s%N mouseup 1 >"$1"
}

# Waits up to $2 seconds for $1 lines in the file $3.
wait_lines() {
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    [ -f "$3" ] && [ "$(wc -l <"$3")" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Runs the show as run $1: "short" stops it with Esc after the first timeline frame, "full"
# lets it play to its end. Further arguments go in front of the program (a preload, a wrapper).
run_show() {
  local name=$1 length=$2
  shift 2
  rm -f "$out/$name.swaps"
  (cd "$(dirname "$show")" && exec env BF_SWAP_CLOCK="$out/$name.swaps" "$@" "$show") >"$out/$name.log" 2>&1 &
  local pid=$!
  if ! press_run "$out/$name.click"; then
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  if [ "$length" = short ]; then
    wait_lines 3 120 "$out/$name.swaps" || echo "measure-show: $name: no timeline frame within 120 s" >&2
    local main
    main=$(wait_window ':: ' 5) || true
    if [ -n "$main" ]; then xdotool windowfocus "$main" key Escape 2>/dev/null || true; fi
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
  else
    local main
    main=$(wait_window ':: ' 60) || true
    if [ -n "$main" ]; then
      echo "measure-show: $name: the show's window is $(xdotool getwindowgeometry "$main" | awk '/Geometry/ {print $2}')"
    fi
  fi
  wait "$pid" || echo "measure-show: $name: the show ended with status $? (see $out/$name.log)" >&2
  echo "measure-show: $name: $(wc -l <"$out/$name.swaps" 2>/dev/null || echo 0) swaps"
}

echo "measure-show: the timed run (about two and a half minutes)"
run_show timing full env LD_PRELOAD="$swap_clock" /usr/bin/time -f %M -o "$out/timing.rss"

for n in $(seq 1 "$startup_runs"); do
  run_show "startup-$n" short env LD_PRELOAD="$swap_clock"
done

for n in 1 2 3; do
  "$reference" "$pack" >"$out/reference-$n.txt"
done
cat "$out/reference-1.txt"

if [ $trace -eq 1 ]; then
  echo "measure-show: the traced run"
  run_show trace full env LD_PRELOAD="$swap_clock:$tracer" TRACE_FILE="$out/show.trace"
  # The click file of the traced run is not a start-up: tracing slows it down.
  rm -f "$out/trace.click"
  echo "measure-show: replaying $(du -h "$out/show.trace" | cut -f1) of GL calls"
  glretrace --benchmark --pframe-times "$out/show.trace" 2>"$out/replay.log" |
    grep -E '^(rendering_finished|Rendered)' >"$out/replay.frames" || true
  grep '^Rendered' "$out/replay.frames" >"$out/replay.summary" || true
  [ $keep_trace -eq 1 ] || rm -f "$out/show.trace"
fi

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/machine.txt"
echo
python3 tools/measure-show-figures.py "$out"
