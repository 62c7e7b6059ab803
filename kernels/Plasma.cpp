#include "kernels/Plasma.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <type_traits>

#include "kernels/CpuFeatures.h"
#include "kernels/DisplayKernels.h"
#include "kernels/PixelAccess.h"
#include "kernels/PixelKernels.h"
#include "kernels/PlasmaWaves.h"
#include "media/Screen.h"
#include "media/Surface.h"

namespace {

constexpr int PLASMA_WIDTH = 640;
constexpr int PLASMA_HEIGHT = 480;
constexpr int SHIFT_RANGE = 64;
constexpr int COLUMN_SPAN = PlasmaWaves::LAST_COLUMN;   // indices 1..704, 704 values

// A column wave laid out backwards, so that a row reads it forwards: the
// pixel at x of a row with shift s reads wave index 640 + s - x, which is
// entry x of reversed() + 64 - s.
class ReversedColumn {
public:
    ReversedColumn(const PlasmaWaves& waves, int wave) {
        for (int j = 0; j < COLUMN_SPAN; ++j) values[j] = uint16_t(waves.columns[wave][COLUMN_SPAN - j]);
    }

    const uint16_t* forRow(int shift) const { return values + (SHIFT_RANGE - shift); }

private:
    uint16_t values[COLUMN_SPAN];
};

// Halves of the two row waves that a channel adds to its column wave.
uint32_t rowTerm(const PlasmaWaves& waves, int first, int second, int y) {
    return uint32_t(waves.rows[first][y] + waves.rows[second][y]) / 2;
}

template <class Pixel>
void drawBlueRow(uint8_t* __restrict out, const uint16_t* __restrict blue, uint32_t blueTerm) {
    using Store = typename Pixel::Store;
    for (int x = 0; x < PLASMA_WIDTH; ++x)
        Store::store(out + x * Store::bytesPerPixel, Pixel::packPlasma(0, 0, blue[x] + blueTerm));
}

template <class Pixel>
void drawColourRow(uint8_t* __restrict out, const uint16_t* __restrict red,
                   const uint16_t* __restrict green, const uint16_t* __restrict blue,
                   uint32_t redTerm, uint32_t greenTerm, uint32_t blueTerm) {
    using Store = typename Pixel::Store;
    for (int x = 0; x < PLASMA_WIDTH; ++x)
        Store::store(out + x * Store::bytesPerPixel,
                     Pixel::packPlasma(red[x] + redTerm, green[x] + greenTerm, blue[x] + blueTerm));
}

// A 5-6-5 row in 16-bit lanes: only the low 16 bits of each shifted channel
// reach the pixel, so sums and shifts taken modulo 2^16 give the very words
// packPlasma gives, twice as many to a vector as in 32-bit lanes.
inline __attribute__((always_inline)) void drawRow565(uint8_t* __restrict out, const uint16_t* __restrict red,
                                                      const uint16_t* __restrict green,
                                                      const uint16_t* __restrict blue, uint16_t redTerm,
                                                      uint16_t greenTerm, uint16_t blueTerm) {
    for (int x = 0; x < PLASMA_WIDTH; ++x) {
        const uint16_t pixel = uint16_t(uint16_t(red[x] + redTerm) << 11 | uint16_t(green[x] + greenTerm) << 5 |
                                        uint16_t(blue[x] + blueTerm));
        std::memcpy(out + 2 * x, &pixel, sizeof pixel);
    }
}

void drawRow565Portable(uint8_t* out, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                        uint16_t redTerm, uint16_t greenTerm, uint16_t blueTerm) {
    drawRow565(out, red, green, blue, redTerm, greenTerm, blueTerm);
}

using Row565Drawer = void (*)(uint8_t*, const uint16_t*, const uint16_t*, const uint16_t*, uint16_t, uint16_t,
                              uint16_t);

#if KERNELS_HAVE_AVX2_COPIES
KERNELS_AVX2 void drawRow565Avx2(uint8_t* out, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                                 uint16_t redTerm, uint16_t greenTerm, uint16_t blueTerm) {
    drawRow565(out, red, green, blue, redTerm, greenTerm, blueTerm);
}

Row565Drawer row565DrawerOnThisMachine() { return kernelsMayUseAvx2() ? drawRow565Avx2 : drawRow565Portable; }
#else
Row565Drawer row565DrawerOnThisMachine() { return drawRow565Portable; }
#endif

template <class Pixel>
void drawPlasma(SDL_Surface* surface, const PlasmaWaves& waves) {
    const ReversedColumn blue(waves, 2);
    if constexpr (Pixel::plasmaBlueOnly) {
        for (int y = 0; y < PLASMA_HEIGHT; ++y)
            drawBlueRow<Pixel>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch,
                               blue.forRow(waves.shifts[2][y]), rowTerm(waves, 2, 5, y));
    } else if constexpr (std::is_same_v<Pixel, Pixel16>) {
        const ReversedColumn red(waves, 0);
        const ReversedColumn green(waves, 1);
        const Row565Drawer draw = row565DrawerOnThisMachine();
        for (int y = 0; y < PLASMA_HEIGHT; ++y)
            draw(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch,
                 red.forRow(waves.shifts[0][y]), green.forRow(waves.shifts[1][y]), blue.forRow(waves.shifts[2][y]),
                 uint16_t(rowTerm(waves, 0, 3, y)), uint16_t(rowTerm(waves, 1, 4, y)),
                 uint16_t(rowTerm(waves, 2, 5, y)));
    } else {
        const ReversedColumn red(waves, 0);
        const ReversedColumn green(waves, 1);
        for (int y = 0; y < PLASMA_HEIGHT; ++y)
            drawColourRow<Pixel>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch,
                                 red.forRow(waves.shifts[0][y]), green.forRow(waves.shifts[1][y]),
                                 blue.forRow(waves.shifts[2][y]), rowTerm(waves, 0, 3, y),
                                 rowTerm(waves, 1, 4, y), rowTerm(waves, 2, 5, y));
    }
}

}  // namespace

template <class Pixel>
void PixelKernelSet<Pixel>::plasma(Surface& target) const {
    SDL_Surface* surface = target.surface;
    if (!coversArea(surface, PLASMA_WIDTH, PLASMA_HEIGHT, Pixel::Store::bytesPerPixel)) return;
    const PixelLock lock(surface);
    if (!lock) return;
    // Read once, so the frame is drawn from one time value. A clock that is
    // no number gives no picture.
    const double time = SCREEN.elapsed;
    if (!std::isfinite(time)) return;
    drawPlasma<Pixel>(surface, PlasmaWaves(time, Pixel::plasmaBlueOnly));
}

template void PixelKernelSet<Pixel8>::plasma(Surface&) const;
template void PixelKernelSet<Pixel15>::plasma(Surface&) const;
template void PixelKernelSet<Pixel16>::plasma(Surface&) const;
template void PixelKernelSet<Pixel24>::plasma(Surface&) const;
template void PixelKernelSet<Pixel32>::plasma(Surface&) const;

void fillPlasma(Surface& target) {
    target.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) { kernels.plasma(target); });
}
