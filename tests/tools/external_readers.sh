#!/bin/sh
# Other programs read what the generator wrote: ImageMagick decodes every
# picture of data.pak at its own size, and libopenmpt takes the module as a
# FastTracker 2 file of 16 channels at most and 26 orders at least.
#   external_readers.sh DATA_PAK
set -u
pak=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in unzip identify openmpt123; do
    command -v $tool >/dev/null 2>&1 || fail "$tool is not installed"
done
unzip -q "$pak" -d "$work" || fail "unzip could not read $pak"

pictures=0
for picture in "$work"/data/*.tga; do
    size=$(identify -format '%wx%h' "$picture" 2>/dev/null) || fail "identify cannot read $(basename "$picture")"
    [ -n "$size" ] || fail "identify gave no size for $(basename "$picture")"
    echo "ok: $(basename "$picture") $size"
    pictures=$((pictures + 1))
done
[ $pictures -eq 15 ] || fail "expected 15 pictures, found $pictures"

info=$(openmpt123 --info "$work/data/noel2.xm" 2>&1) || fail "openmpt123 cannot load the module"
echo "$info" | grep -q 'Type\.*: xm' || fail "not read as an XM: $info"
channels=$(echo "$info" | sed -n 's/^Channels\.*: *//p')
orders=$(echo "$info" | sed -n 's/^Orders\.*: *//p')
[ "$channels" -ge 1 ] && [ "$channels" -le 16 ] || fail "channels: $channels"
[ "$orders" -ge 26 ] || fail "orders: $orders"
echo "ok: noel2.xm, $channels channels, $orders orders"
