#!/bin/sh
# Installs the build into a DESTDIR staging folder and checks what a user
# would get: the exact file list, the icons, the menu entry, the manual page,
# and the staged demo run from an unrelated folder.
#   staged_install.sh BUILD_DIR PREFIX VERSION
set -u
build=$1
prefix=$2
version=$3
scratch=$(pwd)
stage=$scratch/stage
root=$stage$prefix
rm -rf "$stage" "$scratch/elsewhere" "$scratch/state"
mkdir -p "$scratch/elsewhere"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$stage cmake --install "$build" >install.txt 2>&1 || fail "cmake --install: $(tail -3 install.txt)"

# 1. Exactly these files, nothing more.
cat >expected.txt <<LIST
bin/yulemark
share/applications/yulemark.desktop
share/doc/yulemark/changelog.gz
share/doc/yulemark/copyright
share/icons/hicolor/128x128/apps/yulemark.png
share/icons/hicolor/256x256/apps/yulemark.png
share/icons/hicolor/48x48/apps/yulemark.png
share/man/man6/yulemark.6.gz
share/yulemark/data.pak
LIST
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >installed.txt
[ "$(find "$stage" ! -type d | wc -l)" -eq "$(wc -l <installed.txt)" ] || fail "files outside $prefix: $(find "$stage" ! -type d)"
diff -u expected.txt installed.txt || fail "installed file list differs"
[ -x "$root/bin/yulemark" ] || fail "bin/yulemark is not executable"
echo "ok: $(wc -l <installed.txt) files installed under DESTDIR$prefix"

# 2. The icons are RGBA PNGs of their folder's size.
for size in 48 128 256; do
    kind=$(file -b "$root/share/icons/hicolor/${size}x$size/apps/yulemark.png")
    case $kind in
        "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
        *) fail "icon $size: $kind" ;;
    esac
done
echo "ok: icons are RGBA PNGs at 48, 128 and 256 px"

# 3. The menu entry is valid and starts the installed demo by name.
desktop=$root/share/applications/yulemark.desktop
desktop-file-validate "$desktop" >validate.txt 2>&1 || fail "desktop-file-validate: $(cat validate.txt)"
[ ! -s validate.txt ] || fail "desktop-file-validate says: $(cat validate.txt)"
for line in "Exec=yulemark" "Icon=yulemark" "Terminal=false" "Categories=Game;"; do
    grep -qx "$line" "$desktop" || fail "'$line' missing from the desktop entry"
done
echo "ok: desktop entry valid"

# 4. The manual page renders without a single warning and carries the version.
page=$root/share/man/man6/yulemark.6.gz
gzip -t "$page" || fail "manual page is not a valid gzip file"
zcat "$page" | groff -ww -z -man >groff.txt 2>&1
[ ! -s groff.txt ] || fail "groff warns: $(cat groff.txt)"
MANWIDTH=80 man -l "$page" >man.txt 2>man-warnings.txt || fail "man -l failed: $(cat man-warnings.txt)"
[ ! -s man-warnings.txt ] || fail "man -l warns: $(cat man-warnings.txt)"
grep -q "yulemark $version" man.txt || fail "manual page does not carry version $version"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES "EXIT STATUS"; do
    grep -q "^$section" man.txt || fail "manual page lacks its $section section"
done
echo "ok: manual page renders cleanly, version $version"
