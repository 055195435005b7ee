#!/usr/bin/env bash
# --version and --help of the Windows program, under wine: the answer goes to
# the pipe or the file that standard output was sent to, as UTF-8, and to the
# console the program was started from when there is one (a window program
# has none of its own), with the Czech letters whole.
#
#   command_line.sh WINE_RUN PROGRAM VERSION
#
# WINE_RUN is the build's wine_run.sh; the console is a pseudo-terminal that
# `script` makes, with the Windows command interpreter on it starting the
# program, as a player would from a command window.
set -uo pipefail
wine_run=${1:?usage: command_line.sh WINE_RUN PROGRAM VERSION}
prog=${2:?}
version=${3:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-win-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../checks.sh"  # problem, finish

# The program as wine names it, on the drive Z: that holds this machine's root.
winprog="Z:$(realpath "$prog" | tr / '\\')"

# run ARGS...: through a pipe; sets out and rc.
run() {
  out=$(timeout 60 "$wine_run" "$prog" "$@" 2>"$work/err")
  rc=$?
}
# on_console ARGS...: on a pseudo-terminal, started by cmd; sets out, without
# the terminal's control sequences and carriage returns. script reads
# nothing: the table below is this loop's input.
on_console() {
  out=$(timeout 60 script -qec "$(printf '%q ' "$wine_run" cmd /c "$winprog" "$@")" /dev/null </dev/null |
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g')
  rc=$?
}

while IFS='|' read -r args want; do
  read -ra argv <<<"$args"
  for how in run on_console; do
    "$how" "${argv[@]}"
    ((rc == 0)) || problem "$how vavedodov $args: exit $rc, expected 0 ($(cat "$work/err"))"
    grep -qxF -- "$want" <<<"$out" || problem "$how vavedodov $args: no line \"$want\" in:
$out"
  done
done <<TABLE
--version|vavedodov $version
--help|Použití: vavedodov [--help | --version]
--help|Posuvná hra patnáct na fotografii. Hra čte soubor Vavedodov.ini
-x --version|vavedodov $version
--version --help|vavedodov $version
--help --version|Použití: vavedodov [--help | --version]
TABLE

# To a file, byte for byte what Linux writes.
timeout 60 "$wine_run" "$prog" --version >"$work/version.txt" 2>/dev/null
printf 'vavedodov %s\n' "$version" | cmp -s - "$work/version.txt" ||
  problem "--version to a file wrote: $(od -c "$work/version.txt" | head -n3)"

# Control: without those options the program goes on to open its window
# (offscreen here) and is still running when it is stopped.
timeout 5 "$wine_run" "$prog" >"$work/control.txt" 2>&1
rc=$?
((rc == 124)) || problem "control: without --help or --version the program ended by itself (exit $rc)"
finish
