# The opening and the helpers of the install tests; sourced, not run:
#
#   source "$(dirname "$0")/common.sh" "BUILD_DIR SOURCE_DIR VERSION" "$@"
#
# takes the script's arguments as its usage line names them, each one
# required (BUILD_DIR into build, SOURCE_DIR, VERSION into version, PROGRAM
# into prog), and makes `work`, a scratch folder removed on exit with the
# game and Xvfb, when they run.
set -uo pipefail
usage="usage: $(basename "$0") $1"
read -ra arg_names <<<"$1"
shift
for arg_name in "${arg_names[@]}"; do
  [ -n "${1:-}" ] || { echo "$usage" >&2; exit 2; }
  case $arg_name in
    BUILD_DIR) build=$1 ;;
    SOURCE_DIR) SOURCE_DIR=$1 ;;
    VERSION) version=$1 ;;
    PROGRAM) prog=$1 ;;
    *) echo "common.sh: no argument $arg_name" >&2; exit 2 ;;
  esac
  shift
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-$(basename "$0" .sh).XXXXXX")

readonly ID=example.vavedodov.Vavedodov
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"  # problem, fail, finish, need

# expected_files BINDIR: every file the game installs, relative to the
# prefix, sorted; BINDIR is where the program goes (bin, or games in the
# Debian package). The demo's files are those of the source's demo/.
expected_files() {
  local n
  {
    echo "$1/vavedodov"
    echo "share/applications/$ID.desktop"
    echo "share/metainfo/$ID.metainfo.xml"
    for n in 16 24 32 48 64 128 256; do echo "share/icons/hicolor/${n}x$n/apps/$ID.png"; done
    echo "share/icons/hicolor/scalable/apps/$ID.svg"
    echo "share/man/man6/vavedodov.6.gz"
    echo "share/man/cs/man6/vavedodov.6.gz"
    echo "share/doc/vavedodov/copyright"
    echo "share/doc/vavedodov/changelog.gz"
    (cd "$SOURCE_DIR/demo" && find . -type f | sed 's|^\./|share/vavedodov/demo/|')
  } | LC_ALL=C sort
}

# files_under DIR: the files under DIR, relative to it, sorted.
files_under() { (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort; }

# entry_key FILE KEY: the value of KEY in the [Desktop Entry] group.
entry_key() { sed -n "s/^$2=//p" "$1" | head -n1; }

# install_into PREFIX: the build installed with `cmake --install` into the
# DESTDIR work/root, for the prefix PREFIX; sets root, and entry, the path of
# the desktop entry installed.
install_into() {
  root=$work/root
  DESTDIR=$root cmake --install "$build" --prefix "$1" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 20 "$work/install.log")"
  entry=$root$1/share/applications/$ID.desktop
}

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"  # start_xvfb, wait_window, ...; ends the game and Xvfb on exit

# session_env: sets game_env, a clean environment as a desktop session gives
# it, on the display of start_xvfb, with a home in work; sanitizer options
# pass through.
session_env() {
  mkdir -p "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  game_env=(PATH="$PATH" DISPLAY="$DISPLAY" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb HOME="$work/home"
    XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
    XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime")
  local v
  for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!v:-}" ] && game_env+=("$v=${!v}")
  done
}

# launch FOLDER PROGRAM [ARG...]: PROGRAM started in FOLDER, in game_env and
# a session bus of its own; its pid in game_pid, its output in work/game.log.
launch() {
  local folder=$1
  shift
  rm -f "$work/pid"
  (cd "$folder" && exec env -i "${game_env[@]}" dbus-run-session -- \
    bash -c 'echo $$ >"$0"; exec "$@"' "$work/pid" "$@") >"$work/game.log" 2>&1 &
  poll 600 0.1 test -s "$work/pid"  # a minute: a loaded machine starts it late
  game_pid=$(cat "$work/pid" 2>/dev/null)
  [ -n "$game_pid" ] || fail "the program did not start: $(cat "$work/game.log")"
}

# stop: ends the game of game_pid.
stop() {
  kill "$game_pid" 2>/dev/null
  local i
  for ((i = 0; i < 50; i++)); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  game_pid=""
}
