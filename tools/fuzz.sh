#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs them. Each run starts from the kept
# corpus (fuzz/corpus/TARGET), the seeds that make_seeds writes, and the
# target's dictionary (fuzz/dict/TARGET.dict).
#
#   bash tools/fuzz.sh [SECONDS]          each target for SECONDS (default 20,
#                                         at most 60); what it finds besides a
#                                         crash is thrown away.
#   bash tools/fuzz.sh --runs N [--jobs J] [TARGET…]
#                                         the long campaign: each target (or
#                                         those named) for N executions, in J
#                                         processes at once (libFuzzer's fork
#                                         mode; one a core). Then
#                                         the kept corpus is replaced by the
#                                         minimised merge of itself, the seeds
#                                         and all the campaign found (commit
#                                         it), and a table gives executions,
#                                         speed, coverage and corpus sizes.
#                                         Ctrl+C ends a target's campaign
#                                         early; what it found is kept.
#
# Fails when a target finds a crash; its input is kept as
# BUILD_DIR/findings/TARGET-crash-… (BUILD_DIR: build-fuzz unless set). The
# campaign goes on with the other targets first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

all_targets=(settings_fuzz list_fuzz jpeg_scan_fuzz naming_fuzz loader_fuzz)
runs=""
jobs=1
seconds=20
targets=()

# Fails unless $2 is a whole number of at least 1; $1 names it in the message.
need_count() {
  if ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ]; then
    echo "fuzz.sh: $1 needs a whole number of at least 1" >&2
    exit 2
  fi
}

if [ "${1:-}" = "--runs" ]; then
  runs=${2:-}
  need_count --runs "$runs"
  shift 2
  if [ "${1:-}" = "--jobs" ]; then
    jobs=${2:-}
    need_count --jobs "$jobs"
    shift 2
  fi
  targets=("$@")
else
  seconds=${1:-20}
  need_count SECONDS "$seconds"
  [ "$seconds" -gt 60 ] && seconds=60
fi
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  case " ${all_targets[*]} " in
    *" $target "*) ;;
    *) echo "fuzz.sh: no target $target (${all_targets[*]})" >&2; exit 2 ;;
  esac
done
build=${BUILD_DIR:-build-fuzz}

CXX=clang++ cmake -S . -B "$build" -DVAVEDODOV_FUZZ=ON -DVAVEDODOV_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target make_seeds "${targets[@]}"
rm -rf "$build/seeds"
"$build/fuzz/make_seeds" "$build/seeds"
mkdir -p "$build/findings"

# Longest input per target, in bytes. A list, a settings file or a command
# line shows every path through its reader well within 1 KiB; longer inputs
# only make each run slower. A picture needs room for its header, an Exif
# block with the camera's copy and some of its scan.
max_len() {
  case "$1" in
    loader_fuzz|jpeg_scan_fuzz) echo 8192 ;;
    *) echo 1024 ;;
  esac
}

# The limits of every run of a target: the fuzzing, the merge and the pass
# over the kept corpus. The largest single allocation counts as running out
# of memory above the RSS limit (2048 MB), except for the loader: the
# toolkit's icon reader (icns) asks for a buffer of the size that an element
# of the file claims, up to 4 GiB, before it reads it. The game survives that
# (a test in tests/pictures shows such a file of 51 bytes failing to load),
# so for the loader only a larger request counts.
limits() {
  local malloc_mb=2048
  [ "$1" = loader_fuzz ] && malloc_mb=4200
  echo -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="$malloc_mb" -max_len="$(max_len "$1")"
}

# The last status line of a libFuzzer log: "#RUNS DONE cov: … ft: … corp: …".
summary() {
  grep -E '^#[0-9]+' "$1" | tail -1
}

# A run of any target allocates far less than 16 MB, so a quarantine of
# 16 MB still catches a use after free within a run; the default 256 MB only
# makes every allocation land on memory not touched lately, which costs up
# to a third of a run's time.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# The leak checker as the sanitized test run sets it (tools/test.sh): without
# use_tls=0 its check at a process's end can fault ("Tracer caught signal
# 11") on the thread-local storage of a plug-in that was unloaded, which in
# fork mode, where each job is a process of its own, ends the campaign as a
# crash with an empty input.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0:use_tls=0}"

found=0
declare -A table
# The targets' own files (a folder of pictures, the file a picture is loaded
# from) go to the temporary folder, in memory where the system allows.
scratch=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tmp"
export TMPDIR="$scratch/tmp"
for target in "${targets[@]}"; do
  new="$scratch/$target"
  mkdir -p "$new" "fuzz/corpus/$target"
  log="$scratch/$target.log"
  if [ -n "$runs" ]; then
    echo "== $target for $runs executions in $jobs process(es)"
    limit=(-runs="$runs")
    [ "$jobs" -gt 1 ] && limit+=(-fork="$jobs")
  else
    echo "== $target for ${seconds}s"
    limit=(-max_total_time="$seconds")
  fi
  # The fuzzer's running log goes to a file; on a crash it is printed whole.
  # Interrupted (Ctrl+C, or SIGINT to the fuzzer alone), it exits with 72:
  # a campaign keeps what it found so far and goes on with the next target.
  status=0
  read -ra bounds <<<"$(limits "$target")"
  "$build/fuzz/$target" "${limit[@]}" "${bounds[@]}" -dict="fuzz/dict/$target.dict" \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 -interrupted_exit_code=72 \
    "$new" "fuzz/corpus/$target" "$build/seeds/$target" >"$log" 2>&1 || status=$?
  interrupted=""
  if [ "$status" -eq 72 ]; then
    [ -z "$runs" ] && exit 130
    interrupted="interrupted, "
  elif [ "$status" -ne 0 ]; then
    cat "$log"
    echo "fuzz.sh: $target found a crash, kept in $build/findings/" >&2
    found=1
    table[$target]="crash"
    continue
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  [ -z "$runs" ] && continue

  # Keep the smallest set of inputs that reaches all that was reached.
  merged="$scratch/$target.merged"
  mkdir -p "$merged"
  "$build/fuzz/$target" -merge=1 "${bounds[@]}" \
    "$merged" "fuzz/corpus/$target" "$new" "$build/seeds/$target" >"$scratch/$target.merge.log" 2>&1
  rm -rf "fuzz/corpus/$target"
  mkdir -p "fuzz/corpus/$target"
  cp "$merged"/* "fuzz/corpus/$target/"
  # A single process ends with its own totals; in fork mode the last status
  # line holds the executions of all its processes and the time they took.
  if grep -q '^stat::number_of_executed_units' "$log"; then
    read -r executions speed < <(awk '/^stat::number_of_executed_units/ {n=$2} /^stat::average_exec_per_sec/ {s=$2} END {print n, s}' "$log")
  else
    read -r executions speed < <(summary "$log" | sed -E 's/^#([0-9]+):.* time: ([0-9]+)s.*/\1 \2/' |
      awk '{print $1, ($2 > 0 ? int($1 / $2) : $1)}')
  fi
  # The coverage that the kept corpus reaches, read in one pass over it.
  coverage=$("$build/fuzz/$target" -runs=0 "${bounds[@]}" "fuzz/corpus/$target" 2>&1 |
    grep -E '^#[0-9]+' | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  kept="$(find "fuzz/corpus/$target" -type f | wc -l) files, $(cat "fuzz/corpus/$target"/* | wc -c) bytes"
  table[$target]="$interrupted$executions executions, $speed/s, $coverage, corpus $kept"
done

if [ -n "$runs" ]; then
  echo "== campaign of $runs executions a target"
  for target in "${targets[@]}"; do printf '%-16s %s\n' "$target" "${table[$target]}"; done
fi
if [ "$found" -ne 0 ]; then
  echo "fuzz.sh: a target found a crash" >&2
  exit 1
fi
echo "fuzz.sh: no crash found"
