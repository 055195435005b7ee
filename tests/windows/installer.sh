#!/usr/bin/env bash
# The installer under wine, in a clean prefix: a silent install, the folder
# it makes, its Start-menu entry, the game started from that entry, and the
# uninstaller, after which nothing of the game is left.
#
#   installer.sh INSTALLER SOURCE_DIR
#
# Checks:
# - "/S" installs without a window into C:\Program Files\Vavedodov: the
#   game's folder as the zip has it, and the uninstaller;
# - one Start-menu entry, "Vavedodov" (of all users), that starts
#   vavedodov.exe in the installed demo folder, with the program's icon;
# - Apps and Features lists the game, its version and its uninstaller;
# - started as the entry starts it, the game finds its settings: the chooser
#   shows the demo's first picture, and no message comes;
# - the uninstaller, silent too, removes all of it; what it cannot remove
#   while it runs (its own copy in the temporary folder) goes at the next
#   start of Windows, which wine plays through (wineboot --restart). After
#   that the prefix's files are as before the install, and the registry
#   names the game nowhere.
set -uo pipefail
installer=$(realpath "${1:?usage: installer.sh INSTALLER SOURCE_DIR}")
SOURCE_DIR=$(realpath "${2:?usage: installer.sh INSTALLER SOURCE_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-win-setup.XXXXXX")
source "$here/common.sh"  # removes work, the game, the prefix and Xvfb on exit

need wine wineboot wineserver Xvfb xdotool xwininfo import convert python3 x86_64-w64-mingw32-objdump
version=$(basename "$installer" | sed -n 's/^vavedodov-\(.*\)-win64\.exe$/\1/p')
[ -n "$version" ] || fail "$installer is not named vavedodov-VERSION-win64.exe"

start_xvfb
step "a clean wine prefix"
prefix=$work/prefix
new_prefix "$prefix"
drive_files() { (cd "$prefix/drive_c" && find . | LC_ALL=C sort); }
# registry_names_game: true when a registry file of the prefix names the game.
registry_names_game() { grep -qi 'vavedodov' "$prefix"/*.reg; }
before=$(drive_files)
registry_names_game && fail "the clean prefix already names the game in its registry"

step "silent install"
in_prefix wine "$installer" /S >"$work/install.log" 2>&1 || fail "the installer ended with status $?"
in_prefix wineserver --wait
folder="$prefix/drive_c/Program Files/Vavedodov"
[ -d "$folder" ] || fail "nothing was installed into C:\\Program Files\\Vavedodov"
check_folder "$folder" "$version" Uninstall.exe

step "the Start-menu entry"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
entries=$(cd "$prefix/drive_c" && find ProgramData users -iname '*vavedodov*' | LC_ALL=C sort)
[ "$entries" == "ProgramData/Microsoft/Windows/Start Menu/Programs/Vavedodov.lnk" ] ||
  problem "the Start menu holds, for the game: ${entries:-nothing}; expected the one entry Programs\\Vavedodov.lnk"
link=$(python3 "$here/shortcut.py" "$menu/Vavedodov.lnk") || fail "cannot read the Start-menu entry"
for want in 'target=C:\Program Files\Vavedodov\vavedodov.exe' 'folder=C:\Program Files\Vavedodov\demo' \
  'icon=C:\Program Files\Vavedodov\vavedodov.exe,0'; do
  grep -qxF -- "$want" <<<"$link" || problem "the Start-menu entry has no $want, but:
$link"
done

step "Apps and Features"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vavedodov'
entry=$(in_prefix wine reg query "$key" 2>/dev/null | tr -d '\r')
for want in 'DisplayName    REG_SZ    Vavedodov' "DisplayVersion    REG_SZ    $version" \
  'UninstallString    REG_SZ    "C:\Program Files\Vavedodov\Uninstall.exe"' \
  'DisplayIcon    REG_SZ    C:\Program Files\Vavedodov\vavedodov.exe'; do
  grep -qF -- "$want" <<<"$entry" || problem "the uninstall entry lacks \"$want\":
$entry"
done

step "the game started as the Start-menu entry starts it"
in_prefix wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vavedodov.lnk' >"$work/game.log" 2>&1 ||
  fail "wine start of the entry failed"
main_window
menu_item 1
chooser
preview_shown() {
  shot chooser
  awk -v v="$(spread "$s" $((cx + 8)) $((cy + 8)) 145 145)" 'BEGIN { exit !(v > 0.05) }'
}
for ((i = 0; i < 300; i++)); do
  preview_shown && break
  sleep 0.2
done
preview_shown || problem "the chooser's preview stayed plain: the game did not find the demo's pictures"
[ -z "$(find_window '^Vavedodov$')" ] || problem "a message came: the game did not find its settings in the demo folder"
xdotool key Escape
wait_gone '^Zvolení obrázku$' 'the chooser, after Esc,'
menu_item 3
wait_gone '^Vavedodov - Raderiz$' 'the game, after "Konec",'
in_prefix wineserver --wait

step "silent uninstall"
in_prefix wine 'C:\Program Files\Vavedodov\Uninstall.exe' /S >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller ended with status $?"
in_prefix wineserver --wait
[ -e "$folder" ] && problem "C:\\Program Files\\Vavedodov is still there: $(cd "$folder" && find . | head)"
[ -e "$menu/Vavedodov.lnk" ] && problem "the Start-menu entry is still there"
in_prefix wine reg query "$key" >/dev/null 2>&1 && problem "the uninstall entry is still in the registry"

step "after a restart of Windows"
in_prefix wineboot --restart >/dev/null 2>&1
in_prefix wineserver --wait
after=$(drive_files)
[ "$before" == "$after" ] || problem "files of the prefix differ from before the install:
$(diff <(echo "$before") <(echo "$after") | grep '^[<>]')"
registry_names_game && problem "the registry still names the game: $(grep -il vavedodov "$prefix"/*.reg)"
finish
