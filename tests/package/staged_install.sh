#!/bin/sh
# Installs the build into a DESTDIR staging folder and checks what a user
# would get: the exact file list, the icons, the menu entry, the manual page,
# and the staged demo run from unrelated folders: a headless show and a
# short capture; then the record that `make uninstall` reads, and the
# removal.
#   staged_install.sh BUILD_DIR PREFIX VERSION
set -u
build=$1
prefix=$2
version=$3
installed_files=$(cd "$(dirname "$0")/../.." && pwd)/cmake/installed_files.sh
scratch=$(pwd)
stage=$scratch/stage
stage2=$scratch/stage2
root=$stage$prefix
list=$scratch/installed_files.txt
rm -rf "$stage" "$stage2" "$list" "$scratch/elsewhere" "$scratch/state" "$scratch/run"
mkdir -p "$scratch/elsewhere"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$stage cmake --install "$build" >install.txt 2>&1 || fail "cmake --install: $(tail -3 install.txt)"
# Recorded as make install records it, while the manifest is this install's.
sh "$installed_files" record "$build/install_manifest.txt" "$stage" "$list" >record.txt 2>&1 ||
    fail "recording the install: $(cat record.txt)"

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

# 5. The staged demo, started from an unrelated folder, answers by name and
#    version, and its usage names the options the manual page describes
#    (ManualPageTest checks the page against the same table).
exe=$root/bin/yulemark
cd "$scratch/elsewhere" || fail "no folder elsewhere"
"$exe" --version >version.txt 2>&1 || fail "--version failed: $(cat version.txt)"
[ "$(cat version.txt)" = "yulemark $version" ] || fail "--version says: $(cat version.txt)"
"$exe" --help >help.txt 2>&1 || fail "--help failed: $(cat help.txt)"
for option in $(grep -o -- '--[a-z][a-z-]*' help.txt | sort -u); do
    zcat "$page" | sed 's/\\-/-/g' | grep -q -- "$option" || fail "$option is not in the manual page"
done
[ -z "$(ls -A "$scratch/elsewhere" | grep -v -x -e version.txt -e help.txt)" ] || fail "--help left files behind"
echo "ok: staged demo answers --version ($version) and --help from another folder"

# 6. Started from a folder it cannot write in (as from / or an installed
#    folder), the staged demo finds the staged data.pak through its own
#    installation, runs headless until SIGTERM, and leaves its leak report in
#    the user's state folder, nothing in the installed folders.
cd /proc || fail "no /proc"
mkdir -p "$scratch/run"
(XDG_STATE_HOME=$scratch/state exec "$exe" --mute >"$scratch/run/stdout.txt" 2>"$scratch/run/stderr.txt") &
pid=$!
sleep 8
kill -0 $pid 2>/dev/null || { wait $pid; fail "staged demo ended by itself (exit $?): $(tail -3 "$scratch/run/stderr.txt")"; }
kill -TERM $pid
i=0
# The show ends once loading is done, which a sanitizer build takes long for.
while kill -0 $pid 2>/dev/null && [ $i -lt 240 ]; do sleep 0.5; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then kill -KILL $pid; fail "SIGTERM did not end the staged demo within 120 s"; fi
wait $pid
rc=$?
cd "$scratch" || fail "no scratch folder"
[ $rc -eq 0 ] || fail "exit code $rc: $(tail -3 run/stderr.txt)"
grep -q "Cannot\|Error" run/stderr.txt && fail "staged run reported: $(grep "Cannot\|Error" run/stderr.txt)"
grep -q "Killing Surface 'zip:data.pak,data/fond01.tga'" run/stderr.txt || fail "pictures were not loaded: $(tail -3 run/stderr.txt)"
grep -q "No memory leaks" state/yulemark/memleaks.log 2>/dev/null || fail "no leak report in \$XDG_STATE_HOME/yulemark"
(cd "$stage" && find . ! -type d | LC_ALL=C sort | sed "s|^\./${prefix#/}/||") >after-run.txt
diff -u expected.txt after-run.txt || fail "the run wrote into the installed folders"
echo "ok: staged demo found its data from /proc, ended on SIGTERM, report in \$XDG_STATE_HOME/yulemark"

# 7. A short capture from the unrelated folder: the staged data is found, the
#    file lands where the command was given, nothing in the installed folders.
cd "$scratch/elsewhere" || fail "no folder elsewhere"
"$exe" --capture x.wav --seconds 2 >capture-out.txt 2>capture-err.txt || fail "capture failed: $(tail -3 capture-err.txt)"
kind=$(file -b x.wav)
case $kind in
    "RIFF (little-endian) data, WAVE audio"*"stereo 44100 Hz"*) ;;
    *) fail "x.wav is $kind" ;;
esac
# 2 s at 44,100 stereo 16-bit frames a second, after the 44-byte header.
[ "$(stat -c %s x.wav)" -ge 352844 ] || fail "x.wav holds less than 2 s: $(stat -c %s x.wav) bytes"
cd "$scratch" || fail "no scratch folder"
(cd "$stage" && find . ! -type d | LC_ALL=C sort | sed "s|^\./${prefix#/}/||") >after-capture.txt
diff -u expected.txt after-capture.txt || fail "the capture wrote into the installed folders"
echo "ok: staged demo captured 2 s to x.wav from another folder"

# 8. Uninstalling. The record names each file where it was written, under
#    DESTDIR; a second staged install adds to it; removing takes exactly the
#    recorded files and the demo's own folders, leaves a stranger's files in
#    the shared folders, and a second removal finds nothing to do.
# Caught: the manifest leaves DESTDIR out, so removing by it after a staged
# install went for the real prefix.
awk -v p="$stage$prefix/" 'index($0, p) == 1 {print substr($0, length(p) + 1); next} {print "outside: " $0}' \
    "$list" >recorded.txt
diff -u expected.txt recorded.txt || fail "the record does not name the staged files"
DESTDIR=$stage2 cmake --install "$build" >install2.txt 2>&1 || fail "second cmake --install: $(tail -3 install2.txt)"
sh "$installed_files" record "$build/install_manifest.txt" "$stage2" "$list" >record.txt 2>&1 ||
    fail "recording the second install: $(cat record.txt)"
[ "$(wc -l <"$list")" -eq $((2 * $(wc -l <expected.txt))) ] || fail "the second install did not add up: $(cat "$list")"
touch "$stage$prefix/bin/stranger" "$stage2$prefix/share/icons/hicolor/48x48/apps/stranger.png"
sh "$installed_files" remove "$list" >remove.txt 2>&1 || fail "removal: $(cat remove.txt)"
left=$(find "$stage" "$stage2" ! -type d | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "$stage$prefix/bin/stranger $stage2$prefix/share/icons/hicolor/48x48/apps/stranger.png " ] ||
    fail "after removal these files are left: $left"
[ -z "$(find "$stage" "$stage2" -type d -name yulemark)" ] || fail "the demo's folders are left: $(find "$stage" "$stage2" -type d -name yulemark)"
[ ! -e "$list" ] || fail "the record outlived the removal"
sh "$installed_files" remove "$list" >remove-again.txt 2>&1 && fail "a second removal claimed success"
grep -q "nothing recorded" remove-again.txt || fail "a second removal says: $(cat remove-again.txt)"
sh "$installed_files" record "$build/install_manifest.txt" stage "$list" >record.txt 2>&1 &&
    fail "a relative DESTDIR was recorded"
echo "ok: the install record names the staged files; removal takes exactly them, twice staged"
