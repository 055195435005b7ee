# The verdict of a test script: faults that stop it at once, faults told at
# its end, and the tools it needs. Sourced, not run; the caller may set
# packages_file, the list that names the packages of its tools.
problems=()

# problem TEXT: a fault that does not stop the run; all are told at its end.
problem() { problems+=("$*"); }

fail() {
  echo "FAIL: $*" >&2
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
