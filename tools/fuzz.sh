#!/usr/bin/env bash
# Builds the fuzz targets of the two file readers and the JPEG end check with
# clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for a bounded time: bash tools/fuzz.sh [seconds per target, default 20, at most 60].
# Fails when a target finds a crash. BUILD_DIR overrides the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=${1:-20}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz.sh: seconds must be a whole number of at least 1" >&2
  exit 2
fi
[ "$seconds" -gt 60 ] && seconds=60
build=${BUILD_DIR:-build-fuzz}

CXX=clang++ cmake -S . -B "$build" -DVAVEDODOV_FUZZ=ON -DVAVEDODOV_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target settings_fuzz list_fuzz jpeg_scan_fuzz

# New inputs go to a scratch corpus; the seeds in fuzz/corpus stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in settings_fuzz list_fuzz jpeg_scan_fuzz; do
  mkdir -p "$scratch/$target"
  echo "== $target for ${seconds}s"
  # The fuzzer's running log goes to a file; on a crash it is printed whole.
  log="$scratch/$target.log"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$target-" -print_final_stats=1 \
    "$scratch/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz.sh: $target found a crash" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log"
done
echo "fuzz.sh: no crash found"
