#!/bin/sh
# Before-and-after pairs of the pictures, side by side at full size (left:
# OLD_PAK, right: the build's data.pak), each cut to the part of the frame
# the change is about, into docs/before-after/. Frames come from frameshots
# as in make_contact_sheet.sh; snow and the zoom's seeding differ between
# runs, everything else is the same frame.
#   docs/make_before_after.sh OLD_PAK [BUILD_DIR]
# Needs ImageMagick (convert) and the DejaVu fonts.
set -eu
docs=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
build=$(realpath "${2:-$(dirname "$docs")/build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file name, show time (":tab" holds Tab), crop WxH+X+Y, caption
cat >"$work/pairs.txt" <<'PAIRS'
01-title-blur|60.9|640x200+0+0|the title's blur pulse
01-logo-blur|3.0|640x240+0+120|the group logo's blur pulse
02-figure-and-text|237.92|640x480+0+0|scroller, text right: the figure beside the text (today's texts in both)
03-scroller-font|231.64|400x200+40+180|scroller font at half transparency
04-gradients|25|400x360+100+60|sky, moon halo and lantern glow on a 16-bit display
05-slide|15.75|640x480+0+0|the foreground sliding in: its left edge
06-zoom|105|512x480+0+0|feedback zoom
07-wipe-into-zoom|86.5|640x480+0+0|wipe into the zoom
07-wipe-into-scroller|186.5|640x480+0+0|wipe into the scroller
08-end-of-last-wipe|188.5|640x480+0+0|last frame of the wipe into the scroller
09-moon|60.3|640x260+0+0|the title over the sky
10-curtain-tree|170|300x440+330+20|the curtain tree on plasma
11-frame-counter|231.64:tab|160x40+0+0|frame counter (Tab) over the scroller
12-bank-at-rest|25|200x200+0+280|the foreground at rest: the snow bank's left end
13-title-most-blurred|60.63|640x200+0+0|the title at its most blurred
PAIRS

requests=$(cut -d'|' -f1,2 "$work/pairs.txt" | tr '|' '=')
for side in before after; do
    mkdir -p "$work/$side"
    pak=$old
    [ "$side" = after ] && pak=$build/data.pak
    ln -s "$pak" "$work/$side/data.pak"
    # shellcheck disable=SC2086   # one argument per request
    if ! (cd "$work/$side" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
            "$build/tests/frameshots" . $requests >log.txt 2>&1); then
        cat "$work/$side/log.txt" >&2
        exit 1
    fi
done

mkdir -p "$docs/before-after"
while IFS='|' read -r name _ crop caption; do
    for side in before after; do
        convert "$work/$side/$name.bmp" -crop "$crop" +repage "$work/$side-$name.png"
    done
    convert "$work/before-$name.png" "$work/after-$name.png" -bordercolor '#101010' -border 3 +append \
        -background '#101010' -fill '#e8f0ff' -font DejaVu-Sans -pointsize 14 \
        label:"$caption: before (left), after (right)" -gravity west -append \
        -depth 8 -strip -define png:compression-level=9 "$docs/before-after/$name.png"
    echo "docs/before-after/$name.png"
done <"$work/pairs.txt"
