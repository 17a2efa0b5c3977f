#!/usr/bin/env bash
# Starts the desktop game under a private Xvfb server and reads its window's icon the way a window
# manager does, through the _NET_WM_ICON property (xprop): it must be the game's 128-pixel icon.
# Usage: window_icon_test.sh VELMORA
set -euo pipefail
game=$1
work=$(mktemp -d)
xvfb=""
velmora=""
cleanup() {
  [ -n "$velmora" ] && kill "$velmora" 2>/dev/null && wait "$velmora" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window icon test: $*" >&2
  exit 1
}
for tool in Xvfb xprop xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

# Xvfb writes its display number to the file once it accepts connections.
# -noreset: the server would reset whenever its last client goes, refusing connections meanwhile
# (the next launch, or the game starting while a poll of ours has just closed its own).
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

printf 'wait 30\nquit\n' >"$work/script"
XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy "$game" --script "$work/script" >"$work/log" 2>&1 &
velmora=$!
# The property as numbers: width, height, then one ARGB value a pixel, row by row.
icon_values() {
  xprop -notype -f _NET_WM_ICON 32c ' = $0+\n' -id "$1" _NET_WM_ICON 2>/dev/null |
    sed -n 's/^_NET_WM_ICON = //p' | tr ',' '\n' | tr -d ' '
}
# The window exists (hidden) before the game has read its icon and set it: wait for the icon itself,
# well within the script's 30 s.
window=""
values=()
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  # Found by its class, the program's name: the game gives the window its own title once it runs.
  window=$(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*("velmora" "velmora").*/\1/p' | head -1)
  if [ -n "$window" ]; then
    mapfile -t values < <(icon_values "$window")
    [ ${#values[@]} -gt 0 ] && break
  fi
  kill -0 "$velmora" 2>/dev/null || { cat "$work/log" >&2; fail "velmora ended before its window showed its icon"; }
  sleep 0.1
done
[ -n "$window" ] || fail "no window of class velmora appeared"
[ ${#values[@]} -gt 0 ] || fail "the window of class velmora never got an _NET_WM_ICON"
echo "_NET_WM_ICON: ${values[0]:-none} x ${values[1]:-none}, ${#values[@]} values"
[ "${values[0]:-}" = 128 ] && [ "${values[1]:-}" = 128 ] || fail "the window's icon is not 128 x 128 pixels"
[ ${#values[@]} -eq $((2 + 128 * 128)) ] || fail "the icon has ${#values[@]} values, not 2 + 128 x 128"
# The game's icon, not a blank one: transparent rounded corners, an opaque middle.
corner=${values[2]}
middle=${values[$((2 + 64 * 128 + 64))]}
[ "$corner" -eq 0 ] || fail "the icon's corner is not transparent ($corner)"
[ $((middle >> 24 & 255)) -eq 255 ] || fail "the icon's middle is not opaque ($middle)"
echo "window icon test: ok"
