#!/bin/bash
# What the browser build's C library (emscripten's musl) changes for the
# show, checked against this machine's glibc:
#  1. GlibcRandom draws glibc's rand() sequence: natively against glibc
#     itself (unit tests), and in wasm against the native digests.
#  2. sin and cos: musl's answers differ from glibc's in the last bit now
#     and then; what the show makes of them (truncated integers, floats)
#     must not differ over the frames probed. The C libraries' raw
#     disagreement is printed as a figure.
#
#   web/check-libc.sh DEPS_PREFIX OUT_DIR [FRAMES]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 DEPS_PREFIX OUT_DIR [FRAMES]" >&2; exit 2; }
HERE=$(cd "$(dirname "$0")" && pwd)
DEPS=$(cd "$1" && pwd)
mkdir -p "$2"
OUT=$(cd "$2" && pwd)
FRAMES=${3:-20275}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Emscripten 3.1.6's node output fetches its .wasm when fetch exists
# (node 18 on); reading it from the file system needs fetch off.
run_wasm() { node --no-experimental-fetch "$@"; }

ROOT=$(cd "$HERE/.." && pwd)
CXX_FLAGS=(-O2 -std=c++17 -Wall -Wextra -Werror -ffp-contract=off -I"$ROOT")
EM_FLAGS=("${CXX_FLAGS[@]}" -I"$DEPS/include" -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)

echo "== rand: GlibcRandom against glibc"
g++ "${CXX_FLAGS[@]}" "$ROOT/browser/GlibcRandom.cpp" "$ROOT/tests/browser/GlibcRandomTest.cpp" \
  -o "$OUT/glibc-random-test" -lgtest -lgtest_main -pthread
"$OUT/glibc-random-test" --gtest_brief=1

echo "== rand: GlibcRandom in wasm against the desktop"
g++ "${CXX_FLAGS[@]}" "$ROOT/browser/GlibcRandom.cpp" "$HERE/rand/RandDigest.cpp" -o "$OUT/rand-digest" -lz
em++ "${EM_FLAGS[@]}" "$ROOT/browser/GlibcRandom.cpp" "$HERE/rand/RandDigest.cpp" "$DEPS/lib/libz.a" \
  -o "$OUT/rand-digest.js"
"$OUT/rand-digest" 10000000 > "$OUT/rand-glibc.txt"
run_wasm "$OUT/rand-digest.js" 10000000 > "$OUT/rand-wasm.txt"
awk '$2 != $3 { bad = 1; print "the desktop rand() differs from GlibcRandom for seed " $1 } END { exit bad }' "$OUT/rand-glibc.txt"
if ! cmp -s <(cut -d' ' -f1,2 "$OUT/rand-glibc.txt") <(cut -d' ' -f1,2 "$OUT/rand-wasm.txt"); then
  echo "GlibcRandom in wasm draws another sequence than on the desktop" >&2
  exit 1
fi
echo "GlibcRandom: the same 10 000 000 draws for $(wc -l < "$OUT/rand-glibc.txt") seeds on both;" \
     "musl rand() agrees for $(paste -d' ' "$OUT/rand-glibc.txt" "$OUT/rand-wasm.txt" | awk '$3 == $9' | wc -l) of them"

echo "== sin and cos: musl in wasm against glibc, over $FRAMES frames"
g++ "${CXX_FLAGS[@]}" "$HERE/libm/LibmProbe.cpp" -o "$OUT/libm-probe" -lz
em++ "${EM_FLAGS[@]}" "$HERE/libm/LibmProbe.cpp" "$DEPS/lib/libz.a" -o "$OUT/libm-probe.js"
SITES=(snow pulses zoom plasma-rows plasma-waves)
"$OUT/libm-probe" digests "$FRAMES" "${SITES[@]}" > "$OUT/libm-glibc.txt"
run_wasm "$OUT/libm-probe.js" digests "$FRAMES" "${SITES[@]}" > "$OUT/libm-musl.txt"
paste -d' ' "$OUT/libm-glibc.txt" "$OUT/libm-musl.txt" | awk '
  $1 != $6 || $2 != $7 || $3 != $8 { print "the two probes do not line up: " $0; exit 2 }
  { frames[$1]++; if ($4 != $9) raw[$1]++; if ($5 != $10) used[$1]++ }
  END {
    for (s in frames) {
      printf "%-13s %6d frames: raw answers differ in %6d, what the show uses differs in %d\n", s, frames[s], raw[s], used[s]
      if (used[s]) bad = 1
    }
    exit bad
  }'
