#!/usr/bin/env bash
# The Debian package: cpack makes vavedodov_<version>_<arch>.deb with the
# game's files (the program in /usr/games, as Debian keeps games), library
# dependencies from dpkg-shlibdeps and no lintian error; unpacked with
# dpkg -x, its program answers --version.
#
#   package.sh BUILD_DIR SOURCE_DIR VERSION
source "$(dirname "$0")/common.sh" "BUILD_DIR SOURCE_DIR VERSION" "$@"  # removes work on exit
need cpack dpkg-deb dpkg-shlibdeps file lintian
# The demo's file names are UTF-8. Under the C locale, as in a bare root or a
# CI job, the archive library that cpack writes with cannot convert them
# (cpack fails: "Can't lstat"), and tar lists them escaped. C.UTF-8 is built
# into glibc, so every machine has it.
export LC_ALL=C.UTF-8

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 30 "$work/cpack.log")"
deb=$work/out/vavedodov_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" == vavedodov ] || problem "Package is $(field Package)"
[ "$(field Version)" == "$version" ] || problem "Version is $(field Version)"
[ "$(field Section)" == games ] || problem "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || problem "no Maintainer"
for lib in libc6 libqt6widgets6 libqt6gui6 libqt6core6; do
  grep -Eq "(^|[ ,])$lib(t64)?([ ,]|$)" <<<"$(field Depends)" || problem "Depends lacks $lib: $(field Depends)"
done

# The package's files are the install tree's, with the program in games/.
diff <(expected_files games | sed 's|^|usr/|') \
     <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | grep -v '^usr/share/lintian/' | LC_ALL=C sort) \
     >"$work/diff" || problem "package files differ from the expected ones (< missing, > unexpected):
$(cat "$work/diff")"

root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
entry=$root/usr/share/applications/$ID.desktop
[ "$(entry_key "$entry" Exec)" == "/usr/games/vavedodov %F" ] || problem "Exec is $(entry_key "$entry" Exec)"
[ "$(entry_key "$entry" Path)" == /usr/share/vavedodov/demo ] || problem "Path is $(entry_key "$entry" Path)"
got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/games/vavedodov" --version 2>&1)
[ "$got" == "vavedodov $version" ] || problem "the unpacked program's --version says \"$got\""

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 ||
  problem "lintian: $(grep -v '^running with root' "$work/lintian")"
grep '^[EW]:' "$work/lintian" || true

finish
