# The verdict of a test script: faults that stop it at once, faults told at
# its end, and the tools it needs. Sourced, not run; the caller may set
# packages_file, the list that names the packages of its tools.
problems=()

# step TEXT: what the run does next.
step() { echo "-- $*"; }

# problem TEXT: a fault that does not stop the run; all are told at its end.
problem() { problems+=("$*"); }

# fail TEXT: a fault that stops the run. The end of what the program under
# test wrote (work/game.log: its last log_lines lines, leaving out those that
# match log_skip) goes with it; with artefacts set to a folder, the
# screenshots of work/shots are kept there.
log_lines=20
log_skip=""
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${work:-}" ] && [ -s "$work/game.log" ]; then
    echo "the program's output:" >&2
    if [ -n "$log_skip" ]; then grep -v -- "$log_skip" "$work/game.log"; else cat "$work/game.log"; fi |
      tail -n "$log_lines" >&2
  fi
  if [ -n "${artefacts:-}" ] && [ -d "$work/shots" ]; then
    mkdir -p "$artefacts" && cp "$work"/shots/*.png "$artefacts"/ 2>/dev/null
    echo "screenshots: $artefacts" >&2
  fi
  exit 1
}

# finish: PASS, or every problem and a failure.
finish() {
  if ((${#problems[@]})); then
    printf 'FAIL: %s\n' "${problems[@]}" >&2
    exit 1
  fi
  echo PASS
}

# need TOOL...: every tool is installed.
need() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null || fail "$t is not installed (${packages_file:-tools/packages-test.txt})"
  done
}
