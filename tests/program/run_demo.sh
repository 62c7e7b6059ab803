#!/bin/sh
# Runs the real demo as a viewer would: its options and exit statuses, the
# archive found beside the executable, the missing archive and the missing
# display, SIGTERM and SIGINT to headless runs; then under a virtual X server
# without a window manager: the fullscreen picture covers the screen and
# Escape ends it, a --windowed --scale 1 window is 640x480 and its close
# button ends it. Every ending must be exit 0 with the leak report.
#   run_demo.sh YULEMARK DATA_PAK [CLOSE_WINDOW|none]
# Exit 77 (skipped) only when xvfb-run is not installed, after the headless
# checks have passed.
set -u
exe=$1
pak=$2
close_window=${3:-none}
scratch=$(pwd)/tests/run/DemoRun
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# An empty directory, to run in.
stage() {
    dir=$scratch/$1
    mkdir -p "$dir"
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

headless() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@"
}

# 1. Options: help, version, refused command lines, capture not built in.
dir=$(stage options)
cd "$dir"
"$exe" --help >help.txt 2>help.err; rc=$?
[ $rc -eq 0 ] || fail "--help exit $rc"
expect_in help.txt "^Usage:"
expect_in help.txt "--windowed"
[ -s help.err ] && fail "--help wrote to standard error: $(cat help.err)"
[ "$("$exe" --version)" = "yulemark 1.0.0" ] || fail "--version printed '$("$exe" --version)'"
for args in "--bogus" "--scale 0" "--scale 9" "--windowed --fullscreen" "--start -1" \
            "--capture x.mkv --mute" "--seconds 5" "extra"; do
    # shellcheck disable=SC2086
    "$exe" $args >out.txt 2>err.txt; rc=$?
    [ $rc -eq 2 ] || fail "'$args' exit $rc, expected 2"
    expect_in err.txt "^yulemark: "
    expect_in err.txt "^Usage:"
    [ -s out.txt ] && fail "'$args' wrote to standard output"
done
[ -e memleaks.log ] && fail "a run that started nothing left memleaks.log"
"$exe" --capture show.avi >out.txt 2>err.txt; rc=$?
[ $rc -eq 2 ] || fail "--capture show.avi exit $rc, expected 2"
expect_in err.txt "must end in .wav, .mp4 or .mkv"
[ -e show.avi ] && fail "a refused capture left a file"
cd - >/dev/null
echo "ok: --help, --version, refused command lines and capture file names (exit 2)"

# 2. No archive here nor beside the executable: the first picture is named
#    once, on a line of its own, and the exit status is 1.
dir=$(stage no-archive)
mkdir -p "$dir/bin"
cp "$exe" "$dir/bin/yulemark"
(cd "$dir" && headless timeout 60 ./bin/yulemark >stdout.txt 2>stderr.txt)
rc=$?
[ $rc -eq 1 ] || fail "exit code $rc without the archive"
message="Cannot Load Bitmap: 'zip:data.pak,data/wipe1.tga'"
[ "$(grep -c -- "$message" "$dir/stderr.txt")" = 1 ] || fail "the message is not written once: $(cat "$dir/stderr.txt")"
grep -qx -- "$message" "$dir/stderr.txt" || fail "the message is not a line of its own: $(cat "$dir/stderr.txt")"
expect_in "$dir/memleaks.log" "No memory leaks"
echo "ok: missing archive reported once, exit code 1"

# 3. No display and no driver asked for: refused at once.
dir=$(stage no-display)
start=$(date +%s)
(cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    timeout 60 "$exe" >stdout.txt 2>stderr.txt)
rc=$?
took=$(( $(date +%s) - start ))
[ $rc -eq 1 ] || fail "exit code $rc without a display"
message="no display: set DISPLAY or WAYLAND_DISPLAY, or use --capture"
[ "$(grep -cx -- "$message" "$dir/stderr.txt")" = 1 ] || fail "no-display message: $(cat "$dir/stderr.txt")"
[ $took -le 5 ] || fail "refusing to run without a display took $took s"
grep -q "Killing Surface 'zip:" "$dir/stderr.txt" && fail "pictures were loaded without a display"
echo "ok: no display refused in $took s, exit code 1"

# 4. Headless runs ended by SIGTERM and by SIGINT, started from a folder
#    without data.pak: the archive beside the executable is found, and the
#    leak report lands where the program was started.
[ -f "$(dirname "$exe")/data.pak" ] || ln -s "$pak" "$(dirname "$exe")/data.pak"
rm -f "$(dirname "$exe")/memleaks.log"
for signal in TERM INT; do
    dir=$(stage headless-$signal)
    (cd "$dir" && headless exec "$exe" --mute >stdout.txt 2>stderr.txt) &
    pid=$!
    sleep 8
    kill -0 $pid 2>/dev/null || { wait $pid; fail "headless demo ended by itself (exit $?): $(tail -3 "$dir/stderr.txt")"; }
    kill -$signal $pid
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt 120 ]; do sleep 0.5; i=$((i + 1)); done
    if kill -0 $pid 2>/dev/null; then kill -KILL $pid; fail "SIG$signal did not end the demo within 60 s"; fi
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || fail "exit code $rc after SIG$signal: $(tail -3 "$dir/stderr.txt")"
    grep -q "Cannot\|Error" "$dir/stderr.txt" && fail "headless run reported: $(grep "Cannot\|Error" "$dir/stderr.txt")"
    expect_clean_shutdown "$dir"
    [ -e "$(dirname "$exe")/memleaks.log" ] && fail "the leak report went beside the executable"
done
echo "ok: SIGTERM and SIGINT ended headless runs from another folder with exit code 0, no leaks"

# An order past the song's end is known only once the song is loaded; it is
# refused like any other bad value.
dir=$(stage start-past-the-end)
(cd "$dir" && headless timeout 60 "$exe" --start 255 >stdout.txt 2>stderr.txt)
rc=$?
[ $rc -eq 2 ] || fail "--start 255 exit $rc, expected 2"
expect_in "$dir/stderr.txt" "^yulemark: --start takes an order from 0 to [0-9]* (the song's last), not '255'"
expect_in "$dir/memleaks.log" "No memory leaks"
echo "ok: --start past the song's end refused with exit code 2"

# 5. Under a virtual X server of 1600x1200 without a window manager.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIP: xvfb-run is not installed; the X runs were not made"
    exit 77
fi
command -v xdotool >/dev/null 2>&1 || fail "xdotool is missing"
command -v import >/dev/null 2>&1 || fail "ImageMagick's import is missing"
[ -x "$close_window" ] || fail "close_window was not built (Xlib missing?)"

# session.sh EXE MODE CLOSE_WINDOW ARGS...: MODE escape or close.
cat >"$scratch/session.sh" <<'SESSION'
#!/bin/sh
exe=$1; mode=$2; close_window=$3; shift 3
# In a sanitizer build, Mesa's software GL driver (which SDL loads under X)
# leaves blocks that are reported only after it has been unloaded, where no
# suppression can name it. The demo's own leaks are checked by the headless
# runs, so these runs check the endings and the window only.
# The test runs with SDL_VIDEODRIVER=dummy, which this run must not inherit.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$exe" "$@" >stdout.txt 2>stderr.txt &
pid=$!
window=$(timeout 120 xdotool search --sync --name "Ostrel does it better" | head -1)
if [ -z "$window" ]; then
    kill -9 $pid; echo "no demo window appeared" >&2; exit 91
fi
sleep 8
xdotool getwindowgeometry "$window" >geometry.txt
import -window root screen.png
# A fullscreen run is looked at once the show has started: the loading screen
# is black but for its text, and loading takes long in a sanitizer build.
i=0
while [ -n "${WAIT_FOR_CORNERS:-}" ] && [ $i -lt 60 ]; do
    lit=0
    for corner in 200x150+0+0 200x150+1400+0 200x150+0+1050 200x150+1400+1050; do
        level=$(convert screen.png -crop $corner +repage -colorspace Gray -format "%[fx:mean]" info:)
        awk "BEGIN { exit !($level > 0.02) }" && lit=$((lit + 1))
    done
    [ $lit -eq 4 ] && break
    sleep 2
    import -window root screen.png
    i=$((i + 1))
done
if [ "$mode" = escape ]; then
    # The loop reads the key state once per frame, and a press and release
    # that both arrive between two frames leave no trace; loading may still
    # be running, and a sanitizer build draws frames slowly. So Escape is
    # held down until the demo has gone (at most 100 s).
    xdotool keydown Escape
else
    "$close_window" "$window" || echo "close_window failed" >&2
fi
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 200 ]; do sleep 0.5; i=$((i + 1)); done
[ "$mode" = escape ] && xdotool keyup Escape
if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo "demo did not stop ($mode)" >&2; exit 90; fi
wait $pid
echo $? >exit-code.txt
SESSION

x_session() {
    dir=$1; shift
    (cd "$dir" && WAIT_FOR_CORNERS=${WAIT_FOR_CORNERS:-} timeout 240 xvfb-run -a -s "-screen 0 1600x1200x24" sh "$scratch/session.sh" "$exe" "$@")
    rc=$?
    [ $rc -eq 0 ] || fail "virtual X session failed ($rc): $(tail -3 "$dir/stderr.txt")"
    [ "$(cat "$dir/exit-code.txt")" = 0 ] || fail "exit code $(cat "$dir/exit-code.txt") in $dir"
    expect_clean_shutdown "$dir"
}

# Mean brightness (0..1) of a part of a screenshot.
brightness() {
    convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:mean]" info:
}

# Fullscreen: the picture is scaled over the whole 4:3 screen, so the
# corners far outside a centred 640x480 window show it too.
dir=$(stage x-fullscreen)
WAIT_FOR_CORNERS=1 x_session "$dir" escape "$close_window"
expect_in "$dir/geometry.txt" "Geometry: 1600x1200"
for corner in 200x150+0+0 200x150+1400+0 200x150+0+1050 200x150+1400+1050; do
    level=$(brightness "$dir/screen.png" $corner)
    awk "BEGIN { exit !($level > 0.02) }" || fail "fullscreen corner $corner is black ($level): the picture does not fill the screen"
done
echo "ok: fullscreen covers 1600x1200 without a window manager; Escape ended it with exit code 0, no leaks"

# A 640x480 window, ended by its close button.
dir=$(stage x-window)
x_session "$dir" close "$close_window" --windowed --scale 1
expect_in "$dir/geometry.txt" "Geometry: 640x480"
echo "ok: --windowed --scale 1 is a 640x480 window; its close button ended it with exit code 0, no leaks"
