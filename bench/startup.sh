#!/usr/bin/env bash
# Start-up benchmark under a private Xvfb and a private D-Bus session: the game
# against a bare Qt Widgets window (one label) built here, in the same run, and
# the game on camera photos against the game in GAME_DIR.
#
#   bench/startup.sh [PROGRAM] [GAME_DIR]
#
# PROGRAM defaults to build/shell/vavedodov (build it as Release), GAME_DIR
# (the current directory of the game, holding Vavedodov.ini) to demo/. RUNS
# (default 9) sets how many runs of each program count, after one warm-up run
# of each; SETTLE_MS (default 300) how long the window must stay unchanged to
# count as painted.
#
# PHOTOS (default 24; 0 leaves them out) camera photos, 6000 x 4000 JPEGs of
# about 7.6 MB made here from bench/photos/, are played two ways: "photos" is
# the game in a folder whose settings (GAME_DIR's) name a list of them, and
# "folder" the game in GAME_DIR given their folder on the command line.
#
# For each program, from the moment it is started:
#   mapped   the X server maps its main window (MapNotify on the root window);
#   painted  the window's pixels change for the last time: a watcher reads the
#            window back about every 2 ms and keeps the time of the last grab
#            that differed from the one before;
#   memory   its resident set (VmRSS) 2 s after the window is mapped.
# The watcher reads the window through shared memory (MIT-SHM) where it can,
# in well under a millisecond. With GRAB=plain, or without the extension, it
# reads it through the X connection (XGetImage), which costs the X server some
# 8 ms for this window every 2 ms: the server then has little time left for
# the program watched, and each round trip of that program waits its turn.
# The two programs take turns, game first in one round and bare first in the
# next, so that a busy moment of the machine hits both alike. Medians are
# reported with the spread (lowest to highest), and the ratios of the medians.
# Targets: painted <= 1.1, mapped <= 1.2 and memory <= 1.1 times the bare window;
# on the camera photos painted <= 1.05 times the game in GAME_DIR.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

# A session bus of its own, so that neither program starts one or finds the
# desktop's: the script runs itself once more inside dbus-run-session.
if [ -z "${VAVEDODOV_BENCH_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "needs dbus-run-session (dbus-daemon)" >&2; exit 1; }
  exec dbus-run-session -- env VAVEDODOV_BENCH_BUS=1 bash "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

prog=$(realpath "${1:-$top/build/shell/vavedodov}")
game_dir=$(realpath "${2:-$top/demo}")
runs=${RUNS:-9}
photos=${PHOTOS:-24}
settle=${SETTLE_MS:-300}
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
cat >"$work/bare.cpp" <<'EOF'
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Bare window"));
    label.setWindowTitle(QStringLiteral("bare-window"));
    label.resize(619, 517);
    label.show();
    return app.exec();
}
EOF

cat >"$work/watch.c" <<'EOF'
/* watch TITLE SETTLE_MS COMMAND [ARGS...]
   Starts COMMAND and follows its top-level window titled exactly TITLE: the
   moment the X server maps it, then its contents, read back about every 2 ms
   and reduced to a checksum, until they have stayed the same for SETTLE_MS.
   Prints "PID MAPPED_NS PAINTED_NS": the times from just before the start to
   the map and to the last grab that differed from the one before. The child
   goes on running until someone ends it (the caller reads its memory first);
   the watcher then reaps it. Exit 1 if the child ends first or nothing is
   mapped within 30 s. Built with WITH_SHM, it reads the window through shared
   memory unless GRAB=plain is set or the server lacks MIT-SHM. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#ifdef WITH_SHM
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

static long long clock_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* 1 when either title property of the window, of any text type, is title. */
static int titled(Display* d, Window w, const char* title) {
    const Atom props[2] = {XInternAtom(d, "_NET_WM_NAME", False), XA_WM_NAME};
    for (int i = 0; i < 2; ++i) {
        Atom type;
        int format;
        unsigned long n, left;
        unsigned char* text = NULL;
        int same = 0;
        if (XGetWindowProperty(d, w, props[i], 0, 256, False, AnyPropertyType, &type, &format, &n, &left,
                               &text) == Success && text) {
            same = format == 8 && n == strlen(title) && memcmp(text, title, n) == 0;
            XFree(text);
        }
        if (same) return 1;
    }
    return 0;
}

/* FNV-1a over an image's pixels, taken as 32-bit words; never 0. */
static uint64_t fnv(const XImage* img) {
    uint64_t h = 14695981039346656037ULL;
    const uint32_t* p = (const uint32_t*)img->data;
    const size_t words = (size_t)img->bytes_per_line * img->height / 4;
    for (size_t i = 0; i < words; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h ? h : 1;
}

#ifdef WITH_SHM
/* One shared image at the window's size, made anew when the size changes;
   NULL when shared memory cannot be had. */
static XImage* shared_image(Display* d, const XWindowAttributes* a) {
    static XImage* img = NULL;
    static XShmSegmentInfo seg;
    if (img && img->width == a->width && img->height == a->height) return img;
    if (img) {
        XShmDetach(d, &seg);
        XDestroyImage(img);
        shmdt(seg.shmaddr);
        img = NULL;
    }
    img = XShmCreateImage(d, a->visual, a->depth, ZPixmap, NULL, &seg, a->width, a->height);
    if (!img) return NULL;
    seg.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * img->height, IPC_CREAT | 0600);
    seg.shmaddr = img->data = seg.shmid < 0 ? (char*)-1 : shmat(seg.shmid, NULL, 0);
    if (seg.shmaddr == (char*)-1) {
        img->data = NULL;
        XDestroyImage(img);
        return img = NULL;
    }
    seg.readOnly = False;
    XShmAttach(d, &seg);
    XSync(d, False);
    shmctl(seg.shmid, IPC_RMID, NULL); /* goes once both sides have let go */
    return img;
}
#endif

/* The checksum of the window's pixels; 0 when the window cannot be read
   (gone, or not viewable). */
static uint64_t checksum(Display* d, Window w, int shared) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return 0;
#ifdef WITH_SHM
    if (shared) {
        XImage* img = shared_image(d, &a);
        if (img) return XShmGetImage(d, w, img, 0, 0, AllPlanes) ? fnv(img) : 0;
    }
#else
    (void)shared;
#endif
    XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return 0;
    const uint64_t h = fnv(img);
    XDestroyImage(img);
    return h;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char* argv[]) {
    if (argc < 4) {
        fprintf(stderr, "usage: watch TITLE SETTLE_MS COMMAND [ARGS...]\n");
        return 2;
    }
    const char* title = argv[1];
    const long long settle = atoll(argv[2]) * 1000000LL;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    const char* grab = getenv("GRAB");
    int shared = !(grab && strcmp(grab, "plain") == 0);
#ifdef WITH_SHM
    shared = shared && XShmQueryExtension(d);
#endif
    XSetErrorHandler(ignore_errors); /* the window may go while it is read */
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    const long long start = clock_ns();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(d));
        dup2(2, 1); /* the caller reads our stdout: keep the child off it */
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    Window win = 0;
    long long mapped = 0, painted = 0, now;
    uint64_t last = 0;
    struct pollfd pfd = {ConnectionNumber(d), POLLIN, 0};
    while ((now = clock_ns()) - start < 30000000000LL) {
        if (!win) {
            while (!win && XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type != MapNotify || e.xmap.override_redirect || !titled(d, e.xmap.window, title)) continue;
                win = e.xmap.window;
                mapped = clock_ns() - start;
                XSelectInput(d, DefaultRootWindow(d), NoEventMask);
            }
            if (!win) {
                if (waitpid(pid, NULL, WNOHANG) == pid) {
                    fprintf(stderr, "%s ended before its window showed\n", argv[3]);
                    return 1;
                }
                poll(&pfd, 1, 5);
            }
            continue;
        }
        const uint64_t h = checksum(d, win, shared);
        now = clock_ns();
        if (h && h != last) {
            last = h;
            painted = now - start;
        } else if (painted && now - start - painted > settle) {
            printf("%d %lld %lld\n", (int)pid, mapped, painted);
            fflush(stdout);
            waitpid(pid, NULL, 0);
            return 0;
        }
        const struct timespec nap = {0, 2000000};
        nanosleep(&nap, NULL);
    }
    fprintf(stderr, "no window titled \"%s\" within 30 s\n", title);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return 1;
}
EOF

echo "building the bare window and the watcher in $work"
# shellcheck disable=SC2046  # pkg-config prints several words on purpose
g++ -std=c++17 -O2 -fPIC "$work/bare.cpp" -o "$work/bare" $(pkg-config --cflags --libs Qt6Widgets)
# Shared memory needs libXext (libxext-dev); without it the watcher reads plainly.
grab_mode="shared memory"
[ "${GRAB:-}" = plain ] && grab_mode="the X connection"
if ! cc -O2 -DWITH_SHM "$work/watch.c" -o "$work/watch" -lXext -lX11 2>/dev/null; then
  grab_mode="the X connection (no libXext)"
  cc -O2 "$work/watch.c" -o "$work/watch" -lX11
fi
echo "the window is read through $grab_mode"

# The camera photos: a folder of them, and a game folder with GAME_DIR's
# settings and a list of them. They are removed with the rest of $work.
programs=(game bare)
if ((photos > 0)); then
  cat >"$work/make_photos.cpp" <<'EOF'
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include "bench/photos/camera_photos.h"
// make_photos FOLDER COUNT: prints the file names written, one a line.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) return 2;
    const QStringList names = camera_photos::write_photos(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    for (const QString& n : names) std::puts(qPrintable(n));
    return names.isEmpty() ? 1 : 0;
}
EOF
  # Includes name their folder from the project's root, as in the build.
  # shellcheck disable=SC2046  # pkg-config prints several words on purpose
  g++ -std=c++20 -O2 -fPIC -I"$top" "$work/make_photos.cpp" "$top/bench/photos/camera_photos.cpp" \
    -o "$work/make_photos" $(pkg-config --cflags --libs Qt6Gui)
  mkdir -p "$work/photos" "$work/photo_game"
  echo "making $photos camera photos"
  QT_QPA_PLATFORM=offscreen "$work/make_photos" "$work/photos" "$photos" >"$work/photos.txt" ||
    { echo "could not make the photos" >&2; exit 1; }
  sed "s|^|$work/photos/|" "$work/photos.txt" >"$work/photo_game/seznam.txt"
  # GAME_DIR's settings, with a list file of their own.
  { echo "seznam.txt"; tail -n +2 "$game_dir/Vavedodov.ini"; } >"$work/photo_game/Vavedodov.ini"
  echo "photos: $(du -sh "$work/photos" | cut -f1) in $photos files"
  programs+=(photos folder)
fi

# ------------------------------------------------------------ the X server
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

# Both programs run in the same clean environment: empty home and XDG folders.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
clean_env=(PATH="$PATH" DISPLAY="$display" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb GRAB="${GRAB:-}"
  DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime")

# measure NAME: one run; prints "MAPPED_NS PAINTED_NS RSS_KB".
declare -A dir=([bare]="$work" [game]="$game_dir" [photos]="$work/photo_game" [folder]="$game_dir")
declare -A title=([bare]="bare-window" [game]="Vavedodov - Raderiz" [photos]="Vavedodov - Raderiz"
  [folder]="Vavedodov - Raderiz")
declare -A bin=([bare]="$work/bare" [game]="$prog" [photos]="$prog" [folder]="$prog")
declare -A arg=([folder]="$work/photos")  # the command line's one word
measure() {
  watch_run "$1" "${dir[$1]}" env -i "${clean_env[@]}" "$work/watch" "${title[$1]}" "$settle" "${bin[$1]}" \
    ${arg[$1]:+"${arg[$1]}"}
}

source "$top/bench/startup_rounds.sh"  # watch_run, run_rounds, medians
run_rounds "${programs[@]}"

medians "on this machine" "${programs[@]}"
read -r gm gp gr <<<"${med[game]}"
read -r bm bp br <<<"${med[bare]}"
awk -v gm="$gm" -v gp="$gp" -v gr="$gr" -v bm="$bm" -v bp="$bp" -v br="$br" 'BEGIN {
  printf "\ngame / bare: mapped %.2f (target <= 1.2), painted %.2f (<= 1.1), memory %.2f (<= 1.1)\n",
    gm / bm, gp / bp, gr / br
}'
# The camera photos against the game in GAME_DIR: the ratio of the medians,
# and the median of the ratios round by round. The runs of one round follow
# one another closely, so the second is less at the mercy of a machine whose
# load comes and goes.
for n in photos folder; do
  [ -n "${med[$n]:-}" ] || continue
  read -r cm cp cr <<<"${med[$n]}"
  awk -v n="$n" -v cm="$cm" -v cp="$cp" -v cr="$cr" -v gm="$gm" -v gp="$gp" -v gr="$gr" 'BEGIN {
    printf "%s / game: mapped %.2f, painted %.2f (target <= 1.05), memory %.2f\n", n, cm / gm, cp / gp, cr / gr
  }'
  # shellcheck disable=SC2086  # one word per run on purpose
  paste <(printf '%s\n' ${painted[$n]}) <(printf '%s\n' ${painted[game]}) | awk '{print $1 / $2}' | sort -n |
    awk -v n="$n" '{v[NR] = $1} END {
      printf "%s / game, round by round: painted %.2f (%.2f-%.2f)\n", n, v[int((NR + 1) / 2)], v[1], v[NR]
    }'
done
