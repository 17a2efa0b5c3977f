#!/usr/bin/env bash
# Takes the game's screenshots for its AppStream entry and its web app manifest with velmora-sim:
# the title screen, the level select, a board and its help. Each is checked to show the screen it
# is named after before it is kept, so a changed layout fails the build instead of shipping the
# wrong picture.
# Usage: screenshots.sh VELMORA_SIM ASSET_DIR OUT_DIR
set -euo pipefail
sim=$1
assets=$2
out=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# At 1280 x 768 the play button's centre is (640, 474) and the help popup's close button (640, 634).
cat >"$work/script" <<SCRIPT
launch 1280 768
wait 3
state
screenshot $work/title.png
tap 640 474
wait 2
state
screenshot $work/levels.png
open-level 12
wait 2
state
screenshot $work/help.png
tap 640 634
wait 1.5
state
screenshot $work/board.png
quit
SCRIPT

if ! "$sim" --seed 3 --assets "$assets" "$work/script" >"$work/answers"; then
  echo "screenshots: velmora-sim failed" >&2
  exit 1
fi
if grep -q '^error' "$work/answers"; then
  echo "screenshots: velmora-sim refused a step:" >&2
  grep '^error' "$work/answers" >&2
  exit 1
fi

# What each state line must show: the running screen and its open popups.
expected=('"scene":"MainScreen"' '"scene":"LevelScreen"' '"scene":"PlayAreaScene"' '"scene":"PlayAreaScene"')
popups=('"popups":[]' '"popups":[]' '"popups":["HintPopup"]' '"popups":[]')
names=(title levels help board)
mapfile -t states < <(grep '^{' "$work/answers")
if [ ${#states[@]} -ne ${#names[@]} ]; then
  echo "screenshots: expected ${#names[@]} states from velmora-sim, got ${#states[@]}" >&2
  exit 1
fi
for i in "${!names[@]}"; do
  if [[ "${states[$i]}" != *"${expected[$i]}"* || "${states[$i]}" != *"${popups[$i]}"* ]]; then
    echo "screenshots: ${names[$i]}.png would not show ${expected[$i]} with ${popups[$i]}" >&2
    exit 1
  fi
done

mkdir -p "$out"
for name in "${names[@]}"; do
  mv "$work/$name.png" "$out/$name.png"
done
