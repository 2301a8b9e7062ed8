#!/usr/bin/env bash
# Configures and builds one flavour of the project into build/<flavour>:
#   release   g++, optimised with debug info, benchmarks
#   sanitize  clang with ASan + UBSan, and the libFuzzer targets
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
  release)
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
    ;;
  sanitize)
    cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DBF_SANITIZE=ON -DBF_FUZZ=ON -DBF_BENCH=OFF >/dev/null
    ;;
  *)
    echo "build.sh: unknown flavour '$flavour' (release or sanitize)" >&2
    exit 2
    ;;
esac
cmake --build "build/$flavour" -j "$(nproc)"
