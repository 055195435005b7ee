#!/usr/bin/env bash
# Builds the game for Windows with its tests and runs them under wine:
#   - the CTest suite of build-windows (rules, settings, lists, texts, paths,
#     files, the windows on the offscreen platform, the command line);
#   - the zip, unpacked into a clean wine prefix and a whole game played in
#     it with real input (tests/windows/play_zip.sh);
#   - the installer, silent, its Start-menu entry and its uninstaller, in
#     another clean prefix (tests/windows/installer.sh);
#   - a new player's first two starts, twenty times, each in a fresh prefix,
#     under wine 8 and wine 10 (tests/windows/first_starts.sh);
#   - what a screen reader gets through UI Automation, a seeded game played
#     by keys under wine 10 in the Debian 13 root (tests/windows/uia.sh).
# The last line is "windows: N passed, N failed"; tests skipped here (those
# that only make sense on Linux) are counted on the line before, and each
# says why in the CTest output. Some 15 minutes on two cores once Qt is built
# (tools/windows/build.sh builds it the first time, some 40 minutes more).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$top/build-windows

passed=0
failed=0
skipped=0
report() {
  echo "windows: $skipped skipped"
  echo "windows: $passed passed, $failed failed"
}

echo "== build"
if ! bash "$here/build.sh" --tests; then
  failed=1
  report
  exit 1
fi

echo "== CTest under wine"
log=$(mktemp)
(cd "$build" && nice -n 10 ctest --output-on-failure -j2) | tee "$log"
summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log")
if [ -n "$summary" ]; then
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
  n=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
  s=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
  passed=$((passed + n - f - s))
  failed=$((failed + f))
  skipped=$((skipped + s))
else
  echo "no test ran in $build" >&2
  failed=$((failed + 1))
fi
rm -f "$log"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
run_e2e() {
  echo "== $1"
  shift
  if nice -n 10 bash "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
run_e2e "the zip, a whole game played" "$top/tests/windows/play_zip.sh" \
  "$build/vavedodov-$version-win64.zip" "$top" "$build/failure-screenshots"
run_e2e "the installer and the uninstaller" "$top/tests/windows/installer.sh" \
  "$build/vavedodov-$version-win64.exe" "$top"
run_e2e "150 %: seams and the window's size" "$top/tests/windows/scale.sh" \
  "$build/vavedodov-$version-win64.zip" "$top" "$build/failure-screenshots"
# A new player's first two starts, "--version" and then the game, each time
# in a fresh prefix: the window within 10 s, twenty times, and four times a
# first start without a display, after which the game ends at once, under
# this machine's wine and under wine 10 in the Debian 13 root (about a
# minute each).
run_e2e "twenty first starts in fresh prefixes" "$top/tests/windows/first_starts.sh" \
  "$build/vavedodov-$version-win64.zip" "$top"
run_e2e "twenty first starts in fresh prefixes under wine 10" "$top/tools/windows/wine10.sh" \
  bash "$top/tests/windows/first_starts.sh" "$build/vavedodov-$version-win64.zip" "$top"
# What a screen reader gets through UI Automation, under wine 10 in the
# Debian 13 root (wine 8 never answers a client): some 3 minutes, and the
# root's wine installed the first time (tools/windows/wine10.sh).
run_e2e "a screen reader's UI Automation under wine 10" "$top/tests/windows/uia.sh" \
  "$build/vavedodov-$version-win64.zip" "$top"
# Real drops under wine: the drag source starts its drag, but wine's drag and
# drop never reaches the game's window with it (the game never answers the
# drag of a file it takes on Linux), so the run is left out and counted as
# skipped. tests/windows/drops.sh runs it by hand; the Linux test (e2e_drops)
# drags with the same source through the X server.
echo "== real drops: skipped: wine's drag and drop does not reach the game's window"
skipped=$((skipped + 1))

report
[ "$failed" -eq 0 ]
