#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build briefly over its seed corpus in tests/fuzz/corpus.
# New inputs go to a scratch folder, so the committed corpus stays as it is.
#   tools/run-fuzzers.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
bin=build/sanitize/tests/fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for target in "$bin"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=tests/fuzz/corpus/${name#fuzz_}
  mkdir -p "$scratch/$name"
  echo "fuzz: $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$scratch/$name/" "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 60 "$scratch/$name.log"
    mkdir -p build/fuzz-artifacts && cp "$scratch/$name"/crash-* "$scratch/$name"/leak-* build/fuzz-artifacts/ 2>/dev/null || true
    status=1
  else
    grep -E '^#[0-9]+.*DONE' "$scratch/$name.log" | tail -n 1 || true
  fi
done
exit $status
