#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once in Release, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
# Before any build: every header, program and runtime the stages below and tools/run.sh use must
# come from a package the setup lists install, or a fresh machine would fail where this one passes.
python3 tools/check-packages.py run test sanitize fuzz
jobs=$(nproc)
# ccache keys on paths relative to the checkout, so another clone of the same tree reuses the cache.
# The sanitizer and fuzz builds carry line tables, which ccache would also key on the working
# folder: leaving it out lets them hit too. Their reports name files relative to the build.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNOLVAR_TESTS=ON -DNOLVAR_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DNOLVAR_SANITIZE=ON -DNOLVAR_TESTS=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure

if [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh
fi
