#pragma once

// Some kernels carry a second copy of their loops compiled for AVX2 and pick
// one per call. Both copies give the same pixels.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KERNELS_HAVE_AVX2_COPIES 1
#define KERNELS_AVX2 __attribute__((target("avx2")))
// A third copy for AVX-512 machines (16 lanes of 32 bits, byte and word
// lanes included).
#define KERNELS_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))
// ... and with the byte permutes of AVX-512 VBMI (a 128-entry table lookup
// per instruction).
#define KERNELS_AVX512VBMI __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))
#else
#define KERNELS_HAVE_AVX2_COPIES 0
#endif

// Whether the AVX2 copies may run: the machine has AVX2 and they are allowed.
bool kernelsMayUseAvx2();

// Whether the AVX-512 copies may run: the machine has AVX-512 F, BW and VL
// and the AVX2 copies are allowed too.
bool kernelsMayUseAvx512();
bool kernelsMayUseAvx512Vbmi();   // also has VBMI

// Test seams: false keeps every kernel on its portable loops / off the
// AVX-512 copies (the AVX2 ones still run) / off the AVX-512 copies that
// need VBMI (the other AVX-512 ones still run).
void allowAvx2Kernels(bool allowed);
void allowAvx512Kernels(bool allowed);
void allowAvx512VbmiKernels(bool allowed);
