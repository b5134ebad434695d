#!/usr/bin/env bash
# Builds the Debian package from the build folder (cpack -G DEB, into a temporary folder) and
# checks it as dpkg would see it: its files (`dpkg-deb -c`) where the desktop finds them, and
# its fields (`dpkg-deb -f`), the dependencies being the Debian packages the programs link to.
set -euo pipefail
build=${1:?usage: test_deb.sh BUILD_DIR}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
started=$(date +%s)
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
echo "cpack took $(($(date +%s) - started)) s"

shopt -s nullglob
debs=("$out"/velmora_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one velmora_*.deb, found ${#debs[@]}"; exit 1; }
deb=${debs[0]}

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

files=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
for file in ./usr/bin/velmora ./usr/bin/velmora-cli \
  ./usr/share/applications/velmora.desktop ./usr/share/mime/packages/velmora.xml \
  ./usr/share/icons/hicolor/scalable/apps/velmora.svg ./usr/share/icons/hicolor/256x256/apps/velmora.png \
  ./usr/share/velmora/Languages/English.lng "./usr/share/velmora/Languages/Čeština.lng" \
  ./usr/share/velmora/examples/soucet.vlm \
  ./usr/share/velmora/help/style.css ./usr/share/velmora/help/cs/index.html ./usr/share/velmora/help/en/index.html \
  ./usr/share/velmora/help/cs/errors.html ./usr/share/velmora/help/en/images/main-window.png \
  ./usr/share/doc/velmora/copyright; do
  grep -qxF "$file" <<<"$files" || fail "the package lacks $file"
done
outside=$(grep -v '^\./usr/' <<<"$files" | grep -vx '\./' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
# Programs only: no test, no tool of the build.
grep -q '^\./usr/bin/' <<<"$files" && [ "$(grep -c '^\./usr/bin/.' <<<"$files")" -eq 2 ] ||
  fail "bin holds other files: $(grep '^\./usr/bin/.' <<<"$files" | tr '\n' ' ')"

[ "$(dpkg-deb -f "$deb" Package)" = velmora ] || fail "Package is not velmora"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong Architecture"
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "no Version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package names alone, without their versions.
names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
  libqt6charts6 libqt6svg6 libqscintilla2-qt6-15 qt6-qpa-plugins; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
done
# Only what the programs use: the build's own tools and libraries stay out (Qt Svg is the
# growth plot's, which saves its picture as SVG).
for package in libgtest-dev qt6-base-dev; do
  grep -qxF "$package" <<<"$names" && fail "Depends names $package"
done

# The copyright file names the licence in Debian's machine-readable format; lintian (when
# installed, as scripts/install-deps.sh does) finds no fault with it or with the description.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/velmora/copyright 2>/dev/null || true)
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<<"$copyright" ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-3.0-or-later' <<<"$copyright" || fail "the copyright file names no GPL-3.0-or-later"
if command -v lintian >/dev/null 2>&1; then
  tags=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
  echo "$tags"
  bad=$(grep -E '^[EW]: ' <<<"$tags" | grep -Ei 'copyright|description|synopsis' || true)
  [ -z "$bad" ] || fail "lintian: $bad"
else
  echo "lintian is not installed: the package's copyright and description were not checked by it"
fi

exit $failed
