#!/usr/bin/env bash
# The desktop figures a player feels, measured beside GNOME Mahjongg and KMahjongg (Debian's
# gnome-mahjongg and kmahjongg, run as black boxes) under one private Xvfb and one D-Bus session,
# in interleaved rounds, so that the machine's load weighs on every program alike.
#
#   bench/desktop_peers.sh [VELMORA [ROUNDS]]
#
# VELMORA defaults to the release build's program, ROUNDS to 5. A peer that is not installed is
# left out ("not installed"). Prints one line per figure, "NAME median=M min=A max=B runs=N":
#   launch_ms_<program>        launch to the first painted window (bench/first_paint)
#   rest_cpu_<program>         % of a core on a board at rest, 5 s (the peers' first board, its
#                              clock running; ours level 44, help closed, arcade and timer mode)
#   rest_music_cpu_velmora     the same board (arcade) reached through the title, so the title's
#                              music plays on it, as in a normal game
#   title_cpu_velmora          % of a core on the title screen, snow falling, 5 s
#   title_main_cpu_velmora     the same, the main thread only (the music's thread left out)
#   title_late_cpu_velmora     % of a core on the title screen from 20 s on, the snow fully fallen
#                              (a flake lives 15 to 18 s), over 6 s: two whole cycles of the logo's
#                              pulse
#   title_late_main_cpu_velmora  the same, the main thread only
#   pairs_ms_per_frame_velmora main-thread CPU per drawn frame while pairs are taken on level 44
#   pairs_cpu_velmora          % of a core (main thread) over that span
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/desktop_common.sh

game=${1:-out/release/backends/desktop/velmora}
rounds=${2:-5}
release=$(cd "$(dirname "$game")/../.." && pwd)
first_paint=$release/bench/first_paint
sim=$release/backends/headless/velmora-sim
for program in "$game" "$first_paint" "$sim"; do
  if [ ! -x "$program" ]; then
    echo "desktop_peers: no program at $program (build first)" >&2
    exit 2
  fi
done
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  # KMahjongg will not start without a session bus; every program gets the same one.
  exec dbus-run-session -- "$0" "$@"
fi
gnome=/usr/games/gnome-mahjongg
kde=/usr/games/kmahjongg

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" || { echo "desktop_peers: no X server" >&2; exit 2; }
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
seed=44
python3 bench/desktop_flow.py "$sim" "$seed" 6 0 frames >"$work/pairs"
# Title -> level select -> level 44 with the help closed, the program left running there.
python3 bench/desktop_flow.py "$sim" "$seed" 0 0 | grep -v -x -e memory -e quit >"$work/title_to_44"
printf 'wait 1\ntap 640 635\n' >"$work/close_help"
"$game" --measure-startup >/dev/null 2>&1 || true  # unpacks the resources once

# CPU time in ns of the main thread (the first one).
main_cpu_ns() { awk '{ printf "%.0f", $1 }' /proc/"$1"/schedstat 2>/dev/null; }

# rest_cpu NAME SECONDS COMMAND...: starts COMMAND, lets it settle $settle s, appends the share of
# a core it used over SECONDS to $work/rest_cpu_NAME (and the main thread's to $work/main_NAME).
settle=3
rest_cpu() {
  local name=$1 seconds=$2
  shift 2
  "$@" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "desktop_peers: $1 exited early" >&2
    return
  fi
  local used m0 t0 m1 t1
  thread_cpu "$pid" >"$work/threads_before"
  m0=$(main_cpu_ns "$pid") t0=$EPOCHREALTIME
  sleep "$seconds"
  thread_cpu "$pid" >"$work/threads_after"
  m1=$(main_cpu_ns "$pid") t1=$EPOCHREALTIME
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  used=$(cpu_between "$work/threads_before" "$work/threads_after")
  awk -v c="$used" -v s="$t0" -v e="$t1" 'BEGIN { printf "%.3f\n", c / 1e9 / (e - s) * 100 }' \
    >>"$work/rest_cpu_$name"
  awk -v a="$m0" -v b="$m1" -v s="$t0" -v e="$t1" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 / (e - s) * 100 }' \
    >>"$work/main_$name"
}

launch() {
  local name=$1
  shift
  "$first_paint" "$@" 2>/dev/null | sed -n 's/.*painted_ms=\([0-9.]*\).*/\1/p' >>"$work/launch_ms_$name" || true
}

peers=()
[ -x "$gnome" ] && peers+=(gnome-mahjongg)
[ -x "$kde" ] && peers+=(kmahjongg)
for ((round = 0; round < rounds; round++)); do
  launch velmora "$game"
  [ -x "$gnome" ] && launch gnome-mahjongg "$gnome"
  [ -x "$kde" ] && launch kmahjongg "$kde"
  rest_cpu velmora_arcade 5 "$game" --level 44 --script "$work/close_help"
  rest_cpu velmora_timer 5 "$game" --level 44 --timer --script "$work/close_help"
  # The way through the title takes about 18 s of the script's waits.
  settle=21 rest_cpu velmora_music 5 "$game" --script "$work/title_to_44"
  [ -x "$gnome" ] && rest_cpu gnome-mahjongg 5 "$gnome"
  [ -x "$kde" ] && rest_cpu kmahjongg 5 "$kde"
  rest_cpu velmora_title 5 "$game"
  settle=20 rest_cpu velmora_title_late 6 "$game"
  # Pairs taken on level 44: two "frames" lines around them.
  "$game" --seed "$seed" --script "$work/pairs" 2>/dev/null | grep -o 'frames: .*' >"$work/frames" || true
  awk '{ for (i = 2; i <= NF; i++) { split($i, kv, "="); v[NR, kv[1]] = kv[2] } }
    END { if (NR < 2) exit; f = v[2, "drawn"] - v[1, "drawn"]; c = v[2, "main_cpu_ms"] - v[1, "main_cpu_ms"];
          t = v[2, "clock"] - v[1, "clock"]; if (f > 0) printf "%.3f %.3f %.1f\n", c / f, c / 10 / t, f / t }' \
    "$work/frames" >>"$work/pairs_figures"
done

line() {  # NAME FILE
  if [ -s "$2" ]; then echo "$1 $(summary <"$2")"; else echo "$1 not measured"; fi
}
line launch_ms_velmora "$work/launch_ms_velmora"
for peer in gnome-mahjongg kmahjongg; do
  if [[ " ${peers[*]-} " == *" $peer "* ]]; then
    line "launch_ms_$peer" "$work/launch_ms_$peer"
    line "rest_cpu_$peer" "$work/rest_cpu_$peer"
  else
    echo "launch_ms_$peer not installed"
    echo "rest_cpu_$peer not installed"
  fi
done
line rest_cpu_velmora_arcade "$work/rest_cpu_velmora_arcade"
line rest_main_cpu_velmora_arcade "$work/main_velmora_arcade"
line rest_cpu_velmora_timer "$work/rest_cpu_velmora_timer"
line rest_main_cpu_velmora_timer "$work/main_velmora_timer"
line rest_music_cpu_velmora "$work/rest_cpu_velmora_music"
line rest_music_main_cpu_velmora "$work/main_velmora_music"
line title_cpu_velmora "$work/rest_cpu_velmora_title"
line title_main_cpu_velmora "$work/main_velmora_title"
line title_late_cpu_velmora "$work/rest_cpu_velmora_title_late"
line title_late_main_cpu_velmora "$work/main_velmora_title_late"
awk '{ print $1 }' "$work/pairs_figures" 2>/dev/null >"$work/pairs_ms" || true
awk '{ print $2 }' "$work/pairs_figures" 2>/dev/null >"$work/pairs_cpu" || true
awk '{ print $3 }' "$work/pairs_figures" 2>/dev/null >"$work/pairs_fps" || true
line pairs_ms_per_frame_velmora "$work/pairs_ms"
line pairs_cpu_velmora "$work/pairs_cpu"
line pairs_frames_per_second_velmora "$work/pairs_fps"
