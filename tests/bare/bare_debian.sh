#!/bin/bash
# A fresh Debian 12 as a newcomer meets it: bootstraps a minimal root
# (debootstrap --variant=minbase: bash and apt, no make, git or sudo) from
# this machine's own package source, then runs the README's commands in it
# as root: the one-line entry, then
#   light: `make run` until the show's own frames are presented, ended by
#          SIGTERM, and `make run ARGS=--version`;
#   full:  `make test` first, then the same.
# The root is cloned from this checkout's committed HEAD, as the entry line
# would clone it from the project's address.
#
# Everything happens in private mount, PID, IPC and UTS namespaces: the
# root's mounts never show on this machine and vanish with the namespace,
# which ends with this script even when it is killed outright; no folder of
# this machine is mounted into the root. The root is removed on every way
# out that runs a handler (SIGKILL leaves it, unmounted, under TMPDIR).
#   bare_debian.sh SOURCE_DIR light|full [LOG_DIR]
# Exit 77 (skipped) with the reason when it cannot run here: not root, no
# debootstrap, no private namespaces, no Debian 12 source, no network, too
# little disk, or already inside a root that this test bootstrapped.
set -u
here=$(cd "$(dirname "$0")" && pwd)
src=$1
mode=$2
logs=${3:-$(pwd)}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

case $mode in
    light) need_gb=5 ;;
    full) need_gb=14 ;;
    *) fail "mode must be light or full, not '$mode'" ;;
esac

# The machine's Debian 12 source as "URI KEYRING": the first deb822 stanza
# of type deb that lists the bookworm suite, else a one-line sources.list
# entry. A Signed-By that is not a file (an inline key) leaves the keyring
# empty for the default below.
debian12_source() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (!done && (" " types " ") ~ / deb / && (" " suites " ") ~ / bookworm /) {
                    split(uris, uri, " ")
                    print uri[1], signed
                    done = 1
                }
                types = uris = suites = signed = ""
            }
            /^#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
            /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
            /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
            /^Signed-By:[ \t]*\// { sub(/^Signed-By:[ \t]*/, ""); signed = $0 }
            END { flush() }
        ' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n -E 's/^deb +(\[[^]]*\] +)?([^ ]+) +bookworm( .*)?$/\2/p' "$file"
    done
}

[ -z "${YULEMARK_BARE_ROOT:-}" ] || skip "already inside a root that this test bootstrapped; it does not bootstrap another inside it"
[ "$(id -u)" = 0 ] || skip "debootstrap, chroot and mounts need root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (make test installs it)"
command -v identify >/dev/null || skip "ImageMagick's identify, which judges the show's frames, is not installed (make test installs it)"
command -v git >/dev/null && git -C "$src" rev-parse -q --verify HEAD >/dev/null 2>&1 ||
    skip "$src is not a git checkout, so there is nothing to clone"
unshare --mount --pid --fork --mount-proc true 2>/dev/null || skip "no private mount and PID namespaces can be made here"

read -r mirror keyring <<<"$(debian12_source | head -1)"
[ -n "${mirror:-}" ] || skip "this machine's package sources list no Debian 12 (bookworm) mirror"
[ -n "${keyring:-}" ] || keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || skip "no keyring to check the mirror with ($keyring)"

parent=${TMPDIR:-/tmp}
free_gb=$(($(df -P -k "$parent" | awk 'NR == 2 {print $4}') / 1048576))
[ "$free_gb" -ge "$need_gb" ] || skip "only $free_gb GB free under $parent; the $mode form needs about $need_gb GB"

mkdir -p "$logs" || fail "cannot make the log folder $logs"
work=$(mktemp -d "$parent/yulemark-bare.XXXXXXXX") || fail "cannot make a work folder under $parent"
ns=""

# Processes whose root lies under the work folder: the namespace's, until
# the kernel has finished ending them.
rooted_here() {
    local link
    for link in /proc/[0-9]*/root; do
        case $(readlink "$link" 2>/dev/null) in
            "$work"/*) return 0 ;;
        esac
    done
    return 1
}

cleanup() {
    local i
    trap - EXIT HUP INT TERM
    if [ -n "$ns" ] && kill -0 "$ns" 2>/dev/null; then
        # unshare ignores SIGTERM and SIGINT while it waits, and the
        # namespace's first process takes no signal from outside but SIGKILL.
        # Killed, unshare passes SIGKILL on to its child (--kill-child),
        # which ends every process in the namespace.
        kill -KILL "$ns"
        wait "$ns" 2>/dev/null
    fi
    for i in $(seq 60); do
        rooted_here || break
        sleep 0.5
    done
    # The namespace's mounts never reach this machine; should one show here
    # all the same, nothing under the work folder is removed.
    if awk -v w="$work/" 'index($5 "/", w) == 1 {found = 1} END {exit !found}' /proc/self/mountinfo; then
        echo "FAIL: something is mounted under $work; it is left in place" >&2
        exit 1
    fi
    rm -rf --one-file-system -- "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

/usr/lib/apt/apt-helper download-file "$mirror/dists/bookworm/InRelease" "$work/InRelease" >/dev/null 2>&1 ||
    skip "cannot reach the mirror $mirror"

git -C "$src" diff --quiet HEAD -- 2>/dev/null ||
    echo "note: $src has uncommitted changes; the root gets the committed HEAD"
echo "mirror: $mirror (keyring $keyring), root under $work"

# Should this script be killed outright, unshare is too (--pdeathsig), and
# with it the namespace.
setpriv --pdeathsig KILL -- \
    unshare --mount --pid --fork --kill-child --mount-proc --ipc --uts --propagation private -- \
    bash "$here/bare_root_run.sh" "$mode" "$src" "$work/root" "$logs" "$mirror" "$keyring" &
ns=$!
wait "$ns"
rc=$?
ns=""
exit $rc
