#!/usr/bin/env bash
# Builds every fuzz target with clang, libFuzzer and the address and undefined-behaviour
# sanitizers in build/fuzz (and bidi_levels once more without the sanitizers, as
# fuzz_bidi_levels_unsanitized), then runs each for a fixed short time on a scratch copy of its
# seed corpus (fuzz/corpus/<name>/). Any crash, leak, timeout or sanitizer report fails the script.
# FUZZ_SECONDS, FUZZ_JOBS and FUZZ_BUILD_DIR override the time per target, the build's jobs and
# its folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-15}
jobs=${FUZZ_JOBS:-$(nproc)}
build=${FUZZ_BUILD_DIR:-build/fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOLVAR_FUZZ=ON -DNOLVAR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_all

build=$(cd "$build" && pwd)
status=0
# Runs fuzz_<program> on a scratch copy of fuzz/corpus/<program>/.
run_one() {
  local name=$1
  local work
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "fuzz/corpus/$name" ]; then
    cp -r "fuzz/corpus/$name/." "$work/corpus/"
  fi
  echo "fuzzing $name for ${seconds}s"
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" >"$work/log" 2>&1; then
    echo "fuzz_$name failed; the end of its log ($work/log):"
    tail -n 60 "$work/log"
    ls "$work/artifacts" | sed "s|^|  reproducer: $work/artifacts/|"
    status=1
    return
  fi
  rm -rf "$work"
}
for src in fuzz/*.cpp; do
  run_one "$(basename "$src" .cpp)"
done
# The bidirectional step without the sanitizers, so that a fault inside the system FriBidi crashes;
# freed memory is filled so that a read of it after the free goes wrong at once.
MALLOC_PERTURB_=165 run_one bidi_levels_unsanitized
exit $status
