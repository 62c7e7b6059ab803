#!/bin/sh
# The record of what `make install` put in place, read by `make uninstall`.
# CMake's install_manifest.txt names the files without DESTDIR, and every
# install from the build folder (the tests' staged ones and the package's
# included) writes it anew, so it cannot tell what to remove.
#   installed_files.sh record MANIFEST DESTDIR LIST
#       adds the manifest's files, as written under DESTDIR (absolute or
#       empty), to LIST; installs to several places add up
#   installed_files.sh remove LIST
#       removes every file LIST names, then the folders named yulemark that
#       this leaves empty, then LIST; other files are never touched
set -u

fail() {
    echo "installed_files.sh: $*" >&2
    exit 1
}

record() {
    manifest=$1
    destdir=$2
    list=$3
    [ -f "$manifest" ] || fail "no install manifest $manifest"
    case $destdir in
        "" | /*) ;;
        *) fail "DESTDIR must be an absolute path, not '$destdir'" ;;
    esac
    grep -v -q '^/' "$manifest" && fail "$manifest names a file by a relative path"
    merged=$(mktemp "$list.XXXXXX") || fail "cannot write beside $list"
    {
        [ ! -f "$list" ] || cat "$list"
        # The manifest's last line has no newline.
        while IFS= read -r file || [ -n "$file" ]; do printf '%s%s\n' "$destdir" "$file"; done <"$manifest"
    } | LC_ALL=C sort -u >"$merged" &&
        mv -f "$merged" "$list" || { rm -f "$merged"; fail "cannot write $list"; }
}

remove() {
    list=$1
    [ -f "$list" ] || fail "nothing recorded in $list: no make install from this build folder, or already uninstalled"
    removed=0
    gone=0
    while IFS= read -r file; do
        case $file in
            /*) ;;
            *) fail "$list names '$file', which is not an absolute path; nothing more removed" ;;
        esac
        if [ -d "$file" ] && [ ! -L "$file" ]; then
            fail "$list names the folder $file; nothing more removed"
        elif [ -e "$file" ] || [ -L "$file" ]; then
            rm -f -- "$file" || fail "cannot remove $file"
            removed=$((removed + 1))
        else
            gone=$((gone + 1))
        fi
    done <"$list"
    # The demo's own folders (share/yulemark, share/doc/yulemark), once
    # empty; the shared ones (bin, the icon theme's) stay.
    while IFS= read -r file; do
        folder=${file%/*}
        [ "${folder##*/}" = yulemark ] && rmdir -- "$folder" 2>/dev/null
    done <"$list"
    rm -f -- "$list"
    echo "Removed $removed installed files ($gone were already gone)"
}

case ${1:-} in
    record) [ $# -eq 4 ] || fail "usage: installed_files.sh record MANIFEST DESTDIR LIST"; record "$2" "$3" "$4" ;;
    remove) [ $# -eq 2 ] || fail "usage: installed_files.sh remove LIST"; remove "$2" ;;
    *) fail "usage: installed_files.sh record MANIFEST DESTDIR LIST | remove LIST" ;;
esac
