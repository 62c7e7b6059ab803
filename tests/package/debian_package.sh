#!/bin/sh
# Builds the Debian package from the build tree with CPack and checks it the
# way Debian would: control fields, Depends computed from the linked
# libraries, the file list with owners and modes, and lintian (no errors;
# warnings are printed for the record).
#   debian_package.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
scratch=$(pwd)
rm -rf "$scratch/_CPack_Packages" "$scratch"/*.deb

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >cpack.txt 2>&1 || fail "cpack: $(tail -5 cpack.txt)"
deb=$scratch/yulemark_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$scratch"/*.deb 2>/dev/null)"

# 1. Control fields.
dpkg-deb --info "$deb" >info.txt || fail "dpkg-deb --info failed"
field() {
    sed -n "s/^ $1: //p" info.txt
}
[ "$(field Package)" = yulemark ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
depends=$(field Depends)
[ -n "$depends" ] || fail "empty Depends"
for library in libsdl1.2debian libsdl1.2-compat-shim libmikmod libminizip libavcodec libavformat libc6; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
echo "ok: Depends: $depends"

# 2. Files, owned by root, with the modes Debian expects.
dpkg-deb --contents "$deb" >contents.txt || fail "dpkg-deb --contents failed"
files=$(awk '$1 !~ /^d/ {print $6}' contents.txt | LC_ALL=C sort | tr '\n' ' ')
expected="./usr/bin/yulemark ./usr/share/applications/yulemark.desktop ./usr/share/doc/yulemark/changelog.gz \
./usr/share/doc/yulemark/copyright ./usr/share/icons/hicolor/128x128/apps/yulemark.png \
./usr/share/icons/hicolor/256x256/apps/yulemark.png ./usr/share/icons/hicolor/48x48/apps/yulemark.png \
./usr/share/man/man6/yulemark.6.gz ./usr/share/yulemark/data.pak "
[ "$files" = "$expected" ] || fail "package files: $files"
awk '$2 != "root/root" {bad = 1; print "not root/root: " $0} END {exit bad}' contents.txt || fail "ownership"
grep -q '^-rwxr-xr-x .* \./usr/bin/yulemark$' contents.txt || fail "bin/yulemark mode: $(grep bin/yulemark contents.txt)"
awk '$1 ~ /^-/ && $6 != "./usr/bin/yulemark" && $1 != "-rw-r--r--" {bad = 1; print "mode: " $0} END {exit bad}' \
    contents.txt || fail "file modes"
echo "ok: $(echo "$files" | wc -w) files under /usr, root-owned"

# 3. The executable is stripped.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/yulemark >yulemark.bin || fail "cannot extract the executable"
file -b yulemark.bin | grep -q ", stripped" || fail "executable not stripped: $(file -b yulemark.bin)"

# 4. lintian: no errors.
lintian --tag-display-limit 0 "$deb" >lintian.txt 2>&1
if grep -q '^E:' lintian.txt; then
    cat lintian.txt >&2
    fail "lintian reports errors"
fi
echo "lintian:"
sed 's/^/  /' lintian.txt
echo "ok: lintian reports no errors"
