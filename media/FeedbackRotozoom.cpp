#include "media/FeedbackRotozoom.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "media/CpuFeatures.h"
#include "media/RotozoomFrame.h"
#include "media/Surface.h"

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
static_assert(LANES == 4 && SIDE % LANES == 0, "rows are whole groups of four lanes");

inline __attribute__((always_inline)) Lanes loadLanes(const int32_t* values) {
    Lanes lanes;
    std::memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

// The source index offsets of four jitter pairs (dx, dy): dy x 512 + dx.
inline __attribute__((always_inline)) Lanes shakeOffsets(const int32_t* pairs) {
    const Lanes first = loadLanes(pairs);
    const Lanes second = loadLanes(pairs + LANES);
    const Lanes dx = __builtin_shufflevector(first, second, 0, 2, 4, 6);
    const Lanes dy = __builtin_shufflevector(first, second, 1, 3, 5, 7);
    return (dy << 9) + dx;
}

// One destination row. Positions are 16.16 fixed point in wrapping 32-bit
// arithmetic; >> on the signed values floors. The index wraps the source like
// a twisted torus: column -1 of a row is column 511 of the row above. Four
// pixels' indices are formed at once; the samples are then fetched singly.
inline __attribute__((always_inline)) void drawRowLanes(uint16_t* out, const uint16_t* source, uint32_t u,
                                                        uint32_t v, uint32_t stepU, uint32_t stepV,
                                                        const int32_t* shake) {
    const Lanes ramp = {0, 1, 2, 3};
    Lanes us = u + ramp * stepU;
    Lanes vs = v + ramp * stepV;
    const uint32_t groupStepU = LANES * stepU;
    const uint32_t groupStepV = LANES * stepV;
    for (int i = 0; i < SIDE; i += LANES) {
        const Lanes columns = Lanes(SignedLanes(us) >> 16);
        const Lanes rows = Lanes(SignedLanes(vs) >> 16);
        const Lanes index = ((rows << 9) + columns + shakeOffsets(shake + 2 * i)) & TORUS_MASK;
        us += groupStepU;
        vs += groupStepV;
        out[i] = source[index[0]];
        out[i + 1] = source[index[1]];
        out[i + 2] = source[index[2]];
        out[i + 3] = source[index[3]];
    }
}

using RowDrawer = void (*)(uint16_t*, const uint16_t*, uint32_t, uint32_t, uint32_t, uint32_t,
                          const int32_t*);

void drawRow(uint16_t* out, const uint16_t* source, uint32_t u, uint32_t v, uint32_t stepU, uint32_t stepV,
             const int32_t* shake) {
    drawRowLanes(out, source, u, v, stepU, stepV, shake);
}

#if KERNELS_HAVE_AVX2_COPIES
// The same row compiled for AVX2 machines, whose lanes are read out singly.
KERNELS_AVX2 void drawRowAvx2(uint16_t* out, const uint16_t* source, uint32_t u,
                                                 uint32_t v, uint32_t stepU, uint32_t stepV,
                                                 const int32_t* shake) {
    drawRowLanes(out, source, u, v, stepU, stepV, shake);
}

RowDrawer rowDrawerOnThisMachine() { return kernelsMayUseAvx2() ? drawRowAvx2 : drawRow; }
#else
RowDrawer rowDrawerOnThisMachine() { return drawRow; }
#endif

}  // namespace

void feedbackRotozoom(Surface& destination, double scale, float angle, Surface& source,
                      float shiftX, float shiftY) {
    SDL_Surface* to = destination.surface;
    SDL_Surface* from = source.surface;
    if (!isFeedbackBuffer(to, DRAWN_ROWS) || !isFeedbackBuffer(from, SIDE)) return;

    const RowDrawer draw = rowDrawerOnThisMachine();
    RotozoomFrame frame(scale, angle, shiftX, shiftY);
    const uint16_t* pixels = static_cast<const uint16_t*>(from->pixels);
    for (int r = 0; r < DRAWN_ROWS; ++r) {
        const int32_t u = truncateToInt32(double(frame.u) * 65536);
        const int32_t v = truncateToInt32(double(frame.v) * 65536);
        frame.nextRow();
        const int32_t* shake = jitter[std::rand() & 31];
        uint16_t* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(to->pixels) + r * PITCH);
        draw(out, pixels, uint32_t(u), uint32_t(v), uint32_t(frame.stepU), uint32_t(frame.stepV), shake);
    }
}
