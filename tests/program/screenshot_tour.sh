#!/bin/sh
# Watches the whole show on a virtual X server and keeps a screenshot of
# every scene: the still opening, the snow and slide, the names, the title,
# the zoom, its greetings, the plasma and curtain, the scroller (one shot
# with Tab held). Takes about four minutes: the scenes follow the music.
#   screenshot_tour.sh YULEMARK DATA_PAK OUTPUT_DIR
set -eu
exe=$1
pak=$2
out=$(realpath -m "$3")
mkdir -p "$out"
rm -f "$out"/*.png
ln -sf "$(realpath "$pak")" "$out/data.pak"
cat >"$out/session.sh" <<'SESSION'
#!/bin/sh
SDL_AUDIODRIVER=dummy "$1" >stdout.txt 2>stderr.txt &
pid=$!
xdotool search --sync --name "Ostrel does it better" >/dev/null
start=$(date +%s)
shoot() {   # shoot SECONDS NAME [tab]
    while [ $(( $(date +%s) - start )) -lt "$1" ]; do sleep 0.2; done
    [ "${3:-}" = tab ] && { xdotool keydown Tab; sleep 1.5; }
    import -window root "$2.png"
    [ "${3:-}" = tab ] && xdotool keyup Tab
    echo "$(( $(date +%s) - start )) s: $2"
}
shoot 4 01-still-opening
shoot 22 02-snow-and-slide
shoot 45 03-member-name
shoot 66 04-title
shoot 88 05-zoom-transition
shoot 110 06-zoom
shoot 142 07-greetings
shoot 150 08-plasma-transition
shoot 172 09-curtain
shoot 188 10-scroller-transition
shoot 205 11-scroller
shoot 215 12-scroller-fps tab
xdotool key Escape
wait $pid
echo "exit code $?"
SESSION
cd "$out" && xvfb-run -a -s "-screen 0 640x480x24 -noreset" sh ./session.sh "$exe"
tail -1 "$out/memleaks.log"
