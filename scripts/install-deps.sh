#!/usr/bin/env bash
# Installs the Debian packages Velmora builds and tests with, and only those that are missing.
# Safe to run twice; works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libqscintilla2-qt6-dev
  libgtest-dev clang-format
  clang libclang-rt-14-dev
  fonts-liberation2 xdg-utils poppler-utils desktop-file-utils shared-mime-info
  xvfb xauth xdotool imagemagick openbox
  chromium
  # The export test compiles the exported programs: fpc and its run-time units (no IDE).
  fp-compiler fp-units-rtl
  lintian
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

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
