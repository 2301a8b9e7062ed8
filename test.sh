#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the release build's tests, then the
# same tests under ASan + UBSan with the short fuzz runs, then the benchmarks (they report
# ratios; they do not fail the run).
#   ./test.sh                 everything
#   ./test.sh --no-sanitize   skip the sanitizer build and the fuzz runs
#   ./test.sh --no-bench      skip the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

sanitize=1
bench=1
for arg in "$@"; do
  case "$arg" in
    --no-sanitize) sanitize=0 ;;
    --no-bench) bench=0 ;;
    *) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

tools/install-deps.sh

tools/build.sh release
tools/with-xvfb.sh ctest --test-dir build/release --output-on-failure -j "$(nproc)"

if [ $sanitize -eq 1 ]; then
  tools/build.sh sanitize
  tools/with-xvfb.sh ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"
  tools/run-fuzzers.sh 20
fi

if [ $bench -eq 1 ]; then
  tools/run-benchmarks.sh
fi
echo "test.sh: all tests passed"
