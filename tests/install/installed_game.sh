#!/usr/bin/env bash
# The installed game started as the menu starts it: the desktop entry's Exec
# in its Path, under a private Xvfb and session bus. It shows the main window
# and no message. As a control, the same program started in an empty folder
# shows its missing-settings message, so a message would have been seen.
#
# The install goes to a temporary DESTDIR with a prefix other than the
# configured one, so the entry's paths must follow the prefix of the install.
#
#   installed_game.sh BUILD_DIR
source "$(dirname "$0")/common.sh" BUILD_DIR "$@"  # removes work, the game and Xvfb on exit
need Xvfb xdotool xprop dbus-run-session

prefix=/opt/vavedodov-test
install_into "$prefix"
exec_line=$(entry_key "$entry" Exec)
path=$(entry_key "$entry" Path)
[ "$exec_line" == "$prefix/bin/vavedodov %F" ] || fail "Exec is \"$exec_line\", expected the installed $prefix/bin/vavedodov %F"
[ "$path" == "$prefix/share/vavedodov/demo" ] || fail "Path is \"$path\", expected the installed demo $prefix/share/vavedodov/demo"

start_xvfb
session_env
mkdir -p "$work/empty"

# start FOLDER: the installed program in FOLDER as the menu starts it, with
# no file for Exec's %F.
start() { launch "$1" "$root${exec_line% %F}"; }

message_box='^Vavedodov$'

start "$root$path"
wait_window '^Vavedodov - Raderiz$' 'the main window "Vavedodov - Raderiz"'
# A dock matches the window with the menu entry by its class.
main=$win
class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[ -n "$class" ] && [ "$class" == "$(entry_key "$entry" StartupWMClass)" ] ||
  problem "the window's class is \"$class\", the entry's StartupWMClass \"$(entry_key "$entry" StartupWMClass)\""
sleep 1   # a message would come with the window's start-up
appears "$message_box" 10 && problem "a message box \"Vavedodov\" showed in the demo folder"
kill -0 "$game_pid" 2>/dev/null || problem "the program ended by itself: $(cat "$work/game.log")"
stop

start "$work/empty"
appears "$message_box" || problem "control: no message box in an empty folder, so messages go unseen here"
stop

finish
