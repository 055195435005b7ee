#!/usr/bin/env bash
# Wine 10 in the Debian 13 root of tools/debian13.sh: installs it there once
# and runs a command inside the root.
#
#   tools/windows/wine10.sh --install      install the packages of
#                                          tools/windows/packages-debian13.txt
#                                          in the root (once; as root)
#   tools/windows/wine10.sh COMMAND [ARG...]
#                                          the same, then COMMAND inside the
#                                          root, in this project's folder
#
# Debian 12's wine 8 takes a UI Automation client's first query of a window's
# tree and never answers it; Debian 13's wine 10 answers, so the test of what
# a Windows screen reader gets runs there. The root shares /tmp with this
# machine (an Xvfb started here or there is seen from both) and holds this
# project at the same path, its folder build-windows among it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
list=$top/tools/windows/packages-debian13.txt
root=${VAVEDODOV_DEBIAN13_CACHE:-/var/cache/vavedodov-debian13}/root

packages() { grep -v '^#' "$list" | grep -v '^$'; }

# Whether every package of the list is installed in the root.
installed() {
  [ -d "$root/var/lib/dpkg" ] || return 1
  local p
  for p in $(packages); do
    chroot "$root" dpkg-query -W -f '${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || return 1
  done
}

install() {
  installed && return 0
  echo "wine10: installing $(packages | tr '\n' ' ')in the Debian 13 root" >&2
  local t0=$SECONDS
  # shellcheck disable=SC2046
  bash "$top/tools/debian13.sh" sh -c 'apt-get update >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" >/dev/null && apt-get clean' sh $(packages) ||
    { echo "wine10: installing the packages in the root failed" >&2; exit 1; }
  installed || { echo "wine10: the packages are still missing in the root" >&2; exit 1; }
  echo "wine10: installed in $((SECONDS - t0)) s" >&2
}

case "${1-}" in
  --install) install; exit 0 ;;
  "" | -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
install
exec bash "$top/tools/debian13.sh" "$@"
