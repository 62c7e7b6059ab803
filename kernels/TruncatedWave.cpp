#include "kernels/TruncatedWave.h"

#include "kernels/CpuFeatures.h"

#include <cmath>
#include <cstring>

#if KERNELS_HAVE_AVX2_COPIES
#include <immintrin.h>
#endif

namespace {

constexpr double FAST_ARGUMENT_LIMIT = 1e6;
constexpr double MARGIN = 1e-9;
constexpr double STEADY_MARGIN = 1e-7;   // see steadyWaves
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
constexpr int WIDEST_LANES = 8;   // batches are padded for the widest loop

// Taylor series of sin r / r and cos r as factors of r2 = r x r after the
// first term (1 for both), to r^11 / 11! and r^12 / 12!. On |r| <= pi/4 the
// terms left out, alternating and falling, sum to less than the first of
// them: r^13 / 13! < 7e-12 and r^14 / 14! < 4e-13. A value (p + 1) x scale,
// scale at most 32, is then off by less than 32 x 7.5e-12 = 2.4e-10 (the
// roundings add about 1e-14), well inside MARGIN: every value the margin
// lets through truncates as the library's does.
constexpr double SINE_SERIES[] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880, -1.0 / 39916800};
constexpr double COSINE_SERIES[] = {-0.5, 1.0 / 24, -1.0 / 720, 1.0 / 40320, -1.0 / 3628800, 1.0 / 479001600};

// sum = c0 + r2 x (c1 + r2 x (... + r2 x cn)), innermost first. Every loop
// sums the series so, one rounding per operation. (Vectors go through
// references: returning one would change the ABI of the portable copy.)
template <size_t N>
inline __attribute__((always_inline)) void series(const Doubles& r2, const double (&c)[N], Doubles& sum)
{
    sum = Doubles{} + c[N - 1];
    for (size_t k = N - 1; k-- > 0;)
        sum = c[k] + r2 * sum;
}

// sin (cosine false) or cos of two arguments of magnitude up to
// FAST_ARGUMENT_LIMIT, without branches.
inline __attribute__((always_inline)) void approximate(const double* argument, bool cosine, Doubles& result)
{
    Doubles x;
    std::memcpy(&x, argument, sizeof x);
    const Doubles shifted = x * TWO_OVER_PI + ROUNDING_SHIFT;
    const Doubles quadrant = shifted - ROUNDING_SHIFT;
    Bits turn;
    std::memcpy(&turn, &shifted, sizeof turn);
    turn += cosine ? 1 : 0;
    const Doubles r = (x - quadrant * HALF_PI_HIGH) - quadrant * HALF_PI_LOW;
    const Doubles r2 = r * r;
    Doubles sineSeries, cosineSeries;
    series(r2, SINE_SERIES, sineSeries);
    series(r2, COSINE_SERIES, cosineSeries);
    const Doubles sine = r + r * r2 * sineSeries;
    const Doubles cosineOfR = 1 + r2 * cosineSeries;
    // Odd turns swap sine and cosine; turns 2 and 3 negate.
    const Masks odd = Masks((turn & 1) != 0);
    Bits picked, sineBits, cosineBits;
    std::memcpy(&sineBits, &sine, sizeof sineBits);
    std::memcpy(&cosineBits, &cosineOfR, sizeof cosineBits);
    picked = (cosineBits & Bits(odd)) | (sineBits & ~Bits(odd));
    picked ^= (turn & 2) << 62;
    std::memcpy(&result, &picked, sizeof result);
}

double exact(Wave wave, double x)
{
    return wave == Wave::sine ? std::sin(x) : std::cos(x);
}

// The library's value truncated; no number (from an infinite argument) gives 0.
int32_t truncateExact(double value)
{
    return value >= 0 && value < 1e9 ? int32_t(value) : 0;
}

typedef int32_t Ints __attribute__((vector_size(16)));

// Lanes whose argument the polynomial answers for (NaN answers false).
inline __attribute__((always_inline)) void fastLanes(const double* argument, Masks& fast)
{
    Doubles x;
    std::memcpy(&x, argument, sizeof x);
    fast = (x <= FAST_ARGUMENT_LIMIT) & (x >= -FAST_ARGUMENT_LIMIT);
}

// clearTruncation of four values at once, for lanes already known fast; the
// others, and every value clearTruncation refuses, give -1. Values outside
// 0..1e9 are replaced by 0 before they are converted.
inline __attribute__((always_inline)) Ints clearTruncations(const Doubles& value, const Masks& fast,
                                                            double margin = MARGIN)
{
    const Masks clear = fast & (value - margin >= 0) & (value < 1e9);
    const Doubles low = clear ? value - margin : Doubles{};
    const Doubles high = clear ? value + margin : Doubles{};
    const Ints truncated = __builtin_convertvector(low, Ints);
    const Ints same = __builtin_convertvector(clear, Ints) & (truncated == __builtin_convertvector(high, Ints));
    return truncated | ~same;
}

// Up to BATCH values, count a multiple of LANES (the arrays reach that far):
// each value's clear truncation, or -1 where the library must answer.
inline __attribute__((always_inline)) void approximateBatch(Wave first, const double* a, Wave second, const double* b,
                                                            double scale, int32_t* truncated, int count)
{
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
                                       int32_t* truncated, int count)
{
    approximateBatch(first, a, second, b, scale, truncated, count);
}

// The same batch eight lanes a step on AVX-512 machines, written out in
// intrinsics: every operation is the one the four-lane batch makes, in the
// same order and rounded on its own, so every lane gives the same bits.
template <size_t N>
KERNELS_AVX512 inline __m512d series(__m512d r2, const double (&c)[N])
{
    __m512d sum = _mm512_set1_pd(c[N - 1]);
    for (size_t k = N - 1; k-- > 0;)
        sum = _mm512_add_pd(_mm512_set1_pd(c[k]), _mm512_mul_pd(r2, sum));
    return sum;
}

KERNELS_AVX512 inline __m512d approximate8(const double* argument, bool cosine)
{
    const __m512d x = _mm512_loadu_pd(argument);
    const __m512d shifted =
        _mm512_add_pd(_mm512_mul_pd(x, _mm512_set1_pd(TWO_OVER_PI)), _mm512_set1_pd(ROUNDING_SHIFT));
    const __m512d quadrant = _mm512_sub_pd(shifted, _mm512_set1_pd(ROUNDING_SHIFT));
    const __m512i turn = _mm512_add_epi64(_mm512_castpd_si512(shifted), _mm512_set1_epi64(cosine ? 1 : 0));
    const __m512d r = _mm512_sub_pd(_mm512_sub_pd(x, _mm512_mul_pd(quadrant, _mm512_set1_pd(HALF_PI_HIGH))),
                                    _mm512_mul_pd(quadrant, _mm512_set1_pd(HALF_PI_LOW)));
    const __m512d r2 = _mm512_mul_pd(r, r);
    const __m512d sine = _mm512_add_pd(r, _mm512_mul_pd(_mm512_mul_pd(r, r2), series(r2, SINE_SERIES)));
    const __m512d cosineOfR = _mm512_add_pd(_mm512_set1_pd(1), _mm512_mul_pd(r2, series(r2, COSINE_SERIES)));
    const __mmask8 odd = _mm512_test_epi64_mask(turn, _mm512_set1_epi64(1));
    const __mmask8 negated = _mm512_test_epi64_mask(turn, _mm512_set1_epi64(2));
    const __m512i picked = _mm512_castpd_si512(_mm512_mask_blend_pd(odd, sine, cosineOfR));
    const __m512i sign = _mm512_set1_epi64(int64_t(uint64_t(1) << 63));
    return _mm512_castsi512_pd(_mm512_mask_xor_epi64(picked, negated, picked, sign));
}

KERNELS_AVX512 inline __mmask8 fastLanes8(const double* argument)
{
    const __m512d x = _mm512_loadu_pd(argument);
    return _mm512_cmp_pd_mask(x, _mm512_set1_pd(FAST_ARGUMENT_LIMIT), _CMP_LE_OQ) &
           _mm512_cmp_pd_mask(x, _mm512_set1_pd(-FAST_ARGUMENT_LIMIT), _CMP_GE_OQ);
}

// clearTruncations of eight values at once, for the lanes of `fast`.
KERNELS_AVX512 inline __m256i clearTruncations8(__m512d value, __mmask8 fast, __m512d margin)
{
    const __m512d below = _mm512_sub_pd(value, margin);
    const __mmask8 clear = fast & _mm512_cmp_pd_mask(below, _mm512_setzero_pd(), _CMP_GE_OQ) &
                           _mm512_cmp_pd_mask(value, _mm512_set1_pd(1e9), _CMP_LT_OQ);
    const __m256i low = _mm512_maskz_cvttpd_epi32(clear, below);
    const __m256i high = _mm512_maskz_cvttpd_epi32(clear, _mm512_add_pd(value, margin));
    const __mmask8 same = clear & _mm256_cmpeq_epi32_mask(low, high);
    return _mm256_mask_mov_epi32(_mm256_set1_epi32(-1), same, low);
}

KERNELS_AVX512 void approximateBatchAvx512(Wave first, const double* a, Wave second, const double* b, double scale,
                                           int32_t* truncated, int count)
{
    constexpr int LANES8 = 8;
    const __m512d margin = _mm512_set1_pd(MARGIN);
    for (int i = 0; i < count; i += LANES8) {
        __m512d product = approximate8(a + i, first == Wave::cosine);
        __mmask8 fast = fastLanes8(a + i);
        if (b != nullptr) {
            product = _mm512_mul_pd(product, approximate8(b + i, second == Wave::cosine));
            fast &= fastLanes8(b + i);
        }
        const __m512d value = _mm512_mul_pd(_mm512_add_pd(product, _mm512_set1_pd(1)), _mm512_set1_pd(scale));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(truncated + i), clearTruncations8(value, fast, margin));
    }
}

void approximateOnThisMachine(Wave first, const double* a, Wave second, const double* b, double scale,
                              int32_t* truncated, int count)
{
    if (kernelsMayUseAvx512())
        return approximateBatchAvx512(first, a, second, b, scale, truncated, count);
    if (kernelsMayUseAvx2())
        return approximateBatchAvx2(first, a, second, b, scale, truncated, count);
    approximateBatch(first, a, second, b, scale, truncated, count);
}
#else
void approximateOnThisMachine(Wave first, const double* a, Wave second, const double* b, double scale,
                              int32_t* truncated, int count)
{
    approximateBatch(first, a, second, b, scale, truncated, count);
}
#endif

// Steady waves: eight indices a step, in two vectors of four lanes, each
// lane's (cos, sin) turned on by eight steps at a time. Every turn rounds a
// few times near 1e-16; 128 turns (1024 indices) stay below 1e-13. The last
// step's lanes past count are worked out and not kept.
struct Turning {
    Doubles cosine[2];
    Doubles sine[2];
    double eightCosine, eightSine;
};

struct Angle {
    double cosine, sine;
};

inline Angle angleOf(double x)
{
    return {std::cos(x), std::sin(x)};
}

inline Angle added(Angle p, Angle q)
{
    return {p.cosine * q.cosine - p.sine * q.sine, p.sine * q.cosine + p.cosine * q.sine};
}

inline __attribute__((always_inline)) void startTurning(SteadyArgument argument, Turning& turning)
{
    const Angle step = angleOf(argument.step);
    Angle lane = angleOf(argument.start);
    for (int l = 0; l < WIDEST_LANES; ++l) {
        turning.cosine[l / LANES][l % LANES] = lane.cosine;
        turning.sine[l / LANES][l % LANES] = lane.sine;
        lane = added(lane, step);
    }
    const Angle two = added(step, step);
    const Angle four = added(two, two);
    const Angle eight = added(four, four);
    turning.eightCosine = eight.cosine;
    turning.eightSine = eight.sine;
}

inline __attribute__((always_inline)) void turnOn(Turning& turning)
{
    for (int h = 0; h < 2; ++h) {
        const Doubles c = turning.cosine[h], s = turning.sine[h];
        turning.cosine[h] = c * turning.eightCosine - s * turning.eightSine;
        turning.sine[h] = s * turning.eightCosine + c * turning.eightSine;
    }
}

inline __attribute__((always_inline)) const Doubles& valueOf(const Turning& turning, Wave wave, int half)
{
    return wave == Wave::sine ? turning.sine[half] : turning.cosine[half];
}

inline __attribute__((always_inline)) void steadyBatch(Wave first, SteadyArgument a, Wave second,
                                                       const SteadyArgument* b, double scale, int32_t* clear, int count)
{
    Turning turningA, turningB;
    startTurning(a, turningA);
    if (b != nullptr)
        startTurning(*b, turningB);
    const Masks every = Masks{} - 1;
    for (int i = 0; i < count; i += WIDEST_LANES) {
        Ints truncated[2];
        for (int h = 0; h < 2; ++h) {
            Doubles product = valueOf(turningA, first, h);
            if (b != nullptr)
                product *= valueOf(turningB, second, h);
            truncated[h] = clearTruncations((product + 1) * scale, every, STEADY_MARGIN);
        }
        const int n = count - i < WIDEST_LANES ? count - i : WIDEST_LANES;
        std::memcpy(clear + i, truncated, size_t(n) * sizeof(int32_t));
        turnOn(turningA);
        if (b != nullptr)
            turnOn(turningB);
    }
}

#if KERNELS_HAVE_AVX2_COPIES
KERNELS_AVX2 void steadyBatchAvx2(Wave first, SteadyArgument a, Wave second, const SteadyArgument* b, double scale,
                                  int32_t* clear, int count)
{
    steadyBatch(first, a, second, b, scale, clear, count);
}

// The same eight lanes in one register each on AVX-512 machines, with the
// operations of the four-lane loop in the same order.
struct Turning8 {
    __m512d cosine, sine, eightCosine, eightSine;
};

KERNELS_AVX512 inline Turning8 startTurning8(SteadyArgument argument)
{
    Turning lanes;
    startTurning(argument, lanes);
    return {_mm512_loadu_pd(&lanes.cosine), _mm512_loadu_pd(&lanes.sine), _mm512_set1_pd(lanes.eightCosine),
            _mm512_set1_pd(lanes.eightSine)};
}

KERNELS_AVX512 inline void turnOn8(Turning8& turning)
{
    const __m512d c = turning.cosine, s = turning.sine;
    turning.cosine = _mm512_sub_pd(_mm512_mul_pd(c, turning.eightCosine), _mm512_mul_pd(s, turning.eightSine));
    turning.sine = _mm512_add_pd(_mm512_mul_pd(s, turning.eightCosine), _mm512_mul_pd(c, turning.eightSine));
}

KERNELS_AVX512 void steadyBatchAvx512(Wave first, SteadyArgument a, Wave second, const SteadyArgument* b, double scale,
                                      int32_t* clear, int count)
{
    Turning8 turningA = startTurning8(a), turningB = turningA;
    if (b != nullptr)
        turningB = startTurning8(*b);
    const __m512d margin = _mm512_set1_pd(STEADY_MARGIN);
    for (int i = 0; i < count; i += WIDEST_LANES) {
        __m512d product = first == Wave::sine ? turningA.sine : turningA.cosine;
        if (b != nullptr)
            product = _mm512_mul_pd(product, second == Wave::sine ? turningB.sine : turningB.cosine);
        const __m512d value = _mm512_mul_pd(_mm512_add_pd(product, _mm512_set1_pd(1)), _mm512_set1_pd(scale));
        const __m256i truncated = clearTruncations8(value, __mmask8(0xFF), margin);
        const int n = count - i < WIDEST_LANES ? count - i : WIDEST_LANES;
        _mm256_mask_storeu_epi32(clear + i, __mmask8((1u << n) - 1), truncated);
        turnOn8(turningA);
        if (b != nullptr)
            turnOn8(turningB);
    }
}
#endif

void steadyBatchPortable(Wave first, SteadyArgument a, Wave second, const SteadyArgument* b, double scale,
                         int32_t* clear, int count)
{
    steadyBatch(first, a, second, b, scale, clear, count);
}

}   // namespace

void truncatedWaves(Wave first, const double* a, Wave second, const double* b, double scale, int32_t* out, int count)
{
    double argumentsA[BATCH], argumentsB[BATCH];
    int32_t clear[BATCH];
    for (int start = 0; start < count; start += BATCH) {
        const int n = count - start < BATCH ? count - start : BATCH;
        // Work on padded copies so that the lanes never read past the input.
        const int padded = (n + WIDEST_LANES - 1) / WIDEST_LANES * WIDEST_LANES;
        std::memcpy(argumentsA, a + start, n * sizeof(double));
        if (b != nullptr)
            std::memcpy(argumentsB, b + start, n * sizeof(double));
        for (int i = n; i < padded; ++i)
            argumentsA[i] = argumentsB[i] = 0;
        approximateOnThisMachine(first, argumentsA, second, b != nullptr ? argumentsB : nullptr, scale, clear, padded);
        for (int i = 0; i < n; ++i) {
            if (clear[i] >= 0) {
                out[start + i] = clear[i];
            } else if (b != nullptr) {
                out[start + i] =
                    truncateExact((exact(first, argumentsA[i]) * exact(second, argumentsB[i]) + 1) * scale);
            } else {
                out[start + i] = truncateExact((exact(first, argumentsA[i]) + 1) * scale);
            }
        }
    }
}

void steadyWaves(Wave first, SteadyArgument a, Wave second, const SteadyArgument* b, double scale, int32_t* clear,
                 int count)
{
#if KERNELS_HAVE_AVX2_COPIES
    if (kernelsMayUseAvx512())
        return steadyBatchAvx512(first, a, second, b, scale, clear, count);
    if (kernelsMayUseAvx2())
        return steadyBatchAvx2(first, a, second, b, scale, clear, count);
#endif
    steadyBatchPortable(first, a, second, b, scale, clear, count);
}
