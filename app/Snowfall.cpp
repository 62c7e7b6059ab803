#include "app/Snowfall.h"

#include <cmath>
#include <cstdlib>

#include "app/Demo.h"
#include "media/PixelDispatch.h"
#include "media/Screen.h"

Flake flakes[flakeCount];

namespace {

constexpr double bottomRow = 480.0;
constexpr double mirrorColumn = 640.0;
constexpr uint32_t white = 0xFFFFFFFFu;

// Sideways sway of up to 10 pixels; the phase runs at speed * 0.04 radians
// per second of animation time.
double sway(const Flake& flake)
{
    return std::sin(SCREEN.elapsed * flake.speed * 0.00004) * 10.0;
}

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
        const int column = static_cast<int>(sway(flake) + flake.x);
        const int row = static_cast<int>(flake.y);
        plotPixel(target, column, row, white);
        respawnFlake(flake);
    }
}

void drawLargeFlakes(Surface& target)
{
    for (const Flake& flake : flakes) {
        const int column = static_cast<int>(sway(flake) + (mirrorColumn - flake.x));
        const int row = static_cast<int>(flake.y);
        plotPixel2x2(target, column, row, white);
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
