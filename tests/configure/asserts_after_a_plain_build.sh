#!/usr/bin/env bash
# A folder configured first for playing (no tests, a Release build without
# asserts) and then again with the tests, as `tools/windows/build.sh` and
# then `tools/windows/test.sh` do: the tests and the code they test must be
# compiled with their asserts on, whatever the first configure cached.
#
#   asserts_after_a_plain_build.sh SOURCE_DIR CMAKE
set -uo pipefail
src=$(realpath "${1:?usage: asserts_after_a_plain_build.sh SOURCE_DIR CMAKE}")
cmake=${2:-cmake}
source "$(dirname "$0")/../checks.sh"  # problem, fail, finish
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-configure.XXXXXX")
trap 'rm -rf "$work"' EXIT

# compile_flags FILE: the compile command of a source file (relative to the
# checkout) in the build folder's compile_commands.json.
compile_flags() {
  python3 - "$work/build/compile_commands.json" "$src/$1" <<'PY'
import json, os, sys
entries = json.load(open(sys.argv[1]))
want = os.path.realpath(sys.argv[2])
hits = [e.get('command') or ' '.join(e['arguments']) for e in entries
        if os.path.realpath(os.path.join(e['directory'], e['file'])) == want]
if not hits:
    sys.exit('no compile command for %s' % want)
print(hits[0])
PY
}

configure() {
  "$cmake" -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" \
    >"$work/configure.log" 2>&1 || fail "configure $* failed: $(tail -n 20 "$work/configure.log")"
}

echo "-- configured for playing"
configure -DVAVEDODOV_TESTS=OFF
flags=$(compile_flags board/board.cpp) || fail "$flags"
# The play build is what the asserts are off in: were it not, the check
# below could not tell a fault.
grep -q -- '-DNDEBUG' <<<"$flags" || fail "the play build compiles board/board.cpp without NDEBUG: $flags"

echo "-- the same folder configured again, with the tests"
configure -DVAVEDODOV_TESTS=ON
for f in board/board.cpp tests/board/assertions_test.cpp; do
  flags=$(compile_flags "$f") || { problem "$flags"; continue; }
  grep -q -- '-DNDEBUG' <<<"$flags" && problem "with the tests, $f is compiled with NDEBUG: $flags"
done
finish
