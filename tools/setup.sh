#!/usr/bin/env bash
# Installs every Debian package that building, testing and running nolvar-cli needs,
# skipping those already present. Safe to run again.
set -euo pipefail

packages=(
  g++ cmake make pkg-config git ccache
  googletest libgtest-dev
  juce-modules-source-data
  libharfbuzz-dev libfontconfig-dev libfreetype-dev libwebp-dev
  libpng-dev libjpeg-dev zlib1g-dev
  fontconfig fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito
  fonts-crosextra-caladea fonts-croscore fonts-urw-base35 fonts-noto-mono
  clang libclang-rt-14-dev
  python3 python3-html5lib unzip imagemagick webp qpdf poppler-utils
  python3-fonttools
  pandoc
  rapidjson-dev
)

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
