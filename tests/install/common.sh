# Helpers of the install tests; sourced, not run.
# The caller sets `work` (a scratch folder that is removed on exit).

readonly ID=example.vavedodov.Vavedodov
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

# need TOOL...: every tool is installed (tools/packages-test.txt lists them).
need() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null || fail "$t is not installed (tools/packages-test.txt)"
  done
}

# expected_files BINDIR: every file the game installs, relative to the
# prefix, sorted; BINDIR is where the program goes (bin, or games in the
# Debian package). The demo's files are those of the source's demo/.
expected_files() {
  local n
  {
    echo "$1/vavedodov"
    echo "share/applications/$ID.desktop"
    echo "share/metainfo/$ID.metainfo.xml"
    for n in 16 24 32 48 64 128 256; do echo "share/icons/hicolor/${n}x$n/apps/$ID.png"; done
    echo "share/icons/hicolor/scalable/apps/$ID.svg"
    echo "share/man/man6/vavedodov.6.gz"
    echo "share/man/cs/man6/vavedodov.6.gz"
    echo "share/doc/vavedodov/copyright"
    echo "share/doc/vavedodov/changelog.gz"
    (cd "$SOURCE_DIR/demo" && find . -type f | sed 's|^\./|share/vavedodov/demo/|')
  } | LC_ALL=C sort
}

# files_under DIR: the files under DIR, relative to it, sorted.
files_under() { (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort; }

# entry_key FILE KEY: the value of KEY in the [Desktop Entry] group.
entry_key() { sed -n "s/^$2=//p" "$1" | head -n1; }

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"
