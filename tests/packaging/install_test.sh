#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs: the desktop entry, the
# icon and, when the desktop game is built, the program with its assets, started from another folder.
# Usage: install_test.sh BUILD_DIR [BINDIR]   (BINDIR: where the program goes under the prefix, games)
set -euo pipefail
build=$1
bindir=${2:-games}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "install test: $*" >&2
  exit 1
}

entry="$prefix/share/applications/velmora.desktop"
[ -f "$entry" ] || fail "no desktop entry at share/applications/velmora.desktop"
for key in 'Type=Application' 'Name=Velmora' 'Exec=velmora' 'Icon=velmora' 'Categories=Game;'; do
  grep -q "^${key}" "$entry" || fail "the desktop entry lacks ${key}"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/velmora.png"
  [ -f "$icon" ] || fail "no ${size}-pixel icon"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the ${size}-pixel icon is not a PNG"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/velmora.svg" || fail "no scalable icon"
[ -f "$prefix/share/metainfo/com.tavrix.velmora.metainfo.xml" ] || fail "no AppStream entry"
gzip -t "$prefix/share/man/man6/velmora.6.gz" || fail "no manual page in man6"

if [ -x "$build/backends/desktop/velmora" ]; then
  [ -x "$prefix/$bindir/velmora" ] || fail "velmora is not installed in $bindir/"
  [ -f "$prefix/share/velmora/assets/manifest.txt" ] || fail "the assets are not installed"
  (cd / && "$prefix/$bindir/velmora" --help >/dev/null) || fail "the installed velmora does not start from another folder"
  # Every option the program knows is in its manual page.
  page=$(zcat "$prefix/share/man/man6/velmora.6.gz" | sed 's/\\-/-/g')
  for option in $("$prefix/$bindir/velmora" --help | grep -oE '^  --[a-z-]+'); do
    grep -qF -- "$option" <<<"$page" || fail "the manual page does not describe $option"
  done
fi
echo "install test: ok"
