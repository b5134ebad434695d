#!/usr/bin/env bash
# Installs the build folder into a temporary prefix, as `cmake --install` does for a user, and
# checks that every file is where the desktop looks for it: the programs, the languages and
# examples, the desktop entry (valid, opening text/x-velmora), the mime type for "*.vlm" and
# the icon as SVG and as a 256-pixel PNG.
set -euo pipefail
build=${1:?usage: test_install.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

for file in bin/velmora bin/velmora-cli \
  share/velmora/Languages/English.lng "share/velmora/Languages/Čeština.lng" share/velmora/examples/soucet.vlm \
  share/applications/velmora.desktop share/mime/packages/velmora.xml \
  share/icons/hicolor/scalable/apps/velmora.svg share/icons/hicolor/256x256/apps/velmora.png; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done
[ -x "$prefix/bin/velmora" ] || fail "bin/velmora is not executable"

entry=$prefix/share/applications/velmora.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
else
  fail "desktop-file-validate is not installed (scripts/install-deps.sh installs desktop-file-utils)"
fi
grep -qx 'MimeType=text/x-velmora;' "$entry" || fail "the entry does not open text/x-velmora"
grep -qx 'Exec=velmora %f' "$entry" || fail "the entry does not start velmora with the file"
grep -qx 'Icon=velmora' "$entry" || fail "the entry does not name the icon"

# The desktop's own tool reads the installed mime type and maps *.vlm to it.
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
  grep -q '^[0-9]*:text/x-velmora:\*\.vlm$' "$prefix/share/mime/globs2" || fail "*.vlm is not text/x-velmora"
fi

# The PNG: a PNG of 256 by 256 pixels with an alpha channel (IHDR: width, height, depth, colour type 6).
png=$prefix/share/icons/hicolor/256x256/apps/velmora.png
header=$(od -An -tx1 -j0 -N26 "$png" | tr -d ' \n')
[ "${header:0:16}" = 89504e470d0a1a0a ] || fail "velmora.png is not a PNG"
[ "${header:32:16}" = 0000010000000100 ] || fail "velmora.png is not 256x256 (${header:32:16})"
[ "${header:50:2}" = 06 ] || fail "velmora.png has no alpha channel"
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/velmora.svg" || fail "velmora.svg is no SVG"

# The offline help, every page and picture of it, where the installed program looks for it.
source_help=$(cd "$(dirname "$0")/../../help" && pwd)
if ! diff <(cd "$source_help" && find . -type f | sort) <(cd "$prefix/share/velmora/help" 2>/dev/null && find . -type f | sort) >/dev/null; then
  fail "share/velmora/help differs from the help of the sources"
fi
for file in share/velmora/help/style.css share/velmora/help/cs/index.html share/velmora/help/en/index.html \
  share/velmora/help/cs/images/main-window.png share/velmora/help/en/errors.html; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done

# An installed program finds its languages beside its share folder.
"$prefix/bin/velmora-cli" ini "$prefix/share/velmora/Languages/English.lng" Language Locale | grep -qx en ||
  fail "velmora-cli cannot read the installed English.lng"

exit $failed
