#include <gtest/gtest.h>

#include <cmath>

#include "capture/OfflineClock.h"
#include "media/Screen.h"

namespace {

TEST(OfflineClock, EveryFrameLastsExactlyOneSixtiethOfASecondFromTheFirst)
{
    SCREEN.frameTime = 1.0;   // whatever loading left behind
    SCREEN.elapsed = 1234.0;
    OfflineClock clock;
    clock.startShow();
    EXPECT_EQ(SCREEN.elapsed, 0.0);
    const int frames = 4 * 60 * 60 * 60;   // four hours
    double largestError = 0.0;
    for (int i = 0; i < frames; ++i) {
        clock.endFrame();
        largestError = std::max(largestError, std::abs(SCREEN.frameTime - 1000.0 / 60.0));
    }
    EXPECT_LT(largestError, 1e-9);
    EXPECT_EQ(clock.frame(), frames);
    // The animation clock is the sum of the frame times: no drift over hours.
    EXPECT_NEAR(SCREEN.elapsed, frames * 1000.0 / 60.0, 1e-3);
    EXPECT_EQ(SCREEN.fps, 60.0);
}

TEST(OfflineClock, ScreenReadsSdlTicksAgainOnceTheClockIsGone)
{
    {
        OfflineClock clock;
        clock.startShow();
    }
    SCREEN.resetTiming();
    SCREEN.updateTiming();
    const double tick = SCREEN.lastTick;
    EXPECT_EQ(tick, std::floor(tick));   // whole milliseconds: SDL's ticks, not the offline clock
}

}   // namespace
