#!/bin/sh
# Puts the browser's show together: the page (web/shell), the program
# (yulemark.js and yulemark.wasm from the wasm build) and data.pak, in a new
# folder that then takes OUT's place, so OUT never holds half a site.
#   web/site.sh WASM_BUILD_DIR DATA_PAK OUT
set -eu
[ $# -eq 3 ] || { echo "usage: $0 WASM_BUILD_DIR DATA_PAK OUT" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
build=$1 pak=$2 out=$3
for file in "$build/yulemark.js" "$build/yulemark.wasm" "$pak"; do
    [ -f "$file" ] || { echo "site: $file is missing" >&2; exit 1; }
done
parent=$(dirname "$out")
site=$(mktemp -d "$parent/.site.XXXXXX")
trap 'rm -rf "$site"' EXIT
trap 'exit 1' INT TERM HUP
cp "$here/shell/index.html" "$here/shell/shell.css" "$here/shell/shell.js" \
   "$build/yulemark.js" "$build/yulemark.wasm" "$site/"
cp "$pak" "$site/data.pak"
chmod 755 "$site"
chmod 644 "$site"/*
rm -rf "$out"
mv "$site" "$out"
trap - EXIT
echo "site: $out (index.html, yulemark.js, yulemark.wasm, data.pak)"
