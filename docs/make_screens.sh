#!/bin/sh
# Refreshes the screenshots shown in the README. Runs the real demo on a
# virtual X server and shoots the scenes as the music reaches them (about
# three and a half minutes), then keeps one shot per scene and one taken in
# the middle of a transition, scaled to 320x240, as PNGs in this folder.
# Where a picture pulses in its horizontal blur, a burst of shots is taken
# and the sharpest is kept: the one whose pulsing region differs most from
# itself shifted by one column.
#   docs/make_screens.sh [BUILD_DIR]     (default: build, holding yulemark and data.pak)
# Needs xvfb-run, xdotool and ImageMagick (import, convert).
set -eu
docs=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$(dirname "$docs")/build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build/data.pak" "$work/data.pak"

# Seconds are counted from the moment the window appears; the loading
# screen comes first, then the scenes follow the song's order list.
cat >"$work/session.sh" <<'SESSION'
#!/bin/sh
set -eu
SDL_AUDIODRIVER=dummy "$1" >stdout.txt 2>stderr.txt &
demo=$!
xdotool search --sync --name "Ostrel does it better" >/dev/null
start=$(date +%s)
waitUntil() {
    while [ $(( $(date +%s) - start )) -lt "$1" ]; do sleep 0.1; done
}
sharpness() {   # sharpness FILE CROP: mean difference between neighbouring columns inside CROP
    convert "$1" -crop "$2" +repage -colorspace gray \( +clone -roll +1+0 \) \
        -compose difference -composite -format "%[fx:mean]" info:
}
shoot() {       # shoot SECONDS NAME [BURST CROP]
    waitUntil "$1"
    if [ $# -lt 4 ]; then
        import -window root "$2.png"
        return
    fi
    best=-1
    i=0
    while [ "$i" -lt "$3" ]; do
        import -window root "burst-$i.png"
        score=$(sharpness "burst-$i.png" "$4")
        if awk -v a="$score" -v b="$best" 'BEGIN { exit !(a > b) }'; then
            best=$score
            cp "burst-$i.png" "$2.png"
        fi
        i=$((i + 1))
        sleep 0.15
    done
}
shoot 4 opening-still 8 560x200+40+150
shoot 45 opening-names
shoot 66 title 8 600x160+20+0
shoot 142 zoom
shoot 150 transition
shoot 172 plasma-curtain
shoot 205 scroller 8 140x460+480+0
xdotool key Escape
wait "$demo"
SESSION

(cd "$work" && xvfb-run -a -s "-screen 0 640x480x24" sh ./session.sh "$build/yulemark")

for name in opening-still opening-names title zoom transition plasma-curtain scroller; do
    convert "$work/$name.png" -resize 320x240 -strip -define png:compression-level=9 "$docs/$name.png"
    echo "docs/$name.png"
done
