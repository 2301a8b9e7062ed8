#!/usr/bin/env bash
# Runs the benchmarks of the release build. Each prints its own ratio against the plain library
# doing the same work; nothing here fails on a ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
for b in build/release/tests/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "bench: $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
