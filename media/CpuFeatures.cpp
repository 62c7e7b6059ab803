/*
 * AVX2 kernels run only when their copies were built, they are allowed, and the processor reports
 * AVX2.
 */
#include "media/CpuFeatures.h"

namespace {
bool avx2Allowed = true;
}

bool kernelsMayUseAvx2() {
#if KERNELS_HAVE_AVX2_COPIES
    return avx2Allowed && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void allowAvx2Kernels(bool allowed) { avx2Allowed = allowed; }
