#include "media/FeedbackRotozoom.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "media/CpuFeatures.h"
#include "media/RotozoomFrame.h"
#include "media/Surface.h"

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
#endif

int32_t jitter[32][1024];

namespace {

constexpr int SIDE = 512;
constexpr int DRAWN_ROWS = 480;
constexpr int PITCH = 1024;
constexpr uint32_t TORUS_MASK = 0x3FFFF;   // 512 x 512 pixels

// Both buffers are addressed with the fixed 1024-byte stride and the torus
// mask, so their shape is checked instead of trusted: the source must hold
// all 512 rows, the destination the 480 rows drawn. Surfaces that need an SDL
// lock are refused, as no lock is taken.
bool isFeedbackBuffer(const SDL_Surface* surface, int rows) {
    return surface != nullptr && surface->pixels != nullptr && surface->format != nullptr &&
           surface->format->BytesPerPixel == 2 && surface->w == SIDE && surface->h >= rows &&
           surface->pitch == PITCH && !SDL_MUSTLOCK(surface);
}

typedef uint32_t Lanes __attribute__((vector_size(16)));
typedef int32_t SignedLanes __attribute__((vector_size(16)));
constexpr int LANES = 4;
static_assert(SIDE % 8 == 0, "rows are whole groups of eight pixels");

// The source index offset of each jitter pair, dy x 512 + dx in wrapping
// 32-bit arithmetic: what a pair adds to the index of its sample. Laid down
// from `jitter` on every call, which may have changed since the last.
using ShakeRows = uint32_t[32][SIDE];

void layDownShakeOffsets(ShakeRows& offsets) {
    for (int row = 0; row < 32; ++row) {
        const int32_t* pairs = jitter[row];
        for (int i = 0; i < SIDE; i += LANES) {
            Lanes first, second;
            std::memcpy(&first, pairs + 2 * i, sizeof first);
            std::memcpy(&second, pairs + 2 * i + LANES, sizeof second);
            const Lanes dx = __builtin_shufflevector(first, second, 0, 2, 4, 6);
            const Lanes dy = __builtin_shufflevector(first, second, 1, 3, 5, 7);
            const Lanes sum = (dy << 9) + dx;
            std::memcpy(&offsets[row][i], &sum, sizeof sum);
        }
    }
}

// One destination row. Positions are 16.16 fixed point in wrapping 32-bit
// arithmetic; >> on the signed values floors. The index wraps the source like
// a twisted torus: column -1 of a row is column 511 of the row above. Four
// pixels' indices are formed at once; the samples are then fetched singly.
void drawRow(uint16_t* out, const uint16_t* source, uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV,
             const uint32_t* shake) {
    const Lanes ramp = {0, 1, 2, 3};
    Lanes us = u + ramp * stepU;
    Lanes vs = v + ramp * stepV;
    const uint32_t groupStepU = LANES * stepU;
    const uint32_t groupStepV = LANES * stepV;
    for (int i = 0; i < SIDE; i += LANES) {
        Lanes offsets;
        std::memcpy(&offsets, shake + i, sizeof offsets);
        const Lanes columns = Lanes(SignedLanes(us) >> 16);
        const Lanes rows = Lanes(SignedLanes(vs) >> 16);
        const Lanes index = ((rows << 9) + columns + offsets) & TORUS_MASK;
        us += groupStepU;
        vs += groupStepV;
        out[i] = source[index[0]];
        out[i + 1] = source[index[1]];
        out[i + 2] = source[index[2]];
        out[i + 3] = source[index[3]];
    }
}

using RowDrawer = void (*)(uint16_t*, const uint16_t*, uint32_t, uint32_t, uint32_t, uint32_t,
                          const uint32_t*);

#if KERNELS_HAVE_AVX2_COPIES
// The same row on AVX2 machines, through the gather: eight samples fetched at
// once as 32-bit words whose low halves are the pixels, packed to eight words
// and stored at once. The word at the last index would reach two bytes past
// the buffer, so that lane is left out of the gather and given the last
// pixel instead.
KERNELS_AVX2 void drawRowAvx2(uint16_t* out, const uint16_t* source, uint32_t u, uint32_t v, uint32_t stepU,
                              uint32_t stepV, const uint32_t* shake) {
    constexpr int GROUP = 8;
    const __m256i ramp = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(int(u)), _mm256_mullo_epi32(ramp, _mm256_set1_epi32(int(stepU))));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(int(v)), _mm256_mullo_epi32(ramp, _mm256_set1_epi32(int(stepV))));
    const __m256i groupStepU = _mm256_set1_epi32(int(GROUP * stepU));
    const __m256i groupStepV = _mm256_set1_epi32(int(GROUP * stepV));
    const __m256i torus = _mm256_set1_epi32(int(TORUS_MASK));
    const __m256i lastPixel = _mm256_set1_epi32(source[TORUS_MASK]);
    const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
    const int* words = reinterpret_cast<const int*>(source);
    for (int i = 0; i < SIDE; i += GROUP) {
        const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shake + i));
        const __m256i columns = _mm256_srai_epi32(us, 16);
        const __m256i rows = _mm256_srai_epi32(vs, 16);
        const __m256i index =
            _mm256_and_si256(_mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(rows, 9), columns), offsets), torus);
        us = _mm256_add_epi32(us, groupStepU);
        vs = _mm256_add_epi32(vs, groupStepV);
        const __m256i inside = _mm256_xor_si256(_mm256_cmpeq_epi32(index, torus), _mm256_set1_epi32(-1));
        const __m256i samples =
            _mm256_and_si256(_mm256_mask_i32gather_epi32(lastPixel, words, index, inside, 2), lowHalves);
        const __m128i pixels = _mm_packus_epi32(_mm256_castsi256_si128(samples), _mm256_extracti128_si256(samples, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), pixels);
    }
}

RowDrawer rowDrawerOnThisMachine() { return kernelsMayUseAvx2() ? drawRowAvx2 : drawRow; }

// Samples one by one straight from the jitter pairs, as the definition
// reads: where the window rows below cannot serve a band or a row.
void drawSamplesSingly(uint16_t* out, const uint16_t* source, uint32_t u, uint32_t v, uint32_t stepU,
                       uint32_t stepV, const int32_t* pairs, int count) {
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
constexpr int LANES512 = 32;         // 16-bit lanes of a register
constexpr int BAND = 30;             // pixels per step: 30 x 1 pixel + 2 for the jitter fill a window
constexpr int FULL_BANDS = SIDE / BAND;   // and the row's last 2 pixels
static_assert(FULL_BANDS == 17, "bands 0..15 share one register of starts, band 16 has its own");
constexpr int WINDOW_COLUMNS = LANES512;
constexpr int MOST_WINDOWS = 5;      // the scene's steps need 3 to 5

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
int bandSpan(int32_t step) {
    return int((int64_t(BAND - 1) * (step < 0 ? -int64_t(step) : int64_t(step)) + 0xFFFF) >> 16);
}

// Lays down the plan for this call's steps and the jitter as it stands now.
// False when a band could reach past its windows: steps of more than about
// one pixel along a row or 0.06 across it, or a shift outside -1..1.
KERNELS_AVX512 bool planWindows(WindowPlan& plan, int32_t stepU, int32_t stepV) {
    const int spanU = bandSpan(stepU);
    const int spanV = bandSpan(stepV);
    const int windows = spanV + 3;   // one more row on each side for the jitter
    if (spanU + 3 > WINDOW_COLUMNS || windows > MOST_WINDOWS) return false;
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
        whole[j] = uint16_t(plan.originColumns + int32_t(du >> 16) +
                            WINDOW_COLUMNS * (plan.originRows + int32_t(dv >> 16)));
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
    alignas(64) static const uint16_t packedOrder[LANES512] = {0, 1, 8, 9, 16, 17, 24, 25, 2, 3, 10, 11, 18, 19, 26, 27, 4, 5, 12, 13, 20, 21, 28, 29, 6, 7, 14, 15, 22, 23, 30, 31};
    const __m512i inOrder = _mm512_load_si512(packedOrder);
    const __m512i one = _mm512_set1_epi16(1);
    __m512i largest = _mm512_setzero_si512();   // of every shift + 1, as unsigned words
    // One jitter row's shifts as dx + 32 x dy per pixel.
    alignas(64) uint16_t shifts[SIDE];
    for (int row = 0; row < 32; ++row) {
        const int32_t* pairs = jitter[row];
        for (int i = 0; i < SIDE; i += LANES512) {
            const __m512i* from = reinterpret_cast<const __m512i*>(pairs + 2 * i);
            const __m512i low = _mm512_packs_epi32(_mm512_loadu_si512(from), _mm512_loadu_si512(from + 1));
            const __m512i high = _mm512_packs_epi32(_mm512_loadu_si512(from + 2), _mm512_loadu_si512(from + 3));
            largest = _mm512_max_epu16(largest, _mm512_max_epu16(_mm512_add_epi16(low, one), _mm512_add_epi16(high, one)));
            const __m512i words = _mm512_packs_epi32(_mm512_madd_epi16(low, pairWeights), _mm512_madd_epi16(high, pairWeights));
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
KERNELS_AVX512 inline __attribute__((always_inline)) __m512i pickFromWindows(const uint16_t* window, __m512i index) {
#define rows(w) _mm512_loadu_si512(window + (w) * SIDE)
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
                                   const WindowPlan& plan, const uint16_t (*picks)[LANES512], const int32_t* pairs) {
    constexpr uint32_t WINDOWS_REACH = (WINDOWS - 1) * SIDE + WINDOW_COLUMNS - 1;
    const uint32_t stepU = uint32_t(plan.stepU);
    const uint32_t stepV = uint32_t(plan.stepV);

    // Every band's first window at once: bands 0..15 in one register, 16 alone.
    const __m512i bandsU = _mm512_add_epi32(_mm512_set1_epi32(int(u)), _mm512_load_si512(plan.bandStartsU));
    const __m512i bandsV = _mm512_add_epi32(_mm512_set1_epi32(int(v)), _mm512_load_si512(plan.bandStartsV));
    const __m512i starts = _mm512_and_si512(
        _mm512_sub_epi32(_mm512_add_epi32(_mm512_slli_epi32(_mm512_srai_epi32(bandsV, 16), 9), _mm512_srai_epi32(bandsU, 16)),
                         _mm512_set1_epi32(plan.origin)),
        _mm512_set1_epi32(TORUS_MASK));
    const __mmask16 pastTheEnd = _mm512_cmpgt_epu32_mask(starts, _mm512_set1_epi32(TORUS_MASK - WINDOWS_REACH));
    alignas(64) uint32_t windowStarts[FULL_BANDS];
    _mm512_store_si512(windowStarts, _mm512_maskz_mov_epi32(__mmask16(~pastTheEnd), starts));
    constexpr int LAST = FULL_BANDS - 1;
    const uint32_t lastU = u + LAST * BAND * stepU;
    const uint32_t lastV = v + LAST * BAND * stepV;
    const uint32_t lastStart = (uint32_t(int32_t(lastV) >> 16) * SIDE + uint32_t(int32_t(lastU) >> 16) - plan.origin) & TORUS_MASK;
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

WindowRowDrawer windowRowDrawer(int windows) {
    switch (windows) {
    case 3: return drawRowWindows<3>;
    case 4: return drawRowWindows<4>;
    default: return drawRowWindows<5>;
    }
}

// Whether a whole row's positions stay inside the 32-bit range, as the bands'
// offsets assume.
bool rowStaysInRange(int32_t u, int32_t v, int32_t stepU, int32_t stepV) {
    const int64_t lastU = int64_t(u) + int64_t(SIDE - 1) * stepU;
    const int64_t lastV = int64_t(v) + int64_t(SIDE - 1) * stepV;
    return lastU >= INT32_MIN && lastU <= INT32_MAX && lastV >= INT32_MIN && lastV <= INT32_MAX;
}

WindowPlan windowPlan;

// Draws the call through the window rows if this machine and these steps
// allow; false leaves the call to the other rows.
bool drawThroughWindows(SDL_Surface* to, const uint16_t* pixels, RotozoomFrame& frame) {
    if (!kernelsMayUseAvx512() || !planWindows(windowPlan, frame.stepU, frame.stepV)) return false;
    const WindowRowDrawer draw = windowRowDrawer(windowPlan.windows);
    for (int r = 0; r < DRAWN_ROWS; ++r) {
        const int32_t u = truncateToInt32(double(frame.u) * 65536);
        const int32_t v = truncateToInt32(double(frame.v) * 65536);
        frame.nextRow();
        const int shakeRow = std::rand() & 31;
        uint16_t* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(to->pixels) + r * PITCH);
        if (rowStaysInRange(u, v, frame.stepU, frame.stepV))
            draw(out, pixels, uint32_t(u), uint32_t(v), windowPlan, windowPlan.picks[shakeRow], jitter[shakeRow]);
        else
            drawSamplesSingly(out, pixels, uint32_t(u), uint32_t(v), uint32_t(frame.stepU), uint32_t(frame.stepV),
                              jitter[shakeRow], SIDE);
    }
    return true;
}
#else
RowDrawer rowDrawerOnThisMachine() { return drawRow; }
#endif

// Laid down anew by every call; the kernel runs on the main thread only.
ShakeRows shakeOffsets;

}  // namespace

void feedbackRotozoom(Surface& destination, double scale, float angle, Surface& source,
                      float shiftX, float shiftY) {
    SDL_Surface* to = destination.surface;
    SDL_Surface* from = source.surface;
    if (!isFeedbackBuffer(to, DRAWN_ROWS) || !isFeedbackBuffer(from, SIDE)) return;
    destination.pixelsWillChange();

    RotozoomFrame frame(scale, angle, shiftX, shiftY);
    const uint16_t* pixels = static_cast<const uint16_t*>(from->pixels);
#if KERNELS_HAVE_AVX2_COPIES
    if (drawThroughWindows(to, pixels, frame)) return;
#endif
    const RowDrawer draw = rowDrawerOnThisMachine();
    layDownShakeOffsets(shakeOffsets);
    for (int r = 0; r < DRAWN_ROWS; ++r) {
        const int32_t u = truncateToInt32(double(frame.u) * 65536);
        const int32_t v = truncateToInt32(double(frame.v) * 65536);
        frame.nextRow();
        const uint32_t* shake = shakeOffsets[std::rand() & 31];
        uint16_t* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(to->pixels) + r * PITCH);
        draw(out, pixels, uint32_t(u), uint32_t(v), uint32_t(frame.stepU), uint32_t(frame.stepV), shake);
    }
}
