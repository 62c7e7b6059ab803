#!/bin/sh
# Runs the real demo as a viewer would: its options, messages and exit
# statuses, the archive found beside the executable, the missing archive and
# the missing display, SIGTERM and SIGINT to headless runs, --quiet, and no
# library error line for a missing XDG_RUNTIME_DIR; then under virtual X
# servers of 1600x1200 and 1920x1080 without a window manager: the
# fullscreen picture in whole pixels with black bars, --fill smooth to the
# screen's edges, a press and release of Escape between two frames and
# during the loading screen, the close button during the loading screen and
# on a --windowed --scale 1 window of 640x480. Every ending must be exit 0
# with the leak report.
#   run_demo.sh YULEMARK DATA_PAK [CLOSE_WINDOW|none] [SCREEN_RUNS|none]
# Exit 77 (skipped) only when xvfb-run is not installed, after the headless
# checks have passed.
set -u
exe=$1
pak=$2
close_window=${3:-none}
screen_runs=${4:-none}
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

# The display object's goodbye and a clean leak report; with "loaded", the
# pictures loaded and were released too.
expect_clean_shutdown() {
    dir=$1
    [ "${2:-loaded}" = loaded ] && expect_in "$dir/stderr.txt" "Killing Surface 'zip:data.pak,data/fond01.tga'"
    expect_in "$dir/stderr.txt" "SCREEN --"
    [ -f "$dir/memleaks.log" ] || fail "no memleaks.log in $dir"
    expect_in "$dir/memleaks.log" "No memory leaks"
}

# No line of a library's that calls itself an error when nothing failed.
expect_no_error_lines() {
    grep -n "^error:\|^ERROR" "$1" && fail "an error line in $1"
    return 0
}

headless() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@"
}

# 1. Options: help, version, refused command lines, capture not built in.
dir=$(stage options)
cd "$dir"
for help in --help -h --he; do
    "$exe" $help >help.txt 2>help.err; rc=$?
    [ $rc -eq 0 ] || fail "$help exit $rc"
    expect_in help.txt "^Usage:"
    expect_in help.txt "--windowed"
    expect_in help.txt "--fill"
    expect_in help.txt "^  .mkv "
    # The song's own range, read from the archive beside the executable.
    expect_in help.txt "Song orders for --start: 0 to [0-9]"
    expect_in help.txt "the end scroller at 24"
    [ -s help.err ] && fail "$help wrote to standard error: $(cat help.err)"
done
for version in --version -V; do
    [ "$("$exe" $version)" = "yulemark 1.0.0" ] || fail "$version printed '$("$exe" $version)'"
done
# A refused command line prints its reason and the usage, nothing else.
for args in "--bogus" "--scale 0" "--scale=9 --windowed" "--windowed --fullscreen" "--start -1" \
            "--capture x.mkv --mute" "--seconds 5" "extra" "--s 2" "--mute=yes" "--scale 2" \
            "--capture show.avi" "--start 200" "--capture x.mp4 --start 200"; do
    # shellcheck disable=SC2086
    "$exe" $args >out.txt 2>err.txt; rc=$?
    [ $rc -eq 2 ] || fail "'$args' exit $rc, expected 2"
    [ "$(grep -c "^yulemark: " err.txt)" = 1 ] || fail "'$args' did not give one reason: $(cat err.txt)"
    head -1 err.txt | grep -q "^yulemark: " || fail "'$args': the reason is not the first line"
    expect_in err.txt "^Usage:"
    grep -v "^yulemark: \|^Usage:\|^  \|^$" err.txt && fail "'$args' wrote more than its reason and the usage"
    [ -s out.txt ] && fail "'$args' wrote to standard output"
done
[ -e memleaks.log ] && fail "a run that started nothing left memleaks.log"
"$exe" --capture show.avi >out.txt 2>err.txt
expect_in err.txt "^yulemark: --capture takes a file name ending in .wav, .mp4 or .mkv, not 'show.avi'"
[ -e show.avi ] && fail "a refused capture left a file"
# Caught: a capture past the song's end wrote 33 kB of diagnostics before
# its reason.
for args in "--start 200" "--capture x.mp4 --start 200"; do
    # shellcheck disable=SC2086
    "$exe" $args >out.txt 2>err.txt
    expect_in err.txt "^yulemark: --start takes an order from 0 to [0-9]* (the song's last), not '200'"
done
[ -e x.mp4 ] && fail "a refused capture left a file"
cd - >/dev/null
echo "ok: --help, -h, --version, -V; refused command lines: reason and usage only, exit 2"

# 2. No archive here nor beside the executable: the first picture is named
#    once, on a line of its own after the program's name, and the exit
#    status is 1.
dir=$(stage no-archive)
mkdir -p "$dir/bin"
cp "$exe" "$dir/bin/yulemark"
(cd "$dir" && headless timeout 60 ./bin/yulemark >stdout.txt 2>stderr.txt)
rc=$?
[ $rc -eq 1 ] || fail "exit code $rc without the archive"
message="Cannot Load Bitmap: 'zip:data.pak,data/wipe1.tga'"
[ "$(grep -c -- "$message" "$dir/stderr.txt")" = 1 ] || fail "the message is not written once: $(cat "$dir/stderr.txt")"
grep -qx -- "yulemark: $message" "$dir/stderr.txt" || fail "the message is not a line of its own: $(cat "$dir/stderr.txt")"
expect_in "$dir/memleaks.log" "No memory leaks"
echo "ok: missing archive reported once, exit code 1"

# 3. No display and no driver asked for: refused at once.
dir=$(stage no-display)
start=$(date +%s)
# Nor a runtime folder: the Wayland library's complaint about it must not
# show, and the private folder made instead is gone after.
mkdir -p "$dir/tmp"
(cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy \
    TMPDIR="$dir/tmp" timeout 60 "$exe" >stdout.txt 2>stderr.txt)
rc=$?
took=$(( $(date +%s) - start ))
[ $rc -eq 1 ] || fail "exit code $rc without a display"
message="yulemark: no display: set DISPLAY or WAYLAND_DISPLAY, or use --capture"
[ "$(grep -cx -- "$message" "$dir/stderr.txt")" = 1 ] || fail "no-display message: $(cat "$dir/stderr.txt")"
[ $took -le 5 ] || fail "refusing to run without a display took $took s"
grep -q "Killing Surface 'zip:" "$dir/stderr.txt" && fail "pictures were loaded without a display"
expect_no_error_lines "$dir/stderr.txt"
[ -z "$(ls -A "$dir/tmp")" ] || fail "the private runtime folder was left: $(ls -A "$dir/tmp")"
echo "ok: no display refused in $took s, exit code 1, no error line for XDG_RUNTIME_DIR"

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

# A capture without a runtime folder, quiet: its progress and its result,
# the last line, and no diagnostic line about the pictures nor any library
# error line; the private runtime folder is gone after.
dir=$(stage quiet-capture)
mkdir -p "$dir/tmp"
(cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR TMPDIR="$dir/tmp" \
    timeout 120 "$exe" --capture quiet.mp4 --seconds 0.5 --quiet >stdout.txt 2>stderr.txt)
rc=$?
[ $rc -eq 0 ] || fail "quiet capture exit $rc: $(tail -3 "$dir/stderr.txt")"
[ "$(tail -1 "$dir/stderr.txt")" = "yulemark: Captured 'quiet.mp4': 30 frames, 0:00.50 of the show" ] ||
    fail "the capture's last line: $(tail -1 "$dir/stderr.txt")"
expect_in "$dir/stderr.txt" "^\[####################\] 30/30 frames"
grep -q "Surface\|SCREEN --" "$dir/stderr.txt" && fail "--quiet wrote diagnostic lines: $(head -3 "$dir/stderr.txt")"
[ "$(wc -l <"$dir/stderr.txt")" -le 3 ] || fail "a quiet capture wrote more than progress and result: $(cat "$dir/stderr.txt")"
expect_no_error_lines "$dir/stderr.txt"
[ -z "$(ls -A "$dir/tmp")" ] || fail "the private runtime folder was left: $(ls -A "$dir/tmp")"
echo "ok: a quiet capture without XDG_RUNTIME_DIR wrote its progress and its result, nothing else"

# A quiet show, ended by SIGTERM: nothing about the pictures, the leak report
# as ever.
dir=$(stage quiet-show)
(cd "$dir" && headless exec "$exe" --mute --quiet >stdout.txt 2>stderr.txt) &
pid=$!
sleep 8
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "quiet show exit $rc: $(tail -3 "$dir/stderr.txt")"
[ -s "$dir/stderr.txt" ] && fail "--quiet show wrote: $(head -3 "$dir/stderr.txt")"
expect_in "$dir/memleaks.log" "No memory leaks"
echo "ok: a quiet show wrote nothing on standard error and ended with exit code 0, no leaks"

# 5. Under virtual X servers without a window manager.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIP: xvfb-run is not installed; the X runs were not made"
    exit 77
fi
command -v xdotool >/dev/null 2>&1 || fail "xdotool is missing"
command -v import >/dev/null 2>&1 || fail "ImageMagick's import is missing"
[ -x "$close_window" ] || fail "close_window was not built (Xlib missing?)"
[ -x "$screen_runs" ] || fail "screen_runs was not built"

# session.sh EXE CLOSE_WINDOW WHEN HOW ARGS...
#   WHEN loading: as soon as the window shows its loading screen;
#        showing: once the show draws (the window's lower middle, black on
#        the loading screen, is lit), after a screenshot.
#   HOW  tap: Escape pressed and released 5 ms apart; close: the close
#        button; held: Escape held down until the demo has gone.
# The demo is stopped (SIGSTOP) while it is pressed, so that the press and
# the release both come between two frames, or between two loading steps,
# then let go on.
cat >"$scratch/session.sh" <<'SESSION'
#!/bin/sh
exe=$1; close_window=$2; when=$3; how=$4; shift 4
# In a sanitizer build, Mesa's software GL driver (which SDL loads under X)
# leaves blocks that are reported only after it has been unloaded, where no
# suppression can name it. The demo's own leaks are checked by the headless
# runs, so these runs check the endings and the pictures only.
# The test runs with SDL_VIDEODRIVER=dummy, which this run must not inherit.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$exe" "$@" >stdout.txt 2>stderr.txt &
pid=$!
window=
i=0
while [ -z "$window" ] && [ $i -lt 6000 ] && kill -0 $pid 2>/dev/null; do
    window=$(xdotool search --name "Ostrel does it better" 2>/dev/null | head -1)
    [ -n "$window" ] || sleep 0.02
    i=$((i + 1))
done
if [ -z "$window" ]; then
    kill -9 $pid; echo "no demo window appeared" >&2; exit 91
fi
if [ "$when" = showing ]; then
    # The loading screen is black but for its text; loading takes long in a
    # sanitizer build.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    middle=200x100+$((X + WIDTH / 2 - 100))+$((Y + HEIGHT * 3 / 4 - 50))
    i=0
    while [ $i -lt 300 ]; do
        import -window root screen.png
        level=$(convert screen.png -crop $middle +repage -colorspace Gray -format "%[fx:mean]" info:)
        awk "BEGIN { exit !($level > 0.1) }" && break
        sleep 0.5
        i=$((i + 1))
    done
fi
kill -STOP $pid
[ "$when" = showing ] && import -window root screen.png
xdotool getwindowgeometry "$window" >geometry.txt
case $how in
tap) xdotool keydown Escape; sleep 0.005; xdotool keyup Escape ;;
close) "$close_window" "$window" || echo "close_window failed" >&2 ;;
held) xdotool keydown Escape ;;
esac
kill -CONT $pid
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 200 ]; do sleep 0.5; i=$((i + 1)); done
[ "$how" = held ] && xdotool keyup Escape
if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo "demo did not stop ($when, $how)" >&2; exit 90; fi
wait $pid
echo $? >exit-code.txt
SESSION

# Each session's X server gets a display number no earlier session had:
# a server just told to end may still hold its number's socket for a moment,
# and a client of the next one on that number would reach the dying one.
# (-a still moves on past any number taken.) A root bootstrapped by the bare
# Debian check shares this machine's network, and with it the servers'
# abstract sockets, but not the /tmp that holds their locks: its sessions
# take numbers from a range of their own.
x_display=$(($$ % 500 + 100))
[ -z "${YULEMARK_BARE_ROOT:-}" ] || x_display=$((x_display + 1000))

# x_session DIR SCREEN WHEN HOW ARGS...: a session on a screen WIDTHxHEIGHT.
# The server runs with -noreset. By default an X server resets whenever its
# last client leaves, and every xdotool poll for the window is such a client:
# the demo connecting during a reset was refused ("x11 not available"), and
# xvfb-run then sometimes failed to clean up, in 3 of 100 sessions on a
# loaded machine.
x_session() {
    dir=$1; screen=$2; when=$3; shift 2
    x_display=$((x_display + 1))
    (cd "$dir" && timeout 240 xvfb-run -a -n "$x_display" -e xvfb.txt -s "-screen 0 ${screen}x24 -noreset" \
        sh "$scratch/session.sh" "$exe" "$close_window" "$@")
    rc=$?
    [ $rc -eq 0 ] || fail "virtual X session failed ($rc): $(tail -3 "$dir/stderr.txt") X server: $(tail -3 "$dir/xvfb.txt")"
    [ "$(cat "$dir/exit-code.txt")" = 0 ] || fail "exit code $(cat "$dir/exit-code.txt") in $dir"
    # Stopped while loading, it may not have loaded a picture yet.
    if [ "$when" = loading ]; then
        expect_clean_shutdown "$dir" unloaded
    else
        expect_clean_shutdown "$dir"
    fi
    expect_no_error_lines "$dir/stderr.txt"
}

# judge DIR MODE ARGS...: the screenshot's pixel runs (screen_runs).
judge() {
    dir=$1; mode=$2; shift 2
    convert "$dir/screen.png" "$dir/screen.ppm" || fail "cannot convert $dir/screen.png"
    "$screen_runs" "$mode" "$dir/screen.ppm" "$@" >"$dir/runs.txt" 2>&1 ||
        fail "$dir/screen.png: $(cat "$dir/runs.txt")"
}

# Fullscreen on a 4:3 and a 16:9 screen: the largest whole scale that fits,
# 2 (1280x960) on both, centred on black, every source pixel a 2x2 block.
# Caught: SDL's fit stretched the picture by 2.5 and 2.25, drawing source
# pixels two and three screen pixels wide by turns.
# An Escape press and release between two frames ends the show. Caught: the
# key state was read once per frame, so a short tap was lost.
dir=$(stage x-fullscreen-1600)
x_session "$dir" 1600x1200 showing tap --start 2
expect_in "$dir/geometry.txt" "Geometry: 1600x1200"
judge "$dir" whole 2 160 120 1280 960
echo "ok: fullscreen 1600x1200 at 2x with bars ($(head -1 "$dir/runs.txt")); an Escape tap between frames ended it"

dir=$(stage x-fullscreen-1920)
x_session "$dir" 1920x1080 showing tap --start 2
judge "$dir" whole 2 320 60 1280 960
echo "ok: fullscreen 1920x1080 at 2x with bars ($(head -1 "$dir/runs.txt")); an Escape tap between frames ended it"

# --fill: the whole 4:3 screen, or the screen's height on 16:9, with no
# pixel drawn wider than another: one smooth step after the whole scale.
dir=$(stage x-fill-1600)
x_session "$dir" 1600x1200 showing close --fill --start 2
judge "$dir" smooth 0 0 1600 1200
echo "ok: --fill covers 1600x1200 smoothly ($(head -1 "$dir/runs.txt")); the close button ended it"

dir=$(stage x-fill-1920)
x_session "$dir" 1920x1080 showing held --fill --start 2
judge "$dir" smooth 240 0 1440 1080
echo "ok: --fill covers 1440x1080 of 1920x1080 smoothly ($(head -1 "$dir/runs.txt")); Escape held ended it"

# During the loading screen, Escape tapped and the close button each end the
# show before its first frame: its feedback buffers, made at the end of
# loading, were never made, and the leak report is clean.
for how in tap close; do
    dir=$(stage x-loading-$how)
    x_session "$dir" 1600x1200 loading $how
    grep -q "Killing Surface '512x512x16'" "$dir/stderr.txt" &&
        fail "the loading was not stopped by $how (the feedback buffers were made)"
    echo "ok: $how during the loading screen ended it before the first frame, exit code 0, no leaks"
done

# A 640x480 window, ended by its close button.
dir=$(stage x-window)
x_session "$dir" 1600x1200 showing close --windowed --scale 1
expect_in "$dir/geometry.txt" "Geometry: 640x480"
echo "ok: --windowed --scale 1 is a 640x480 window; its close button ended it with exit code 0, no leaks"
