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
# - "Open with": the program under Applications (name, icon, the formats it
#   reads, its open verb), its ProgID in each format's OpenWithProgids, and
#   the Capabilities that Default apps shows; no format's own keys change;
# - the open command that a format names, run as Explorer runs it (in the
#   photo's folder, which has no settings) with a camera-sized photo, starts
#   the game with that photo and no message; run again for a second photo
#   while the first game is there, as Explorer runs it for a selection of
#   two, the second start hands its photo to the first game and ends, and
#   the photos play as one list in one window, in their order;
# - started as the entry starts it, the game finds its settings: the chooser
#   shows the demo's first picture, and no message comes;
# - the uninstaller, silent too, removes all of it; what it cannot remove
#   while it runs (its own copy in the temporary folder) goes at the next
#   start of Windows, which wine plays through (wineboot --restart). After
#   that the prefix's files are as before the install, the registry names
#   the game nowhere, and the formats' keys are as they were.
set -uo pipefail
installer=$(realpath "${1:?usage: installer.sh INSTALLER SOURCE_DIR}")
SOURCE_DIR=$(realpath "${2:?usage: installer.sh INSTALLER SOURCE_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-win-setup.XXXXXX")
source "$here/common.sh"  # removes work, the game, the prefix and Xvfb on exit

source "$SOURCE_DIR/tests/drops/drag.sh"  # wait_preview
need wine wineboot wineserver Xvfb xdotool xwininfo "$IMPORT" "$CONVERT" python3 x86_64-w64-mingw32-objdump
package_version "$installer" exe
clean_prefix
drive_files() { (cd "$prefix/drive_c" && find . | LC_ALL=C sort); }
# registry_names_game: true when a registry file of the prefix names the game.
registry_names_game() { grep -qi 'vavedodov' "$prefix"/*.reg; }
before=$(drive_files)
registry_names_game && fail "the clean prefix already names the game in its registry"
# The formats the Windows build reads, and their keys as a fresh Windows has them.
types=(.jpg .jpeg .png .gif .bmp .ico)
# registry KEY: the key and all under it, a line each (reg_values.py), or
# nothing when it is not there.
registry() {
  if in_prefix wine reg export "$1" 'C:\export.reg' /y >/dev/null 2>&1; then
    python3 "$here/reg_values.py" "$prefix/drive_c/export.reg"
  fi
  rm -f "$prefix/drive_c/export.reg"
}
# format_keys: the keys of the formats, and what is under them.
format_keys() {
  local t
  for t in "${types[@]}"; do registry "HKLM\\Software\\Classes\\$t"; done
}
# A Windows that has seen other programs: .png has a default program and
# another program's ProgID in its OpenWithProgids, and Default apps lists
# another program. All of it must stay as it is.
in_prefix wine reg add 'HKLM\Software\Classes\.png' /ve /d pngfile /f >/dev/null 2>&1 &&
  in_prefix wine reg add 'HKLM\Software\Classes\.png\OpenWithProgids' /v Jiny.Prohlizec /t REG_NONE /f >/dev/null 2>&1 &&
  in_prefix wine reg add 'HKLM\Software\RegisteredApplications' /v 'Jiný prohlížeč' /d 'Software\Jiny\Capabilities' /f >/dev/null 2>&1 ||
  fail "could not set up the keys of another program"
formats_before=$(format_keys)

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

step "Open with: the keys"
hklm=HKEY_LOCAL_MACHINE\\Software
app="$hklm\\Classes\\Applications\\vavedodov.exe"
progid="$hklm\\Classes\\Vavedodov.Picture"
capabilities="$hklm\\Vavedodov\\Capabilities"
exe='C:\Program Files\Vavedodov\vavedodov.exe'
command="\"$exe\" \"%1\""
want_values=(
  "$app|FriendlyAppName|REG_SZ|Vavedodov"
  "$app\\DefaultIcon||REG_SZ|$exe,0"
  "$app\\shell\\open\\command||REG_SZ|$command"
  "$app\\shell\\open|MultiSelectModel|REG_SZ|Player"
  "$progid\\shell\\open|MultiSelectModel|REG_SZ|Player"
  "$progid\\DefaultIcon||REG_SZ|$exe,0"
  "$progid\\shell\\open\\command||REG_SZ|$command"
  "$capabilities|ApplicationName|REG_SZ|Vavedodov"
  "$capabilities|ApplicationIcon|REG_SZ|$exe,0"
  "$capabilities|ApplicationDescription|REG_SZ|Posuvná hra patnáct na fotografii"
  "$hklm\\RegisteredApplications|Vavedodov|REG_SZ|Software\\Vavedodov\\Capabilities"
)
for t in "${types[@]}"; do
  want_values+=("$app\\SupportedTypes|$t|REG_SZ|" "$capabilities\\FileAssociations|$t|REG_SZ|Vavedodov.Picture"
    "$hklm\\Classes\\$t\\OpenWithProgids|Vavedodov.Picture|hex(0)|*")
done
software=$(registry 'HKLM\Software')
for entry in "${want_values[@]}"; do
  IFS='|' read -r key name type data <<<"$entry"
  # (through the environment: awk -v would take the backslashes for escapes)
  found=$(K=$key N=$name T=$type awk -F'\t' 'tolower($1) == tolower(ENVIRON["K"]) && $2 == ENVIRON["N"] && $3 == ENVIRON["T"] { print $4; f = 1 } END { exit !f }' <<<"$software") ||
    { problem "no $type value \"${name:-(default)}\" in $key"; continue; }
  # REG_NONE's bytes, if any, are no matter.
  [ "$data" == "*" ] || [ "$found" == "$data" ] || problem "$key \"${name:-(default)}\" is \"$found\", expected \"$data\""
done
# Nothing else of the formats' own changed, their default program above all:
# what was there stays, and all that is new is our ProgID in OpenWithProgids
# (and the keys that hold it, where the format had none).
formats_now=$(format_keys)
changed=$(diff <(echo "$formats_before") <(echo "$formats_now") | grep '^[<>]' |
  grep -v -E '^> HKEY_LOCAL_MACHINE\\Software\\Classes\\\.[a-z]+(\\OpenWithProgids(	Vavedodov\.Picture	hex\(0\)	.*)?)?$')
[ -z "$changed" ] || problem "the install changed the formats' keys beyond their OpenWithProgids:
$changed"
grep -qxF "$hklm\\RegisteredApplications	Jiný prohlížeč	REG_SZ	Software\\Jiny\\Capabilities" <<<"$software" ||
  problem "another program's entry in RegisteredApplications went"

# open_with PHOTO: the open command that .jpg names through its
# OpenWithProgids, run in the photo's folder as Explorer runs it, its "%1"
# the photo. Explorer runs it so once for each photo of a selection.
open_with() {
  local progids ours cmd
  progids=$(registry 'HKLM\Software\Classes\.jpg\OpenWithProgids' | cut -sf2)
  ours=$(grep -x 'Vavedodov.Picture' <<<"$progids") || fail ".jpg's OpenWithProgids does not name Vavedodov.Picture"
  cmd=$(registry "HKLM\\Software\\Classes\\$ours\\shell\\open\\command" | awk -F'\t' '$2 == "" && $3 == "REG_SZ" { print $4 }')
  [ -n "$cmd" ] || fail "$ours has no open command"
  mapfile -t argv < <(python3 - "$cmd" "$1" <<'PY'
import sys
command, photo = sys.argv[1], sys.argv[2]
# Split as Windows splits a command line without escapes: spaces outside quotes.
words, word, quoted = [], '', False
for ch in command + ' ':
    if ch == '"':
        quoted = not quoted
    elif ch == ' ' and not quoted:
        if word:
            words.append(word)
        word = ''
    else:
        word += ch
assert '%1' in words, 'no %1 in ' + command
words[words.index('%1')] = photo
print('\n'.join(words))
PY
  ) || fail "cannot read the open command \"$cmd\""
  [ "${argv[0]}" == "$exe" ] || fail "the open command starts ${argv[0]}, not $exe"
  local folder
  folder=$(dirname "$(tr '\\' / <<<"$1" | sed 's|^C:|'"$prefix"'/drive_c|')")
  (cd "$folder" && exec env -i "${wine_env[@]}" wine "${argv[@]}") >"$work/game.log" 2>&1 &
  game_pid=$!
}

# The chooser of a game just started: Hra -> Nová hra, its client area in cx cy.
open_chooser() {
  main_window
  menu_item 1
  chooser
}

# end_game: Esc in the chooser, then Hra -> Konec.
end_game() {
  xdotool key Escape
  wait_gone '^Zvolení obrázku$' 'the chooser, after Esc,'
  menu_item 3
  wait_gone '^Vavedodov - Raderiz$' 'the game, after "Konec",'
  game_pid=""
  in_prefix wineserver --wait
}

step "Open with: a camera photo"
photos="$prefix/drive_c/Fotky z dovolené"
mkdir -p "$photos"
"$CONVERT" -size 6000x4000 'xc:rgb(40,40,200)' -quality 92 "$photos/modrá.jpg" || fail "could not make a photo"
"$CONVERT" -size 6000x4000 'xc:rgb(200,40,40)' -quality 92 "$photos/červená.jpg" || fail "could not make a photo"
open_with 'C:\Fotky z dovolené\modrá.jpg'
open_chooser
wait_preview blue "the game opened with modrá.jpg"
[ -z "$(find_window '^Vavedodov$')" ] || problem "a message came for a photo whose folder has no settings"
end_game

step "Open with: two photos at once, a start each"
# The second start finds the first game, hands it its photo and ends; the
# photos gather into one list in the order of their starts, and nothing
# shows of it until the player opens the chooser.
open_with 'C:\Fotky z dovolené\červená.jpg'
main_window
first=$game_pid
open_with 'C:\Fotky z dovolené\modrá.jpg'
for ((i = 0; i < 300; i++)); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$game_pid" 2>/dev/null && fail "the second start did not end: it did not hand its photo over"
wait "$game_pid" || problem "the second start, which handed its photo over, ended with status $?"
game_pid=$first
[ "$(xdotool search --onlyvisible --name '^Vavedodov - Raderiz$' 2>/dev/null | wc -l)" -eq 1 ] || problem "two photos opened more than one game window"
[ -z "$(find_window '^Zvolení obrázku$')" ] || problem "the chooser opened before the player opened it"
open_chooser
wait_preview red "the game opened with červená.jpg first"
# ">" once more if wine took the first click in the chooser for its
# activation; a further ">" stays on the last photo, the blue one.
preview_blue() { [ "$(preview_colour)" == blue ]; }
click_until $((cx + 32)) $((cy + 200)) preview_blue || true
wait_preview blue "\">\" leads to modrá.jpg, the second photo"
[ -z "$(find_window '^Vavedodov$')" ] || problem "a message came for two photos"
end_game
rm -rf "$photos"

step "the game started as the Start-menu entry starts it"
in_prefix wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vavedodov.lnk' >"$work/game.log" 2>&1 ||
  fail "wine start of the entry failed"
main_window
menu_item 1
chooser
poll 300 0.2 preview_shown chooser || problem "the chooser's preview stayed plain: the game did not find the demo's pictures"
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
formats_after=$(format_keys)
[ "$formats_after" == "$formats_before" ] || problem "the formats' keys differ from before the install:
$(diff <(echo "$formats_before") <(echo "$formats_after") | grep '^[<>]')"
registered=$(registry 'HKLM\Software\RegisteredApplications' | cut -sf2-)
[ "$registered" == "Jiný prohlížeč	REG_SZ	Software\Jiny\Capabilities" ] ||
  problem "RegisteredApplications holds, after the uninstall: ${registered:-nothing}; expected only the other program"
finish
