#!/usr/bin/env bash
# The CPU the desktop window uses on a still screen: starts a private Xvfb, runs velmora in it,
# lets it settle, then reads the process's user and system time from /proc over a measured span.
#
#   bench/desktop_idle_cpu.sh [VELMORA [SECONDS [ARGS...]]]
#
# VELMORA defaults to the release build's program, SECONDS to 10, ARGS to --demo (the built-in still
# scene; a lone "--" runs the game with no arguments). Prints the share of one core used and exits 1
# when it is 1 % or more.
set -euo pipefail
cd "$(dirname "$0")/.."

game=${1:-out/release/backends/desktop/velmora}
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# )) || true
args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  args=(--demo)
elif [ "${args[*]}" = "--" ]; then
  args=()
fi
settle=2

if [ ! -x "$game" ]; then
  echo "desktop_idle_cpu: no program at $game (build first)" >&2
  exit 2
fi
. bench/desktop_common.sh

work=$(mktemp -d)
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" || { echo "desktop_idle_cpu: no X server" >&2; exit 2; }

SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" "$game" ${args[@]+"${args[@]}"} >"$work/log" 2>&1 &
game_pid=$!
sleep "$settle"
if ! kill -0 "$game_pid" 2>/dev/null; then
  echo "desktop_idle_cpu: $game exited early:" >&2
  cat "$work/log" >&2
  exit 2
fi

# Time on a CPU in nanoseconds over the program's threads (a thread that ends in the span, such as
# the sound's when the device closes in silence, is left out rather than subtracted).
thread_cpu "$game_pid" >"$work/threads_before"
start_time=$(date +%s.%N)
sleep "$seconds"
thread_cpu "$game_pid" >"$work/threads_after"
end_time=$(date +%s.%N)

awk -v c0=0 -v c1="$(cpu_between "$work/threads_before" "$work/threads_after")" -v s0="$start_time" -v s1="$end_time" -v cmd="$game ${args[*]-}" 'BEGIN {
  elapsed = s1 - s0
  share = (c1 - c0) / 1e9 / elapsed * 100
  printf "desktop idle CPU: %.2f %% of one core (%.1f ms of CPU in %.1f s) for %s; target under 1 %%\n",
         share, (c1 - c0) / 1e6, elapsed, cmd
  exit share < 1 ? 0 : 1
}'
