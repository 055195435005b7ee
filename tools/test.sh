#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# plain build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets for a short while.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen

echo "== plain build"
bash "$top/tools/build.sh" "$top/build-test" -DVAVEDODOV_WERROR=ON -DVAVEDODOV_BENCH=ON
ctest --test-dir "$top/build-test" --output-on-failure -j2

echo "== sanitized build"
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash "$top/tools/build.sh" "$top/build-asan" -DVAVEDODOV_WERROR=ON -DVAVEDODOV_SANITIZE=ON
ctest --test-dir "$top/build-asan" --output-on-failure -j2

if [ -f "$top/tools/fuzz.sh" ]; then
  echo "== fuzzing"
  bash "$top/tools/fuzz.sh" "${FUZZ_SECONDS:-20}"
fi
