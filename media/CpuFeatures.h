#pragma once

// Some kernels carry a second copy of their loops compiled for AVX2 and pick
// one per call. Both copies give the same pixels.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KERNELS_HAVE_AVX2_COPIES 1
#define KERNELS_AVX2 __attribute__((target("avx2")))
#else
#define KERNELS_HAVE_AVX2_COPIES 0
#endif

// Whether the AVX2 copies may run: the machine has AVX2 and they are allowed.
bool kernelsMayUseAvx2();

// Test seam: false keeps every kernel on its portable loops.
void allowAvx2Kernels(bool allowed);
