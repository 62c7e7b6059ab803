#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "TestDisplay.h"
#include "kernels/PixelDispatch.h"
#include "media/Surface.h"
#include "show/Snowfall.h"

namespace {

constexpr uint16_t white16 = 0xFFFF;
constexpr double quarterTurnFor50 = (M_PI / 2) / (50 * 0.00004);   // elapsed where a speed-50 flake sways +10

class Snowfall : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(openTestDisplay()) << SDL_GetError(); }
    static void TearDownTestSuite() { closeTestDisplay(); }

    void SetUp() override
    {
        // Every flake parked far above the screen, where nothing draws or respawns.
        for (Flake& flake : flakes) {
            flake = Flake{320.0, -5000.0, 40.0};
        }
        SCREEN.elapsed = 0.0;
        SCREEN.frameTime = 20.0;
        clearScreen();
    }
};

TEST_F(Snowfall, SetUpPlacesEveryFlakeBelowTheBottomEdgeDrawingColumnBeforeSpeed)
{
    std::srand(1234);
    std::vector<int> draws;
    for (int i = 0; i < 2 * flakeCount; ++i) {
        draws.push_back(std::rand());
    }
    std::srand(1234);
    setUpFlakes();
    for (int i = 0; i < flakeCount; ++i) {
        EXPECT_EQ(flakes[i].x, draws[2 * i] % 640) << i;
        EXPECT_EQ(flakes[i].y, 480 + i) << i;
        EXPECT_EQ(flakes[i].speed, draws[2 * i + 1] % 40 + 30) << i;
    }
}

TEST_F(Snowfall, RespawnsOnlyStrictlyBelowRow480ToAWholeRowAboveTheScreen)
{
    struct Case {
        double y;
        bool respawns;
    };
    const Case cases[] = {{480.0, false}, {480.0001, true}, {-3.5, false}, {1479.0, true}, {0.0, false}};
    for (const Case& c : cases) {
        for (int trial = 0; trial < 50; ++trial) {
            Flake flake{17.0, c.y, 33.0};
            respawnFlake(flake);
            EXPECT_EQ(flake.x, 17.0);
            EXPECT_EQ(flake.speed, 33.0);
            if (!c.respawns) {
                EXPECT_EQ(flake.y, c.y);
                continue;
            }
            EXPECT_EQ(flake.y, std::floor(flake.y)) << "from " << c.y;
            EXPECT_GE(flake.y, -999.0);
            EXPECT_LE(flake.y, 0.0);
        }
    }
}

TEST_F(Snowfall, AdvanceFallsBySpeedPerSecondOfFrameTimeAndRespawns)
{
    flakes[0] = Flake{10.0, 100.0, 50.0};
    flakes[1] = Flake{10.0, 479.5, 50.0};   // crosses 480 in this frame
    flakes[2] = Flake{10.0, 479.0, 50.0};   // lands exactly on 480
    SCREEN.frameTime = 20.0;
    advanceFlakes();
    EXPECT_DOUBLE_EQ(flakes[0].y, 101.0);
    EXPECT_LE(flakes[1].y, 0.0);
    EXPECT_DOUBLE_EQ(flakes[2].y, 480.0);
    EXPECT_DOUBLE_EQ(flakes[3].y, -5000.0 + 20.0 * 40.0 * 0.001);
}

TEST_F(Snowfall, SmallPixelAtItsColumnAndLargeBlockAtTheMirroredColumnSwayTogether)
{
    struct Case {
        double elapsed;
        int sway;
    };
    const Case cases[] = {{0.0, 0}, {quarterTurnFor50, 10}, {3 * quarterTurnFor50, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sway " << c.sway);
        clearScreen();
        flakes[0] = Flake{100.0, 200.7, 50.0};
        SCREEN.elapsed = c.elapsed;
        drawSmallFlakes(SCREEN);
        drawLargeFlakes(SCREEN);
        const int small = 100 + c.sway;
        const int large = 540 + c.sway;
        EXPECT_EQ(screenPixel(small, 200), white16);
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                EXPECT_EQ(screenPixel(large + dx, 200 + dy), white16);
            }
        }
        EXPECT_EQ(countLitPixels(0, 0, 640, 480), 1 + 4);
    }
}

TEST_F(Snowfall, FlakeAtColumnZeroShowsLeftSmallAndRightLargeClipped)
{
    flakes[0] = Flake{0.0, 50.0, 50.0};
    SCREEN.elapsed = 0.0;
    drawSmallFlakes(SCREEN);
    drawLargeFlakes(SCREEN);   // column 640 lies beyond the right edge
    EXPECT_EQ(screenPixel(0, 50), white16);
    EXPECT_EQ(countLitPixels(0, 0, 640, 480), 1);

    clearScreen();
    SCREEN.elapsed = 3 * quarterTurnFor50;   // sways 10 to the left
    drawLargeFlakes(SCREEN);
    EXPECT_EQ(screenPixel(630, 50), white16);
    EXPECT_EQ(screenPixel(631, 51), white16);
}

TEST_F(Snowfall, OnlyTheSmallLayerRespawnsFlakesBelowTheBottom)
{
    flakes[0] = Flake{100.0, 600.0, 50.0};
    drawLargeFlakes(SCREEN);
    EXPECT_EQ(flakes[0].y, 600.0);
    drawSmallFlakes(SCREEN);
    EXPECT_LE(flakes[0].y, 0.0);
    EXPECT_EQ(countLitPixels(0, 0, 640, 480), 0);
}

// Flakes whose speeds share a remembered sway slot, or are not whole, each
// sway by their own speed, drawn in turn on one clock; guards the sway
// remembered per speed against handing one speed another's sway.
TEST_F(Snowfall, EverySpeedSwaysByItsOwnSineOnOneClock)
{
    const double speeds[] = {30.0, 94.0, 30.5, 158.0, 69.0, 30.0};
    SCREEN.elapsed = 4321.0;
    int row = 10;
    for (int k = 0; k < 6; ++k, row += 20) {
        flakes[k] = Flake{300.0, double(row), speeds[k]};
    }
    for (int pass = 0; pass < 2; ++pass) {
        clearScreen();
        drawSmallFlakes(SCREEN);
        row = 10;
        for (int k = 0; k < 6; ++k, row += 20) {
            const int column = int(std::sin(SCREEN.elapsed * speeds[k] * 0.00004) * 10.0 + 300.0);
            EXPECT_EQ(screenPixel(column, row), white16) << "speed " << speeds[k];
        }
        EXPECT_EQ(countLitPixels(0, 0, 640, 480), 6);
        SCREEN.elapsed += 777.0;
    }
}

// A layer drawn under one lock must give exactly the points the per-flake
// plots give, in every depth the plots know: guards the direct fill against
// blocks not cut at the right or bottom edge (the pitch is padded past the
// width) and against a wrong pixel size.
TEST_F(Snowfall, LayersPlotTheSamePointsAsPerFlakePlotsInEveryDepth)
{
    struct Depth {
        int bits;
        uint32_t red, green, blue;
    };
    const Depth depths[] = {{8, 0, 0, 0},
                            {16, 0x7C00, 0x03E0, 0x001F},
                            {16, 0xF800, 0x07E0, 0x001F},
                            {24, 0xFF0000, 0xFF00, 0xFF},
                            {32, 0xFF0000, 0xFF00, 0xFF}};
    const double columns[] = {-11.0, 0.0, 1.0, 9.0, 318.5, 630.0, 631.0, 639.0, 640.0, 649.0};
    const double rows[] = {-1.5, -0.5, 0.0, 0.7, 240.0, 478.0, 478.9, 479.0, 479.9, 480.0};
    SDL_Surface* const display = SCREEN.surface;
    for (const Depth& depth : depths) {
        SCOPED_TRACE(::testing::Message() << depth.bits << " bits, red mask " << depth.red);
        // Same format for the stand-in display and both targets; the pitch
        // is padded past the width, which the plots must not fill.
        const int width = 640;
        const int height = 480;
        SDL_Surface* stand =
            SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, depth.bits, depth.red, depth.green, depth.blue, 0);
        ASSERT_NE(stand, nullptr);
        SCREEN.surface = stand;
        const int bytes = stand->format->BytesPerPixel;
        std::vector<uint8_t> layerPixels(size_t(height) * (width * bytes + 8), 0x11);
        std::vector<uint8_t> plotPixels(layerPixels);
        Surface layerTarget(SDL_CreateRGBSurfaceFrom(layerPixels.data(), width, height, depth.bits, width * bytes + 8,
                                                     depth.red, depth.green, depth.blue, 0));
        Surface plotTarget(SDL_CreateRGBSurfaceFrom(plotPixels.data(), width, height, depth.bits, width * bytes + 8,
                                                    depth.red, depth.green, depth.blue, 0));
        ASSERT_NE(layerTarget.surface, nullptr);
        ASSERT_NE(plotTarget.surface, nullptr);
        int i = 0;
        for (double x : columns) {
            for (double y : rows) {
                flakes[i++] = Flake{x, y, 30.0 + i % 40};
            }
        }
        // No sway at 0, so the blocks meet the edges exactly; then a swaying one.
        for (double elapsed : {0.0, 1234.5}) {
            SCREEN.elapsed = elapsed;
            drawSmallFlakes(layerTarget);
            drawLargeFlakes(layerTarget);
            for (int k = 0; k < i; ++k) {
                const double sway = std::sin(SCREEN.elapsed * flakes[k].speed * 0.00004) * 10.0;
                plotPixel(plotTarget, int(sway + flakes[k].x), int(flakes[k].y), 0xFFFFFFFFu);
            }
            for (int k = 0; k < i; ++k) {
                const double sway = std::sin(SCREEN.elapsed * flakes[k].speed * 0.00004) * 10.0;
                plotPixel2x2(plotTarget, int(sway + (640.0 - flakes[k].x)), int(flakes[k].y), 0xFFFFFFFFu);
            }
        }
        EXPECT_NE(plotPixels, std::vector<uint8_t>(plotPixels.size(), 0x11));
        EXPECT_EQ(layerPixels, plotPixels);
        SDL_FreeSurface(layerTarget.surface);   // borrowed: the wrappers never free them
        SDL_FreeSurface(plotTarget.surface);
        SDL_FreeSurface(stand);
    }
    SCREEN.surface = display;
}

}   // namespace
