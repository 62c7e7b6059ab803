#!/bin/bash
# Builds the browser build's third-party libraries (SDL2, zlib, minizip,
# libmikmod) with Debian's emscripten from Debian's own source packages.
#
#   web/deps/build-deps.sh CACHE_DIR
#
# With WEB_DEPS_BENCHMARK=1 it also builds Google Benchmark (Debian's
# benchmark source package, the desktop's version) for the wasm benchmark
# run (make web-bench); nothing else needs it.
#
# CACHE_DIR ends up holding:
#   apt/      a private apt state: our own deb-src list, package lists and
#             download cache; the machine's apt configuration is only read
#   src/      the unpacked source packages (Debian's patches applied)
#   build/    the out-of-tree builds
#   prefix/   include/ and lib/ (static wasm libraries, pkg-config files)
#   stamps/   one stamp per fetched or built package; a second run whose
#             stamps still match rebuilds nothing
#
# Trust: `apt-get update` accepts a suite only through its InRelease file,
# whose signature gpgv checks against the machine's Debian archive keyring;
# InRelease lists the SHA256 of each Sources index, Sources lists the SHA256
# of each .dsc and tarball, and `apt-get source` refuses a download whose sum
# differs. We check the InRelease signatures once more ourselves with gpgv.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 CACHE_DIR" >&2
  exit 2
fi

HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
CACHE=$(cd "$1" && pwd)
JOBS=${JOBS:-2}

# The exact versions the desktop build links (Debian 12's), so that the
# browser and the desktop run the same library code.
SDL2_VERSION=2.26.5+dfsg-1
ZLIB_VERSION=1:1.2.13.dfsg-1
MINIZIP_VERSION=1.1-8+deb12u1
MIKMOD_VERSION=3.3.11.1-7
BENCHMARK_VERSION=1.7.1-1

KEYRING=${DEBIAN_KEYRING:-/usr/share/keyrings/debian-archive-keyring.gpg}

# Debian's emscripten needs acorn from Debian's node modules; a node that is
# not Debian's (nodesource's, say) does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# A library is rebuilt when its recipe (the shell function that builds it),
# the compiler or these flags change.
WASM_CFLAGS="-O2"
EMCC_VERSION=$(emcc --version | sed -n 1p)
recipe_id() {
  { declare -f emcmake_build "$1"; echo "$EMCC_VERSION"; echo "$WASM_CFLAGS"; } | sha256sum | cut -c1-16
}

STAMPS=$CACHE/stamps
PREFIX=$CACHE/prefix
mkdir -p "$STAMPS" "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$CACHE/src" "$CACHE/build"

log() { printf 'web-deps: %s\n' "$*"; }

stamp_ok() { [ -f "$STAMPS/$1" ] && [ "$(cat "$STAMPS/$1")" = "$2" ]; }
stamp_set() {
  local tmp
  tmp=$(mktemp "$STAMPS/.stamp.XXXXXX")
  printf '%s\n' "$2" > "$tmp"
  mv -f "$tmp" "$STAMPS/$1"
}

# --- private apt -------------------------------------------------------------

APT_DIR=$CACHE/apt
APT_OPTS=(
  -o "Dir::Etc::SourceList=$APT_DIR/sources.list"
  -o "Dir::Etc::SourceParts=$APT_DIR/sources.list.d"
  -o "Dir::State::Lists=$APT_DIR/lists"
  -o "Dir::Cache=$APT_DIR/cache"
  -o "Dir::Etc::Preferences=/dev/null"
  -o "Dir::Etc::PreferencesParts=$APT_DIR/preferences.d"
  -o "Acquire::AllowInsecureRepositories=false"
  -o "Acquire::AllowDowngradeToInsecureRepositories=false"
  -o "APT::Get::Only-Source=true"
  -o "APT::Sandbox::User=root"
)

# deb-src entries for the same mirrors and suites as the machine's Debian
# entries (its deb822 file when it has one), each bound to the keyring.
write_source_list() {
  local machine=/etc/apt/sources.list.d/debian.sources
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/preferences.d" \
           "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  : > "$APT_DIR/sources.list"
  local out=$APT_DIR/sources.list.d/debian-src.sources
  if [ -r "$machine" ]; then
    sed -e 's/^Types:.*/Types: deb-src/' \
        -e "s|^Signed-By:.*|Signed-By: $KEYRING|" "$machine" > "$out"
  else
    cat > "$out" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $KEYRING

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $KEYRING
EOF
  fi
}

apt_update() {
  log "private apt: reading the signed source indexes"
  apt-get "${APT_OPTS[@]}" -q update --error-on=any
  local n=0 f
  for f in "$APT_DIR"/lists/*_InRelease; do
    gpgv --quiet --keyring "$KEYRING" "$f" 2>/dev/null || {
      echo "web-deps: bad signature on $f" >&2; exit 1; }
    n=$((n + 1))
  done
  [ "$n" -gt 0 ] || { echo "web-deps: no signed InRelease was fetched" >&2; exit 1; }
  log "private apt: $n InRelease files, each signed by a key in $KEYRING"
}

# fetch SOURCE_PACKAGE VERSION: the package unpacked, patched, in src/NAME.
APT_READY=0
fetch() {
  local pkg=$1 version=$2 dest=$CACHE/src/$1
  if stamp_ok "$pkg.fetched" "$version" && [ -d "$dest" ]; then
    log "$pkg $version: sources already here"
    return
  fi
  if [ "$APT_READY" = 0 ]; then
    write_source_list
    apt_update
    APT_READY=1
  fi
  local work
  work=$(mktemp -d "$CACHE/src/.fetch.XXXXXX")
  log "$pkg $version: apt-get source (checksums from the signed index)"
  (cd "$work" && apt-get "${APT_OPTS[@]}" -q source "$pkg=$version" >/dev/null)
  local unpacked
  unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$unpacked" ] || { echo "web-deps: $pkg did not unpack" >&2; exit 1; }
  rm -rf "$dest"
  mv "$unpacked" "$dest"
  rm -rf "$work"
  stamp_set "$pkg.fetched" "$version"
}

# --- builds ------------------------------------------------------------------

emcmake_build() {  # emcmake_build NAME SOURCE_DIR [cmake options...]
  local name=$1 src=$2
  shift 2
  local build=$CACHE/build/$name
  rm -rf "$build"
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_C_FLAGS_RELEASE="$WASM_CFLAGS" -Wno-dev "$@" >/dev/null
  cmake --build "$build" -j "$JOBS" >/dev/null
  cmake --install "$build" >/dev/null
}

build_sdl2() {
  emcmake_build sdl2 "$CACHE/src/libsdl2" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_INSTALL=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

build_zlib() {
  # zlib's own configure, static only; its CMake build insists on a
  # shared library as well.
  local build=$CACHE/build/zlib
  rm -rf "$build"
  cp -a "$CACHE/src/zlib" "$build"
  (cd "$build" && CFLAGS="$WASM_CFLAGS" emconfigure ./configure --static --prefix="$PREFIX" >/dev/null \
     && emmake make -j "$JOBS" libz.a >/dev/null && emmake make install >/dev/null)
}

build_minizip() {
  # Only the reading side (unzip.c and ioapi.c): that is what the show uses;
  # the package's autotools build would add the zip writer and tools.
  local src=$CACHE/src/minizip build=$CACHE/build/minizip
  rm -rf "$build"
  mkdir -p "$build" "$PREFIX/include/minizip"
  local f
  for f in unzip ioapi; do
    emcc $WASM_CFLAGS -I"$PREFIX/include" -c "$src/$f.c" -o "$build/$f.o"
  done
  emar rcs "$build/libminizip.a" "$build/unzip.o" "$build/ioapi.o"
  cp "$build/libminizip.a" "$PREFIX/lib/"
  cp "$src/unzip.h" "$src/ioapi.h" "$PREFIX/include/minizip/"
  cat > "$PREFIX/lib/pkgconfig/minizip.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: zip reading (Debian's minizip, unzip side, for wasm)
Version: ${MINIZIP_VERSION%%-*}
Requires: zlib
Libs: -L\${libdir} -lminizip
Cflags: -I\${includedir}/minizip
EOF
}

build_mikmod() {
  # Every output driver off: the show mixes through VC_WriteBytes and hands
  # the samples to SDL itself. Its shared-library target alone: emscripten
  # makes it the static libmikmod.a, which the package's static target
  # would write too, racing it to the same file in a parallel build.
  emcmake_build libmikmod "$CACHE/src/libmikmod" \
    -DENABLE_STATIC=OFF -DENABLE_DOC=OFF -DENABLE_THREADS=OFF -DENABLE_DL=OFF -DENABLE_SIMD=OFF \
    -DENABLE_AF=OFF -DENABLE_AIFF=OFF -DENABLE_AIX=OFF -DENABLE_ALSA=OFF \
    -DENABLE_COREAUDIO=OFF -DENABLE_DSOUND=OFF -DENABLE_ESD=OFF -DENABLE_HPUX=OFF \
    -DENABLE_MMSOUND=OFF -DENABLE_NAS=OFF -DENABLE_OPENAL=OFF -DENABLE_OSS=OFF \
    -DENABLE_PIPE=OFF -DENABLE_PULSE=OFF -DENABLE_RAW=OFF -DENABLE_SDL=OFF \
    -DENABLE_SNDIO=OFF -DENABLE_STDOUT=OFF -DENABLE_SUNAUDIO=OFF -DENABLE_WAV=OFF \
    -DENABLE_XAUDIO2=OFF -DENABLE_XAUDIO28=OFF
}

build_benchmark() {
  # The library alone; its own tests, and their download of GoogleTest, off.
  # The version is given as Debian's rules give it (its patch reads no tags).
  emcmake_build benchmark "$CACHE/src/benchmark" -DGIT_VERSION="${BENCHMARK_VERSION%%-*}" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DBENCHMARK_ENABLE_LTO=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF \
    -DBUILD_SHARED_LIBS=OFF
}

# build NAME VERSION FUNCTION
build() {
  local name=$1 version=$2 recipe=$3
  local want
  want="$version $(recipe_id "$recipe")"
  if stamp_ok "$name.built" "$want"; then
    log "$name $version: already built"
    return
  fi
  local start=$SECONDS
  log "$name $version: building with $EMCC_VERSION"
  "$recipe"
  stamp_set "$name.built" "$want"
  log "$name $version: built in $((SECONDS - start)) s"
}

fetch libsdl2   "$SDL2_VERSION"
fetch zlib      "$ZLIB_VERSION"
fetch minizip   "$MINIZIP_VERSION"
fetch libmikmod "$MIKMOD_VERSION"

build zlib      "$ZLIB_VERSION"    build_zlib
build minizip   "$MINIZIP_VERSION" build_minizip
build libmikmod "$MIKMOD_VERSION"  build_mikmod
build sdl2      "$SDL2_VERSION"    build_sdl2

if [ "${WEB_DEPS_BENCHMARK:-0}" = 1 ]; then
  fetch benchmark "$BENCHMARK_VERSION"
  build benchmark "$BENCHMARK_VERSION" build_benchmark
fi

log "ready in $PREFIX"
