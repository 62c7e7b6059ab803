# Two commands: `make run` and `make test`. Both install whatever Debian
# packages are missing first, so they work on a fresh machine.

BUILD_DIR ?= build
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)

# What building and running the demo (and painting data.pak) needs, then
# what the tests, benchmarks and checks add.
RUN_PACKAGES  := cmake g++ make pkg-config \
                 libsdl1.2-compat-dev libmikmod-dev libminizip-dev zlib1g-dev libx11-dev \
                 libcairo2-dev fonts-dejavu-core \
                 libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
TEST_PACKAGES := libgtest-dev libebur128-dev libbenchmark-dev \
                 xvfb xauth xdotool imagemagick openmpt123 valgrind unzip clang libclang-rt-14-dev \
                 ffmpeg debootstrap clang-format
PACKAGES      := $(RUN_PACKAGES) $(TEST_PACKAGES)

# What the install and package tests add: lintian, the menu-entry and
# manual-page checkers, dpkg-shlibdeps (for the package's Depends) and file.
PACKAGE_CHECK_TOOLS := lintian desktop-file-utils man-db groff-base dpkg-dev file
PACKAGES += $(PACKAGE_CHECK_TOOLS)

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps run-deps package-deps bare-deps configure build run test bench sanitize fuzz check clean \
        install uninstall package bare-debian-check format

deps: PACKAGES_WANTED = $(PACKAGES)
run-deps: PACKAGES_WANTED = $(RUN_PACKAGES)
package-deps: PACKAGES_WANTED = $(RUN_PACKAGES) dpkg-dev
bare-deps: PACKAGES_WANTED = debootstrap imagemagick git
deps run-deps package-deps bare-deps:
	@missing=""; \
	for p in $(PACKAGES_WANTED); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYULEMARK_TESTS=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the demo and its data: no test tools installed, no test built.
# ARGS go to the demo as they are: make run ARGS="--windowed --scale 1".
run: run-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYULEMARK_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target yulemark datapak
	cd $(BUILD_DIR) && ./yulemark $(ARGS)

# The tests include the browser build's (make web), in Debian's chromium and
# Firefox: they need the site, the browsers and the harness's node packages.
test: build web web-tools web/harness/node_modules/.installed
	cmake -S . -B $(BUILD_DIR) -DYULEMARK_WEB_SITE=$(abspath $(WEB_DIR)) >/dev/null
	cd $(BUILD_DIR) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	cd $(BUILD_DIR) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./bench/kernels_bench && ./bench/frames_bench

# The whole show captured offline (no window, no sound card) as
# build/yulemark.mp4: H.264 and AAC, 1280x960 at 60 frames per second.
.PHONY: capture bench-capture
capture: run-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYULEMARK_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target yulemark datapak
	cd $(BUILD_DIR) && ./yulemark --capture yulemark.mp4

# Capture speed as a multiple of real time (a few minutes: whole captures).
bench-capture: build
	cd $(BUILD_DIR) && ./bench/capture_bench

# The whole test suite again under AddressSanitizer and UBSan. The data.pak
# generator runs during the build, so the leak suppressions (blocks that SDL
# and fontconfig keep for themselves) apply to the build as well; their
# statistics stay unprinted, so that a program's last line is still its own.
LSAN_SUPPRESSIONS := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(LSAN_SUPPRESSIONS)
sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DYULEMARK_SANITIZE=ON
	$(SANITIZER_ENV) cmake --build build-asan -j $(JOBS)
	cd build-asan && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(SANITIZER_ENV) \
	  ctest --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS, seeded from data.pak's own members.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYULEMARK_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	$(LSAN_SUPPRESSIONS) cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	cd build-fuzz/fuzz && $(LSAN_SUPPRESSIONS) ./run_fuzzers.sh $(FUZZ_SECONDS) $(CURDIR)/fuzz/regressions

# The whole presentation, every scene and transition, under valgrind. The
# tracker's own operator delete must run (valgrind would otherwise replace
# it with its own), so that what it does with each block is checked too.
check: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target PresentationTour
	mkdir -p $(BUILD_DIR)/tests/run/PresentationTour
	cd $(BUILD_DIR)/tests/run/PresentationTour && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	  valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
	    --soname-synonyms=somalloc=nouserintercepts --suppressions=$(CURDIR)/tests/valgrind.supp \
	    ../../PresentationTour

# `make install` puts the demo under PREFIX (default /usr/local), or stages
# it under DESTDIR; `make package` builds build/yulemark_VERSION_amd64.deb,
# installed under /usr. Both build only what they install. Each `make
# install` adds the files it wrote, DESTDIR included, to INSTALLED_LIST;
# `make uninstall` removes them all.
PREFIX ?= /usr/local
INSTALLED_TARGETS := yulemark datapak dist_files
INSTALLED_LIST = $(BUILD_DIR)/installed_files.txt
install: run-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYULEMARK_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALLED_TARGETS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --strip
	sh cmake/installed_files.sh record $(BUILD_DIR)/install_manifest.txt "$(if $(DESTDIR),$(abspath $(DESTDIR)))" $(INSTALLED_LIST)

uninstall:
	sh cmake/installed_files.sh remove $(INSTALLED_LIST)

package: package-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYULEMARK_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALLED_TARGETS)
	cd $(BUILD_DIR) && cpack -G DEB

# The README's commands in a minimal Debian 12 that debootstrap makes from
# this machine's package source: the entry line, make test, then make run to
# the show (make test runs the light form, without make test). The root goes
# under TMPDIR (default /tmp) and is removed after; the logs and figures stay
# in build/bare-debian/.
bare-debian-check: bare-deps
	mkdir -p $(BUILD_DIR)/bare-debian
	tests/bare/bare_debian.sh $(CURDIR) full $(abspath $(BUILD_DIR))/bare-debian

# Rewrites every C++ file in the tree's one style (.clang-format).
format: deps
	tests/layout/check_format.sh --fix

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz $(WEB_DIR) $(WEB_BUILD_DIR)

# --- In a browser (WebAssembly) ---------------------------------------------
# `make web-deps` builds SDL2, zlib, minizip and libmikmod for wasm with
# Debian's emscripten, from Debian's source packages fetched through a
# private apt state under build-web-deps/ (the machine's apt configuration
# is only read). A second run reuses what is built.
# `make web-selftest` builds a small SDL2 program for wasm and for the
# desktop and checks, in Debian's chromium headless, the page, its picture,
# its sound and its golden checksums against the desktop's.
WEB_DEPS_DIR     ?= build-web-deps
WEB_SELFTEST_DIR ?= build-web-selftest
WEB_DEPS_PACKAGES     := emscripten cmake make dpkg-dev gpgv debian-archive-keyring
WEB_SELFTEST_PACKAGES := chromium firefox-esr g++ pkg-config libsdl2-dev libmikmod-dev libminizip-dev zlib1g-dev

.PHONY: web-deps web-tools web-selftest-build web-selftest

web-deps: PACKAGES_WANTED = $(WEB_DEPS_PACKAGES)
web-tools: PACKAGES_WANTED = $(WEB_DEPS_PACKAGES) $(WEB_SELFTEST_PACKAGES)
web-deps web-tools:
	@missing=""; \
	for p in $(PACKAGES_WANTED); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	command -v node >/dev/null && command -v npm >/dev/null || missing="$$missing nodejs npm"; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi
	JOBS=$(JOBS) web/deps/build-deps.sh $(WEB_DEPS_DIR)

# The harness's node packages, exactly as the lockfile pins them.
web/harness/node_modules/.installed: web/harness/package-lock.json
	cd web/harness && npm ci --prefer-offline --no-audit --no-fund
	touch $@

web-selftest-build: web-tools web/harness/node_modules/.installed
	web/selftest/build.sh $(WEB_DEPS_DIR)/prefix $(WEB_SELFTEST_DIR)

web-selftest: web-selftest-build
	cd web/harness && WEB_SELFTEST_DIR=$(CURDIR)/$(WEB_SELFTEST_DIR) node --test selftest/

# `make web` writes the show for a browser into build-web/: index.html, its
# stylesheet and script, yulemark.js, yulemark.wasm and data.pak, static files
# any web server can serve. The wasm program is built with Debian's emscripten
# in build-wasm/ against the libraries of `make web-deps`; data.pak is the
# desktop build's (its generator runs natively). `make serve` serves
# build-web on 127.0.0.1 (WEB_PORT, default 8000) and prints the address.
WEB_DIR       ?= build-web
WEB_BUILD_DIR ?= build-wasm
WEB_PORT      ?= 8000
WEB_NODE_PATH := NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

.PHONY: web serve web-datapak web-bench
# data.pak from the desktop build, configured as it is (or without its tests
# when it is new).
web-datapak: run-deps
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake -S . -B $(BUILD_DIR) >/dev/null; \
	 else cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYULEMARK_TESTS=OFF; fi
	cmake --build $(BUILD_DIR) -j $(JOBS) --target datapak

web: web-datapak web-deps
	$(WEB_NODE_PATH) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DYULEMARK_PLATFORM=web -DCMAKE_BUILD_TYPE=Release \
	  -DYULEMARK_WEB_DEPS=$(CURDIR)/$(WEB_DEPS_DIR)/prefix >/dev/null
	$(WEB_NODE_PATH) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)
	web/site.sh $(WEB_BUILD_DIR) $(BUILD_DIR)/data.pak $(WEB_DIR)

serve:
	@[ -f $(WEB_DIR)/index.html ] || { echo "$(WEB_DIR)/index.html is missing: make web builds it" >&2; exit 1; }
	node web/harness/serve.mjs $(WEB_DIR) $(WEB_PORT)

# The kernel and frame benchmarks of bench/ built for wasm and run by node,
# each time a multiple of wasm's own memcpy of a frame (web/README.md). Adds
# Google Benchmark, from Debian's source package, to the wasm libraries.
WEB_BENCH_DIR ?= build-wasm-bench
web-bench: web-datapak web-deps
	WEB_DEPS_BENCHMARK=1 JOBS=$(JOBS) web/deps/build-deps.sh $(WEB_DEPS_DIR)
	$(WEB_NODE_PATH) emcmake cmake -S . -B $(WEB_BENCH_DIR) -DYULEMARK_PLATFORM=web -DCMAKE_BUILD_TYPE=Release \
	  -DYULEMARK_WEB_BENCH=ON -DYULEMARK_DATA_DIR=$(abspath $(BUILD_DIR)) \
	  -DYULEMARK_WEB_DEPS=$(CURDIR)/$(WEB_DEPS_DIR)/prefix >/dev/null
	$(WEB_NODE_PATH) cmake --build $(WEB_BENCH_DIR) -j $(JOBS) --target kernels_bench frames_bench
	cd $(WEB_BENCH_DIR) && node --no-experimental-fetch kernels_bench.js 2>/dev/null && \
	  node --no-experimental-fetch frames_bench.js 2>/dev/null

# What emscripten's C library (musl) changes for the show, against this
# machine's glibc: GlibcRandom's sequence in wasm, and whether any value the
# show takes from sin and cos differs (WEB_LIBC_FRAMES frames of the capture
# clock; 20275 is the golden table's length, a few minutes).
WEB_LIBC_DIR    ?= build-web-libc
WEB_LIBC_FRAMES ?= 20275
.PHONY: web-libc-check
web-libc-check: web-deps
	@dpkg-query -W -f='$${Status}' libgtest-dev 2>/dev/null | grep -q 'install ok installed' || \
	  { $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends libgtest-dev zlib1g-dev g++; }
	web/check-libc.sh $(WEB_DEPS_DIR)/prefix $(WEB_LIBC_DIR) $(WEB_LIBC_FRAMES)
