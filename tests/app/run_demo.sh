#!/bin/sh
# Runs the real demo: headless on SDL's dummy drivers, then under a virtual
# X server where Escape is pressed with xdotool. Checks the exit code, the
# picture release lines on standard error and the leak report.
#   run_demo.sh YULEMARK DATA_PAK
# Exit 77 (skipped) only when xvfb-run is not installed, after the headless
# checks have passed.
set -u
exe=$1
pak=$2
scratch=$(pwd)/tests/run/DemoRun
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A directory holding nothing but (optionally) the archive.
stage() {
    dir=$scratch/$1
    mkdir -p "$dir"
    if [ "$2" = with-pak ]; then
        ln -s "$pak" "$dir/data.pak"
    fi
    echo "$dir"
}

expect_in() {
    grep -q -- "$2" "$1" || fail "'$2' not found in $1"
}

expect_clean_shutdown() {
    dir=$1
    expect_in "$dir/stderr.txt" "Killing Surface 'zip:data.pak,data/fond01.tga'"
    expect_in "$dir/stderr.txt" "SCREEN --"
    [ -f "$dir/memleaks.log" ] || fail "no memleaks.log in $dir"
    expect_in "$dir/memleaks.log" "No memory leaks"
}

# 1. Headless without the archive: the first picture is named, main returns 0.
dir=$(stage no-archive none)
(cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$exe" >stdout.txt 2>stderr.txt)
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc without the archive"
expect_in "$dir/stderr.txt" "Cannot Load Bitmap: 'zip:data.pak,data/wipe1.tga'"
expect_in "$dir/memleaks.log" "No memory leaks"
echo "ok: missing archive reported, exit code 0"

# 2. Headless with the archive: it loads and keeps presenting frames without
#    an error. No key reaches the dummy driver, and SDL turns SIGTERM into a
#    quit event that the show ignores, so it is killed from outside.
dir=$(stage headless with-pak)
(cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$exe" >stdout.txt 2>stderr.txt) &
pid=$!
sleep 8
kill -0 $pid 2>/dev/null || { wait $pid; fail "headless demo ended by itself (exit $?): $(tail -3 "$dir/stderr.txt")"; }
kill -KILL $pid
wait $pid 2>/dev/null
grep -q "Cannot\|Error" "$dir/stderr.txt" && fail "headless run reported: $(grep "Cannot\|Error" "$dir/stderr.txt")"
echo "ok: headless run presented frames for 8 s without an error"

# 3. Under a virtual X server: Escape ends it cleanly.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIP: xvfb-run is not installed; the keyboard run was not made"
    exit 77
fi
command -v xdotool >/dev/null 2>&1 || fail "xdotool is missing"
dir=$(stage xvfb with-pak)
cat >"$dir/session.sh" <<'SESSION'
#!/bin/sh
# In a sanitizer build, Mesa's software GL driver (which SDL loads under X)
# leaves blocks that are reported only after it has been unloaded, where no
# suppression can name it. The demo's own leaks are checked by the headless
# runs, so this run checks Escape and shutdown only.
# The test runs with SDL_VIDEODRIVER=dummy, which this run must not inherit.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$1" >stdout.txt 2>stderr.txt &
pid=$!
if ! timeout 120 xdotool search --sync --name "Ostrel does it better" >/dev/null; then
    kill -9 $pid; echo "no demo window appeared" >&2; exit 91
fi
sleep 3
# The loop reads the key state once per frame, and a press and release that
# both arrive between two frames leave no trace; loading may still be
# running, and a sanitizer build draws frames slowly. So Escape
# is held down until the demo has gone (at most 100 s).
xdotool keydown Escape
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 200 ]; do sleep 0.5; i=$((i + 1)); done
xdotool keyup Escape
if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo "demo did not stop on Escape" >&2; exit 90; fi
wait $pid
echo $? >exit-code.txt
SESSION
(cd "$dir" && timeout 240 xvfb-run -a -s "-screen 0 1024x768x24" sh ./session.sh "$exe")
rc=$?
[ $rc -eq 0 ] || fail "virtual X session failed ($rc): $(tail -3 "$dir/stderr.txt")"
[ "$(cat "$dir/exit-code.txt")" = 0 ] || fail "exit code $(cat "$dir/exit-code.txt") after Escape"
expect_clean_shutdown "$dir"
echo "ok: Escape under xvfb ended the demo with exit code 0, pictures released, no leaks"
