# The browser build: emscripten's toolchain (emcmake cmake ...), SDL 2 and
# the libraries that web/deps/build-deps.sh built for wasm from Debian's
# source packages into YULEMARK_WEB_DEPS (its prefix/ folder).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "YULEMARK_PLATFORM=web builds with emscripten's toolchain: emcmake cmake ...")
endif()
set(YULEMARK_SDL "2" CACHE STRING "The SDL interface: 1.2 or 2" FORCE)
set(YULEMARK_TESTS OFF CACHE BOOL "Build the tests and benchmarks" FORCE)
set(YULEMARK_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web-deps/prefix" CACHE PATH
    "The wasm libraries' prefix (include/, lib/)")

# Each library under the target name the desktop's pkg-config gives it, so
# that the floors link the same names on both platforms.
function(web_library name archive)
  set(path ${YULEMARK_WEB_DEPS}/lib/${archive})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing: make web-deps builds it")
  endif()
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  target_include_directories(PkgConfig::${name} SYSTEM INTERFACE ${ARGN})
  target_link_libraries(PkgConfig::${name} INTERFACE ${path})
endfunction()
# emcc adds its own SDL 1.2 headers to the system path: SDL 2's are named first.
web_library(SDL libSDL2.a ${YULEMARK_WEB_DEPS}/include/SDL2)
web_library(ZLIB libz.a ${YULEMARK_WEB_DEPS}/include)
web_library(MINIZIP libminizip.a ${YULEMARK_WEB_DEPS}/include/minizip)
target_link_libraries(PkgConfig::MINIZIP INTERFACE PkgConfig::ZLIB)
web_library(MIKMOD libmikmod.a ${YULEMARK_WEB_DEPS}/include)

# wasm's 128-bit vectors for the kernels' generic vector code (the golden
# test shows every frame exact with them; OFF measures what they bring); no
# multiply and add fused anywhere (wasm has none to fuse into today, and the
# kernels' exactness must not hang on that); C++ exceptions caught (Error is).
option(YULEMARK_WEB_SIMD "Compile with wasm's 128-bit vectors" ON)
if(YULEMARK_WEB_SIMD)
  add_compile_options(-msimd128)
endif()
add_compile_options(-ffp-contract=off -fexceptions)
add_link_options(-fexceptions)
