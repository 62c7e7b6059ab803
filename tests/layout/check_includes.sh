#!/bin/sh
# Checks the include graph of the product folders: every folder is a floor
# that may include only its own files and the floors below it (two floors
# side by side, one platform's top and another's, include neither), and no two
# files include each other, directly or round a longer loop. A file and its
# header count as one unit (show/Demo.h and show/Demo.cpp are show/Demo), so
# a .cpp that includes a header whose .cpp includes it back is a loop too.
# memtrack/ and tools/ stand apart: they include only themselves, and only
# the program may include memtrack/ (to start the tracker).
#   check_includes.sh [ROOT]   (default: the working directory)
# Exits 1 after listing every upward include and one loop, 0 when clean.
set -u
root=${1:-.}
cd "$root" || exit 2

# Lowest first; "a|b" puts two floors side by side.
floors="sdl resources media kernels blit sound show capture program|browser"
apart="memtrack tools"

edges=$(mktemp) || exit 2
loops=$(mktemp) || { rm -f "$edges"; exit 2; }
trap 'rm -f "$edges" "$loops"' EXIT
trap 'exit 2' INT TERM HUP

# One line per quoted include: "unit included-path", relative includes
# taken as the including file's own folder.
for folder in $(echo "$floors" | tr '|' ' ') $apart; do
    [ -d "$folder" ] || continue
    find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) | sort |
    while IFS= read -r file; do
        unit=${file%%.*}
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
        while IFS= read -r included; do
            case $included in
            */*) ;;
            *) included=$(dirname "$file")/$included ;;
            esac
            echo "$unit ${included%%.*}"
        done
    done
done >"$edges"

awk -v floors="$floors" -v apart="$apart" '
BEGIN {
    n = split(floors, list, " ")
    for (i = 1; i <= n; ++i) {
        m = split(list[i], side, "|")
        for (j = 1; j <= m; ++j) rank[side[j]] = i
    }
    n = split(apart, list, " ")
    for (i = 1; i <= n; ++i) isApart[list[i]] = 1
}
function top(path) { sub(/\/.*/, "", path); return path }
{
    from = top($1); to = top($2)
    if (from == to || !((to in rank) || (to in isApart))) next
    if (from in isApart) {
        printf "%s includes %s: %s stands apart\n", $1, $2, from
        bad = 1
    } else if (to in isApart) {
        if (!(from == "program" && to == "memtrack")) {
            printf "%s includes %s: only the program may use %s\n", $1, $2, to
            bad = 1
        }
    } else if (rank[to] > rank[from]) {
        printf "%s includes %s: %s is above %s\n", $1, $2, to, from
        bad = 1
    } else if (rank[to] == rank[from]) {
        printf "%s includes %s: %s stands beside %s\n", $1, $2, to, from
        bad = 1
    }
}
END { exit bad }' "$edges"
status=$?

# tsort names the units of one loop when the graph has any.
if ! awk '$1 != $2' "$edges" | tsort >/dev/null 2>"$loops"; then
    echo "the include graph has a loop through:"
    sed -n 's/^tsort: //p' "$loops" | grep -v "input contains a loop"
    status=1
fi
[ $status -eq 0 ] && echo "include graph: no upward include, no loop"
exit $status
