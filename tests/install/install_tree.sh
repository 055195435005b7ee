#!/usr/bin/env bash
# The install tree: `cmake --install` into a temporary DESTDIR with the prefix
# /usr holds exactly the game's files, all of them named in the install
# manifest, and its desktop files pass the freedesktop and AppStream
# validators.
#
#   install_tree.sh BUILD_DIR SOURCE_DIR VERSION
source "$(dirname "$0")/common.sh" "BUILD_DIR SOURCE_DIR VERSION" "$@"  # removes work on exit
need desktop-file-validate appstreamcli file gzip man

install_into /usr
usr=$root/usr
# Every install of the build folder writes its manifest anew; CTest runs no
# other install beside this test (RESOURCE_LOCK), so this one is ours.
cp "$build/install_manifest.txt" "$work/manifest" || fail "the install wrote no install_manifest.txt"

# Exactly these files, nothing of the tests or the build.
diff <(expected_files bin) <(files_under "$usr") >"$work/diff" ||
  problem "installed files differ from the expected ones (< missing, > unexpected):
$(cat "$work/diff")"
[ -z "$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)" ] || problem "files installed outside the prefix"
# The manifest names every file installed, as its path without DESTDIR, so
# that removing by it leaves none.
diff <(files_under "$root" | sed 's|^|/|') <(sed "s|^$root/|/|" "$work/manifest" | LC_ALL=C sort) >"$work/manifest_diff" ||
  problem "install_manifest.txt differs from the files installed (< installed but not listed, > listed but not installed):
$(cat "$work/manifest_diff")"
# tools/uninstall.sh takes away exactly what the manifest lists, the demo's
# names with spaces and accents among them, and the folders it leaves
# empty; a file of someone else's stays, and so does its folder.
keep=$usr/share/applications/someone-elses.desktop
echo "[Desktop Entry]" >"$keep"
cp -a "$root" "$work/uninstalled"
DESTDIR=$work/uninstalled bash "$SOURCE_DIR/tools/uninstall.sh" "$work/manifest" >"$work/uninstall.log" 2>&1 ||
  problem "tools/uninstall.sh failed: $(cat "$work/uninstall.log")"
left=$(cd "$work/uninstalled" && find . -mindepth 1 | LC_ALL=C sort)
[ "$left" == "$(printf '%s\n' ./usr ./usr/share ./usr/share/applications ./usr/share/applications/someone-elses.desktop)" ] ||
  problem "tools/uninstall.sh left other than someone else's file and its folders: $left"
rm -f "$keep"
[ -x "$usr/bin/vavedodov" ] || problem "bin/vavedodov is not executable"
[ -z "$(find "$build/desktop" -maxdepth 1 -name 'installing-*')" ] || problem "the install left its staging folder in the build"

# Icons: each PNG at its folder's size, the SVG a drawing.
for n in 16 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${n}x$n/apps/$ID.png
  [ -f "$png" ] || continue
  file -b "$png" | grep -q "^PNG image data, $n x $n, 8-bit/color RGBA" ||
    problem "$n x $n icon is $(file -b "$png")"
done
svg=$usr/share/icons/hicolor/scalable/apps/$ID.svg
[ -f "$svg" ] && { file -b "$svg" | grep -q 'SVG' || problem "scalable icon is $(file -b "$svg")"; }

# The menu entry starts the installed program in the installed demo folder.
entry=$usr/share/applications/$ID.desktop
if [ -f "$entry" ]; then
  desktop-file-validate "$entry" >"$work/dfv" 2>&1 || problem "desktop-file-validate: $(cat "$work/dfv")"
  [ -s "$work/dfv" ] && problem "desktop-file-validate has remarks: $(cat "$work/dfv")"
  [ "$(entry_key "$entry" Exec)" == "/usr/bin/vavedodov %F" ] || problem "Exec is $(entry_key "$entry" Exec)"
  # File managers offer to open pictures with the game.
  for type in image/jpeg image/png; do
    [[ ";$(entry_key "$entry" MimeType)" == *";$type;"* ]] || problem "MimeType lacks $type: $(entry_key "$entry" MimeType)"
  done
  [ "$(entry_key "$entry" Path)" == /usr/share/vavedodov/demo ] || problem "Path is $(entry_key "$entry" Path)"
  [ "$(entry_key "$entry" Icon)" == "$ID" ] || problem "Icon is $(entry_key "$entry" Icon)"
  [ "$(entry_key "$entry" Categories)" == "Game;LogicGame;" ] || problem "Categories is $(entry_key "$entry" Categories)"
  grep -q '^Name\[cs\]=\|^GenericName\[cs\]=' "$entry" || problem "no Czech name in the desktop entry"
  grep -q '^Comment\[cs\]=' "$entry" || problem "no Czech comment in the desktop entry"
fi

# Metainfo: valid on its own and with the tree it names; the release is this version.
meta=$usr/share/metainfo/$ID.metainfo.xml
if [ -f "$meta" ]; then
  appstreamcli validate --no-net "$meta" >"$work/asv" 2>&1 || problem "appstreamcli validate: $(cat "$work/asv")"
  appstreamcli validate-tree --no-net "$root" >"$work/ast" 2>&1 || problem "appstreamcli validate-tree: $(cat "$work/ast")"
  grep -q "<release version=\"$version\"" "$meta" || problem "the metainfo has no release $version"
fi

# Manual pages: readable, no complaints from man, the installed demo folder
# and this version filled in.
for page in man6 cs/man6; do
  gz=$usr/share/man/$page/vavedodov.6.gz
  [ -f "$gz" ] || continue
  gzip -t "$gz" || problem "$page/vavedodov.6.gz is not a good gzip file"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || problem "man warns on $page: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$gz" 2>/dev/null)
  grep -q "/usr/share/vavedodov/demo" <<<"$text" || problem "$page does not name the installed demo folder"
  grep -q "vavedodov $version" <<<"$text" || problem "$page does not carry version $version"
  grep -q "Vavedodov.ini" <<<"$text" || problem "$page does not describe the settings file"
done

# Debian's doc files: the licence in the copyright file, this version on top of the changelog.
doc=$usr/share/doc/vavedodov
[ -f "$doc/copyright" ] && { grep -q '^License: Expat' "$doc/copyright" &&
  grep -q 'Permission is hereby granted' "$doc/copyright" || problem "copyright file without the licence"; }
[ -f "$doc/changelog.gz" ] && { [ "$(gzip -dc "$doc/changelog.gz" | head -n1)" == "vavedodov ($version) unstable; urgency=medium" ] ||
  problem "changelog begins: $(gzip -dc "$doc/changelog.gz" | head -n1)"; }

# The demo is a playable folder: every picture its list names is installed.
demo=$usr/share/vavedodov/demo
while IFS= read -r line; do
  line=${line%$'\r'}
  [ -z "$line" ] && continue
  [ -f "$demo/${line//\\//}" ] || problem "the demo list names $line, which is not installed"
done < <(if iconv -f UTF-8 -t UTF-8 "$demo/seznam.txt" >/dev/null 2>&1; then cat "$demo/seznam.txt"
         else iconv -f WINDOWS-1250 -t UTF-8 "$demo/seznam.txt"; fi)

finish
