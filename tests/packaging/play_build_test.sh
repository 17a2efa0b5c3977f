#!/usr/bin/env bash
# The README's install commands right after scripts/play: configures a fresh folder as scripts/play
# configures a new one (no tests, no benchmarks), builds only what scripts/play builds (the
# installable target), then installs it into a fresh prefix and makes and checks its Debian package
# with the install and package tests. The folder is left for a look when a step fails.
# Usage: play_build_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "play build test: $*" >&2
  exit 1
}

rm -rf "$build"
mkdir -p "$build"
log=$build/build.log
if ! "$source/scripts/configure-release" "$build" >"$log" 2>&1; then
  cat "$log" >&2
  fail "configuring $build as scripts/play does failed"
fi
for option in VELMORA_BUILD_TESTS VELMORA_BUILD_BENCH; do
  grep -q "^$option:BOOL=OFF" "$build/CMakeCache.txt" || fail "a fresh play build is configured without $option=OFF"
done
if ! cmake --build "$build" -j "${VELMORA_JOBS:-$(nproc)}" --target installable >>"$log" 2>&1; then
  tail -n 40 "$log" >&2
  fail "building the installable target failed"
fi

"$here/install_test.sh" "$build"
"$here/package_test.sh" "$build"
rm -rf "$build"
echo "play build test: ok"
