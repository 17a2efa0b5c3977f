#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs: the desktop entry, the
# icon and, when the desktop game is built, the program with its assets in share/games/velmora/,
# started from another folder, and what it says when they are gone.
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
  game="$prefix/$bindir/velmora"
  [ -x "$game" ] || fail "velmora is not installed in $bindir/"
  # Where Debian keeps a game's data, apart from the player's own data folder (share/velmora).
  data="$prefix/share/games/velmora"
  [ -f "$data/manifest.txt" ] || fail "the assets are not installed in share/games/velmora/"
  [ ! -e "$prefix/share/velmora" ] || fail "the install put something in share/velmora/, the player's data folder"
  (cd / && "$game" --help >/dev/null) || fail "the installed velmora does not start from another folder"
  # Started from another folder with no display, the game gets as far as its window: it found its
  # assets (status 1: no window). Without them it says where it looked (status 2), and the build
  # tree's assets are no way out, since the program knows no folder of the build.
  player=$(mktemp -d)
  trap 'rm -rf "$prefix" "$player"' EXIT
  run_game() {
    (cd / && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$player" SDL_AUDIODRIVER=dummy "$game" "$@")
  }
  status=0
  said=$(run_game 2>&1) || status=$?
  [ "$status" -eq 1 ] && grep -q "no display" <<<"$said" ||
    fail "the installed velmora did not find its assets from another folder (status $status): $said"
  mv "$data" "$data.away"
  status=0
  said=$(run_game 2>&1) || status=$?
  mv "$data.away" "$data"
  real_prefix=$(cd "$prefix" && pwd -P)
  expected="velmora: can't find the game's assets: no manifest.txt in $real_prefix/share/games/velmora or $real_prefix/$bindir/assets (name the asset folder with --assets DIR)"
  [ "$status" -eq 2 ] || fail "without its assets the installed velmora ended with status $status, not 2: $said"
  [ "$said" = "$expected" ] || fail "without its assets the installed velmora said \"$said\", not \"$expected\""
  # On a display, it plays with the installed assets: every picture, font and sound loads.
  if command -v xvfb-run >/dev/null; then
    status=0
    # A sanitizer build reports at exit the buffer SDL's D-Bus connection leaves in libdbus.
    leaks="$(cd "$(dirname "$0")/.." && pwd)/backends/desktop/system-leaks.supp"
    said=$(cd / && XDG_DATA_HOME="$player" SDL_AUDIODRIVER=dummy \
      LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$leaks" \
      xvfb-run -a -s "-screen 0 1280x800x24" "$game" --level 1 --measure-startup 2>&1) || status=$?
    [ "$status" -eq 0 ] && grep -q "first frame shown" <<<"$said" ||
      fail "the installed velmora did not show level 1 (status $status): $said"
    ! grep -q "Couldn't" <<<"$said" || fail "the installed velmora could not load all it needs: $said"
  fi
  # Every option the program knows is in its manual page.
  page=$(zcat "$prefix/share/man/man6/velmora.6.gz" | sed 's/\\-/-/g')
  for option in $("$prefix/$bindir/velmora" --help | grep -oE '^  --[a-z-]+'); do
    grep -qF -- "$option" <<<"$page" || fail "the manual page does not describe $option"
  done
  # And every script step it knows (as its answer to an unknown one lists them) is in --help's and
  # the manual page's words on --script.
  printf 'dance\n' >"$player/steps"
  status=0
  said=$("$game" --script "$player/steps" 2>&1) || status=$?
  [ "$status" -eq 2 ] || fail "an unknown script step ended with status $status, not 2: $said"
  steps=$(sed -n 's/.*unknown step (\(.*\))$/\1/p' <<<"$said" | sed 's/,/ /g; s/ or / /g')
  [ -n "$steps" ] || fail "an unknown script step is not answered with the steps there are: $said"
  help_script=$("$game" --help | sed -n '/^  --script/,/^  --[a-z]/p' | sed '$d')
  page_script=$(sed -n '/^\.BI --script/,/^\.TP/p' <<<"$page")
  for step in $steps; do
    grep -qw -- "$step" <<<"$help_script" || fail "--help does not name the script step $step"
    grep -qw -- "$step" <<<"$page_script" || fail "the manual page does not name the script step $step"
  done
fi
echo "install test: ok"
