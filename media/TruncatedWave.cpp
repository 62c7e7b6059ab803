#include "media/TruncatedWave.h"

#include "media/CpuFeatures.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double FAST_ARGUMENT_LIMIT = 1e6;
constexpr double MARGIN = 1e-9;
constexpr double TWO_OVER_PI = 0.63661977236758134308;
// pi/2 split so that quadrant x HALF_PI_HIGH is exact for quadrants below 2^20.
constexpr double HALF_PI_HIGH = 1.57079632673412561417;
constexpr double HALF_PI_LOW = 6.07710050650619224932e-11;
// Adding 1.5 x 2^52 rounds to an integer held in the low mantissa bits.
constexpr double ROUNDING_SHIFT = 6755399441055744.0;

typedef double Doubles __attribute__((vector_size(32)));
typedef uint64_t Bits __attribute__((vector_size(32)));
typedef int64_t Masks __attribute__((vector_size(32)));
constexpr int LANES = 4;
constexpr int BATCH = 64;

// sin (cosine false) or cos of two arguments of magnitude up to
// FAST_ARGUMENT_LIMIT, without branches.
inline __attribute__((always_inline)) void approximate(const double* argument, bool cosine, Doubles& result) {
    Doubles x;
    std::memcpy(&x, argument, sizeof x);
    const Doubles shifted = x * TWO_OVER_PI + ROUNDING_SHIFT;
    const Doubles quadrant = shifted - ROUNDING_SHIFT;
    Bits turn;
    std::memcpy(&turn, &shifted, sizeof turn);
    turn += cosine ? 1 : 0;
    const Doubles r = (x - quadrant * HALF_PI_HIGH) - quadrant * HALF_PI_LOW;
    const Doubles r2 = r * r;
    // Taylor series to the terms below 1e-16 on |r| <= pi/4.
    const Doubles sine =
        r + r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
            r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000.0)))))));
    const Doubles cosineOfR =
        1 + r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 +
            r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200.0 +
            r2 * (1.0 / 20922789888000.0))))))));
    // Odd turns swap sine and cosine; turns 2 and 3 negate.
    const Masks odd = Masks((turn & 1) != 0);
    Bits picked, sineBits, cosineBits;
    std::memcpy(&sineBits, &sine, sizeof sineBits);
    std::memcpy(&cosineBits, &cosineOfR, sizeof cosineBits);
    picked = (cosineBits & Bits(odd)) | (sineBits & ~Bits(odd));
    picked ^= (turn & 2) << 62;
    std::memcpy(&result, &picked, sizeof result);
}

double exact(Wave wave, double x) { return wave == Wave::sine ? std::sin(x) : std::cos(x); }

// The library's value truncated; no number (from an infinite argument) gives 0.
int32_t truncateExact(double value) { return value >= 0 && value < 1e9 ? int32_t(value) : 0; }

typedef int32_t Ints __attribute__((vector_size(16)));

// Lanes whose argument the polynomial answers for (NaN answers false).
inline __attribute__((always_inline)) void fastLanes(const double* argument, Masks& fast) {
    Doubles x;
    std::memcpy(&x, argument, sizeof x);
    fast = (x <= FAST_ARGUMENT_LIMIT) & (x >= -FAST_ARGUMENT_LIMIT);
}

// clearTruncation of four values at once, for lanes already known fast; the
// others, and every value clearTruncation refuses, give -1. Values outside
// 0..1e9 are replaced by 0 before they are converted.
inline __attribute__((always_inline)) Ints clearTruncations(const Doubles& value, const Masks& fast) {
    const Masks clear = fast & (value - MARGIN >= 0) & (value < 1e9);
    const Doubles low = clear ? value - MARGIN : Doubles{};
    const Doubles high = clear ? value + MARGIN : Doubles{};
    const Ints truncated = __builtin_convertvector(low, Ints);
    const Ints same = __builtin_convertvector(clear, Ints) & (truncated == __builtin_convertvector(high, Ints));
    return truncated | ~same;
}

// Up to BATCH values, count a multiple of LANES (the arrays reach that far):
// each value's clear truncation, or -1 where the library must answer.
inline __attribute__((always_inline)) void approximateBatch(Wave first, const double* a, Wave second,
                                                             const double* b, double scale, int32_t* truncated,
                                                             int count) {
    for (int i = 0; i < count; i += LANES) {
        Doubles product, other;
        approximate(a + i, first == Wave::cosine, product);
        Masks fast, otherFast;
        fastLanes(a + i, fast);
        if (b != nullptr) {
            approximate(b + i, second == Wave::cosine, other);
            product *= other;
            fastLanes(b + i, otherFast);
            fast &= otherFast;
        }
        const Doubles value = (product + 1) * scale;
        const Ints clear = clearTruncations(value, fast);
        std::memcpy(truncated + i, &clear, sizeof clear);
    }
}

#if KERNELS_HAVE_AVX2_COPIES
// Four lanes a step on AVX2 machines (no fused multiply-add: the margin
// assumes each operation rounded on its own).
KERNELS_AVX2 void approximateBatchAvx2(Wave first, const double* a, Wave second, const double* b, double scale,
                                       int32_t* truncated, int count) {
    approximateBatch(first, a, second, b, scale, truncated, count);
}

void approximateOnThisMachine(Wave first, const double* a, Wave second, const double* b, double scale,
                              int32_t* truncated, int count) {
    if (kernelsMayUseAvx2()) return approximateBatchAvx2(first, a, second, b, scale, truncated, count);
    approximateBatch(first, a, second, b, scale, truncated, count);
}
#else
void approximateOnThisMachine(Wave first, const double* a, Wave second, const double* b, double scale,
                              int32_t* truncated, int count) {
    approximateBatch(first, a, second, b, scale, truncated, count);
}
#endif

}  // namespace

void truncatedWaves(Wave first, const double* a, Wave second, const double* b, double scale,
                    int32_t* out, int count) {
    double argumentsA[BATCH], argumentsB[BATCH];
    int32_t clear[BATCH];
    for (int start = 0; start < count; start += BATCH) {
        const int n = count - start < BATCH ? count - start : BATCH;
        // Work on padded copies so that the lanes never read past the input.
        const int padded = (n + LANES - 1) / LANES * LANES;
        std::memcpy(argumentsA, a + start, n * sizeof(double));
        if (b != nullptr) std::memcpy(argumentsB, b + start, n * sizeof(double));
        for (int i = n; i < padded; ++i) argumentsA[i] = argumentsB[i] = 0;
        approximateOnThisMachine(first, argumentsA, second, b != nullptr ? argumentsB : nullptr, scale, clear, padded);
        for (int i = 0; i < n; ++i) {
            if (clear[i] >= 0) {
                out[start + i] = clear[i];
            } else if (b != nullptr) {
                out[start + i] = truncateExact((exact(first, argumentsA[i]) * exact(second, argumentsB[i]) + 1) * scale);
            } else {
                out[start + i] = truncateExact((exact(first, argumentsA[i]) + 1) * scale);
            }
        }
    }
}
