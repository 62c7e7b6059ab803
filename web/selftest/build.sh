#!/bin/bash
# Builds the browser self-test: the SDL2 program for wasm with the page
# around it, its archive, and the same program for the desktop, whose
# checksums the browser's must equal.
#
#   web/selftest/build.sh DEPS_PREFIX OUT_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 DEPS_PREFIX OUT_DIR" >&2; exit 2; }

HERE=$(cd "$(dirname "$0")" && pwd)
DEPS=$(cd "$1" && pwd)
mkdir -p "$2"
OUT=$(cd "$2" && pwd)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

for lib in libSDL2.a libmikmod.a libminizip.a libz.a; do
  [ -f "$DEPS/lib/$lib" ] || { echo "selftest: $DEPS/lib/$lib is missing (make web-deps)" >&2; exit 1; }
done

# The page: the show's own shell, pointed at this program and archive.
sed -e 's/data-program="yulemark"/data-program="selftest"/' \
    -e 's/data-pak="data.pak"/data-pak="selftest.pak"/' \
    -e 's|<title>.*</title>|<title>Browser self-test</title>|' \
    "$HERE/../shell/index.html" > "$OUT/index.html"
cp "$HERE/../shell/shell.css" "$HERE/../shell/shell.js" "$OUT/"
node "$HERE/make-pak.mjs" "$OUT/selftest.pak"

# SDL2's audio and main loop call two of emscripten's JavaScript helpers
# that only its own SDL2 port asks for; a library built outside the ports
# must ask for them at the link.
emcc -O2 -std=c++17 -Wall -Wextra -Werror \
  -I"$DEPS/include/SDL2" -I"$DEPS/include/minizip" -I"$DEPS/include" \
  "$HERE/SelfTest.cpp" "$HERE/SmallModule.cpp" \
  "$DEPS/lib/libSDL2.a" "$DEPS/lib/libmikmod.a" "$DEPS/lib/libminizip.a" "$DEPS/lib/libz.a" \
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 \
  -sFORCE_FILESYSTEM=1 \
  '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall' \
  -sEXPORTED_FUNCTIONS=_main,_selftest_frame,_selftest_picture_sum \
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,ccall \
  -o "$OUT/selftest.js"

g++ -O2 -std=c++17 -Wall -Wextra -Werror \
  $(pkg-config --cflags sdl2 libmikmod minizip zlib) \
  "$HERE/SelfTest.cpp" "$HERE/SmallModule.cpp" -o "$OUT/selftest-native" \
  $(pkg-config --libs sdl2 libmikmod minizip zlib)
echo "selftest: built in $OUT"
