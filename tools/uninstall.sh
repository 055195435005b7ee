#!/usr/bin/env bash
# Takes away what `cmake --install` put in place, by the list it wrote:
#
#   tools/uninstall.sh [MANIFEST]     (default build-install/install_manifest.txt)
#
# Each line of the manifest is one installed file, whatever its name holds
# (the demo's pictures have spaces and accents). The folders that the files
# leave empty go too, up to the folder that all of them share (the prefix,
# which stays); a folder that holds anything else stays. With DESTDIR set,
# as for an install into a staging folder, the files are taken from under
# it. Run it as the install ran (with sudo for /usr/local).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
manifest=${1:-$top/build-install/install_manifest.txt}
[ -f "$manifest" ] || { echo "uninstall.sh: no install manifest at $manifest" >&2; exit 2; }
dest=${DESTDIR:-}

folders=()
shared=
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  path=$dest$file
  if [ -e "$path" ] || [ -L "$path" ]; then
    rm -f -- "$path"
  fi
  folder=$(dirname -- "$path")
  folders+=("$folder")
  if [ -z "$shared" ]; then
    shared=$folder
  else
    while [ "$shared" != "/" ] && [[ "$folder/" != "$shared/"* ]]; do shared=$(dirname -- "$shared"); done
  fi
done <"$manifest"

# The deepest folders first, so that a parent is looked at once its
# children are gone; rmdir removes only a folder that is empty.
if [ ${#folders[@]} -gt 0 ]; then
  printf '%s\n' "${folders[@]}" | LC_ALL=C sort -u | while IFS= read -r folder; do
    while [ "$folder" != "$shared" ] && [[ "$folder" == "$shared/"* ]]; do
      rmdir -- "$folder" 2>/dev/null || break
      folder=$(dirname -- "$folder")
    done
  done
fi
