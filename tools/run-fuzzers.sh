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

# Options of single targets. libFuzzer's inputs stay as long as the longest seed, 4 KB at least,
# unless told otherwise: a scene file's mesh takes some 56 bytes a vertex (position, normal,
# texture coordinates and its share of the faces), so the scene readers get room for meshes of
# about 4,500 vertices. A pack of 4 KB cannot hold an entry of more than 4 MB, so the pack
# reader fails on the first allocation of more than 256 MB, which a short-lived one on a worker
# thread would pass under the resident-memory limit.
target_options() {
  case "$1" in
    fuzz_p3dloader | fuzz_objload) echo -max_len=262144 ;;
    fuzz_zlbarchive) echo -malloc_limit_mb=256 ;;
  esac
}

status=0
for target in "$bin"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=tests/fuzz/corpus/${name#fuzz_}
  mkdir -p "$scratch/$name"
  echo "fuzz: $name for ${seconds}s"
  # shellcheck disable=SC2046
  if ! "$target" -max_total_time="$seconds" $(target_options "$name") -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$scratch/$name/" "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 60 "$scratch/$name.log"
    mkdir -p build/fuzz-artifacts && cp "$scratch/$name"/crash-* "$scratch/$name"/leak-* build/fuzz-artifacts/ 2>/dev/null || true
    status=1
  else
    grep -E '^#[0-9]+.*DONE' "$scratch/$name.log" | tail -n 1 || true
  fi
done
exit $status
