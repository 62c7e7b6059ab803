#!/bin/sh
# Draws a contact sheet of every scene and transition at full size, as the
# demo draws them, into docs/contact-sheet.png. The frames come from
# frameshots (built with the tests), which runs the show headless from its
# start at a steady 60 frames per second with the song clock following, so
# it takes well under a minute instead of the show's three minutes.
# Where a picture pulses in its blur, the time is chosen at a sharp moment
# unless the frame is meant to show the blur.
#   docs/make_contact_sheet.sh [BUILD_DIR]   (default: build, holding data.pak and tests/frameshots)
# Needs ImageMagick (convert, montage) and the DejaVu fonts.
set -eu
docs=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$(dirname "$docs")/build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build/data.pak" "$work/data.pak"
mkdir "$work/frames"

# name, show time in seconds (":tab" holds Tab), caption
cat >"$work/shots.txt" <<'SHOTS'
opening|3.45|0:03 opening: the group's logo, sharp
pulse|3.0|0:03 opening: the logo's blur pulse
slide|15.75|0:15 the beat starts: the foreground slides in
snow|25|0:25 snow over the night
names|40|0:40 the members' names
flyin|53.95|0:54 the title flies in
title|60.9|1:01 the title's blur pulse
wipe1|86.5|1:26 wipe into the feedback zoom
zoom|105|1:45 feedback zoom
greetings|141|2:21 zoom with greetings
wipe2|148|2:28 wipe into the plasma
plasma|155|2:35 plasma
curtain|170|2:50 the curtain tree waves in
wipe3|186.5|3:06 wipe into the end scroller
left|231.64:tab|3:51 scroller, text left (Tab: frame counter)
right|237.92|3:58 scroller, text right
SHOTS

requests=$(cut -d'|' -f1,2 "$work/shots.txt" | tr '|' '=')
# shellcheck disable=SC2086   # one argument per request
if ! (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$build/tests/frameshots" frames $requests >"$work/frameshots.log" 2>&1); then
    cat "$work/frameshots.log" >&2
    exit 1
fi

set --
while IFS='|' read -r name _ caption; do
    convert "$work/frames/$name.bmp" "$work/frames/$name.png"
    set -- "$@" -label "$caption" "$work/frames/$name.png"
done <"$work/shots.txt"
montage "$@" -font DejaVu-Sans -pointsize 16 -tile 4x -geometry +6+6 -background '#101010' -fill '#e8f0ff' \
    -depth 8 -strip -define png:compression-level=9 "$docs/contact-sheet.png"
echo "docs/contact-sheet.png"
