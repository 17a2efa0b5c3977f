#!/usr/bin/env bash
# Builds the Debian package of a build folder and holds it to what a distribution checks: lintian
# with no error and no warning, the AppStream entry and the desktop entry through their
# validators, the program's --version, the game's data in usr/share/games/velmora/ and no folder
# of the build machine in the program. Prints each validator's output. The package must hold
# the very files `cmake --install` puts in a prefix, and no program but the game (no test program,
# no tool of the build).
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package test: $*" >&2
  exit 1
}
for tool in cmake cpack lintian appstreamcli desktop-file-validate dpkg-deb file strings; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no package version in $build/CPackConfig.cmake"

# Into a folder of its own, so that a package in the build folder is never taken for this one.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$work"/package/velmora_*.deb)

dpkg-deb -x "$deb" "$work/root"
# What the package holds against what the install rules give (under /usr, where the package puts them).
cmake --install "$build" --prefix "$work/installed" >/dev/null
listed() {
  (cd "$1" && find . \( -type f -o -type l \) | sort)
}
if ! difference=$(diff <(listed "$work/installed" | sed 's|^\./|./usr/|') <(listed "$work/root")); then
  echo "$difference" >&2
  fail "the package's files differ from the install's (< only installed, > only packaged)"
fi
mapfile -t programs < <(cd "$work/root" && find . -type f -exec file {} + | sed -n 's/^\([^:]*\): *ELF .*/\1/p')
[ "${programs[*]}" = "./usr/games/velmora" ] ||
  fail "the package's only program must be usr/games/velmora; it holds ${programs[*]:-none}"

# The game's data where Debian keeps a game's, none in the player's data folder's place.
[ -f "$work/root/usr/share/games/velmora/manifest.txt" ] || fail "the package's assets are not in usr/share/games/velmora/"
[ ! -e "$work/root/usr/share/velmora" ] || fail "the package puts files in usr/share/velmora/"
# The program finds its data relative to itself: no folder of the build machine is in it.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
prebuilt=$(sed -n 's/^VELMORA_PREBUILT_ASSETS:PATH=//p' "$build/CMakeCache.txt")
for folder in "$build" "$source_dir" $prebuilt; do
  [ -n "$folder" ] || continue
  if found=$(strings "$work/root/usr/games/velmora" | grep -F -- "$folder"); then
    fail "the packaged program names the build machine's folder $folder: $(head -3 <<<"$found")"
  fi
done

echo "== lintian $(basename "$deb")"
# lintian warns that it runs as root when it does; that line is not about the package.
status=0
report=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1) || status=$?
grep -v 'root privileges' <<<"$report" || echo "(no tags)"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

echo "== appstreamcli validate"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/com.tavrix.velmora.metainfo.xml" ||
  fail "the AppStream entry does not validate"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/com.tavrix.velmora.metainfo.xml" ||
  fail "the AppStream entry does not describe release $version"
# The game plays by mouse, by touch and by keyboard alone; a software centre reads which.
controls=$(appstreamcli is-satisfied --no-color "$work/root/usr/share/metainfo/com.tavrix.velmora.metainfo.xml" 2>&1) || true
for device in "pointing devices" "keyboards" "touch input"; do
  grep -qF "supports $device" <<<"$controls" || fail "the AppStream entry does not say the game supports $device: $controls"
done
echo "== desktop-file-validate"
desktop-file-validate "$work/root/usr/share/applications/velmora.desktop" || fail "the desktop entry does not validate"
echo "(no complaints)"

echo "== velmora --version"
answer=$("$work/root/usr/games/velmora" --version) || fail "velmora --version failed"
echo "$answer"
[ "$answer" = "velmora $version" ] || fail "velmora --version printed \"$answer\", not \"velmora $version\""
zcat "$work/root/usr/share/doc/velmora/changelog.gz" | head -1 | grep -q "^velmora ($version)" ||
  fail "the changelog's first entry is not $version"
echo "package test: ok"
