#include "kernels/Plasma.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include "kernels/CpuFeatures.h"
#include "kernels/DisplayKernels.h"
#include "kernels/MaskWipe.h"
#include "kernels/PixelAccess.h"
#include "kernels/PixelKernels.h"
#include "kernels/PlasmaWaves.h"
#include "kernels/WipeWeights.h"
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
    ReversedColumn(const PlasmaWaves& waves, int wave)
    {
        for (int j = 0; j < COLUMN_SPAN; ++j)
            values[j] = uint16_t(waves.columns[wave][COLUMN_SPAN - j]);
    }

    const uint16_t* forRow(int shift) const { return values + (SHIFT_RANGE - shift); }

private:
    uint16_t values[COLUMN_SPAN];
};

// Halves of the two row waves that a channel adds to its column wave.
uint32_t rowTerm(const PlasmaWaves& waves, int first, int second, int y)
{
    return uint32_t(waves.rows[first][y] + waves.rows[second][y]) / 2;
}

// Rows are drawn in runs of 32 pixels: all of a row's runs, or under a wipe
// only those in which the mask holds a level the wipe shows. Bit i of a
// row's set stands for pixels 32i to 32i + 31.
constexpr int RUN = 32;
constexpr int RUNS = PLASMA_WIDTH / RUN;
static_assert(PLASMA_WIDTH % RUN == 0 && RUNS < 32, "a row's runs must fit one word");
constexpr uint32_t ALL_RUNS = (uint32_t(1) << RUNS) - 1;

// The runs of a mask row (640 levels) holding a level of at least fromLevel,
// a run judged in one vector.
inline __attribute__((always_inline)) uint32_t shownRuns(const uint8_t* levels, int fromLevel)
{
    typedef uint8_t Levels __attribute__((vector_size(RUN)));
    if (fromLevel <= 0)
        return ALL_RUNS;
    if (fromLevel > 255)
        return 0;
    const Levels from = Levels{} + uint8_t(fromLevel);
    uint32_t runs = 0;
    for (int run = 0; run < RUNS; ++run) {
        Levels run32;
        std::memcpy(&run32, levels + run * RUN, sizeof run32);
        const Levels shown = Levels(run32 >= from);
        uint64_t quarters[4];
        std::memcpy(quarters, &shown, sizeof quarters);
        runs |= uint32_t((quarters[0] | quarters[1] | quarters[2] | quarters[3]) != 0) << run;
    }
    return runs;
}

uint32_t shownRunsPortable(const uint8_t* levels, int fromLevel)
{
    return shownRuns(levels, fromLevel);
}

using RunFinder = uint32_t (*)(const uint8_t*, int);

#if KERNELS_HAVE_AVX2_COPIES
KERNELS_AVX2 uint32_t shownRunsAvx2(const uint8_t* levels, int fromLevel)
{
    return shownRuns(levels, fromLevel);
}

RunFinder runFinderOnThisMachine()
{
    return kernelsMayUseAvx2() ? shownRunsAvx2 : shownRunsPortable;
}
#else
RunFinder runFinderOnThisMachine()
{
    return shownRunsPortable;
}
#endif

// Calls span(first pixel, pixel count) for each stretch of consecutive runs.
template <class Span>
void forEachSpan(uint32_t runs, Span span)
{
    while (runs != 0) {
        const int first = __builtin_ctz(runs);
        const int end = first + __builtin_ctz(~(runs >> first));   // runs has bit RUNS clear
        span(first * RUN, (end - first) * RUN);
        runs &= ~((uint32_t(1) << end) - 1);
    }
}

// The row drawers take count pixels, a whole number of runs, each run a loop
// of fixed length that the compiler can widen.
template <class Pixel>
void drawBlueRow(uint8_t* __restrict out, const uint16_t* __restrict blue, uint32_t blueTerm, int count)
{
    using Store = typename Pixel::Store;
    for (int run = 0; run < count; run += RUN)
        for (int x = run; x < run + RUN; ++x)
            Store::store(out + x * Store::bytesPerPixel, Pixel::packPlasma(0, 0, blue[x] + blueTerm));
}

template <class Pixel>
void drawColourRow(uint8_t* __restrict out, const uint16_t* __restrict red, const uint16_t* __restrict green,
                   const uint16_t* __restrict blue, uint32_t redTerm, uint32_t greenTerm, uint32_t blueTerm, int count)
{
    using Store = typename Pixel::Store;
    for (int run = 0; run < count; run += RUN)
        for (int x = run; x < run + RUN; ++x)
            Store::store(out + x * Store::bytesPerPixel,
                         Pixel::packPlasma(red[x] + redTerm, green[x] + greenTerm, blue[x] + blueTerm));
}

// A 5-6-5 row in 16-bit lanes: only the low 16 bits of each shifted channel
// reach the pixel, so sums and shifts taken modulo 2^16 give the very words
// packPlasma gives, twice as many to a vector as in 32-bit lanes.
inline __attribute__((always_inline)) void drawRow565(uint8_t* __restrict out, const uint16_t* __restrict red,
                                                      const uint16_t* __restrict green, const uint16_t* __restrict blue,
                                                      uint16_t redTerm, uint16_t greenTerm, uint16_t blueTerm,
                                                      int count)
{
    for (int run = 0; run < count; run += RUN) {
        for (int x = run; x < run + RUN; ++x) {
            const uint16_t pixel = uint16_t(uint16_t(red[x] + redTerm) << 11 | uint16_t(green[x] + greenTerm) << 5 |
                                            uint16_t(blue[x] + blueTerm));
            std::memcpy(out + 2 * x, &pixel, sizeof pixel);
        }
    }
}

void drawRow565Portable(uint8_t* out, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                        uint16_t redTerm, uint16_t greenTerm, uint16_t blueTerm, int count)
{
    drawRow565(out, red, green, blue, redTerm, greenTerm, blueTerm, count);
}

using Row565Drawer = void (*)(uint8_t*, const uint16_t*, const uint16_t*, const uint16_t*, uint16_t, uint16_t, uint16_t,
                              int);

#if KERNELS_HAVE_AVX2_COPIES
KERNELS_AVX2 void drawRow565Avx2(uint8_t* out, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                                 uint16_t redTerm, uint16_t greenTerm, uint16_t blueTerm, int count)
{
    drawRow565(out, red, green, blue, redTerm, greenTerm, blueTerm, count);
}

// Twice as wide on AVX-512 machines: where the rows are painted into a row
// the wipe reads at once, their stores stay in the cache.
KERNELS_AVX512 void drawRow565Avx512(uint8_t* out, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                                     uint16_t redTerm, uint16_t greenTerm, uint16_t blueTerm, int count)
{
    drawRow565(out, red, green, blue, redTerm, greenTerm, blueTerm, count);
}

Row565Drawer row565DrawerOnThisMachine()
{
    if (kernelsMayUseAvx512())
        return drawRow565Avx512;
    return kernelsMayUseAvx2() ? drawRow565Avx2 : drawRow565Portable;
}
#else
Row565Drawer row565DrawerOnThisMachine()
{
    return drawRow565Portable;
}
#endif

// Draws the runs of plasma rows from one frame's waves.
template <class Pixel>
class RowPainter {
public:
    // Blue-only formats read the blue column alone; red and green then
    // stand in as copies of it (their waves are not filled).
    explicit RowPainter(const PlasmaWaves& waves)
        : waves(waves), red(waves, Pixel::plasmaBlueOnly ? 2 : 0), green(waves, Pixel::plasmaBlueOnly ? 2 : 1),
          blue(waves, 2), draw565(row565DrawerOnThisMachine())
    {
    }

    // The runs of row y, out pointing at its first pixel.
    void paint(uint8_t* out, int y, uint32_t runs) const
    {
        constexpr int size = Pixel::Store::bytesPerPixel;
        const uint16_t* blueRow = blue.forRow(waves.shifts[2][y]);
        const uint32_t blueTerm = rowTerm(waves, 2, 5, y);
        if constexpr (Pixel::plasmaBlueOnly) {
            forEachSpan(runs,
                        [&](int x, int count) { drawBlueRow<Pixel>(out + x * size, blueRow + x, blueTerm, count); });
        } else {
            const uint16_t* redRow = red.forRow(waves.shifts[0][y]);
            const uint16_t* greenRow = green.forRow(waves.shifts[1][y]);
            const uint32_t redTerm = rowTerm(waves, 0, 3, y), greenTerm = rowTerm(waves, 1, 4, y);
            forEachSpan(runs, [&](int x, int count) {
                if constexpr (std::is_same_v<Pixel, Pixel16>)
                    draw565(out + x * size, redRow + x, greenRow + x, blueRow + x, uint16_t(redTerm),
                            uint16_t(greenTerm), uint16_t(blueTerm), count);
                else
                    drawColourRow<Pixel>(out + x * size, redRow + x, greenRow + x, blueRow + x, redTerm, greenTerm,
                                         blueTerm, count);
            });
        }
    }

private:
    const PlasmaWaves& waves;
    const ReversedColumn red, green, blue;
    const Row565Drawer draw565;
};

uint8_t* rowOf(SDL_Surface* surface, int y)
{
    return static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
}

// The source rows of the wipe into the plasma: the rows drawn on come from
// the target as they stand, the others are painted into one row as the wipe
// asks for them, only in the runs it shows.
template <class Pixel>
class PaintedRows final : public WipeSourceRows {
public:
    PaintedRows(const PlasmaWaves& waves, SDL_Surface* target, const PlasmaUnderWipe::Rows& drawnOn)
        : painter(waves), findRuns(runFinderOnThisMachine()), target(target), drawnOn(drawnOn)
    {
    }

    const uint8_t* row(int y, const uint8_t* levels, int fromLevel) override
    {
        if (drawnOn[size_t(y)])
            return rowOf(target, y);
        painter.paint(painted, y, findRuns(levels, fromLevel));
        return painted;
    }

private:
    const RowPainter<Pixel> painter;
    const RunFinder findRuns;
    SDL_Surface* target;
    const PlasmaUnderWipe::Rows& drawnOn;
    alignas(64) uint8_t painted[PLASMA_WIDTH * 4] = {};   // defined even where never painted
};

// The display format's pixel type, from its kernel set.
template <class Pixel>
constexpr Pixel pixelOf(const PixelKernelSet<Pixel>&)
{
    return Pixel{};
}

// Calls draw(locked surface, time) when target can take the plasma: it
// covers 640x480, its lock is granted and the clock, read once so that the
// frame is drawn from one time value, is a number (else there is no picture).
template <class Pixel, class Draw>
void onPlasmaTarget(Surface& target, Draw draw)
{
    SDL_Surface* surface = target.surface;
    if (!coversArea(surface, PLASMA_WIDTH, PLASMA_HEIGHT, Pixel::Store::bytesPerPixel))
        return;
    const PixelLock lock(surface);
    if (!lock)
        return;
    const double time = SCREEN.elapsed;
    if (!std::isfinite(time))
        return;
    draw(surface, time);
}

}   // namespace

template <class Pixel>
void PixelKernelSet<Pixel>::plasma(Surface& target) const
{
    onPlasmaTarget<Pixel>(target, [](SDL_Surface* surface, double time) {
        const PlasmaWaves waves(time, Pixel::plasmaBlueOnly);
        const RowPainter<Pixel> painter(waves);
        for (int y = 0; y < PLASMA_HEIGHT; ++y)
            painter.paint(rowOf(surface, y), y, ALL_RUNS);
    });
}

template void PixelKernelSet<Pixel8>::plasma(Surface&) const;
template void PixelKernelSet<Pixel15>::plasma(Surface&) const;
template void PixelKernelSet<Pixel16>::plasma(Surface&) const;
template void PixelKernelSet<Pixel24>::plasma(Surface&) const;
template void PixelKernelSet<Pixel32>::plasma(Surface&) const;

void fillPlasma(Surface& target)
{
    target.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) { kernels.plasma(target); });
}

PlasmaUnderWipe::PlasmaUnderWipe(Surface& mask, int position, int softness)
    : mask(mask), position(position), softness(softness)
{
}

PlasmaUnderWipe::~PlasmaUnderWipe() = default;

// Paints the runs the wipe shows of the rows given; a mask that cannot be
// read whole leaves every run painted.
template <class Pixel>
void PlasmaUnderWipe::fillRows(SDL_Surface* surface, double time, const Rows& rows)
{
    waves.emplace(time, Pixel::plasmaBlueOnly);
    drawnOn = rows;
    SDL_Surface* grey = mask.surface;
    const PixelLock maskLock(coversGreyArea(grey, PLASMA_WIDTH, PLASMA_HEIGHT) ? grey : nullptr);
    const int fromLevel = WipeWeights(position, softness).firstVisible();
    const RowPainter<Pixel> painter(*waves);
    const RunFinder findRuns = runFinderOnThisMachine();
    for (int y = 0; y < PLASMA_HEIGHT; ++y) {
        if (!rows[size_t(y)])
            continue;
        painter.paint(rowOf(surface, y), y, maskLock ? findRuns(rowOf(grey, y), fromLevel) : ALL_RUNS);
    }
}

void PlasmaUnderWipe::fill(Surface& target, const Rows& rows)
{
    target.pixelsWillChange();
    // Until the plasma is drawn, the wipe takes every row from target as it
    // stands, as it would after fillPlasma drew nothing.
    drawnOn.set();
    waves.reset();
    onDisplayKernels([&](const auto& kernels) {
        using Pixel = decltype(pixelOf(kernels));
        onPlasmaTarget<Pixel>(target, [&](SDL_Surface* surface, double time) { fillRows<Pixel>(surface, time, rows); });
    });
}

void PlasmaUnderWipe::wipeIn(Surface& destination, Surface& target)
{
    destination.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) {
        using Pixel = decltype(pixelOf(kernels));
        if (!waves)
            return kernels.wipe(destination, target, position, mask, softness);
        SDL_Surface* surface = target.surface;
        if (!coversArea(surface, PLASMA_WIDTH, PLASMA_HEIGHT, Pixel::Store::bytesPerPixel))
            return;
        const PixelLock lock(surface);
        if (!lock)
            return;
        PaintedRows<Pixel> rows(*waves, surface, drawnOn);
        kernels.wipe(destination, rows, position, mask, softness);
    });
}
