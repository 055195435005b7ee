# The runs and rounds of a start-up benchmark and their figures; sourced, not
# run, by bench/startup.sh and tools/windows/startup_bench.sh, which set
# work, settle and runs and build the watcher.

# watch_run NAME FOLDER COMMAND...: one run of COMMAND in FOLDER, the
# watcher (work/watch) and the program it starts, which prints "PID MAPPED_NS
# PAINTED_NS" once the window has stayed unchanged for `settle` ms; prints
# "MAPPED_NS PAINTED_NS RSS_KIB", the resident memory 2 s after the map.
watch_run() {
  local name=$1 folder=$2 out=$work/watch.out watcher pid mapped painted rss
  shift 2
  : >"$out"
  (cd "$folder" && exec "$@") >"$out" &
  watcher=$!
  until [ -s "$out" ]; do
    # The watcher may answer and end in the same moment: look once more.
    kill -0 "$watcher" 2>/dev/null || [ -s "$out" ] || { echo "$name: its window did not show" >&2; return 1; }
    sleep 0.05
  done
  read -r pid mapped painted <"$out"
  # The watcher answers `settle` ms after the last change; wait until 2 s after the map.
  sleep "$(awk -v m="$mapped" -v p="$painted" -v s="$settle" 'BEGIN {
    w = 2 + (m - p) / 1e9 - s / 1e3; print (w > 0 ? w : 0) }')"
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$watcher" || true
  echo "$mapped $painted $rss"
}

# run_rounds PROGRAM...: runs+1 rounds, the first a warm-up; in each, every
# program once through the caller's `measure NAME`, which prints "mapped_ns
# painted_ns rss_kib". Rounds go forwards and backwards in turn, so that no
# program always follows another. Fills the arrays mapped, painted and rss,
# one word a run for each program.
declare -A mapped=() painted=() rss=()
run_rounds() {
  local programs=("$@") order n run result m p r
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for run in $(seq 0 "$runs"); do
    order=("${programs[@]}")
    ((run % 2)) && mapfile -t order < <(printf '%s\n' "${programs[@]}" | tac)
    for n in "${order[@]}"; do
      result=$(measure "$n") || exit 1
      read -r m p r <<<"$result"
      ((run == 0)) && continue  # warm-up
      mapped[$n]+="$m "
      painted[$n]+="$p "
      rss[$n]+="$r "
    done
  done
  echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
}

# medians TITLE PROGRAM...: a table of each program's medians with their
# spread under TITLE; sets med[PROGRAM] to "mapped_ms painted_ms rss_kib".
declare -A med=()
medians() {
  local title=$1 n mm ml mh pm pl ph rm rl rh
  shift
  printf '\n%s, medians of %d runs (lowest-highest)\n' "$title" "$runs"
  printf '%-6s %24s %24s %26s\n' program "mapped ms" "painted ms" "VmRSS KiB"
  for n in "$@"; do
    # shellcheck disable=SC2086  # one word per run on purpose
    read -r mm ml mh <<<"$(stats 1e6 ${mapped[$n]})"
    # shellcheck disable=SC2086
    read -r pm pl ph <<<"$(stats 1e6 ${painted[$n]})"
    # shellcheck disable=SC2086
    read -r rm rl rh <<<"$(stats 1 ${rss[$n]})"
    med[$n]="$mm $pm $rm"
    printf '%-6s %8.1f (%6.1f-%6.1f) %8.1f (%6.1f-%6.1f) %8.0f (%6.0f-%6.0f)\n' \
      "$n" "$mm" "$ml" "$mh" "$pm" "$pl" "$ph" "$rm" "$rl" "$rh"
  done
}

# stats SCALE VALUES...: "median lowest highest", each divided by SCALE.
stats() {
  local scale=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v s="$scale" '{v[NR] = $1 / s}
    END {printf "%.1f %.1f %.1f\n", v[int((NR + 1) / 2)], v[1], v[NR]}'
}
