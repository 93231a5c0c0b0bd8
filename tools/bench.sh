#!/usr/bin/env bash
# Installs what is missing (the peers included), builds the benchmarks in Release and runs each
# one; arguments are passed to every benchmark (e.g. the number of runs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh bench
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNOLVAR_BENCH=ON >/dev/null
cmake --build build/release -j "$(nproc)"
for program in build/release/bench/bench_*; do
  echo "== $(basename "$program")"
  "$program" "$@"
done
