#!/bin/sh
# Checks (or, with --fix, applies) the tree's one code style, .clang-format,
# on every C++ file git tracks (every one outside a build when there is no
# checkout) but those in .clang-format-ignore.
#   check_format.sh [--fix] [ROOT]   (default: the working directory)
# Exits 1 after naming every file that differs, 0 when all match; 2 when
# clang-format is missing.
set -u
fix=0
if [ "${1:-}" = --fix ]; then
    fix=1
    shift
fi
root=${1:-.}
cd "$root" || exit 2
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null 2>&1 || { echo "clang-format is not installed" >&2; exit 2; }

ignored() {
    grep -v '^#' .clang-format-ignore 2>/dev/null | grep -qxF -- "$1"
}

# The files git tracks; outside a checkout (an unpacked release), every C++
# file but those of a build.
sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files '*.cpp' '*.h'
    else
        find . \( -name 'build*' -prune \) -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort
    fi
}

status=0
for file in $(sources); do
    ignored "$file" && continue
    if [ $fix -eq 1 ]; then
        "$format" -i --style=file "$file" || status=1
    elif ! "$format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "not formatted: $file"
        status=1
    fi
done
[ $status -eq 0 ] && [ $fix -eq 0 ] && echo "every file is formatted"
exit $status
