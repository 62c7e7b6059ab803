#include "kernels/RotozoomWindows.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "kernels/CpuFeatures.h"
#include "kernels/RotozoomFrame.h"
#include "kernels/RowCopy.h"

#if KERNELS_HAVE_AVX2_COPIES
// GCC 12 warns about the undefined pass-through operand inside some AVX-512
// intrinsics (its bug 105593); the operand is never read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using feedbackBuffer::DRAWN_ROWS;
using feedbackBuffer::PITCH;
using feedbackBuffer::SIDE;
using feedbackBuffer::TORUS_MASK;

// Samples one by one straight from the jitter pairs, as the definition
// reads: where the window rows below cannot serve a band or a row.
void drawSamplesSingly(uint16_t* out, const uint16_t* source, uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV,
                       const int32_t* pairs, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t x = uint32_t(int32_t(u) >> 16) + uint32_t(pairs[2 * i]);
        const uint32_t y = uint32_t(int32_t(v) >> 16) + uint32_t(pairs[2 * i + 1]);
        u += stepU;
        v += stepV;
        out[i] = source[(y * SIDE + x) & TORUS_MASK];
    }
}

// Rows that gather nothing, for AVX-512 machines. A band of 30 destination
// pixels reads a few neighbouring source rows only, and within them a short
// run of columns: the scene's steps move at most a pixel per pixel, and the
// jitter one pixel more at most. So the band loads the same 32 columns of
// each of those rows (a window, one register) and picks its samples from
// every window with one word permute, the later windows only for the pixels
// that lie in them or below. Each pixel's place is worked out in 16-bit
// lanes: its column in the window plus 32 x its window row make one index.
constexpr int LANES512 = 32;              // 16-bit lanes of a register
constexpr int BAND = 30;                  // pixels per step: 30 x 1 pixel + 2 for the jitter fill a window
constexpr int FULL_BANDS = SIDE / BAND;   // and the row's last 2 pixels
static_assert(FULL_BANDS == 17, "bands 0..15 share one register of starts, band 16 has its own");
constexpr int WINDOW_COLUMNS = LANES512;
constexpr int MOST_WINDOWS = 5;   // the scene's steps need 3 to 5

struct WindowPlan {
    int windows = 0;   // source rows one band may read, jitter included
    int32_t stepU = 0;
    int32_t stepV = 0;
    // Where a band's first window starts, counted back from its first
    // position (column and row): one pixel for the jitter, and on steps that
    // go backwards the band's whole span as well.
    int32_t originColumns = 0;
    int32_t originRows = 0;
    // The fraction bits of j x step, j = 0..31: a lane's position is the
    // band's first position plus j x step, and its whole part gains one where
    // the fractions carry.
    alignas(64) uint16_t fractionU[LANES512];
    alignas(64) uint16_t fractionV[LANES512];
    // Per jitter row, band and lane j (pixel 30 x band + j): the lane's
    // column in the window before its carry (the origin plus the whole part
    // of j x stepU plus the pair's dx) plus 32 x its window row before its
    // carry (likewise with stepV and dy). The two lanes past the band pick
    // pixels that are overwritten or not stored.
    alignas(64) uint16_t picks[32][FULL_BANDS][LANES512];
    // Where each of the bands 0..15 starts from the row's first position.
    alignas(64) uint32_t bandStartsU[16];
    alignas(64) uint32_t bandStartsV[16];
    // The first window's start from a band's first position, counted back in
    // pixels of the buffer.
    uint32_t origin = 0;
};

// How many whole pixels the positions of one band may differ by along a step.
int bandSpan(int32_t step)
{
    return int((int64_t(BAND - 1) * (step < 0 ? -int64_t(step) : int64_t(step)) + 0xFFFF) >> 16);
}

// Lays down the plan for this call's steps and the jitter as it stands now.
// False when a band could reach past its windows: steps of more than about
// one pixel along a row or 0.06 across it, or a shift outside -1..1.
KERNELS_AVX512 bool planWindows(WindowPlan& plan, const JitterRows& shakes, int32_t stepU, int32_t stepV)
{
    const int spanU = bandSpan(stepU);
    const int spanV = bandSpan(stepV);
    const int windows = spanV + 3;   // one more row on each side for the jitter
    if (spanU + 3 > WINDOW_COLUMNS || windows > MOST_WINDOWS)
        return false;
    plan.windows = windows;
    plan.stepU = stepU;
    plan.stepV = stepV;
    plan.originColumns = 1 + (stepU < 0 ? spanU : 0);
    plan.originRows = 1 + (stepV < 0 ? spanV : 0);
    alignas(64) uint16_t whole[LANES512];
    for (int j = 0; j < LANES512; ++j) {
        const int64_t du = int64_t(j) * stepU;
        const int64_t dv = int64_t(j) * stepV;
        plan.fractionU[j] = uint16_t(du & 0xFFFF);
        plan.fractionV[j] = uint16_t(dv & 0xFFFF);
        whole[j] =
            uint16_t(plan.originColumns + int32_t(du >> 16) + WINDOW_COLUMNS * (plan.originRows + int32_t(dv >> 16)));
    }
    plan.origin = uint32_t(plan.originRows * SIDE + plan.originColumns);
    for (int band = 0; band < 16; ++band) {
        plan.bandStartsU[band] = uint32_t(band * BAND) * uint32_t(stepU);
        plan.bandStartsV[band] = uint32_t(band * BAND) * uint32_t(stepV);
    }
    const __m512i wholes = _mm512_load_si512(whole);
    // The pairs become words with saturation (a shift outside the 16-bit
    // range stays outside -1..1), and each (dx, dy) of words becomes
    // dx + 32 x dy in one multiply-add. The packs work within 128-bit lanes,
    // so the words come out in the order this permute puts right.
    const __m512i pairWeights = _mm512_set1_epi32(1 | WINDOW_COLUMNS << 16);
    alignas(64) static const uint16_t packedOrder[LANES512] = {0,  1,  8,  9,  16, 17, 24, 25, 2,  3,  10,
                                                               11, 18, 19, 26, 27, 4,  5,  12, 13, 20, 21,
                                                               28, 29, 6,  7,  14, 15, 22, 23, 30, 31};
    const __m512i inOrder = _mm512_load_si512(packedOrder);
    const __m512i one = _mm512_set1_epi16(1);
    __m512i largest = _mm512_setzero_si512();   // of every shift + 1, as unsigned words
    // One jitter row's shifts as dx + 32 x dy per pixel.
    alignas(64) uint16_t shifts[SIDE];
    for (int row = 0; row < 32; ++row) {
        const int32_t* pairs = shakes[row];
        for (int i = 0; i < SIDE; i += LANES512) {
            const __m512i* from = reinterpret_cast<const __m512i*>(pairs + 2 * i);
            const __m512i low = _mm512_packs_epi32(_mm512_loadu_si512(from), _mm512_loadu_si512(from + 1));
            const __m512i high = _mm512_packs_epi32(_mm512_loadu_si512(from + 2), _mm512_loadu_si512(from + 3));
            largest =
                _mm512_max_epu16(largest, _mm512_max_epu16(_mm512_add_epi16(low, one), _mm512_add_epi16(high, one)));
            const __m512i words =
                _mm512_packs_epi32(_mm512_madd_epi16(low, pairWeights), _mm512_madd_epi16(high, pairWeights));
            _mm512_store_si512(shifts + i, _mm512_permutexvar_epi16(inOrder, words));
        }
        for (int band = 0; band < FULL_BANDS; ++band)
            _mm512_store_si512(plan.picks[row][band],
                               _mm512_add_epi16(_mm512_loadu_si512(shifts + band * BAND), wholes));
    }
    const bool outside = _mm512_cmpgt_epu16_mask(largest, _mm512_set1_epi16(2)) != 0;
    return outside == 0;
}

// A band's 32 samples from its windows, each lane reading the window its
// index names (column in bits 0..4, window in bits 5..7). The windows are
// taken two at a time by a two-register word permute, whose bit 5 chooses
// between them; bits 6 and 7 choose among the pairs and the fifth window.
template <int WINDOWS>
KERNELS_AVX512 inline __attribute__((always_inline)) __m512i pickFromWindows(const uint16_t* window, __m512i index)
{
#define rows(w) _mm512_loadu_si512(window + (w)*SIDE)
    __m512i pixels = _mm512_permutex2var_epi16(rows(0), index, rows(1));
    if (WINDOWS == 3) {
        const __mmask32 third = _mm512_movepi16_mask(_mm512_slli_epi16(index, 9));
        return _mm512_mask_permutexvar_epi16(pixels, third, index, rows(2));
    }
    const __mmask32 lower = _mm512_movepi16_mask(_mm512_slli_epi16(index, 9));
    pixels = _mm512_mask_mov_epi16(pixels, lower, _mm512_permutex2var_epi16(rows(2), index, rows(3)));
    if (WINDOWS == 5) {
        const __mmask32 fifth = _mm512_movepi16_mask(_mm512_slli_epi16(index, 8));
        pixels = _mm512_mask_permutexvar_epi16(pixels, fifth, index, rows(4));
    }
#undef rows
    return pixels;
}

// One row, bands of 30 pixels through WINDOWS windows, then the row's last
// two pixels singly. The caller has made sure that no position of the row
// passes the 32-bit range. A band whose windows would run past the buffer's
// end (the torus's seam) is drawn from the buffer's start first and then
// sampled singly.
template <int WINDOWS>
KERNELS_AVX512 void drawRowWindows(uint16_t* out, const uint16_t* source, uint32_t u, uint32_t v,
                                   const WindowPlan& plan, const uint16_t (*picks)[LANES512], const int32_t* pairs)
{
    constexpr uint32_t WINDOWS_REACH = (WINDOWS - 1) * SIDE + WINDOW_COLUMNS - 1;
    const uint32_t stepU = uint32_t(plan.stepU);
    const uint32_t stepV = uint32_t(plan.stepV);

    // Every band's first window at once: bands 0..15 in one register, 16 alone.
    const __m512i bandsU = _mm512_add_epi32(_mm512_set1_epi32(int(u)), _mm512_load_si512(plan.bandStartsU));
    const __m512i bandsV = _mm512_add_epi32(_mm512_set1_epi32(int(v)), _mm512_load_si512(plan.bandStartsV));
    const __m512i starts =
        _mm512_and_si512(_mm512_sub_epi32(_mm512_add_epi32(_mm512_slli_epi32(_mm512_srai_epi32(bandsV, 16), 9),
                                                           _mm512_srai_epi32(bandsU, 16)),
                                          _mm512_set1_epi32(plan.origin)),
                         _mm512_set1_epi32(TORUS_MASK));
    const __mmask16 pastTheEnd = _mm512_cmpgt_epu32_mask(starts, _mm512_set1_epi32(TORUS_MASK - WINDOWS_REACH));
    alignas(64) uint32_t windowStarts[FULL_BANDS];
    _mm512_store_si512(windowStarts, _mm512_maskz_mov_epi32(__mmask16(~pastTheEnd), starts));
    constexpr int LAST = FULL_BANDS - 1;
    const uint32_t lastU = u + LAST * BAND * stepU;
    const uint32_t lastV = v + LAST * BAND * stepV;
    const uint32_t lastStart =
        (uint32_t(int32_t(lastV) >> 16) * SIDE + uint32_t(int32_t(lastU) >> 16) - plan.origin) & TORUS_MASK;
    const bool lastPastTheEnd = lastStart > TORUS_MASK - WINDOWS_REACH;
    windowStarts[LAST] = lastPastTheEnd ? 0 : lastStart;

    const __m512i fractionU = _mm512_load_si512(plan.fractionU);
    const __m512i fractionV = _mm512_load_si512(plan.fractionV);
    const __m512i bandFractionU = _mm512_set1_epi16(int16_t(BAND * stepU));
    const __m512i bandFractionV = _mm512_set1_epi16(int16_t(BAND * stepV));
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i nextRow = _mm512_set1_epi16(WINDOW_COLUMNS);
    // The lanes' fractions, band by band: a lane's whole part carries where
    // its sum wraps below the fraction added.
    __m512i sumU = _mm512_add_epi16(_mm512_set1_epi16(int16_t(u)), fractionU);
    __m512i sumV = _mm512_add_epi16(_mm512_set1_epi16(int16_t(v)), fractionV);
    // Unrolled whole: each band's offsets become constants (5 to 10% faster).
#pragma GCC unroll 17
    for (int band = 0; band < FULL_BANDS; ++band) {
        const __mmask32 carryU = _mm512_cmplt_epu16_mask(sumU, fractionU);
        const __mmask32 carryV = _mm512_cmplt_epu16_mask(sumV, fractionV);
        __m512i index = _mm512_load_si512(picks[band]);
        index = _mm512_mask_add_epi16(index, carryU, index, one);
        index = _mm512_mask_add_epi16(index, carryV, index, nextRow);
        // The two lanes past the band are overwritten by the next band.
        _mm512_storeu_si512(out + band * BAND, pickFromWindows<WINDOWS>(source + windowStarts[band], index));
        sumU = _mm512_add_epi16(sumU, bandFractionU);
        sumV = _mm512_add_epi16(sumV, bandFractionV);
    }
    constexpr int TAIL = FULL_BANDS * BAND;
    drawSamplesSingly(out + TAIL, source, u + TAIL * stepU, v + TAIL * stepV, stepU, stepV, pairs + 2 * TAIL,
                      SIDE - TAIL);
    for (uint32_t seam = pastTheEnd | uint32_t(lastPastTheEnd) << LAST; seam != 0; seam &= seam - 1) {
        const int i = __builtin_ctz(seam) * BAND;
        drawSamplesSingly(out + i, source, u + i * stepU, v + i * stepV, stepU, stepV, pairs + 2 * i, BAND);
    }
}

using WindowRowDrawer = void (*)(uint16_t*, const uint16_t*, uint32_t, uint32_t, const WindowPlan&,
                                 const uint16_t (*)[LANES512], const int32_t*);

WindowRowDrawer windowRowDrawer(int windows)
{
    switch (windows) {
    case 3: return drawRowWindows<3>;
    case 4: return drawRowWindows<4>;
    default: return drawRowWindows<5>;
    }
}

// Whether a whole row's positions stay inside the 32-bit range, as the bands'
// offsets assume.
bool rowStaysInRange(int32_t u, int32_t v, int32_t stepU, int32_t stepV)
{
    const int64_t lastU = int64_t(u) + int64_t(SIDE - 1) * stepU;
    const int64_t lastV = int64_t(v) + int64_t(SIDE - 1) * stepV;
    return lastU >= INT32_MIN && lastU <= INT32_MAX && lastV >= INT32_MIN && lastV <= INT32_MAX;
}

// Laid down anew by every call; the kernel runs on the main thread only.
WindowPlan windowPlan;

}   // namespace

bool drawRotozoomWindows(uint8_t* destination, const uint16_t* source, const JitterRows& shakes, RotozoomFrame& frame,
                         const RowCopy* copy)
{
    if (!kernelsMayUseAvx512() || !planWindows(windowPlan, shakes, frame.stepU, frame.stepV))
        return false;
    const WindowRowDrawer draw = windowRowDrawer(windowPlan.windows);
    for (int r = 0; r < DRAWN_ROWS; ++r) {
        const int32_t u = truncateToInt32(double(frame.u) * 65536);
        const int32_t v = truncateToInt32(double(frame.v) * 65536);
        frame.nextRow();
        const int shakeRow = std::rand() & 31;
        uint16_t* out = reinterpret_cast<uint16_t*>(destination + r * PITCH);
        if (rowStaysInRange(u, v, frame.stepU, frame.stepV))
            draw(out, source, uint32_t(u), uint32_t(v), windowPlan, windowPlan.picks[shakeRow], shakes[shakeRow]);
        else
            drawSamplesSingly(out, source, uint32_t(u), uint32_t(v), uint32_t(frame.stepU), uint32_t(frame.stepV),
                              shakes[shakeRow], SIDE);
        if (copy != nullptr)
            std::memcpy(copy->pixels + ptrdiff_t(r) * copy->pitch, out, SIDE * 2);
    }
    return true;
}

#else

bool drawRotozoomWindows(uint8_t*, const uint16_t*, const JitterRows&, RotozoomFrame&, const RowCopy*)
{
    return false;
}

#endif
