#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# plain build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets for a short while.
#
#   tools/test.sh           every test, some 20 minutes on two cores
#   tools/test.sh --fast    the tests of the rules, the files, the pictures and
#                           the windows (label "fast") in the plain build
#                           alone, in under a minute once built
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
fast=false
case "${1-}" in
  "") ;;
  --fast) fast=true ;;
  *) echo "usage: tools/test.sh [--fast]" >&2; exit 2 ;;
esac
bash "$top/tools/setup.sh" packages.txt packages-test.txt
export QT_QPA_PLATFORM=offscreen

# Runs the tests of one build folder (DIR [ctest options...]) and adds their
# counts to the totals.
passed=0
failed=0
run_tests() {
  local log
  log=$(mktemp)
  ctest --test-dir "$@" --output-on-failure -j2 | tee "$log" || true
  local summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" || true)
  rm -f "$log"
  [ -n "$summary" ] || { echo "no test ran in $1" >&2; exit 1; }
  local f n
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
  n=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
  passed=$((passed + n - f))
  failed=$((failed + f))
}

plain_options=(-DVAVEDODOV_WERROR=ON -DVAVEDODOV_BENCH=ON)
if $fast; then
  echo "== plain build, fast tests"
  BUILD_TARGET=fast_tests bash "$top/tools/build.sh" "$top/build-test" "${plain_options[@]}"
  run_tests "$top/build-test" -L fast
else
  echo "== plain build"
  bash "$top/tools/build.sh" "$top/build-test" "${plain_options[@]}"
  run_tests "$top/build-test"

  echo "== sanitized build"
  # fast_unwind_on_malloc=0: whole stacks, through the system libraries that
  # lack frame pointers, so that tools/lsan.supp can name the library
  # function that allocates (glib 2.84's one-time records show no other).
  export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0
  # use_tls=0: the leak checker of this compiler reads the thread-local storage
  # of a library that was loaded and unloaded again (Qt's plug-ins) and crashes
  # ("Tracer caught signal 11") before it can report; the heap, the stacks and
  # the globals are still scanned.
  export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp:print_suppressions=0:use_tls=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  bash "$top/tools/build.sh" "$top/build-asan" -DVAVEDODOV_WERROR=ON -DVAVEDODOV_SANITIZE=ON
  run_tests "$top/build-asan"

  if [ -f "$top/tools/fuzz.sh" ]; then
    echo "== fuzzing"
    bash "$top/tools/fuzz.sh" "${FUZZ_SECONDS:-20}"
  fi
fi

echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
