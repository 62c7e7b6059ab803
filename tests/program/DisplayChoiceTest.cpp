#include <gtest/gtest.h>

#include <cstring>

#include "program/Display.h"
#include "program/NoDisplay.h"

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
        {"offscreen", nullptr, true},
        {"dummy", nullptr, true},
        {"offscreen", "", true},       // an empty SDL_VIDEODRIVER asks for nothing
        {nullptr, nullptr, true},      // no video driver at all
        {"x11", nullptr, false},
        {"wayland", nullptr, false},
        {"KMSDRM", nullptr, false},
        {"dummy", "dummy", false},     // tests and CI ask for it by name
        {"offscreen", "offscreen", false},
        {"x11", "x11", false},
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
        {1600, 1200, 2}, {3840, 2160, 2}, {1280, 960, 2}, {1279, 960, 1},
        {1280, 959, 1}, {1366, 768, 1}, {1920, 1080, 2}, {640, 480, 1},
        {320, 200, 1}, {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultWindowScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

TEST(DisplayRequest, ChoosesTheModeTheViewerAskedFor)
{
    setDisplayRequest(DisplayRequest{});
    EXPECT_STREQ(requestedDisplayMode(), displayMode);
    EXPECT_NE(std::strstr(displayMode, "fullscreen"), nullptr);
    setDisplayRequest(DisplayRequest{true, 1});
    EXPECT_STREQ(requestedDisplayMode(), windowedDisplayMode);
    EXPECT_EQ(std::strstr(windowedDisplayMode, "fullscreen"), nullptr);
    setDisplayRequest(DisplayRequest{});
}

}  // namespace
