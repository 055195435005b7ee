#!/usr/bin/env bash
# Builds the game for Windows x86_64 on this Debian machine and packs it:
#   build-windows/vavedodov-VERSION-win64.exe   the installer
#   build-windows/vavedodov-VERSION-win64.zip   the same folder, to unzip and run
#
# Usage: tools/windows/build.sh [--tests] [CMAKE_OPTION...]
#   --tests   builds the tests too (tools/windows/test.sh runs them)
#
# Installs the Debian packages it needs (tools/windows/packages.txt), builds
# Qt for Windows once into its cache (36 minutes on two cores;
# VAVEDODOV_WIN_CACHE moves the cache), then the game with the cross
# compiler, warnings as errors. JOBS sets the parallel jobs (default 2).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$top/build-windows
jobs=${JOBS:-2}

tests=OFF
if [ "${1:-}" = "--tests" ]; then
  tests=ON
  shift
fi

# The packages first, as the Qt cache may be there without them.
bash "$top/tools/setup.sh" windows/packages.txt
qt=$(bash "$here/build_qt.sh" | tail -n1)
[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "build.sh: no Windows Qt at $qt" >&2; exit 1; }

start=$(date +%s)
nice -n 10 cmake -G Ninja -S "$top" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" \
  -DCMAKE_BUILD_TYPE=Release \
  -DVAVEDODOV_WERROR=ON \
  -DVAVEDODOV_TESTS="$tests" \
  "$@" >/dev/null
nice -n 10 cmake --build "$build" --parallel "$jobs"
(cd "$build" && nice -n 10 cpack -C Release >/dev/null)
secs=$(($(date +%s) - start))

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
echo "windows build: ${secs} s (tests $tests)"
for f in "$build/vavedodov-$version-win64.exe" "$build/vavedodov-$version-win64.zip"; do
  [ -f "$f" ] || { echo "build.sh: $f was not made" >&2; exit 1; }
  echo "$f ($(stat -c %s "$f") bytes)"
done
