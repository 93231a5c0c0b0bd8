#!/usr/bin/env bash
# The spelling checker's footprint, for one or more nolvar-cli binaries: the program file's size
# and the peak resident memory (/usr/bin/time -v) of checking a one-page letter, the business
# letters kept beside bench_spell, beside hunspell -d es_ES -l on the same letter. Each peak is
# the median of five runs. Target for both: below 40 MB.
#   bash bench/spell-footprint.sh BINARY [BINARY...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
grep -v '^#' "$here/data/cartas-autotexto-libreoffice.txt" >"$folder/letter.txt"
export LC_ALL=C.UTF-8

# The median peak, in MiB, of five runs of the command given.
peak() {
  for _ in 1 2 3 4 5; do
    /usr/bin/time -v "$@" >/dev/null 2>"$folder/time.txt" </dev/null || true
    awk -F': ' '/Maximum resident set size/ {print $2}' "$folder/time.txt"
  done | sort -n | sed -n 3p | awk '{printf "%.1f", $1 / 1024}'
}

echo "letter: $(wc -w <"$folder/letter.txt") words; load $(cut -d' ' -f1 /proc/loadavg)"
for binary in "$@"; do
  size=$(stat -c %s "$binary" | awk '{printf "%.1f", $1 / 1048576}')
  echo "$binary: program file $size MiB, letter's peak $(peak "$binary" spell "$folder/letter.txt" --json) MiB"
done
echo "hunspell -d es_ES -l: letter's peak $(peak hunspell -d es_ES -l "$folder/letter.txt") MiB"
