#!/usr/bin/env bash
# Installs what is missing, builds the tool in Release and runs it with the given arguments
# (--version when none are given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNOLVAR_TESTS=OFF -DNOLVAR_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target nolvar-cli
if [ $# -eq 0 ]; then set -- --version; fi
exec build/release/nolvar-cli "$@"
