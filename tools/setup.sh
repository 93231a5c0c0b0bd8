#!/usr/bin/env bash
# Installs the Debian packages nolvar-cli needs for a purpose, skipping those already present.
# Safe to run again.
#   bash tools/setup.sh            what building and running the tool needs
#   bash tools/setup.sh test       and the test programs, the independent readers, the fuzzer
#   bash tools/setup.sh bench      and the peer programs the benchmarks time beside the tool
set -euo pipefail

run_packages=(
  g++ cmake make pkg-config git ccache
  juce-modules-source-data
  libharfbuzz-dev libfontconfig-dev libfreetype-dev libwebp-dev libfribidi-dev
  libpng-dev libjpeg-dev zlib1g-dev
  fontconfig fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito
  fonts-crosextra-caladea fonts-croscore fonts-urw-base35 fonts-noto-mono
)
# GoogleTest, the readers that check our outputs (python3 zipfile, html5lib, ImageMagick,
# libwebp's tools, unzip, qpdf, poppler-utils, pngcheck, python-docx), clang for the fuzz
# targets, and fontTools to remake the hermetic test fonts. The test build also compiles the
# benchmarks (so they cannot rot unnoticed), hence what they compile against.
test_packages=(
  googletest libgtest-dev
  clang libclang-rt-14-dev
  python3 python3-html5lib unzip imagemagick webp
  qpdf poppler-utils pngcheck python3-docx python3-lxml
  # Word export: LibreOffice and pandoc read the exported documents back
  libreoffice-writer-nogui pandoc
  # Word import: LibreOffice headless writes the sample equations
  libreoffice-math-nogui
  python3-fonttools
  # HarfBuzz's shaper, the reference the shaping tests compare with
  libharfbuzz-bin
  # FriBidi's command-line tool, the visual order the right-to-left line tests compare with
  libfribidi-bin
  # Unicode's bidirectional conformance files (BidiTest.txt, BidiCharacterTest.txt), the
  # levels and order the bidirectional levels test compares with
  unicode-data
  # the benchmarks' headers (bench/document.cpp reads JSON with RapidJSON)
  rapidjson-dev
)
# The benchmarks link the test support (GoogleTest) and time peers doing the same jobs.
bench_packages=(
  googletest libgtest-dev
  python3 pandoc rapidjson-dev
  libreoffice-writer-nogui hunspell hunspell-es
  # unmunch, which expands hunspell-es's dictionary into every form for bench/form-sample.py
  hunspell-tools
  # the spelling benchmark's real Spanish texts: translated manual pages, rendered by man, the
  # Spanish Debian Reference, a guide in running prose, and the short everyday sayings of the
  # Spanish fortunes
  manpages-es man-db debian-reference-es fortunes-es
  # a translated narrative (three campaigns' Spanish story and dialogue) and plain descriptions
  # of things (a game's help on buildings, units and terrain), read from their Spanish catalogues
  wesnoth-1.16-ei wesnoth-1.16-dm wesnoth-1.16-sof freeciv-data
  # Not listed, on purpose: the held-out texts of bench/spell-suggestions.py (sword-text-sparv,
  # postgresql-15, asterisk-core-sounds-es, mythes-es; for --texts held-out-2 eyes17-manuals-es,
  # tryton-modules-account-es, firefox-esr-l10n-es-es, kdeedu-kvtml-data) are fetched with
  # apt-get download and unpacked into a scratch folder: installed, no word list could be drawn
  # from them unnoticed, and two would bring a server and a browser along.
  # the PDF benchmark counts pages and words of both PDFs
  poppler-utils
  # profilers for finding where a benchmark's time goes
  valgrind linux-perf
)

packages=("${run_packages[@]}")
for purpose in "$@"; do
  case "$purpose" in
    run) ;;
    test) packages+=("${test_packages[@]}") ;;
    bench) packages+=("${bench_packages[@]}") ;;
    *) echo "tools/setup.sh: unknown purpose '$purpose' (run, test or bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
