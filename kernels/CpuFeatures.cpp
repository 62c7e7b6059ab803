/*
 * Answers on each call which SIMD copies may run. Each level needs its own allowed flag, the
 * answer of the level below, and CPU support reported by __builtin_cpu_supports. Without compiled
 * AVX2 copies all three answers are false. The flags start true, so the setters only turn levels
 * off.
 */
#include "kernels/CpuFeatures.h"

namespace {
bool avx2Allowed = true;
bool avx512Allowed = true;
bool avx512VbmiAllowed = true;
}   // namespace

bool kernelsMayUseAvx2()
{
#if KERNELS_HAVE_AVX2_COPIES
    return avx2Allowed && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool kernelsMayUseAvx512()
{
#if KERNELS_HAVE_AVX2_COPIES
    return avx512Allowed && kernelsMayUseAvx2() && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#else
    return false;
#endif
}

bool kernelsMayUseAvx512Vbmi()
{
#if KERNELS_HAVE_AVX2_COPIES
    return avx512VbmiAllowed && kernelsMayUseAvx512() && __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

void allowAvx2Kernels(bool allowed)
{
    avx2Allowed = allowed;
}

void allowAvx512Kernels(bool allowed)
{
    avx512Allowed = allowed;
}

void allowAvx512VbmiKernels(bool allowed)
{
    avx512VbmiAllowed = allowed;
}
