#!/usr/bin/env bash
# Installs what is missing (the peers included), checks that the bench list covers what the
# benchmarks compile against and run, builds only the benchmarks (and the tool they time) in
# Release and runs each one; arguments are passed to every benchmark (e.g. the number of runs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh bench
python3 tools/check-packages.py bench
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNOLVAR_BENCH=ON >/dev/null
cmake --build build/release -j "$(nproc)" --target bench_all
for program in build/release/bench/bench_*; do
  echo "== $(basename "$program")"
  "$program" "$@"
done
