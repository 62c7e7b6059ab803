#!/bin/bash
# The part of bare_debian.sh that runs inside its private namespaces, as
# their first process: bootstraps the root, mounts what the commands need,
# runs the README's commands in the root and checks what they did. Every
# mount here belongs to the namespace and goes with it.
#   bare_root_run.sh light|full SOURCE_DIR ROOT LOG_DIR MIRROR KEYRING
set -u
mode=$1
src=$2
root=$3
logs=$4
mirror=$5
keyring=$6
summary=$logs/summary.txt
: >"$summary"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# One figure for the record, shown and kept in summary.txt.
record() {
    echo "$*" | tee -a "$summary"
}

# What apt said it fetched in a log ("Fetched 355 MB in 1min 2s ..."),
# added up in megabytes (apt counts 1 kB as 1000 bytes).
fetched_mb() {
    sed -n 's/^Fetched \([0-9.,]*\) \([kMG]*B\) in .*/\1 \2/p' "$1" | tr -d , |
        awk '{f = $2 == "GB" ? 1e9 : $2 == "MB" ? 1e6 : $2 == "kB" ? 1e3 : 1; sum += $1 * f}
             END {printf "%.0f", sum / 1e6}'
}

# A command in the root as its root user would run it after logging in,
# with SDL's headless drivers and nothing else of this environment.
root_env=(/usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
          SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy YULEMARK_BARE_ROOT=1)
in_root() {
    chroot "$root" "${root_env[@]}" "$@" </dev/null
}

# The root reaches the network as this machine does. Where that is through a
# proxy signing with an authority of its own, node (npm) is told of it by
# NODE_EXTRA_CA_CERTS here; the root gets a copy of that bundle and the same
# variable. A machine without such a proxy sets neither.
pass_extra_authorities() {
    [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ] || return 0
    local copy=/usr/local/share/yulemark-bare/extra-authorities.crt
    mkdir -p "$root$(dirname "$copy")" && cp "$NODE_EXTRA_CA_CERTS" "$root$copy" ||
        fail "cannot copy $NODE_EXTRA_CA_CERTS into the root"
    root_env+=(NODE_EXTRA_CA_CERTS="$copy")
}

# Every process below $1 in the process tree.
descendants() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

# The demo's process under $1, if one runs.
demo_under() {
    local pid
    for pid in $(descendants "$1"); do
        [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = yulemark ] && echo "$pid"
    done
}

# 1. The minimal root, as debootstrap makes it.
start=$SECONDS
debootstrap --variant=minbase --keyring="$keyring" bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
    fail "debootstrap: $(tail -3 "$logs/debootstrap.log")"
debs_mb=$(du -s -B 1000000 "$root/var/cache/apt/archives" | cut -f1)
record "debootstrap: $((SECONDS - start)) s, $debs_mb MB of packages, $(in_root dpkg-query -W | wc -l) packages"
for tool in make git sudo curl; do
    in_root bash -c "command -v $tool" >/dev/null && fail "the minimal root already has $tool, so it proves nothing"
done
pass_extra_authorities

# The machine's own sources replace debootstrap's one line when the root
# holds every keyring they name (its debian-archive-keyring does for
# Debian's own).
host_sources=/etc/apt/sources.list.d/debian.sources
if [ -f "$host_sources" ]; then
    keyrings_there=yes
    for named in $(sed -n 's/^Signed-By:[ \t]*\(\/.*\)/\1/p' "$host_sources"); do
        [ -f "$root$named" ] || keyrings_there=no
    done
    if [ $keyrings_there = yes ]; then
        cp "$host_sources" "$root/etc/apt/sources.list.d/debian.sources" && rm -f "$root/etc/apt/sources.list"
    fi
fi

# The project's address, as the root sees it: a bare repository of this
# checkout's HEAD. Pushing to a path changes nothing in the checkout.
git init -q --bare -b main "$root/srv/yulemark.git" &&
    git -C "$src" push -q "$root/srv/yulemark.git" HEAD:refs/heads/main ||
    fail "cannot put the source in the root"

# 2. What the commands need: a process table of the namespace, a read-only
#    view of the kernel's settings and devices, terminals and shared memory.
#    No folder of this machine is mounted.
mount -t proc -o nosuid,nodev,noexec proc "$root/proc" &&
    mount --bind "$root/proc/sys" "$root/proc/sys" &&
    mount -o remount,bind,ro "$root/proc/sys" &&
    mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys" &&
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts" &&
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx" &&
    mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$root/dev/shm" ||
    fail "cannot mount proc, sys and dev in the root"
unmount_all() {
    local point
    for point in dev/shm dev/ptmx dev/pts sys proc/sys proc; do
        umount "$root/$point" 2>/dev/null || umount -l "$root/$point" 2>/dev/null
    done
}
trap unmount_all EXIT

# 3. The README's entry line, with the project's address replaced by the
#    root's copy of it; it ends in the source's folder.
line=$(git -C "$src" show HEAD:README.md | grep -m1 -E '^ +apt-get update && .*git clone [^ ]+') ||
    fail "README.md has no one-line entry (apt-get update && ... git clone ...)"
line=$(echo "$line" | sed -E 's/^ +//; s#git clone [^ ]+#git clone /srv/yulemark.git#')
echo "entry: $line"
start=$SECONDS
in_root bash -c "cd /root && $line && pwd" >"$logs/entry.log" 2>&1 || fail "the entry line failed: $(tail -5 "$logs/entry.log")"
folder=$(tail -1 "$logs/entry.log")
[ -f "$root$folder/Makefile" ] || fail "the entry line ended in $folder, which holds no Makefile"
for tool in make git; do
    in_root bash -c "command -v $tool" >/dev/null || fail "the entry line did not install $tool"
done
record "entry line: $((SECONDS - start)) s, $(fetched_mb "$logs/entry.log") MB fetched"

# 4. The full form: every test, as a newcomer's second command.
if [ "$mode" = full ]; then
    start=$SECONDS
    in_root bash -c "cd '$folder' && make test" >"$logs/make-test.log" 2>&1 ||
        fail "make test failed: $(grep -E 'tests passed|Failed|FAIL|\*\*\*' "$logs/make-test.log" | tail -20)"
    grep -q '100% tests passed' "$logs/make-test.log" || fail "make test ended without CTest's pass line"
    record "make test: $((SECONDS - start)) s, $(fetched_mb "$logs/make-test.log") MB fetched," \
        "$(grep -E '^[0-9]+% tests passed' "$logs/make-test.log")"
fi

# 5. make run: the packages it lacks, the build, then the show. SDL's dummy
#    display saves each presented frame as a BMP in the demo's working
#    folder (data.pak's); the loading screen is a few colours of text, a
#    frame of the show thousands. Once one is seen the demo gets SIGTERM,
#    like kill from another terminal, and make run must end with status 0.
build=$root$folder/build
rm -f "$build/memleaks.log"
start=$SECONDS
in_root bash -c "cd '$folder' && SDL_VIDEO_DUMMY_SAVE_FRAMES=1 exec make run" >"$logs/make-run.log" 2>&1 &
run=$!
shown=""
while kill -0 $run 2>/dev/null && [ -z "$shown" ]; do
    sleep 1
    frames=$(ls "$build" 2>/dev/null | grep -E '^SDL_window[0-9]+-[0-9]+\.bmp$' | sort)
    count=$(echo "$frames" | grep -c .)
    [ "$count" -ge 30 ] || continue
    # The newest frame may still be being written.
    frame=$(echo "$frames" | tail -2 | head -1)
    colours=$(identify -format %k "$build/$frame" 2>/dev/null)
    if [ "${colours:-0}" -ge 1000 ]; then
        shown=$frame
    elif [ "$count" -gt 900 ]; then
        kill -TERM $(demo_under $run) 2>/dev/null
        fail "after $count frames still no frame of the show ($frame has ${colours:-no} colours)"
    fi
done
[ -n "$shown" ] || { wait $run; fail "make run ended (status $?) before the show: $(tail -5 "$logs/make-run.log")"; }
to_show=$((SECONDS - start))
demo=$(demo_under $run)
[ -n "$demo" ] || fail "the show is on screen but no yulemark process runs under make run"
kill -TERM "$demo"
for i in $(seq 240); do
    kill -0 $run 2>/dev/null || break
    sleep 0.5
done
if kill -0 $run 2>/dev/null; then
    kill -KILL "$demo" 2>/dev/null
    fail "SIGTERM did not end the demo within 120 s"
fi
wait $run
rc=$?
[ $rc -eq 0 ] || fail "make run ended with status $rc after SIGTERM: $(tail -5 "$logs/make-run.log")"
grep -q "No memory leaks" "$build/memleaks.log" 2>/dev/null || fail "no clean leak report after the show: $(head -5 "$build/memleaks.log" 2>&1)"
echo "$shown has $(identify -format %k "$build/$shown") colours: the show was on screen"
convert "$build/$shown" "$logs/show-frame.png"
rm -f "$build"/SDL_window*.bmp
record "make run to the show: $to_show s, $(fetched_mb "$logs/make-run.log") MB fetched, then ended by SIGTERM with status 0"

# 6. Options reach the demo through ARGS: --version answers and ends; were
#    it dropped, the show would start and only the time limit would end it.
timeout 600 chroot "$root" "${root_env[@]}" bash -c "cd '$folder' && make run ARGS=--version" \
    </dev/null >"$logs/make-run-args.log" 2>&1 ||
    fail "make run ARGS=--version failed or never ended: $(tail -5 "$logs/make-run-args.log")"
grep -q -x "yulemark [0-9][0-9.]*" "$logs/make-run-args.log" || fail "make run ARGS=--version did not print the version"
echo "ok: make run ARGS=--version printed $(grep -x 'yulemark [0-9][0-9.]*' "$logs/make-run-args.log")"
record "disk: $(du -x -s -B 1000000 "$root" | cut -f1) MB in the root"
echo "ok: the README's commands work on a minimal Debian 12 ($mode form)"
