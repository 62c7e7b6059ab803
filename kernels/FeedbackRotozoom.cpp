#include "kernels/FeedbackRotozoom.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "kernels/CpuFeatures.h"
#include "kernels/RotozoomFrame.h"
#include "kernels/RotozoomWindows.h"
#include "media/Surface.h"

#if KERNELS_HAVE_AVX2_COPIES
#include <immintrin.h>
#endif

int32_t jitter[32][1024];

namespace {

using feedbackBuffer::DRAWN_ROWS;
using feedbackBuffer::PITCH;
using feedbackBuffer::SIDE;
using feedbackBuffer::TORUS_MASK;

// Both buffers are addressed with the fixed 1024-byte stride and the torus
// mask, so their shape is checked instead of trusted: the source must hold
// all 512 rows, the destination the 480 rows drawn. Surfaces that need an SDL
// lock are refused, as no lock is taken.
bool isFeedbackBuffer(const SDL_Surface* surface, int rows)
{
    return surface != nullptr && surface->pixels != nullptr && surface->format != nullptr &&
           surface->format->BytesPerPixel == 2 && surface->w == SIDE && surface->h >= rows && surface->pitch == PITCH &&
           !SDL_MUSTLOCK(surface);
}

typedef uint32_t Lanes __attribute__((vector_size(16)));
typedef int32_t SignedLanes __attribute__((vector_size(16)));
constexpr int LANES = 4;
static_assert(SIDE % 8 == 0, "rows are whole groups of eight pixels");

// The source index offset of each jitter pair, dy x 512 + dx in wrapping
// 32-bit arithmetic: what a pair adds to the index of its sample. Laid down
// from `jitter` on every call, which may have changed since the last.
using ShakeRows = uint32_t[32][SIDE];

void layDownShakeOffsets(ShakeRows& offsets)
{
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
             const uint32_t* shake)
{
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

using RowDrawer = void (*)(uint16_t*, const uint16_t*, uint32_t, uint32_t, uint32_t, uint32_t, const uint32_t*);

#if KERNELS_HAVE_AVX2_COPIES
// The same row on AVX2 machines, through the gather: eight samples fetched at
// once as 32-bit words whose low halves are the pixels, packed to eight words
// and stored at once. The word at the last index would reach two bytes past
// the buffer, so that lane is left out of the gather and given the last
// pixel instead.
KERNELS_AVX2 void drawRowAvx2(uint16_t* out, const uint16_t* source, uint32_t u, uint32_t v, uint32_t stepU,
                              uint32_t stepV, const uint32_t* shake)
{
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

RowDrawer rowDrawerOnThisMachine()
{
    return kernelsMayUseAvx2() ? drawRowAvx2 : drawRow;
}
#else
RowDrawer rowDrawerOnThisMachine()
{
    return drawRow;
}
#endif

// Laid down anew by every call; the kernel runs on the main thread only.
ShakeRows shakeOffsets;

// The call drawn through whichever rows suit this machine and these steps,
// each row copied as `copy` says when it is not null.
bool drawFeedback(Surface& destination, double scale, float angle, Surface& source, float shiftX, float shiftY,
                  const RowCopy* copy)
{
    SDL_Surface* to = destination.surface;
    SDL_Surface* from = source.surface;
    if (!isFeedbackBuffer(to, DRAWN_ROWS) || !isFeedbackBuffer(from, SIDE))
        return false;
    destination.pixelsWillChange();

    RotozoomFrame frame(scale, angle, shiftX, shiftY);
    uint8_t* rows = static_cast<uint8_t*>(to->pixels);
    const uint16_t* pixels = static_cast<const uint16_t*>(from->pixels);
    if (drawRotozoomWindows(rows, pixels, jitter, frame, copy))
        return true;
    const RowDrawer draw = rowDrawerOnThisMachine();
    layDownShakeOffsets(shakeOffsets);
    for (int r = 0; r < DRAWN_ROWS; ++r) {
        const int32_t u = truncateToInt32(double(frame.u) * 65536);
        const int32_t v = truncateToInt32(double(frame.v) * 65536);
        frame.nextRow();
        const uint32_t* shake = shakeOffsets[std::rand() & 31];
        uint16_t* out = reinterpret_cast<uint16_t*>(rows + r * PITCH);
        draw(out, pixels, uint32_t(u), uint32_t(v), uint32_t(frame.stepU), uint32_t(frame.stepV), shake);
        if (copy != nullptr)
            std::memcpy(copy->pixels + ptrdiff_t(r) * copy->pitch, out, SIDE * 2);
    }
    return true;
}

}   // namespace

void feedbackRotozoom(Surface& destination, double scale, float angle, Surface& source, float shiftX, float shiftY)
{
    drawFeedback(destination, scale, angle, source, shiftX, shiftY, nullptr);
}

bool feedbackRotozoomCopying(Surface& destination, double scale, float angle, Surface& source, float shiftX,
                             float shiftY, const RowCopy& copy)
{
    return drawFeedback(destination, scale, angle, source, shiftX, shiftY, &copy);
}
