#!/usr/bin/env bash
# The installed game on a Wayland desktop: started as the menu starts it
# (the desktop entry's Exec in its Path) in a headless sway's session, where
# a desktop says XDG_SESSION_TYPE=wayland and gives both WAYLAND_DISPLAY and
# XWayland's DISPLAY, with no QT_QPA_PLATFORM:
#   - with the toolkit's Wayland platform installed (qt6-wayland), it comes
#     up natively, a window of the compositor's own shell;
#   - without it, as on a system where the package was left out, it comes up
#     through XWayland, on the X11 platform.
# Either way the chooser opens on Ctrl+N, goes on Esc, and Ctrl+Q ends the
# game with status 0.
#
#   installed.sh BUILD_DIR
set -uo pipefail

[ -n "${1:-}" ] || { echo "usage: installed.sh BUILD_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=${VAVEDODOV_TEST_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-wayland-installed.XXXXXX")}
source "$here/../checks.sh"  # step, problem, fail, finish, need
source "$here/session.sh"    # as_test_user, start_sway, start_input, start_session_bus; ends what it started
trap session_cleanup EXIT
need sway swaymsg wtype wayvnc dbus-daemon setpriv qtpaths6
readonly prefix=/opt/vavedodov-wayland ID=example.vavedodov.Vavedodov

if [ -z "${VAVEDODOV_TEST_WORK:-}" ]; then
  # The install, by the caller (root, or a user), into work: its own
  # component's manifest, so that no other install test's is written.
  DESTDIR=$work/installed cmake --install "$1" --component Unspecified --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 20 "$work/install.log")"
  # The toolkit's plug-ins, less its Wayland platform: a system without
  # qt6-wayland, for a copy of the program that a qt.conf beside it points there.
  plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS) || fail "qtpaths6 does not tell the toolkit's plug-in folder"
  mkdir -p "$work/installed/no-wayland/platforms"
  for d in "$plugins"/*; do
    [ "$(basename "$d")" == platforms ] || ln -s "$d" "$work/installed/no-wayland/"
  done
  for f in "$plugins"/platforms/*; do
    [[ "$(basename "$f")" == *wayland* ]] || ln -s "$f" "$work/installed/no-wayland/platforms/"
  done
  set -- "$work/installed"
  as_test_user "$here/installed.sh" "$1"
fi
root=$1
((EUID != 0)) || fail "still root"

entry=$root$prefix/share/applications/$ID.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n1)
path=$(sed -n 's/^Path=//p' "$entry" | head -n1)
[ "$exec_line" == "$prefix/bin/vavedodov %F" ] || fail "Exec is \"$exec_line\", expected $prefix/bin/vavedodov %F"
program=$root${exec_line% %F}
# A copy of the program beside a qt.conf that names the plug-ins without the
# Wayland platform.
mkdir -p "$work/without"
cp "$program" "$work/without/vavedodov"
printf '[Paths]\nPlugins=%s\n' "$root/no-wayland" >"$work/without/qt.conf"

start_sway 1
start_input
start_session_bus
display=$(x_display) || fail "sway's XWayland has no display"
step "sway on $WAYLAND_DISPLAY, XWayland on $display, as $(id -un)"

# compositor_window TITLE: "SHELL PID" of the visible window, or nothing.
compositor_window() {
  swaymsg -t get_tree -r | python3 -c '
import json, sys
def visit(n):
    if n.get("name") == sys.argv[1] and n.get("visible"):
        print(n.get("shell"), n.get("pid"))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        visit(c)
visit(json.load(sys.stdin))' "$1" | head -n1
}

# wait_shown TITLE: waits a minute at most for the window; sets shown.
wait_shown() {
  local i
  for ((i = 0; i < 600; i++)); do
    shown=$(compositor_window "$1")
    [ -n "$shown" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before \"$1\" showed"
    sleep 0.1
  done
  fail "no window \"$1\" showed in a minute"
}

wait_gone() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ -z "$(compositor_window "$1")" ] && return 0
    sleep 0.1
  done
  fail "the window \"$1\" stayed"
}

# start_as PROGRAM SHELL HOW: the program started in the entry's Path as a
# Wayland desktop starts it, and used by keys; its window must be of SHELL.
start_as() {
  local env_vars=(PATH="$PATH" LANG=C.UTF-8 HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" XDG_SESSION_TYPE=wayland
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" DISPLAY="$display"
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data") v
  for v in "${passed_vars[@]}"; do [ -n "${!v:-}" ] && env_vars+=("$v=${!v}"); done
  step "$3"
  (cd "$root$path" && exec env -i "${env_vars[@]}" "$1") >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_shown "Vavedodov - Raderiz"
  [ "${shown%% *}" == "$2" ] || fail "$3: the main window is a window of ${shown%% *}, expected $2"
  [ "${shown#* }" == "$game_pid" ] || fail "$3: the main window is of process ${shown#* }, not the game's $game_pid"
  # Keys reach the game once its window has the focus.
  local i
  for ((i = 0; i < 50; i++)); do
    wtype -M ctrl -k n -m ctrl
    for ((j = 0; j < 20; j++)); do
      [ -n "$(compositor_window "Zvolení obrázku")" ] && break 2
      sleep 0.1
    done
  done
  wait_shown "Zvolení obrázku"
  [ "${shown%% *}" == "$2" ] || fail "$3: the chooser is a window of ${shown%% *}, expected $2"
  wtype -k Escape
  wait_gone "Zvolení obrázku"
  wtype -M ctrl -k q -m ctrl
  exit_status "$game_pid" 600
  [ "$status" == "0" ] || fail "$3: the game did not end with status 0 on Ctrl+Q (status: ${status:-still running})"
  game_pid=""
  step "$3: a window of $2; the chooser opened and closed; Ctrl+Q ended the game"
}

start_as "$program" xdg_shell "the installed game, with the Wayland platform"
start_as "$work/without/vavedodov" xwayland "the installed game, without the Wayland platform"
grep -q 'platform plugin "wayland"' "$work/game.log" ||
  problem "the game without the Wayland platform did not say that it had none: $(cat "$work/game.log")"
finish
