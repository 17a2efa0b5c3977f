#!/usr/bin/env bash
# Resident memory of the desktop game under a private Xvfb: on the title screen, after playing
# level 44 (reached through the level select, as a player does, with pairs taken on it) and after
# round trips board -> level select -> title -> level select -> level 44.
#
#   bench/desktop_memory.sh [VELMORA [RUNS [ROUNDTRIPS [PAIRS]]]]
#
# VELMORA defaults to the release build's program, RUNS to 3, ROUNDTRIPS to 20, PAIRS to 10. The
# taps come from bench/desktop_flow.py, which finds the pairs on the velmora-sim beside VELMORA
# (or SIM) with the same seed, and are played into the window with --script. Prints one line per
# figure, "NAME median=M min=A max=B runs=N", in MB (VmRSS; hwm is the peak, VmHWM):
#   rss_title_mb ...
#   rss_level44_mb ...
#   hwm_level44_mb ...
#   rss_roundtrips_mb ... trips=20
# and exits 1 when the median after level 44 is 80 MB or more. VELMORA_ARGS adds options to the
# game's command line (for example "--renderer gpu").
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/desktop_common.sh

game=${1:-out/release/backends/desktop/velmora}
runs=${2:-3}
trips=${3:-20}
pairs=${4:-10}
sim=${SIM:-$(dirname "$game")/../headless/velmora-sim}
seed=44
for program in "$game" "$sim"; do
  if [ ! -x "$program" ]; then
    echo "desktop_memory: no program at $program (build first)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
python3 bench/desktop_flow.py "$sim" "$seed" "$pairs" "$trips" >"$work/script"
start_xvfb "$work" || { echo "desktop_memory: no X server" >&2; exit 2; }

: >"$work/title"
: >"$work/level44"
: >"$work/hwm44"
: >"$work/trips"
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/data"
  # --verbose: the pairs taken are counted from the game's debug lines ("remove = A - B").
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" "$game" ${VELMORA_ARGS:-} --verbose --seed "$seed" \
    --script "$work/script" >"$work/out" 2>"$work/log" || true
  mapfile -t lines < <(grep -o 'memory: .*' "$work/out" || true)
  boards=$(grep -c 'Velmora : PlayAreaScene' "$work/data/velmora/analytics.jsonl" 2>/dev/null || true)
  taken=$(grep -c '^remove = ' "$work/log" || true)
  expected=$((trips > 0 ? 3 : 2))
  if [ "${#lines[@]}" -ne "$expected" ] || [ "$boards" -ne $((1 + trips)) ] || [ "$taken" -ne "$pairs" ]; then
    echo "desktop_memory: the run went astray: ${#lines[@]} memory lines of $expected, $boards boards of" \
      "$((1 + trips)), $taken pairs of $pairs" >&2
    tail -n 20 "$work/log" >&2
    exit 2
  fi
  field() { sed "s/.* $2=\([0-9-]*\).*/\1/" <<<"$1" | awk '{ printf "%.1f\n", $1 / 1024 }'; }
  field "${lines[0]}" rss_kb >>"$work/title"
  field "${lines[1]}" rss_kb >>"$work/level44"
  field "${lines[1]}" hwm_kb >>"$work/hwm44"
  if [ "$trips" -gt 0 ]; then
    field "${lines[2]}" rss_kb >>"$work/trips"
  fi
done
echo "rss_title_mb $(summary <"$work/title")"
echo "rss_level44_mb $(summary <"$work/level44")"
echo "hwm_level44_mb $(summary <"$work/hwm44")"
if [ "$trips" -gt 0 ]; then
  echo "rss_roundtrips_mb $(summary <"$work/trips") trips=$trips"
fi
summary <"$work/level44" | awk -F'[= ]' '{ exit ($2 < 80) ? 0 : 1 }'
