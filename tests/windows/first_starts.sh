#!/usr/bin/env bash
# A new player's first two starts of the zip's game, each time in a fresh
# wine prefix: "vavedodov.exe --version", then "vavedodov.exe", both in the
# game's folder. The second start must show its main window, within 10 s.
# Then four times the same with the first start given no display (it needs
# none): wine's desktop of the session is started by it, with no display, and
# a later program of the session gets no window on any display (wine's own
# programs neither). The game must then end within 10 s with its status for
# that and say why, rather than run on unseen.
#
#   first_starts.sh ZIP SOURCE_DIR [TRIES]
#
# TRIES (default 20) fresh prefixes, FIRST_STARTS_JOBS (default 5) of them at
# a time, each on a private Xvfb with a wine server of its own. Making and
# booting the prefix is not timed: wineboot runs first and its wine server is
# left to end (wineserver --wait), so the prefix is settled before the game
# is started. The first start then brings up the prefix's server and its
# services again, and the second start comes while they still run, as a
# player's second start does. Only that second start is timed, from its
# launch to its window. A start that shows none is reported with the
# windows of its X display and the state of the game's threads.
set -uo pipefail
zip=$(realpath "${1:?usage: first_starts.sh ZIP SOURCE_DIR [TRIES]}")
SOURCE_DIR=$(realpath "${2:?usage: first_starts.sh ZIP SOURCE_DIR [TRIES]}")
tries=${3:-20}
parallel=${FIRST_STARTS_JOBS:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-first-starts.XXXXXX")
packages_file=tools/windows/packages.txt
source "$here/../checks.sh"  # step, problem, fail, finish, need
need wine wineboot wineserver Xvfb xdotool unzip timeout
readonly window_bound=10
readonly bare_tries=4

version=$(basename "$zip" | sed -n 's/^vavedodov-\(.*\)-win64\.zip$/\1/p')
[ -n "$version" ] || fail "$zip is not named vavedodov-VERSION-win64.zip"

# On exit every try's wine server (with its programs) and X server end.
cleanup() {
  set +e
  local d
  for d in "$work"/try-*; do
    [ -d "$d/prefix" ] && env -i PATH="$PATH" WINEPREFIX="$d/prefix" wineserver --kill 2>/dev/null
    [ -f "$d/xvfb.pid" ] && kill "$(cat "$d/xvfb.pid")" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# now: seconds since the epoch, to the millisecond.
now() { date +%s.%N; }
# elapsed SINCE: seconds from SINCE to now, one decimal.
elapsed() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.1f", a - b }'; }

# one_try N [bare]: with bare, the first start has no display. Writes work/try-N/result, "ok SECONDS" or "fail REASON", and
# with a failure the evidence to work/try-N/evidence. Ends its wine server and
# its X server, and removes the prefix.
one_try() {
  local d=$work/try-$1
  mkdir -p "$d/home"
  result() { echo "$*" >"$d/result"; }
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$d/display" 2>"$d/xvfb.log" &
  echo $! >"$d/xvfb.pid"
  local number="" i
  for ((i = 0; i < 300; i++)); do
    read -r number 2>/dev/null <"$d/display" && break
    sleep 0.1
  done
  [[ "$number" =~ ^[0-9]+$ ]] || { result "fail Xvfb did not start: $(cat "$d/xvfb.log")"; return; }
  local display=":$number"
  local wine_env=(PATH="$PATH" HOME="$d/home" LANG=C.UTF-8 DISPLAY="$display" WINEPREFIX="$d/prefix"
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")

  # The prefix, made and settled before anything is timed.
  env -i "${wine_env[@]}" wineboot --init >"$d/wineboot.log" 2>&1
  env -i "${wine_env[@]}" wineserver --wait
  [ -f "$d/prefix/system.reg" ] || { result "fail no prefix was made: $(tail -n3 "$d/wineboot.log")"; return; }
  unzip -q "$zip" -d "$d/prefix/drive_c" || { result "fail unzip failed"; return; }
  local game=$d/prefix/drive_c/vavedodov-$version-win64
  [ -f "$game/vavedodov.exe" ] || { result "fail no vavedodov-$version-win64/vavedodov.exe in the zip"; return; }

  # The first start: the version, and the program ends.
  local said first_env=("${wine_env[@]}")
  [ "${2-}" == bare ] && first_env+=(DISPLAY=)
  said=$(cd "$game" && env -i "${first_env[@]}" timeout 120 wine vavedodov.exe --version 2>"$d/version.log" | tr -d '\r')
  [ "$said" == "vavedodov $version" ] ||
    { result "fail \"vavedodov.exe --version\" said \"$said\", not \"vavedodov $version\": $(tail -n3 "$d/version.log")"; return; }

  # The second start, timed to its main window.
  local t0
  t0=$(now)
  (cd "$game" && exec env -i "${wine_env[@]}" wine vavedodov.exe) >"$d/game.log" 2>&1 &
  local game_pid=$! seconds=""
  while awk -v a="$(now)" -v b="$t0" -v bound="$window_bound" 'BEGIN { exit !(a - b < bound) }'; do
    if [ "${2-}" == bare ] && ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"
      local status=$?
      if ((status == 3)) && grep -qx 'vavedodov: the window system made no window for the game' "$d/game.log"; then
        result "ok $(elapsed "$t0")"
      else
        result "fail the game ended with status $status, not 3 with its line: $(tail -n3 "$d/game.log")"
      fi
      game_pid=""
      break
    fi
    if DISPLAY=$display xdotool search --onlyvisible --name '^Vavedodov - Raderiz$' >/dev/null 2>&1; then
      seconds=$(elapsed "$t0")
      break
    fi
    sleep 0.1
  done
  if [ -n "$seconds" ]; then
    result "ok $seconds"
  elif [ -z "$game_pid" ]; then
    :
  else
    result "fail no main window within $window_bound s of the second start$([ "${2-}" == bare ] && echo ", and the game did not end")"
    {
      echo "windows on $display:"
      DISPLAY=$display xdotool search --name . getwindowname %@ 2>/dev/null | sort | uniq -c
      echo "the prefix's programs and their threads (pid, thread, waiting in):"
      local p
      for p in $(pgrep -f 'vavedodov\.exe|\.exe'); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$d/prefix" || continue
        echo "  $(tr '\0' ' ' <"/proc/$p/cmdline")"
        ps -L -o pid=,lwp=,wchan:32= -p "$p" | sed 's/^/    /'
      done
      echo "the game's output:"
      tail -n 20 "$d/game.log"
    } >"$d/evidence" 2>&1
  fi
  env -i "${wine_env[@]}" wineserver --kill 2>/dev/null
  kill "$(cat "$d/xvfb.pid")" 2>/dev/null
  rm -rf "$d/prefix" "$d/home"
}

step "$(wine --version 2>/dev/null): $tries first starts in fresh prefixes and $bare_tries after a first start without a display, $parallel at a time"
start=$SECONDS
for ((n = 1; n <= tries + bare_tries; n++)); do
  if ((n > tries)); then one_try "$n" bare; else one_try "$n"; fi >/dev/null 2>&1 &
  while (($(jobs -rp | wc -l) >= parallel)); do sleep 0.2; done
done
wait

worst=0
for ((n = 1; n <= tries + bare_tries; n++)); do
  d=$work/try-$n
  what="start $n"
  ((n > tries)) && what="start $n, after a first start without a display"
  outcome=$(cat "$d/result" 2>/dev/null || echo "fail the try ended without a result")
  case $outcome in
    ok\ *)
      if ((n > tries)); then
        step "$what: the game ended with status 3 and its line after ${outcome#ok } s"
      else
        step "$what: the main window after ${outcome#ok } s"
        worst=$(awk -v a="${outcome#ok }" -v b="$worst" 'BEGIN { print (a > b) ? a : b }')
      fi
      ;;
    *)
      problem "$what: ${outcome#fail }"
      [ -f "$d/evidence" ] && sed 's/^/   /' "$d/evidence" >&2
      ;;
  esac
done
step "$((tries + bare_tries)) tries in $((SECONDS - start)) s; the slowest window came after $worst s"
finish
