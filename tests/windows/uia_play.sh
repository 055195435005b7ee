#!/usr/bin/env bash
# The part of uia.sh that runs inside the Debian 13 root, under wine 10:
#
#   uia_play.sh ZIP SOURCE_DIR CLIENT_EXE
#
# The zip unpacked into a clean prefix on a private Xvfb, the game started in
# its folder with a seeded shuffle, and tests/windows/uia_play.py playing it
# by keys beside the client.
set -uo pipefail
zip=$1
SOURCE_DIR=$2
client=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vavedodov-uia-play.XXXXXX)
source "$here/common.sh"  # removes work, the game, the prefix and Xvfb on exit
log_skip='fixme'
need wine wineboot wineserver Xvfb xdotool xwininfo unzip python3
step "$(wine --version 2>/dev/null)"
clean_prefix
unpack_zip "$zip"
cp "$client" "$prefix/drive_c/uia_client.exe"
step "the game in its own folder, the shuffle seeded"
# Wine's log of the UI Automation functions that it lacks: what the game
# raised there, which wine's client never gets, is read from it.
(cd "$game" && exec env -i "${wine_env[@]}" VAVEDODOV_SHUFFLE_SEED=7 WINEDEBUG=-all,fixme+uiautomation \
  wine vavedodov.exe) >"$work/game.log" 2>&1 &
game_pid=$!
main_window
in_prefix python3 "$here/uia_play.py" "$work" "$main_win" || fail "what a reader gets differs (above)"
exit_status "$game_pid" 600
[ -n "$status" ] || fail "the program did not end within a minute of \"Konec\""
game_pid=""
((status == 0)) || fail "the program ended with status $status, expected 0"
finish
