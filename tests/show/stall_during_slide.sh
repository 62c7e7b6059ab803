#!/bin/sh
# The real demo under a virtual X server, stopped for two seconds while the
# foreground slides in, then let go: the foreground must still come to rest
# in its place. For each --start order from 2 to 10 the demo is watched until
# the show replaces the loading screen, stopped at once (SIGSTOP), shot while
# stopped, continued (SIGCONT) two seconds later and shot again once it has
# settled. The snow bank along the bottom rows is compared with the same rows
# of a frame drawn headless by frameshots, where the slide ran at a steady
# 60 frames per second and rests exactly in place.
#
# A run counts only when the stopped frame shows the slide still going (the
# bank not yet in place); otherwise it is tried again, at most three times.
#   tests/show/stall_during_slide.sh [BUILD_DIR [ORDER...]]
# (default: build, and orders 2 to 10 with 8 twice: ten runs)
# Needs xvfb-run and ImageMagick. Prints one line per order; exits 1 when a
# foreground rested out of place or no stall landed in a slide.
set -eu
build=$(realpath "${1:-build}")
[ $# -gt 0 ] && shift
orders=${*:-2 3 4 5 6 7 8 9 10 8}
exe=$build/yulemark
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build/data.pak" "$work/data.pak"

# The bottom band, 640x40 from row 440: the bank, in front of all the snow.
band=640x40+0+440

# The reference: the opening at 0:25, foreground long at rest.
if ! (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$build/tests/frameshots" . rest=25 >"$work/frameshots.log" 2>&1); then
    cat "$work/frameshots.log" >&2
    exit 1
fi
convert "$work/rest.bmp" -crop "$band" +repage "$work/reference.png"

# Pixels of the band (of 25600) that differ from the reference by more than
# the 16-to-24-bit conversions may.
differing() {
    compare -metric AE -fuzz 4% "$1" "$work/reference.png" null: 2>&1 | cut -d' ' -f1
}

cat >"$work/run.sh" <<'RUN'
#!/bin/sh
# In the X server: one run of the demo; writes stopped.png and settled.png.
set -u
dir=$1
order=$2
cd "$dir"
SDL_AUDIODRIVER=dummy "$3" --start "$order" >out.txt 2>err.txt &
pid=$!
tries=0
while :; do
    import -window root -crop 640x40+0+440 +repage probe.png
    # The loading screen is black along the bottom; the show is snow.
    mean=$(convert probe.png -format '%[fx:mean]' info:)
    if awk -v mean="$mean" 'BEGIN { exit !(mean > 0.2) }'; then
        kill -STOP $pid
        break
    fi
    tries=$((tries + 1))
    if [ $tries -gt 400 ]; then
        kill -TERM $pid
        exit 3
    fi
done
sleep 0.2
import -window root -crop 640x40+0+440 +repage stopped.png
sleep 1.8
kill -CONT $pid
sleep 2
import -window root -crop 640x40+0+440 +repage settled.png
kill -TERM $pid
wait $pid
RUN
chmod +x "$work/run.sh"

failed=0
for order in $orders; do
    counted=no
    attempt=1
    while [ $attempt -le 3 ] && [ $counted = no ]; do
        dir=$(mktemp -d "$work/run-$order-XXXXXX")
        rc=0
        xvfb-run -a -s '-screen 0 640x480x24 -noreset' "$work/run.sh" "$dir" "$order" "$exe" || rc=$?
        if [ $rc -ne 0 ]; then
            echo "--start $order attempt $attempt: the run ended with status $rc"
            failed=1
            break
        fi
        stopped=$(differing "$dir/stopped.png")
        settled=$(differing "$dir/settled.png")
        if [ "$stopped" -gt 1000 ]; then
            counted=yes
            verdict=ok
            if [ "$settled" -gt 256 ]; then
                verdict="OUT OF PLACE"
                failed=1
            fi
            echo "--start $order: stopped mid-slide ($stopped of 25600 bank pixels not yet in place)," \
                 "at rest $settled differ: $verdict"
        else
            echo "--start $order attempt $attempt: the stop came after the slide ($stopped differ); again"
        fi
        attempt=$((attempt + 1))
    done
    [ $counted = yes ] || failed=1
done
exit $failed
