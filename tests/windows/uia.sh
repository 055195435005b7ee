#!/usr/bin/env bash
# What a Windows screen reader gets from the game, through UI Automation,
# under wine 10: a seeded game played by keys, the tree and the focus read
# after every step by a client of our own (tests/windows/uia_client.c).
#
#   uia.sh ZIP SOURCE_DIR
#
# Debian 12's wine 8 never answers a UI Automation client's first query of
# a window's tree, so the client is built here with this machine's mingw-w64
# and run, with the zip's game, inside the Debian 13 root
# (tools/windows/wine10.sh, which installs wine 10 there the first time)
# by tests/windows/uia_play.sh.
set -uo pipefail
zip=$(realpath "${1:?usage: uia.sh ZIP SOURCE_DIR}")
top=$(realpath "${2:?usage: uia.sh ZIP SOURCE_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vavedodov-uia.XXXXXX)
trap 'rm -rf "$work"' EXIT

command -v x86_64-w64-mingw32-gcc >/dev/null || { echo "FAIL: x86_64-w64-mingw32-gcc is not installed (tools/windows/packages.txt)" >&2; exit 1; }
echo "-- the UI Automation client, built with $(x86_64-w64-mingw32-gcc -dumpversion) of mingw-w64"
x86_64-w64-mingw32-gcc -std=c11 -O2 -Wall -Wextra -Werror -mconsole -o "$work/uia_client.exe" \
  "$here/uia_client.c" -lole32 -loleaut32 -luuid -lshell32 || { echo "FAIL: the client does not build" >&2; exit 1; }
# The root sees this machine's /tmp and the checkout at the same paths.
bash "$top/tools/windows/wine10.sh" bash "$here/uia_play.sh" "$zip" "$top" "$work/uia_client.exe"
