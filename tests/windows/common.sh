# Helpers of the Windows package tests (play_zip.sh, installer.sh, scale.sh,
# drops.sh); sourced, not run. The caller sets `work` (a scratch folder,
# removed on exit with everything the test started) and SOURCE_DIR (the
# checkout, for the demo folder's files).

packages_file=tools/windows/packages.txt
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"  # step, problem, fail, finish, need
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"    # start_xvfb, wait_window, click, menu_walk, ...
source "$(dirname "${BASH_SOURCE[0]}")/../pixels.sh"  # shot, spread, same_pixels, count_near, ...

# On exit the game, the prefix's wine server and Xvfb are stopped, and work
# is removed (xvfb.sh's clean-up, which calls this).
end_own() { stop_prefix; }

# new_prefix DIR: a clean wine prefix at DIR, as a fresh Windows is, made in a
# clean environment; sets wine_env, the environment to run its programs in.
# No Qt and no compiler DLL is on its PATH. Wine's own copies of the Start
# menu to the Linux desktop (winemenubuilder) are left out: they would write
# under HOME, and are wine's, not the installer's.
new_prefix() {
  mkdir -p "$work/home"
  wine_env=(PATH="$PATH" HOME="$work/home" LANG=C.UTF-8 DISPLAY="${DISPLAY:-}" WINEPREFIX="$1"
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
  env -i "${wine_env[@]}" wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail "$work/wineboot.log")"
  env -i "${wine_env[@]}" wineserver --wait
  [ -f "$1/system.reg" ] || fail "no wine prefix was made at $1"
}

# clean_prefix: Xvfb started, and a clean wine prefix at work/prefix, its
# path in prefix.
clean_prefix() {
  start_xvfb
  step "a clean wine prefix"
  prefix=$work/prefix
  new_prefix "$prefix"
}

# unpack_zip ZIP: the zip unpacked into the prefix's drive C:; sets game, the
# folder of its vavedodov.exe.
unpack_zip() {
  unzip -q "$1" -d "$prefix/drive_c" || fail "unzip failed"
  game=$(dirname "$(find "$prefix/drive_c" -maxdepth 2 -name vavedodov.exe | head -n1)")
  [ -f "$game/vavedodov.exe" ] || fail "no vavedodov.exe in $1"
}

# package_version FILE EXT: sets version from the name of a zip or an
# installer, vavedodov-VERSION-win64.EXT.
package_version() {
  version=$(basename "$1" | sed -n "s/^vavedodov-\(.*\)-win64\.$2\$/\1/p")
  [ -n "$version" ] || fail "$1 is not named vavedodov-VERSION-win64.$2"
}

# in_prefix COMMAND...: runs a command in the prefix's environment.
in_prefix() { env -i "${wine_env[@]}" "$@"; }

# stop_prefix: ends every program of the prefix and its wine server.
stop_prefix() {
  [ -n "${wine_env+set}" ] && env -i "${wine_env[@]}" wineserver --kill 2>/dev/null
  return 0
}

# expected_files: every file of the game's folder, relative to it, sorted.
expected_files() {
  {
    printf '%s\n' vavedodov.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
      libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
      platforms/qwindows.dll styles/qwindowsvistastyle.dll \
      imageformats/qjpeg.dll imageformats/qgif.dll imageformats/qico.dll \
      Vavedodov.ini seznam.txt
    (cd "$SOURCE_DIR/demo" && find . -type f | sed 's|^\./|demo/|')
  } | LC_ALL=C sort
}

# files_under DIR: the files under DIR, relative to it, sorted.
files_under() { (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort; }

# The DLLs of every Windows 10 and 11 that a program of the folder may load
# from the system: anything else it needs must be in the folder.
SYSTEM_DLLS=" advapi32.dll authz.dll comctl32.dll comdlg32.dll d3d9.dll d3d11.dll d3d12.dll dwmapi.dll dwrite.dll "
SYSTEM_DLLS+="dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll ole32.dll "
SYSTEM_DLLS+="oleaut32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll userenv.dll "
SYSTEM_DLLS+="uxtheme.dll version.dll winmm.dll ws2_32.dll wtsapi32.dll "
readonly SYSTEM_DLLS

# check_folder DIR VERSION [EXTRA...]: the game's folder holds what it should
# (and the EXTRA files) and nothing else; every DLL that a program of it
# imports is in it or in every Windows; the program is a window program with
# its icon and version.
check_folder() {
  local dir=$1 version=$2 want got f dll
  shift 2
  want=$({ expected_files; printf '%s\n' "$@"; } | grep . | LC_ALL=C sort)
  got=$(files_under "$dir")
  [ "$got" == "$want" ] || problem "the folder's files differ from the expected ones (< expected, > found):
$(diff <(echo "$want") <(echo "$got") | grep '^[<>]')"

  local own
  own=" $(cd "$dir" && find . -maxdepth 1 -iname '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]' | tr '\n' ' ') "
  while IFS= read -r f; do
    while IFS= read -r dll; do
      dll=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
      [[ $dll == api-ms-win-* ]] && continue  # the system's API sets
      [[ $own == *" $dll "* || $SYSTEM_DLLS == *" $dll "* ]] ||
        problem "$f imports $dll, which is neither in the folder nor in every Windows"
    done < <(x86_64-w64-mingw32-objdump -p "$dir/$f" | awk '/DLL Name:/ {print $3}')
  done < <(cd "$dir" && find . -iname '*.dll' -o -iname '*.exe' | sed 's|^\./||')

  local exe=$dir/vavedodov.exe headers rc
  headers=$(x86_64-w64-mingw32-objdump -p "$exe")
  grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" ||
    problem "vavedodov.exe is not a window program: a console window would open with it"
  rc=$(x86_64-w64-mingw32-windres -i "$exe" -J coff -O rc 2>/dev/null)
  grep -q 'RT_GROUP_ICON' <<<"$rc" || problem "vavedodov.exe has no icon"
  grep -qF "VALUE \"ProductVersion\", \"$version\"" <<<"$rc" || problem "vavedodov.exe has no version $version"
  grep -qF 'VALUE "ProductName", "Vavedodov"' <<<"$rc" || problem "vavedodov.exe does not name the game"
}

# check_loaded LOG DIR: in a wine log of the loaddll channel, every DLL that
# was not wine's own came from DIR (a Windows path), none from the PATH.
check_loaded() {
  local out
  out=$(python3 - "$1" "$2" <<'PY'
import re, sys
log, folder = sys.argv[1], sys.argv[2]
# Wine writes a path with '\' doubled and each letter past ASCII as \hhhh.
def unescape(text):
    return re.sub(r'\\\\|\\([0-9a-f]{4})', lambda m: '\\' if m.group(1) is None else chr(int(m.group(1), 16)), text)
native = [unescape(m.group(1)) for m in re.finditer(r'Loaded L"(.*?)" at \S+: native', open(log, encoding='utf-8', errors='replace').read())]
for path in native:
    if not path.lower().startswith(folder.lower() + '\\'):
        print('%s was loaded from outside the game\'s folder %s' % (path, folder))
if len(native) < 7:
    print('the log names %d DLLs of the program\'s: not the program and its DLLs' % len(native))
PY
)
  [ -z "$out" ] || problem "$out"
}

# ---------------------------------------------------------------- on the screen
# Wine draws no frame round the main window when no window manager runs: its
# X window is the client area, the menu bar at its top. Dialogs get a frame
# of wine's own drawing; their client area is found from its known size.

# main_window: waits for the game's main window; sets mx my (its client
# area's top left, below the menu bar) and menu_h.
main_window() {
  wait_window '^Vavedodov - Raderiz$' 'the main window "Vavedodov - Raderiz"'
  main_win=$win
  window_geometry "$win"
  ((ww == 619)) || fail "the main window is $ww px wide, expected a 619 px client area"
  menu_h=$((wh - 499))
  ((menu_h > 10 && menu_h < 60)) || fail "the main window is $wh px high: a menu bar of $menu_h px above 499 px?"
  mx=$wx
  my=$((wy + menu_h))
}

# menu_item N: the menu "Hra" opened by a click on its title, its item
# chosen by keys: Down N times, then Return (1 Nová hra, 2 O programu, 3 Konec).
# The title's place is read from the window before each click, as wine may
# move the window just shown once it has learnt the frame it gives it.
menu_item() { menu_walk Hra menu_title "$1"; }
menu_title() {
  main_window
  click_x=$((mx + 14)) click_y=$((my - menu_h / 2))
}

# chooser: waits for the picture chooser; sets cx cy, its client area's top
# left (166 x 214 px, inside any frame wine draws).
chooser() {
  wait_window '^Zvolení obrázku$' 'the chooser "Zvolení obrázku"'
  chooser_win=$win
  window_geometry "$win"
  local side=$(((ww - 166) / 2))
  ((side >= 0 && wh - 214 - side >= 0)) || fail "the chooser is ${ww}x$wh, smaller than its 166 x 214 px client area"
  cx=$((wx + side))
  cy=$((wy + wh - 214 - side))
}

# preview_shown SHOT_NAME: a screenshot shows a picture in the chooser's
# preview (145 px at 8,8 of its client area at cx cy), not a plain colour.
preview_shown() {
  shot "$1"
  awk -v v="$(spread "$s" $((cx + 8)) $((cy + 8)) 145 145)" 'BEGIN { exit !(v > 0.05) }'
}
