#!/usr/bin/env bash
# A Debian 13 ("trixie") root for the project's tests, made once and kept,
# and a command run inside it.
#
#   tools/debian13.sh --make            make the root (once; as root)
#   tools/debian13.sh [--clone] COMMAND [ARG...]
#                                       run COMMAND inside the root, in this
#                                       project's folder (as root)
#
# The root is made with `debootstrap --variant=minbase trixie` from the
# Debian mirror that this machine's apt uses, into
# $VAVEDODOV_DEBIAN13_CACHE (default /var/cache/vavedodov-debian13), and
# holds the packages of tools/packages.txt and tools/packages-test.txt; it is
# made in a folder of its own and moved into place whole, and a marker file
# written last tells that it is complete. A root left half-made by a run that
# stopped is made again from the start.
#
# COMMAND runs as root in a mount namespace of its own, with /proc, /dev,
# /sys, /run and /tmp of this machine (so the X server's and the buses'
# sockets, the session bus and the accessibility bus among them), and this
# project at the same path as here. The root keeps build folders of its own:
# the project's build, build-test, build-asan and build-fuzz are, inside the
# root, folders of the cache (build-debian13/NAME), so the two releases never
# build in each other's folders. Everything mounted is unmounted when
# COMMAND ends, however it ends. With --clone, COMMAND runs instead in a
# fresh clone of this checkout's HEAD inside the root (as CI runs it), which
# is removed afterwards. The locale inside is whatever the caller's is: a
# bare root has none but C, C.UTF-8 and POSIX.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cache=${VAVEDODOV_DEBIAN13_CACHE:-/var/cache/vavedodov-debian13}
root=$cache/root
marker=$root/.vavedodov-complete

log() { echo "debian13: $*" >&2; }
die() { log "$*"; exit 1; }

# Whether anything is mounted at PATH or below it (in this namespace).
mounted_below() {
  local path
  path=$(realpath -m "$1")
  awk -v p="$path" '{ m = $5; gsub(/\\040/, " ", m); if (m == p || index(m, p "/") == 1) found = 1 } END { exit !found }' /proc/self/mountinfo
}

# Removes a folder that is not a live mount point and holds none.
remove_tree() {
  [ -e "$1" ] || return 0
  mounted_below "$1" && die "something is still mounted under $1: unmount it first (see /proc/self/mountinfo)"
  rm -rf --one-file-system "$1"
}

# The mirror of Debian's main archive that this machine's apt uses.
host_mirror() {
  local uri
  uri=$( { cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
    awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }' |
    grep -v -- '-security' | head -n 1)
  if [ -z "$uri" ]; then
    uri=$( { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
      awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break } }' |
      grep -v -- '-security' | head -n 1)
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

packages() {
  cat "$top/tools/packages.txt" "$top/tools/packages-test.txt" | grep -v '^#' | grep -v '^$'
}

make_root() {
  [ "$(id -u)" -eq 0 ] || die "the root is made as root (debootstrap, chroot)"
  if [ -f "$marker" ]; then
    return 0
  fi
  command -v debootstrap >/dev/null || {
    log "installing debootstrap"
    apt-get update >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap >/dev/null
  } || die "debootstrap is missing and cannot be installed"
  [ -e /usr/share/debootstrap/scripts/trixie ] || die "this debootstrap does not know trixie"
  local mirror security new
  mirror=$(host_mirror)
  security=${mirror%/debian}/debian-security
  new=$cache/root.new
  mkdir -p "$cache"
  remove_tree "$new"
  remove_tree "$root"
  log "debootstrap --variant=minbase trixie from $mirror"
  local t0=$SECONDS
  debootstrap --variant=minbase trixie "$new" "$mirror" > "$cache/debootstrap.log" 2>&1 ||
    die "debootstrap failed (its log: $cache/debootstrap.log)"
  log "debootstrap took $((SECONDS - t0)) s"
  cat > "$new/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  rm -f "$new/etc/apt/sources.list"
  cp /etc/resolv.conf "$new/etc/resolv.conf" 2>/dev/null || true
  t0=$SECONDS
  log "installing tools/packages.txt and tools/packages-test.txt in the root"
  # shellcheck disable=SC2046
  in_namespace "$new" "" sh -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" && apt-get clean' sh $(packages) \
    > "$cache/packages.log" 2>&1 || die "installing the packages in the root failed (its log: $cache/packages.log)"
  log "the packages took $((SECONDS - t0)) s"
  mv "$new" "$root"
  date -u +%FT%TZ > "$marker"
}

# in_namespace ROOT PROJECT COMMAND...: runs COMMAND chrooted into ROOT in a
# mount namespace of its own, with this machine's /proc, /dev, /sys, /run and
# /tmp; with PROJECT (a folder) also that at the same path.
in_namespace() {
  local r=$1 project=$2; shift 2
  unshare --mount --propagation private -- "$BASH" "$top/tools/debian13.sh" --inside "$r" "$project" "$@"
}

# Inside the new mount namespace: mounts, runs, unmounts.
inside() {
  local r=$1 project=$2; shift 2
  local mounts=()
  cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
      umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}" || true
    done
  }
  trap cleanup EXIT
  bind() {  # bind SOURCE TARGET_INSIDE
    mkdir -p "$2"
    mount --rbind "$1" "$2"
    mount --make-rslave "$2"
    mounts+=("$2")
  }
  local d
  for d in proc dev sys run tmp; do
    bind "/$d" "$r/$d"
  done
  if [ -n "$project" ]; then
    bind "$project" "$r$project"
    # The root's own build folders over the project's.
    for d in build build-test build-asan build-fuzz; do
      mkdir -p "$cache/build-debian13/$d" "$project/$d"
      bind "$cache/build-debian13/$d" "$r$project/$d"
    done
  fi
  local status=0
  chroot "$r" /usr/bin/env -C "${project:-/}" "$@" || status=$?
  cleanup
  trap - EXIT
  return "$status"
}

case "${1-}" in
  --inside)
    shift
    inside "$@"
    exit
    ;;
  --make)
    make_root
    log "the root is ready: $root"
    exit 0
    ;;
  "" | -h | --help)
    sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac

clone=false
if [ "$1" = --clone ]; then
  clone=true
  shift
fi
[ $# -gt 0 ] || die "no command given"
make_root
if $clone; then
  work=$root/work
  mkdir -p "$work"
  src=$(mktemp -d "$work/vavedodov.XXXXXX")
  git clone --quiet "$top" "$src/vavedodov" || die "cannot clone $top"
  status=0
  in_namespace "$root" "" /usr/bin/env -C "${src#"$root"}/vavedodov" "$@" || status=$?
  remove_tree "$src"
  exit "$status"
fi
in_namespace "$root" "$top" "$@"
