#include "app/Snowfall.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/Demo.h"
#include "media/PixelAccess.h"
#include "media/PixelDispatch.h"
#include "media/Screen.h"
#include "media/Surface.h"

Flake flakes[flakeCount];

namespace {

constexpr double bottomRow = 480.0;
constexpr double mirrorColumn = 640.0;
constexpr uint32_t white = 0xFFFFFFFFu;

// The last sway worked out for each flake, with the clock and speed it was
// worked out for. A frame draws the snow up to four times (twice more under a
// transition) on one clock, so the sine is taken once per flake and frame.
struct SwayMemo {
    double elapsed = std::nan("");   // never equal to a clock: the first call computes
    double speed = 0.0;
    double sway = 0.0;
};

SwayMemo swayMemos[flakeCount];

// Sideways sway of up to 10 pixels; the phase runs at speed * 0.04 radians
// per second of animation time.
double sway(const Flake& flake)
{
    SwayMemo& memo = swayMemos[&flake - flakes];
    if (memo.elapsed != SCREEN.elapsed || memo.speed != flake.speed) {
        memo.elapsed = SCREEN.elapsed;
        memo.speed = flake.speed;
        memo.sway = std::sin(SCREEN.elapsed * flake.speed * 0.00004) * 10.0;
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

// The size x size block with top-left (x, y) copied from source onto target,
// cut as the plots cut it (coordinates compared as unsigned). Both surfaces
// have the same size and pixel size.
void copyBlock(SDL_Surface& target, const SDL_Surface& source, int x, int y, int size)
{
    const uint32_t bytesPerPixel = target.format->BytesPerPixel;
    const uint32_t column = uint32_t(x);
    const uint32_t row = uint32_t(y);
    const uint32_t columnsInPitch = std::min(target.pitch, source.pitch) / bytesPerPixel;
    if (column >= uint32_t(target.w) || row >= uint32_t(target.h) || column >= columnsInPitch) {
        return;
    }
    const uint32_t columns = std::min<uint32_t>({uint32_t(size), target.w - column, columnsInPitch - column});
    const uint32_t rows = std::min<uint32_t>(uint32_t(size), target.h - row);
    for (uint32_t r = 0; r < rows; ++r) {
        const size_t offset = size_t(column) * bytesPerPixel;
        std::memcpy(static_cast<uint8_t*>(target.pixels) + size_t(row + r) * target.pitch + offset,
                    static_cast<const uint8_t*>(source.pixels) + size_t(row + r) * source.pitch + offset,
                    size_t(columns) * bytesPerPixel);
    }
}

// Both surfaces locked for one drawing, and whether they can be copied
// between point for point.
class LockedPair {
public:
    LockedPair(Surface& target, Surface& source)
        : targetLock(target.surface), sourceLock(source.surface), to(target.surface), from(source.surface)
    {
    }

    bool usable() const
    {
        return targetLock && sourceLock && to->pixels != nullptr && from->pixels != nullptr &&
               to->w == from->w && to->h == from->h &&
               to->format->BytesPerPixel == from->format->BytesPerPixel;
    }

    void copy(int x, int y, int size) const { copyBlock(*to, *from, x, y, size); }

private:
    const PixelLock targetLock;
    const PixelLock sourceLock;
    SDL_Surface* to;
    const SDL_Surface* from;
};

}  // namespace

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
    for (Flake& flake : flakes) {
        plotPixel(target, smallColumn(flake), flakeRow(flake), white);
        respawnFlake(flake);
    }
}

void drawSmallFlakesBehind(Surface& target, Surface& seenThrough)
{
    const LockedPair pair(target, seenThrough);
    const bool usable = pair.usable();
    for (Flake& flake : flakes) {
        if (usable) {
            pair.copy(smallColumn(flake), flakeRow(flake), 1);
        }
        respawnFlake(flake);
    }
}

void drawLargeFlakes(Surface& target)
{
    for (const Flake& flake : flakes) {
        plotPixel2x2(target, largeColumn(flake), flakeRow(flake), white);
    }
}

void drawLargeFlakesBehind(Surface& target, Surface& seenThrough)
{
    const LockedPair pair(target, seenThrough);
    if (!pair.usable()) {
        return;
    }
    for (const Flake& flake : flakes) {
        pair.copy(largeColumn(flake), flakeRow(flake), 2);
    }
}

void Demo::drawSnowSmall()
{
    drawSmallFlakes(SCREEN);
}

void Demo::drawSnowLarge()
{
    drawLargeFlakes(SCREEN);
}
