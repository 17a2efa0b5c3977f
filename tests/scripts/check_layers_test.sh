#!/usr/bin/env bash
# scripts/check-layers on small made-up trees: includes down the layers, of a folder's own headers
# and of generated bare names pass; an include of a layer above, of one backend from another, and a
# folder the table does not know fail, each named with its file and line.
# Usage: check_layers_test.sh SOURCE_DIR
set -euo pipefail
check=$1/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "check-layers test: $*" >&2
  failures=$((failures + 1))
}

# tree NAME FILE:INCLUDE...: a git tree in $work/NAME whose files each include one header.
tree() {
  local dir=$work/$1
  shift
  mkdir -p "$dir"
  git -C "$dir" init -q
  for entry in "$@"; do
    local file=${entry%%:*} include=${entry#*:}
    mkdir -p "$dir/$(dirname "$file")"
    printf '#include "%s"\n\nint x;\n' "$include" >"$dir/$file"
  done
  git -C "$dir" add -A
}

# expect_pass NAME / expect_fail NAME REGEX: the check on tree NAME passes, or fails saying REGEX.
expect_pass() {
  "$check" "$work/$1" >"$work/$1.out" 2>&1 || fail "$1 should pass: $(cat "$work/$1.out")"
}
expect_fail() {
  if "$check" "$work/$1" >"$work/$1.out" 2>&1; then
    fail "$1 should fail"
  elif ! grep -qE "$2" "$work/$1.out"; then
    fail "$1: no line matching /$2/ in: $(cat "$work/$1.out")"
  fi
}

tree down board/Free.cpp:engine/Node.hpp screens/Level.cpp:board/PlayAreaScene.hpp \
  engine/Node.cpp:engine/Node.hpp backends/desktop/main.cpp:BuildInfo.hpp \
  backends/desktop/Window.cpp:backends/sdl/Quad.hpp tests/engine/Node.test.cpp:backends/web/Canvas.hpp \
  tools/assetgen/Thumbs.cpp:board/LevelLayout.hpp
expect_pass down

tree up engine/Node.cpp:engine/Node.hpp engine/Director.cpp:board/PlayAreaScene.hpp
expect_fail up 'engine/Director.cpp:1 includes "board/PlayAreaScene.hpp", but engine may include only its own headers'

tree sideways backends/web/Canvas.cpp:backends/sdl/Quad.hpp
expect_fail sideways 'backends/web/Canvas.cpp:1 includes "backends/sdl/Quad.hpp", but backends/web may include only'

tree screen_from_board board/Hud.cpp:screens/HintPopup.hpp
expect_fail screen_from_board 'board/Hud.cpp:1 .*board may include only its own headers and engine platform app toolkit$'

tree unknown extras/Thing.cpp:engine/Node.hpp
expect_fail unknown 'extras/Thing.cpp: the folder extras has no row in the layer table'

if [ $failures -ne 0 ]; then
  echo "check-layers test: $failures failed" >&2
  exit 1
fi
echo "check-layers test: passed"
