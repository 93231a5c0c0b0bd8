#!/usr/bin/env bash
# Keeps every core of this machine busy, two spinning processes per core, so that the test
# suite can be run on a loaded machine and shown not to depend on its speed:
#
#   bash tools/saturate.sh [seconds]     (default 1800; at most 14400)
#
# It ends by itself after the given time, or at once when stopped (Ctrl-C, or a TERM to its own
# process id); either way it stops every process it started. It reads and writes no file and
# opens no connection: the load is plain arithmetic in the shell.
set -euo pipefail

seconds=${1:-1800}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds < 1 || seconds > 14400 )); then
  echo "usage: bash tools/saturate.sh [seconds from 1 to 14400]" >&2
  exit 2
fi
count=$(( $(nproc) * 2 ))

spinners=()
stop() {
  trap - EXIT INT TERM
  if (( ${#spinners[@]} )); then kill "${spinners[@]}" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM

for (( i = 0; i < count; i++ )); do
  (
    trap - EXIT INT TERM
    end=$(( SECONDS + seconds ))
    n=0
    while (( SECONDS < end )); do n=$(( (n * 31 + 7) % 1000003 )); done
  ) &
  spinners+=("$!")
done
echo "saturate: $count busy processes for at most $seconds s (pid $$)" >&2
wait
