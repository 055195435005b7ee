#!/usr/bin/env bash
# --version and --help answer without a display and exit 0, whatever else
# the command line holds before a "--".
#
#   command_line.sh PROGRAM VERSION
source "$(dirname "$0")/common.sh" "PROGRAM VERSION" "$@"  # removes work on exit

# No display at all, and the X11 platform asked for, as on a desktop.
headless=(env -i PATH="$PATH" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb HOME="$work")
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!v:-}" ] && headless+=("$v=${!v}")
done

# run ARGS...: sets out, err and rc.
run() {
  # The shell's own note on a program that ended by a signal goes nowhere.
  { "${headless[@]}" timeout 20 "$prog" "$@" >"$work/out" 2>"$work/err"; } 2>/dev/null
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

while IFS='|' read -r args want; do
  read -ra argv <<<"$args"
  run "${argv[@]}"
  ((rc == 0)) || problem "vavedodov $args: exit $rc, expected 0 ($err)"
  [ -z "$err" ] || problem "vavedodov $args: wrote to stderr: $err"
  grep -qxF -- "$want" <<<"$out" || problem "vavedodov $args: no line \"$want\" in:
$out"
done <<TABLE
--version|vavedodov $version
--help|Použití: vavedodov [--help | --version]
--help|  --version  vypíše název a verzi a skončí
--help|         vavedodov [OBRÁZEK | SLOŽKA]...
-x --version|vavedodov $version
--version --help|vavedodov $version
--help --version|Použití: vavedodov [--help | --version]
TABLE

[ "$(run --version; echo "$out")" == "vavedodov $version" ] || problem "--version prints more than one line: $out"

# Control: without those options the program does need the display it lacks
# here; after a "--" they are names of files, not options.
run
((rc != 0)) || problem "control: the program ran without a display, so the runs above prove nothing"
run -- --help
((rc != 0)) || problem "vavedodov -- --help answered ($out) instead of taking --help for a file name"

finish
