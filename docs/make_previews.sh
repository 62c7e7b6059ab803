#!/usr/bin/env bash
# Animated previews of the four scenes for the README (docs/preview-*.webp,
# 320x240 at 20 frames per second, looping), each cut from a lossless
# capture of the demo itself. Run after a build; about a minute.
#
#     docs/make_previews.sh [BUILD_DIR]     (default: build)
#
# A capture started at an order (--start) enters that order's scene through
# its transition, as the show does; the cut skips past it. The orders follow
# the song's form (show/Timeline, tools/music/Arrangement.h).
set -euo pipefail
docs=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$docs/../build}" && pwd)
[ -x "$build/yulemark" ] || { echo "no $build/yulemark: build first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# preview NAME ORDER SKIP LENGTH: LENGTH seconds of the capture from ORDER,
# after SKIP seconds.
preview() {
    local name=$1 order=$2 skip=$3 length=$4
    (cd "$work" && "$build/yulemark" --capture "$name.mkv" --start "$order" \
        --seconds "$((skip + length))" --scale 1 >/dev/null 2>&1)
    ffmpeg -v error -y -ss "$skip" -t "$length" -i "$work/$name.mkv" -an \
        -vf "fps=20,scale=320:240:flags=area" -c:v libwebp_anim -quality 70 -loop 0 \
        "$docs/preview-$name.webp"
    echo "docs/preview-$name.webp: $(stat -c %s "$docs/preview-$name.webp") bytes"
}

preview opening 6 2 4    # the foreground slides in, a member's name on the beat
preview zoom 11 9 4       # a few seconds after the wipe from the opening
preview plasma 21 5 4    # the tree waving in over the plasma
preview scroller 25 6 4  # credits swinging beside Mother Christmas
