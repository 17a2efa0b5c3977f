#!/usr/bin/env bash
# Time from launch to the first drawn title frame of the desktop game under a private Xvfb.
#
#   bench/desktop_startup.sh [VELMORA [RUNS]]
#
# VELMORA defaults to the release build's program, RUNS to 5. Each run starts the game twice on a
# fresh data folder with --measure-startup: the first launch (which unpacks the assets) and a later
# one. The time is taken from just before the program is started to the moment its first frame is
# shown (the wall clock it prints), so it includes loading the program and its libraries.
# Prints, for each kind of launch, one line "NAME median=M min=A max=B runs=N" in milliseconds:
#   startup_first_ms ...
#   startup_later_ms ...
# and exits 1 when either median is 300 ms or more. VELMORA_ARGS adds options to the game's
# command line (for example "--renderer gpu").
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/desktop_common.sh

game=${1:-out/release/backends/desktop/velmora}
runs=${2:-5}
if [ ! -x "$game" ]; then
  echo "desktop_startup: no program at $game (build first)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" || { echo "desktop_startup: no X server" >&2; exit 2; }

# One launch: milliseconds from before the start to the first frame shown.
launch_ms() {
  local data=$1
  local started=$EPOCHREALTIME
  local line
  line=$(SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$data" "$game" ${VELMORA_ARGS:-} --measure-startup 2>"$work/log" | grep '^startup:' || true)
  local shown=${line##*(clock }
  shown=${shown%)}
  if [ -z "$line" ] || [ -z "$shown" ]; then
    echo "desktop_startup: $game showed no frame:" >&2
    cat "$work/log" >&2
    exit 2
  fi
  awk -v a="$started" -v b="$shown" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

: >"$work/first"
: >"$work/later"
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/data"
  launch_ms "$work/data" >>"$work/first"
  launch_ms "$work/data" >>"$work/later"
done
first=$(summary <"$work/first")
later=$(summary <"$work/later")
echo "startup_first_ms $first"
echo "startup_later_ms $later"
median() { sed 's/.*median=\([0-9.]*\).*/\1/' <<<"$1"; }
awk -v f="$(median "$first")" -v l="$(median "$later")" 'BEGIN { exit (f < 300 && l < 300) ? 0 : 1 }'
