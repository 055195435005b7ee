#!/usr/bin/env bash
# Start-up benchmark under a private Xvfb: the game against a minimal Qt Widgets
# window (one label) built here, in the same run.
#
#   bench/startup.sh [PROGRAM] [GAME_DIR]
#
# PROGRAM defaults to build/shell/vavedodov, GAME_DIR (the current directory of
# the game, holding Vavedodov.ini) to demo/. For each program: the time from
# starting the process to its main window being mapped, median of 5 runs after
# one warm-up run, and its resident memory (VmRSS) 2 s after the window shows.
# Targets: game / minimal <= 1.3 for both.
#
# The moment of showing is taken from the X server's MapNotify event, not by
# polling: a small watcher (built here with libX11) listens on the root window,
# notes the monotonic time, starts the program, and reports when a top-level
# window whose title begins with the given text is mapped.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
prog=$(realpath "${1:-$top/build/shell/vavedodov}")
game_dir=$(realpath "${2:-$top/demo}")
runs=${RUNS:-5}  # median of this many, after one warm-up run each
[ -x "$prog" ] || { echo "no program at $prog (build it first, or pass its path)" >&2; exit 1; }
[ -f "$game_dir/Vavedodov.ini" ] || { echo "no Vavedodov.ini in $game_dir" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-startup.XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# ------------------------------------------------------------ the two helpers
cat >"$work/minimal.cpp" <<'EOF'
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Minimal window"));
    label.setWindowTitle(QStringLiteral("minimal-window"));
    label.resize(619, 499);
    label.show();
    return app.exec();
}
EOF

cat >"$work/showtime.c" <<'EOF'
/* showtime TITLE_PREFIX COMMAND [ARGS...]
   Starts COMMAND and waits for a top-level window whose title starts with
   TITLE_PREFIX to be mapped. Prints "PID NANOSECONDS": the child's pid and the
   monotonic time from just before the start to the map; then stays until the
   child ends, so that the child is reaped. Exit 1 if the child ends first or
   nothing shows within 30 s. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* Reads a text property of any type; 1 when it starts with prefix. */
static int title_matches(Display* d, Window w, Atom prop, const char* prefix) {
    Atom type;
    int format;
    unsigned long n, left;
    unsigned char* data = NULL;
    int match = 0;
    if (XGetWindowProperty(d, w, prop, 0, 1024, False, AnyPropertyType, &type, &format, &n,
                           &left, &data) == Success && data) {
        match = format == 8 && strncmp((const char*)data, prefix, strlen(prefix)) == 0;
        XFree(data);
    }
    return match;
}

int main(int argc, char* argv[]) {
    if (argc < 3) return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    Window root = DefaultRootWindow(d);
    Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    long long start = now_ns();
    pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(d));
        dup2(2, 1); /* the caller reads our stdout to its end: keep the child off it */
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    long long deadline = start + 30000000000LL;
    struct pollfd pfd = {ConnectionNumber(d), POLLIN, 0};
    while (now_ns() < deadline) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify || e.xmap.override_redirect) continue;
            long long shown = now_ns();
            if (title_matches(d, e.xmap.window, net_name, argv[1]) ||
                title_matches(d, e.xmap.window, XA_WM_NAME, argv[1])) {
                printf("%d %lld\n", (int)pid, shown - start);
                fflush(stdout);
                waitpid(pid, NULL, 0);
                return 0;
            }
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "%s ended before showing its window\n", argv[2]);
            return 1;
        }
        poll(&pfd, 1, 50);
    }
    fprintf(stderr, "no window titled \"%s...\" within 30 s\n", argv[1]);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return 1;
}
EOF

echo "building the minimal window and the watcher in $work"
# shellcheck disable=SC2046  # pkg-config prints several words on purpose
g++ -std=c++17 -O2 -fPIC "$work/minimal.cpp" -o "$work/minimal" $(pkg-config --cflags --libs Qt6Widgets)
cc -O2 "$work/showtime.c" -o "$work/showtime" -lX11

# ------------------------------------------------------------ the X server
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

# Both programs run in the same clean environment: empty home and XDG folders.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
clean_env=(PATH="$PATH" DISPLAY="$display" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime")

# measure NAME DIR TITLE PROGRAM: one run; prints "NANOSECONDS RSS_KB".
measure() {
  local out=$work/showtime.out watcher pid ns rss
  : >"$out"
  (cd "$2" && exec env -i "${clean_env[@]}" "$work/showtime" "$3" "$4") >"$out" &
  watcher=$!
  until [ -s "$out" ]; do
    kill -0 "$watcher" 2>/dev/null || { echo "$1: its window did not show" >&2; return 1; }
    sleep 0.05
  done
  read -r pid ns <"$out"
  sleep 2
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$watcher" || true
  echo "$ns $rss"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

declare -A times=() mems=()
names=(minimal game)
declare -A dir=([minimal]="$work" [game]="$game_dir")
declare -A title=([minimal]="minimal-window" [game]="Vavedodov - Raderiz")
declare -A bin=([minimal]="$work/minimal" [game]="$prog")

# The two programs take turns, so a slow moment of the machine hits both.
for run in $(seq 0 "$runs"); do
  for n in "${names[@]}"; do
    read -r ns rss < <(measure "$n" "${dir[$n]}" "${title[$n]}" "${bin[$n]}")
    [ -n "${ns:-}" ] || exit 1
    ((run == 0)) && continue   # warm-up
    times[$n]+="$ns "
    mems[$n]+="$rss "
  done
done

printf '\n%-10s %14s %14s   %s\n' program "start-up ms" "VmRSS KiB" "runs (ms)"
for n in "${names[@]}"; do
  t=$(tr ' ' '\n' <<<"${times[$n]}" | grep . | median)
  m=$(tr ' ' '\n' <<<"${mems[$n]}" | grep . | median)
  declare "t_$n=$t" "m_$n=$m"
  printf '%-10s %14.1f %14d   %s\n' "$n" "$(awk -v t="$t" 'BEGIN {print t / 1e6}')" "$m" \
    "$(tr ' ' '\n' <<<"${times[$n]}" | grep . | awk '{printf "%.1f ", $1 / 1e6}')"
done
# shellcheck disable=SC2154  # t_* and m_* are declared in the loop above
awk -v tg="$t_game" -v tm="$t_minimal" -v mg="$m_game" -v mm="$m_minimal" 'BEGIN {
  printf "\nratio game/minimal: start-up %.2f, memory %.2f (targets <= 1.3)\n", tg / tm, mg / mm
}'
