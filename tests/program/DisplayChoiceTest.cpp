#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "program/Display.h"
#include "program/FillDisplay.h"
#include "program/NoDisplay.h"
#include "program/WholePixelScale.h"

namespace {

// Regression: with no display server and no driver asked for, SDL fell back
// to its off-screen driver and the show ran unseen until killed.
TEST(NoDisplay, OnlyADriverThatShowsNothingAndWasNotAskedForIsRefused)
{
    const struct {
        const char* active;
        const char* requested;
        bool missing;
    } cases[] = {
        {"offscreen", nullptr, true},      {"dummy", nullptr, true},
        {"offscreen", "", true},    // an empty SDL_VIDEODRIVER asks for nothing
        {nullptr, nullptr, true},   // no video driver at all
        {"x11", nullptr, false},           {"wayland", nullptr, false},
        {"KMSDRM", nullptr, false},        {"dummy", "dummy", false},   // tests and CI ask for it by name
        {"offscreen", "offscreen", false}, {"x11", "x11", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayIsMissing(c.active, c.requested), c.missing)
            << (c.active ? c.active : "(none)") << " asked " << (c.requested ? c.requested : "(unset)");
    }
    EXPECT_STREQ(noDisplayMessage, "no display: set DISPLAY or WAYLAND_DISPLAY, or use --capture");
}

TEST(WindowScale, LargestThatFitsTheDesktopAtMostTwo)
{
    const struct {
        int width, height, scale;
    } cases[] = {
        {1600, 1200, 2}, {3840, 2160, 2}, {1280, 960, 2}, {1279, 960, 1}, {1280, 959, 1},
        {1366, 768, 1},  {1920, 1080, 2}, {640, 480, 1},  {320, 200, 1},  {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultWindowScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

TEST(DisplayRequest, ChoosesTheModeTheViewerAskedFor)
{
    setDisplayRequest(DisplayRequest{});
    EXPECT_STREQ(requestedDisplayMode(), displayMode);
    EXPECT_NE(std::strstr(displayMode, "fullscreen"), nullptr);
    setDisplayRequest(DisplayRequest{ScreenUse::window, 1});
    EXPECT_STREQ(requestedDisplayMode(), windowedDisplayMode);
    EXPECT_EQ(std::strstr(windowedDisplayMode, "fullscreen"), nullptr);
    setDisplayRequest(DisplayRequest{});
}

// The fullscreen picture's scale. Caught: SDL's fit drew the 640x480 picture
// 2.5 times as large on 1600x1200 and 2.25 times on 1920x1080.
TEST(WholePixelScale, LargestWholeScaleThatFitsTheScreen)
{
    const struct {
        int width, height, scale;
    } cases[] = {
        {1600, 1200, 2}, {1920, 1080, 2}, {1920, 1200, 2}, {1280, 960, 2},  {1279, 960, 1},
        {1280, 959, 1},  {1366, 768, 1},  {1024, 768, 1},  {2560, 1440, 3}, {3840, 2160, 4},
        {640, 480, 1},   {320, 200, 1},   {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(largestWholeScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

class Enlarging : public testing::Test {
protected:
    static SDL_Surface* surface16(int width, int height)
    {
        return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
    }
    static uint16_t& at(SDL_Surface* surface, int x, int y)
    {
        return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x];
    }
    void TearDown() override
    {
        SDL_FreeSurface(picture);
        SDL_FreeSurface(display);
    }
    SDL_Surface* picture = nullptr;
    SDL_Surface* display = nullptr;
};

// --fill's whole-pixel step: every source pixel a scale x scale block at its
// place, nothing outside the enlarged picture touched.
TEST_F(Enlarging, EveryPixelBecomesABlockAtItsPlace)
{
    for (const int scale : {1, 2, 3}) {
        SDL_FreeSurface(picture);
        SDL_FreeSurface(display);
        picture = surface16(5, 3);
        display = surface16(5 * scale + 7, 3 * scale + 4);   // odd pitches, a margin all round
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(display, nullptr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                at(picture, x, y) = static_cast<uint16_t>(0x1000 * (y + 1) + x);
        constexpr uint16_t untouched = 0xBEEF;
        SDL_FillRect(display, nullptr, untouched);
        const int left = 3, top = 2;
        enlargeByWholePixels(*picture, *display, scale, left, top);
        for (int y = 0; y < display->h; ++y) {
            for (int x = 0; x < display->w; ++x) {
                const bool inside = x >= left && x < left + 5 * scale && y >= top && y < top + 3 * scale;
                const uint16_t expected = inside ? at(picture, (x - left) / scale, (y - top) / scale) : untouched;
                ASSERT_EQ(at(display, x, y), expected) << "scale " << scale << " at " << x << "," << y;
            }
        }
    }
}

}   // namespace
