#!/usr/bin/env bash
# Installs what is missing, builds the tool in Release in the checkout and runs it with the given
# arguments (--version when none are given) in the folder it was called from, so that relative
# paths name the caller's files.
# What installing and building print goes to standard error: standard output is the tool's own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh" >&2
# A build folder that exists keeps its own settings (a test build stays one, and nothing is built
# again for a switch); only the first build is configured here.
if [ ! -f "$root/build/release/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DNOLVAR_TESTS=OFF -DNOLVAR_BENCH=OFF >&2
fi
cmake --build "$root/build/release" -j "$(nproc)" --target nolvar-cli >&2
if [ $# -eq 0 ]; then set -- --version; fi
exec "$root/build/release/nolvar-cli" "$@"
