#include "show/Snowfall.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernels/PixelAccess.h"
#include "kernels/PixelPlot.h"
#include "media/Screen.h"
#include "media/Surface.h"

Flake flakes[flakeCount];

namespace {

constexpr double bottomRow = 480.0;
constexpr double mirrorColumn = 640.0;
constexpr uint32_t white = 0xFFFFFFFFu;

// The last sway worked out for a speed, with the clock it was worked out
// for. The sway depends on nothing else, the show's flakes share 40 whole
// speeds, and every layer a frame draws (two, and the opening's flakes seen
// through its layers) is drawn on one clock: so the sine is taken once per
// speed and frame, from the very same expression, and gives the very same
// value.
struct SwayMemo {
    double elapsed = std::nan("");   // never equal to a clock: the first call computes
    double speed = 0.0;
    double sway = 0.0;
};

// Slots by whole speed modulo 64: 30..69 fall into distinct ones. Any other
// speed shares a slot and is merely worked out more often.
constexpr int swaySlots = 64;
SwayMemo swayMemos[swaySlots];

SwayMemo& swaySlot(double speed)
{
    const bool wholeRange = speed >= 0.0 && speed < 1e9;   // false for NaN
    return swayMemos[wholeRange ? static_cast<int>(speed) % swaySlots : 0];
}

__attribute__((noinline)) void workOutSway(SwayMemo& memo, double speed)
{
    memo.elapsed = SCREEN.elapsed;
    memo.speed = speed;
    memo.sway = std::sin(SCREEN.elapsed * speed * 0.00004) * 10.0;
}

// Sideways sway of up to 10 pixels; the phase runs at speed * 0.04 radians
// per second of animation time.
inline double sway(const Flake& flake)
{
    SwayMemo& memo = swaySlot(flake.speed);
    if (__builtin_expect(memo.elapsed != SCREEN.elapsed || memo.speed != flake.speed, 0)) {
        workOutSway(memo, flake.speed);
    }
    return memo.sway;
}

int smallColumn(const Flake& flake)
{
    return static_cast<int>(sway(flake) + flake.x);
}

int largeColumn(const Flake& flake)
{
    return static_cast<int>(sway(flake) + (mirrorColumn - flake.x));
}

int flakeRow(const Flake& flake)
{
    return static_cast<int>(flake.y);
}

// What shows of the size x size block (size 1 or 2) with top-left (x, y) on
// a surface of the given shape, cut as the plots cut it: coordinates
// compared as unsigned, rows no wider than the pitch. No rows when none shows.
struct BlockCut {
    uint32_t column = 0;
    uint32_t row = 0;
    uint32_t rows = 0;
    bool twoColumns = false;
};

inline __attribute__((always_inline)) BlockCut cutBlock(int x, int y, int size, uint32_t width, uint32_t height,
                                                        uint32_t columnsInPitch)
{
    BlockCut cut;
    cut.column = uint32_t(x);
    cut.row = uint32_t(y);
    if (cut.column >= width || cut.row >= height || cut.column >= columnsInPitch) {
        return cut;
    }
    cut.twoColumns = size == 2 && width - cut.column >= 2 && columnsInPitch - cut.column >= 2;
    cut.rows = std::min<uint32_t>(uint32_t(size), height - cut.row);
    return cut;
}

// Both surfaces locked for one drawing, and whether they can be copied
// between point for point.
class LockedPair {
public:
    LockedPair(Surface& target, Surface& source)
        : targetLock(target.surface), sourceLock(source.surface), to(target.surface), from(source.surface)
    {
        target.pixelsWillChange();
    }

    bool usable() const
    {
        return targetLock && sourceLock && to->pixels != nullptr && from->pixels != nullptr && to->w == from->w &&
               to->h == from->h && to->format->BytesPerPixel == from->format->BytesPerPixel;
    }

    SDL_Surface* target() const { return to; }
    const SDL_Surface* source() const { return from; }

private:
    const PixelLock targetLock;
    const PixelLock sourceLock;
    SDL_Surface* to;
    const SDL_Surface* from;
};

// Blocks of a usable pair copied from its source onto its target. Both
// shapes are read once: they cannot change while locked, and the byte
// stores would otherwise make the compiler read them again after every
// point (three times slower).
template <int bytesPerPixel>
class BlockCopier {
public:
    explicit BlockCopier(const LockedPair& pair)
        : to(static_cast<uint8_t*>(pair.target()->pixels)), from(static_cast<const uint8_t*>(pair.source()->pixels)),
          width(uint32_t(pair.target()->w)), height(uint32_t(pair.target()->h)), toPitch(pair.target()->pitch),
          fromPitch(pair.source()->pitch), columnsInPitch(std::min(toPitch, fromPitch) / bytesPerPixel)
    {
    }

    // The size x size block (size 1 or 2) with top-left (x, y), cut as the
    // plots cut it (coordinates compared as unsigned).
    void copy(int x, int y, int size) const
    {
        const BlockCut cut = cutBlock(x, y, size, width, height, columnsInPitch);
        if (cut.rows == 0) {
            return;
        }
        const size_t offset = size_t(cut.column) * bytesPerPixel;
        for (uint32_t r = 0; r < cut.rows; ++r) {
            uint8_t* target = to + size_t(cut.row + r) * toPitch + offset;
            const uint8_t* source = from + size_t(cut.row + r) * fromPitch + offset;
            if (cut.twoColumns) {
                std::memcpy(target, source, 2 * bytesPerPixel);
            } else {
                std::memcpy(target, source, bytesPerPixel);
            }
        }
    }

private:
    uint8_t* const to;
    const uint8_t* const from;
    const uint32_t width;
    const uint32_t height;
    const uint32_t toPitch;
    const uint32_t fromPitch;
    const uint32_t columnsInPitch;
};

// Runs body with the pair's copier for its pixel size; false (body not run)
// for a size no copier has.
template <class Body>
bool withBlockCopier(const LockedPair& pair, Body body)
{
    switch (pair.target()->format->BytesPerPixel) {
    case 1: body(BlockCopier<1>(pair)); return true;
    case 2: body(BlockCopier<2>(pair)); return true;
    case 3: body(BlockCopier<3>(pair)); return true;
    case 4: body(BlockCopier<4>(pair)); return true;
    default: return false;
    }
}

// Bytes of one pixel in the display's depth, as the plots choose their
// kernels; 0 where the plots have no kernels (no display, another depth).
int displayBytesPerPixel()
{
    const SDL_Surface* display = SCREEN.surface;
    if (display == nullptr || display->format == nullptr) {
        return 0;
    }
    switch (display->format->BitsPerPixel) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

// White blocks for one layer under one lock of the target. White is every
// byte 0xFF in every depth, so a block is filled byte for byte and gives the
// points plotPixel and plotPixel2x2 give, cut as they cut (coordinates
// compared as unsigned, rows no wider than the pitch).
template <int bytesPerPixel>
class WhitePlotter {
public:
    // The surface's shape is read once: it cannot change while locked, and
    // the byte stores would otherwise make the compiler read it again.
    explicit WhitePlotter(SDL_Surface* target)
        : lock(target), pixels(lock ? static_cast<uint8_t*>(target->pixels) : nullptr),
          width(lock ? uint32_t(target->w) : 0), height(lock ? uint32_t(target->h) : 0),
          pitch(lock ? target->pitch : 0), columnsInPitch(pitch / bytesPerPixel)
    {
    }

    bool usable() const { return pixels != nullptr; }

    void plot(int x, int y, int size) const
    {
        const BlockCut cut = cutBlock(x, y, size, width, height, columnsInPitch);
        if (cut.rows == 0) {
            return;
        }
        uint8_t* line = pixels + size_t(cut.row) * pitch + size_t(cut.column) * bytesPerPixel;
        for (uint32_t r = 0; r < cut.rows; ++r, line += pitch) {
            if (cut.twoColumns) {
                std::memset(line, 0xFF, 2 * bytesPerPixel);
            } else {
                std::memset(line, 0xFF, bytesPerPixel);
            }
        }
    }

private:
    const PixelLock lock;
    uint8_t* const pixels;
    const uint32_t width;
    const uint32_t height;
    const uint32_t pitch;
    const uint32_t columnsInPitch;
};

// Plots every flake's block of the layer (`column` chooses it, size 1 or 2)
// under one lock, then calls `afterPlot` on the flake. Without kernels for
// the display's depth each block goes through `plotOne`, which reports it.
template <class Column, class PlotOne, class AfterPlot>
void plotLayer(Surface& target, int size, Column column, PlotOne plotOne, AfterPlot afterPlot)
{
    target.pixelsWillChange();
    const auto eachFlake = [&](const auto& plotter) {
        const bool usable = plotter.usable();
        for (Flake& flake : flakes) {
            if (usable) {
                plotter.plot(column(flake), flakeRow(flake), size);
            }
            afterPlot(flake);
        }
    };
    switch (displayBytesPerPixel()) {
    case 1: eachFlake(WhitePlotter<1>(target.surface)); return;
    case 2: eachFlake(WhitePlotter<2>(target.surface)); return;
    case 3: eachFlake(WhitePlotter<3>(target.surface)); return;
    case 4: eachFlake(WhitePlotter<4>(target.surface)); return;
    default:
        for (Flake& flake : flakes) {
            plotOne(target, column(flake), flakeRow(flake), white);
            afterPlot(flake);
        }
        return;
    }
}

}   // namespace

void setUpFlakes()
{
    for (int i = 0; i < flakeCount; ++i) {
        Flake& flake = flakes[i];
        flake.x = std::rand() % 640;
        flake.y = bottomRow + i;
        flake.speed = (std::rand() % 40) + 30;
    }
}

void respawnFlake(Flake& flake)
{
    if (flake.y > bottomRow) {
        flake.y = -(std::rand() % 1000);
    }
}

void advanceFlakes()
{
    for (Flake& flake : flakes) {
        flake.y = flake.y + SCREEN.frameTime * flake.speed * 0.001;
        respawnFlake(flake);
    }
}

void drawSmallFlakes(Surface& target)
{
    plotLayer(
        target, 1, [](const Flake& flake) { return smallColumn(flake); }, plotPixel,
        [](Flake& flake) { respawnFlake(flake); });
}

void drawSmallFlakesBehind(Surface& target, Surface& seenThrough)
{
    const LockedPair pair(target, seenThrough);
    const bool copied = pair.usable() && withBlockCopier(pair, [](const auto& copier) {
                            for (Flake& flake : flakes) {
                                copier.copy(smallColumn(flake), flakeRow(flake), 1);
                                respawnFlake(flake);
                            }
                        });
    if (!copied) {
        for (Flake& flake : flakes) {
            respawnFlake(flake);
        }
    }
}

void drawLargeFlakes(Surface& target)
{
    plotLayer(
        target, 2, [](const Flake& flake) { return largeColumn(flake); }, plotPixel2x2, [](const Flake&) {});
}

void drawLargeFlakesBehind(Surface& target, Surface& seenThrough)
{
    const LockedPair pair(target, seenThrough);
    if (!pair.usable()) {
        return;
    }
    withBlockCopier(pair, [](const auto& copier) {
        for (const Flake& flake : flakes) {
            copier.copy(largeColumn(flake), flakeRow(flake), 2);
        }
    });
}
