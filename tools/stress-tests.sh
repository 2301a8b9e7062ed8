#!/usr/bin/env bash
# Runs a built flavour's tests as a busy desktop would meet them, to find the tests that pass
# only now and then: in a private Xvfb (tools/with-xvfb.sh) beside another client that keeps
# taking the input focus and, with --cover, covers the whole screen on and off
# (tests/support/RivalClient.cpp), with twice as many tests at once as the machine has cores,
# the whole run again and again. Nothing is retried: the first run with a failure ends it, with
# CTest's output of that failure.
#   tools/stress-tests.sh [--flavour release|sanitize] [--runs N] [--cover] [-- <ctest options>]
# For example, the window and program tests thirty times over, each test on its own:
#   tools/stress-tests.sh --runs 1 -- -L gl -E FullRun --repeat until-fail:30
set -euo pipefail
cd "$(dirname "$0")/.."

arguments=("$@")
flavour=release
runs=5
rival=(--focus-every 200)
while [ $# -gt 0 ]; do
  case "$1" in
    --flavour) flavour=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cover) rival+=(--cover-every 25); shift ;;
    --) shift; break ;;
    *) echo "stress-tests.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
build=build/$flavour
rival_client=$build/tests/support/rival_client
[ -x "$rival_client" ] || { echo "stress-tests.sh: build the $flavour flavour first (tools/build.sh $flavour)" >&2; exit 2; }

if [ -z "${BF_STRESS_SERVER:-}" ]; then
  BF_STRESS_SERVER=1 exec tools/with-xvfb.sh "$0" "${arguments[@]}"
fi

# In the private server now: the rival client first, then the runs.
"$rival_client" "${rival[@]}" &
rival_pid=$!
trap 'kill $rival_pid 2>/dev/null || true' EXIT
for run in $(seq 1 "$runs"); do
  echo "stress-tests.sh: run $run of $runs"
  ctest --test-dir "$build" --output-on-failure -j "$(($(nproc) * 2))" "$@"
done
echo "stress-tests.sh: $runs runs passed"
