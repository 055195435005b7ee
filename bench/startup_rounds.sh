# The rounds of a start-up benchmark and their figures; sourced, not run, by
# bench/startup.sh and tools/windows/startup_bench.sh.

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

# stats SCALE VALUES...: "median lowest highest", each divided by SCALE.
stats() {
  local scale=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v s="$scale" '{v[NR] = $1 / s}
    END {printf "%.1f %.1f %.1f\n", v[int((NR + 1) / 2)], v[1], v[NR]}'
}
