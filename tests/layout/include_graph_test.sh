#!/bin/sh
# The include-graph check against small trees made here: a clean one passes;
# each planted fault fails and is named.
#   include_graph_test.sh CHECK_INCLUDES
set -u
check=$1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM HUP
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# tree NAME: a clean three-floor tree in $scratch/NAME, printed.
tree() {
    dir=$scratch/$1
    mkdir -p "$dir/media" "$dir/show" "$dir/program" "$dir/memtrack"
    printf '#pragma once\n' >"$dir/media/Surface.h"
    printf '#include "media/Surface.h"\n#include "String.h"\n' >"$dir/media/Surface.cpp"
    printf '#pragma once\n' >"$dir/media/String.h"
    printf '#pragma once\n#include "media/Surface.h"\n' >"$dir/show/Demo.h"
    printf '#include "show/Demo.h"\n#include "show/Scene.h"\n#include <SDL.h>\n' >"$dir/show/Demo.cpp"
    printf '#pragma once\n' >"$dir/show/Scene.h"
    printf '#include "show/Scene.h"\n#include "media/String.h"\n' >"$dir/show/Scene.cpp"
    printf '#include "show/Demo.h"\n#include "memtrack/Tracker.h"\n' >"$dir/program/main.cpp"
    printf '#pragma once\n' >"$dir/memtrack/Tracker.h"
    echo "$dir"
}

# expect_refusal NAME WORDS: the check fails on tree NAME and says WORDS.
expect_refusal() {
    out=$("$check" "$scratch/$1" 2>&1) && fail "$1 passed: $out"
    echo "$out" | grep -q -- "$2" || fail "$1 did not say '$2': $out"
}

dir=$(tree clean)
out=$("$check" "$dir" 2>&1) || fail "the clean tree was refused: $out"

# Caught: a floor that includes the floor above it.
dir=$(tree upward)
printf '#include "show/Demo.h"\n' >>"$dir/media/Surface.cpp"
expect_refusal upward "media/Surface includes show/Demo: show is above media"

# Caught: a relative include reaching a header of the same name elsewhere
# is read as the including file's own folder, so it is no escape.
dir=$(tree relative)
printf '#include "Demo.h"\n' >>"$dir/media/Surface.cpp"
printf '#pragma once\n' >"$dir/media/Demo.h"
out=$("$check" "$dir" 2>&1) || fail "a same-folder relative include was refused: $out"

# Caught: two units that include each other through their .cpp files.
dir=$(tree loop)
printf '#include "show/Demo.h"\n' >>"$dir/show/Scene.cpp"
expect_refusal loop "loop"
out=$("$check" "$dir" 2>&1)
echo "$out" | grep -q "show/Scene" && echo "$out" | grep -q "show/Demo" || fail "the loop's units are not named: $out"

# Caught: a loop of three units, none including the other directly.
dir=$(tree longloop)
printf '#pragma once\n' >"$dir/show/Timeline.h"
printf '#include "show/Timeline.h"\n#include "show/Demo.h"\n' >"$dir/show/Timeline.cpp"
printf '#include "show/Timeline.h"\n' >>"$dir/show/Scene.cpp"
printf '#include "show/Scene.h"\n' >>"$dir/show/Demo.cpp"
expect_refusal longloop "loop"

# Caught: a floor other than the program using the tracker, and the tracker
# using a floor.
dir=$(tree tracker-used)
printf '#include "memtrack/Tracker.h"\n' >>"$dir/show/Scene.cpp"
expect_refusal tracker-used "only the program may use memtrack"
dir=$(tree tracker-uses)
printf '#include "media/String.h"\n' >>"$dir/memtrack/Tracker.h"
expect_refusal tracker-uses "memtrack stands apart"

# Caught: one platform's top floor using the other's.
dir=$(tree beside)
mkdir -p "$dir/browser"
printf '#include "show/Demo.h"\n#include "program/main.h"\n' >"$dir/browser/Page.cpp"
printf '#pragma once\n' >"$dir/program/main.h"
expect_refusal beside "browser/Page includes program/main: program stands beside browser"

[ $failures -eq 0 ] || exit 1
echo "ok: the clean tree passes; upward and sideways includes, loops and the tracker's uses are refused"
