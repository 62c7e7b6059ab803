# The frame and kernel benchmarks of bench/ built for wasm and run by node
# (make web-bench): the same programs as the desktop's, reporting each time
# as a multiple of a memcpy of a 640x480x16 frame, that memcpy now wasm's.
# Google Benchmark comes from Debian's source package, built for wasm by
# web/deps/build-deps.sh with WEB_DEPS_BENCHMARK=1.
set(YULEMARK_DATA_DIR "" CACHE PATH "A folder holding data.pak (the desktop build's)")
add_library(wasm_benchmark INTERFACE IMPORTED)
target_include_directories(wasm_benchmark SYSTEM INTERFACE ${YULEMARK_WEB_DEPS}/include)
target_link_libraries(wasm_benchmark INTERFACE ${YULEMARK_WEB_DEPS}/lib/libbenchmark.a)
target_compile_definitions(wasm_benchmark INTERFACE BENCHMARK_STATIC_DEFINE)

add_library(wasm_memcpy_ratio STATIC ${PROJECT_SOURCE_DIR}/bench/MemcpyRatio.cpp)
target_link_libraries(wasm_memcpy_ratio PUBLIC wasm_benchmark)

# node reads the real file system (data.pak, the working folder).
set(WASM_BENCH_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
add_executable(kernels_bench ${PROJECT_SOURCE_DIR}/bench/KernelsBench.cpp)
target_link_libraries(kernels_bench PRIVATE kernels wasm_memcpy_ratio)
add_executable(frames_bench ${PROJECT_SOURCE_DIR}/bench/FramesBench.cpp)
target_link_libraries(frames_bench PRIVATE show wasm_memcpy_ratio)
target_compile_definitions(frames_bench PRIVATE YULEMARK_BUILD_DIR="${YULEMARK_DATA_DIR}")
foreach(bench kernels_bench frames_bench)
  set_target_properties(${bench} PROPERTIES SUFFIX ".js")
  target_link_options(${bench} PRIVATE ${WASM_BENCH_LINK})
endforeach()
