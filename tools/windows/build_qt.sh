#!/usr/bin/env bash
# Cross-build a small Qt 6 (qtbase 6.4.2 from Debian's source package) for
# Windows x86_64 with mingw-w64, for the game's Windows build.
#
# Usage: tools/windows/build_qt.sh [--cached]
# The last line printed on stdout is the install prefix of the cross Qt.
# Safe to run again: once the stamp file is there it only prints the prefix.
# --cached only tells whether the cache is complete: it prints the prefix
# and ends with status 0 when it is, ends with status 1 when it is not, and
# installs and builds nothing.
#
# Environment:
#   VAVEDODOV_WIN_CACHE  cache root (default /var/cache/vavedodov-win)
#   JOBS                 parallel build jobs (default 2)
set -euo pipefail

QT_VERSION=6.4.2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CACHE=${VAVEDODOV_WIN_CACHE:-/var/cache/vavedodov-win}
PREFIX=$CACHE/qt-$QT_VERSION-mingw64
STAMP=$PREFIX/.vavedodov-complete
JOBS=${JOBS:-2}

log() { echo "build_qt: $*" >&2; }

if [[ -f $STAMP ]]; then
    echo "$PREFIX"
    exit 0
fi
[[ ${1:-} == --cached ]] && exit 1

# --- packages -------------------------------------------------------------
mapfile -t PKGS < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$HERE/packages.txt" | grep -v '^$')
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done

# apt-get source needs a deb-src entry. Debian's stock sources only list
# binaries, so the machine's own binary entries (same mirror, suites and
# keys) are copied as source entries into files of our own next to them.
SRC_LIST=/etc/apt/sources.list.d/vavedodov-deb-src
need_update=
if [[ ! -f $SRC_LIST.sources && ! -f $SRC_LIST.list ]]; then
    shopt -s nullglob
    deb822=()
    oneline=()
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ $f == "$SRC_LIST.sources" ]] || deb822+=("$f")
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f && $f != "$SRC_LIST.list" ]] && oneline+=("$f")
    done
    shopt -u nullglob
    # deb822: every stanza whose Types include "deb" and that is not
    # switched off, with Types replaced by deb-src.
    if [[ ${#deb822[@]} -gt 0 ]]; then
        awk '
            function flush() {
                if (n && isdeb && enabled) {
                    printf "Types: deb-src\n"
                    for (i = 1; i <= n; i++) print line[i]
                    print ""
                }
                n = 0; isdeb = 0; enabled = 1
            }
            BEGIN { enabled = 1 }
            FNR == 1 { flush() }
            /^[[:space:]]*#/ { next }
            /^[[:space:]]*$/ { flush(); next }
            tolower($1) == "types:" {
                for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1
                next
            }
            tolower($1) == "enabled:" && tolower($2) == "no" { enabled = 0 }
            { line[++n] = $0 }
            END { flush() }
        ' "${deb822[@]}" > "$SRC_LIST.sources.new"
        if [[ -s $SRC_LIST.sources.new ]]; then
            mv "$SRC_LIST.sources.new" "$SRC_LIST.sources"
            log "added $SRC_LIST.sources"
        else
            rm -f "$SRC_LIST.sources.new"
        fi
    fi
    # One-line style: every "deb" line becomes a "deb-src" line.
    if [[ ${#oneline[@]} -gt 0 ]]; then
        sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "${oneline[@]}" > "$SRC_LIST.list.new"
        if [[ -s $SRC_LIST.list.new ]]; then
            mv "$SRC_LIST.list.new" "$SRC_LIST.list"
            log "added $SRC_LIST.list"
        else
            rm -f "$SRC_LIST.list.new"
        fi
    fi
    if [[ ! -f $SRC_LIST.sources && ! -f $SRC_LIST.list ]]; then
        log "no binary apt source found to copy as a source entry"
        exit 1
    fi
    need_update=1
fi
if [[ -n $need_update || ${#missing[@]} -gt 0 ]]; then
    apt-get update -q >&2
fi
if [[ ${#missing[@]} -gt 0 ]]; then
    log "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

# --- source ---------------------------------------------------------------
SRC_PARENT=$CACHE/src
SRC=$SRC_PARENT/qt6-base-$QT_VERSION+dfsg
if [[ ! -f $SRC/CMakeLists.txt ]]; then
    mkdir -p "$SRC_PARENT"
    # apt drops privileges to _apt while downloading; let it write here.
    chown _apt "$SRC_PARENT" 2>/dev/null || true
    (cd "$SRC_PARENT" && apt-get source qt6-base >&2)
fi
[[ -f $SRC/CMakeLists.txt ]] || { log "no qtbase source in $SRC"; exit 1; }

# --- configure ------------------------------------------------------------
BUILD=$CACHE/build-qtbase
mkdir -p "$BUILD"
# The build folder remembers its toolchain file by path, so the file lives in
# the cache beside it: a later run from another clone resumes the same build.
TOOLCHAIN=$CACHE/mingw-w64.cmake
cmp -s "$HERE/mingw-w64.cmake" "$TOOLCHAIN" || cp "$HERE/mingw-w64.cmake" "$TOOLCHAIN"
log "configuring in $BUILD"
# Only Core, Gui, Widgets and Test are wanted; everything optional that
# would pull in more modules or system libraries is switched off, and the
# third-party libraries Qt carries are built in so no Windows builds of them
# are needed. Notes on the less obvious switches:
#  - tabletevent: Debian strips the Wintab header from its source, and the
#    windows platform plug-in includes it when tablet support is on.
#  - dynamicgl must go together with opengl.
#  - freetype stays on: the offscreen platform plug-in (used by the tests)
#    is only built with it.
#  - androiddeployqt: Debian's cross patch enables it when cross-building;
#    it is of no use here.
nice -n 10 cmake -G Ninja -S "$SRC" -B "$BUILD" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_androiddeployqt=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_system_libb2=OFF -DFEATURE_zstd=OFF \
    -DINPUT_libpng=qt -DINPUT_libjpeg=qt -DINPUT_pcre=qt \
    -DINPUT_harfbuzz=qt -DINPUT_freetype=qt \
    -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON \
    -DFEATURE_png=ON -DFEATURE_jpeg=ON -DFEATURE_gif=ON -DFEATURE_ico=ON \
    -DFEATURE_style_windowsvista=ON \
    >&2

# --- build and install ----------------------------------------------------
start=$(date +%s)
log "building with $JOBS jobs"
nice -n 10 cmake --build "$BUILD" --parallel "$JOBS" >&2
cmake --install "$BUILD" >&2
secs=$(( $(date +%s) - start ))
printf 'qtbase %s mingw64 build+install: %dm%02ds (%d s, %s jobs)\n' \
    "$QT_VERSION" $((secs / 60)) $((secs % 60)) "$secs" "$JOBS" | tee "$CACHE/build-time.txt" >&2

# Only a finished install gets the stamp, so an interrupted run starts over.
date -u +%FT%TZ > "$STAMP"
echo "$PREFIX"
