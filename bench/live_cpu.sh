#!/bin/sh
# The live show's CPU against the floor's (present_floor: the same display,
# pacing and flip, a memset frame), each on its own virtual X server, side
# by side so that both meet the same load. For every scene (the show
# started at a song order inside it) and round: both programs start, run
# WARMUP seconds (start-up and the scene's first frames), then their CPU
# (user + system, every thread, from /proc) is sampled over SAMPLE seconds.
# Prints each pair as a share of one core and the show's ratio to the floor.
#
#   bench/live_cpu.sh BUILD_DIR [ROUNDS] [WARMUP] [SAMPLE]
#
# Needs Xvfb. The show runs as `yulemark --windowed --scale 1 --mute --start
# ORDER` from BUILD_DIR (where data.pak is); FLOOR names another floor
# program (by default BUILD_DIR/bench/present_floor), so that an older show
# can be measured against the same floor.
set -eu

build=$(cd "${1:?usage: live_cpu.sh BUILD_DIR [ROUNDS] [WARMUP] [SAMPLE]}" && pwd)
rounds=${2:-3}
warmup=${3:-10}
sample=${4:-12}
show=$build/yulemark
floor=${FLOOR:-$build/bench/present_floor}
for program in "$show" "$floor"; do
    [ -x "$program" ] || { echo "live_cpu.sh: no $program (build it first)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "live_cpu.sh: Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/live_cpu.XXXXXX")
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display number no server holds.
free_display() {
    d=$1
    while [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ]; do d=$((d + 1)); done
    echo "$d"
}

start_server() {
    Xvfb ":$1" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb$1.log" 2>&1 &
    pids="$pids $!"
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        [ -e "/tmp/.X11-unix/X$1" ] && return 0
        sleep 0.5
    done
    echo "live_cpu.sh: Xvfb :$1 did not start" >&2
    exit 1
}

# utime + stime of a process, in clock ticks (fields 14 and 15 after the
# parenthesised name, which may hold spaces).
ticks() {
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

hz=$(getconf CLK_TCK)
show_display=$(free_display 70)
start_server "$show_display"
floor_display=$(free_display $((show_display + 1)))
start_server "$floor_display"

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %5s %10s %10s %8s\n' scene round "show %" "floor %" ratio
for scene in opening:3 zoom:13 plasma:22 scroller:26; do
    name=${scene%%:*}
    order=${scene##*:}
    round=1
    while [ "$round" -le "$rounds" ]; do
        (cd "$build" && DISPLAY=":$show_display" exec "$show" --windowed --scale 1 --mute --start "$order") \
            >"$work/show.out" 2>&1 &
        show_pid=$!
        DISPLAY=":$floor_display" "$floor" --windowed --scale 1 >"$work/floor.out" 2>&1 &
        floor_pid=$!
        pids="$pids $show_pid $floor_pid"
        sleep "$warmup"
        for pid in $show_pid $floor_pid; do
            kill -0 "$pid" 2>/dev/null || { echo "live_cpu.sh: a program ended early:" >&2; cat "$work/show.out" "$work/floor.out" >&2; exit 1; }
        done
        show_before=$(ticks "$show_pid")
        floor_before=$(ticks "$floor_pid")
        sleep "$sample"
        show_after=$(ticks "$show_pid")
        floor_after=$(ticks "$floor_pid")
        kill -TERM "$show_pid" "$floor_pid"
        wait "$show_pid" "$floor_pid" 2>/dev/null || true
        awk -v s=$((show_after - show_before)) -v f=$((floor_after - floor_before)) -v hz="$hz" -v t="$sample" \
            -v scene="$name" -v round="$round" 'BEGIN {
                show = 100 * s / (hz * t); floor = 100 * f / (hz * t)
                printf "%-10s %5d %10.1f %10.1f %8.3f\n", scene, round, show, floor, (f > 0 ? s / f : 0)
            }'
        round=$((round + 1))
    done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
