#!/usr/bin/env bash
# Start-up benchmark of the Windows game under wine: the game of a zip against
# a bare Qt Widgets window (one label) cross-built the same way, with the same
# toolchain file and Qt, and run from the same folder with the same DLLs.
#
#   tools/windows/startup_bench.sh [ZIP]
#
# ZIP defaults to build-windows/vavedodov-VERSION-win64.zip (tools/windows/
# build.sh makes it). As bench/startup.sh does for Linux, and with its own
# bare window and watcher (taken from that script as they stand), each program
# is timed from its start under a private Xvfb: mapped (the X server maps its
# window), painted (its pixels change for the last time) and its resident
# memory 2 s after the map. Both run in one clean wine prefix, whose server is
# kept running, so neither pays for starting it; each is started RUNS times
# (default 9) after one warm-up, in turns. Medians with their spread, and the
# ratios of the medians.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
runs=${RUNS:-9}
settle=${SETTLE_MS:-300}
qt=$(bash "$here/build_qt.sh" --cached) || { echo "no Windows Qt in its cache: run tools/windows/build.sh" >&2; exit 1; }
if [ $# -gt 0 ]; then
  zip=$(realpath "$1")
else
  zip=$(ls "$top"/build-windows/vavedodov-*-win64.zip 2>/dev/null | head -n1)
fi
[ -f "${zip:-}" ] || { echo "no zip: run tools/windows/build.sh, or pass one" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-win-startup.XXXXXX")
xvfb_pid=""
wine_env=()
cleanup() {
  set +e
  ((${#wine_env[@]})) && env -i "${wine_env[@]}" wineserver --kill 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# heredoc NAME: the text of bench/startup.sh's here-document written to
# "$work/NAME", so that both benchmarks time with the same watcher and the
# same bare window.
heredoc() {
  sed -n "/^cat >\"\$work\/$1\" <<'EOF'\$/,/^EOF\$/p" "$top/bench/startup.sh" | sed '1d;$d' >"$work/$1"
  [ -s "$work/$1" ] || { echo "bench/startup.sh holds no $1 any more" >&2; exit 1; }
}
heredoc bare.cpp
heredoc watch.c

echo "building the bare window for Windows and the watcher in $work"
mkdir -p "$work/bare"
cat >"$work/bare/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(bare LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(bare WIN32 $work/bare.cpp)
target_link_libraries(bare PRIVATE Qt6::Widgets)
EOF
cmake -G Ninja -S "$work/bare" -B "$work/bare/build" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/bare/build" >/dev/null
if ! cc -O2 -DWITH_SHM "$work/watch.c" -o "$work/watch" -lXext -lX11 2>/dev/null; then
  cc -O2 "$work/watch.c" -o "$work/watch" -lX11
fi

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

echo "a clean wine prefix, the zip and the bare window beside the game"
mkdir -p "$work/home"
wine_env=(PATH="$PATH" HOME="$work/home" LANG=C.UTF-8 DISPLAY="$display" WINEPREFIX="$work/prefix"
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
env -i "${wine_env[@]}" wineboot --init >/dev/null 2>&1
env -i "${wine_env[@]}" wineserver --wait
unzip -q "$zip" -d "$work/prefix/drive_c"
game=$(dirname "$(find "$work/prefix/drive_c" -maxdepth 2 -name vavedodov.exe | head -n1)")
cp "$work/bare/build/bare.exe" "$game/"
env -i "${wine_env[@]}" wineserver --persistent

declare -A dir=([bare]="$game" [game]="$game/demo")
declare -A title=([bare]="bare-window" [game]="Vavedodov - Raderiz")
declare -A bin=([bare]="$game/bare.exe" [game]="$game/vavedodov.exe")
# measure NAME: one run; prints "MAPPED_NS PAINTED_NS RSS_KB".
measure() { watch_run "$1" "${dir[$1]}" env -i "${wine_env[@]}" "$work/watch" "${title[$1]}" "$settle" wine "${bin[$1]}"; }

source "$top/bench/startup_rounds.sh"  # watch_run, run_rounds, medians
run_rounds game bare
medians "under wine" game bare
read -r gm gp gr <<<"${med[game]}"
read -r bm bp br <<<"${med[bare]}"
awk -v gm="$gm" -v gp="$gp" -v gr="$gr" -v bm="$bm" -v bp="$bp" -v br="$br" 'BEGIN {
  printf "\ngame / bare under wine: mapped %.2f, painted %.2f, memory %.2f\n", gm / bm, gp / bp, gr / br
}'
