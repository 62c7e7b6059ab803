#include <gtest/gtest.h>

#include "media/Screen.h"
#include "program/FramePacer.h"
#include "show/Timeline.h"

namespace {

// A simulated millisecond clock for the frame clock of SCREEN.
uint32_t simulatedTick = 0;
uint32_t readSimulatedTick()
{
    return simulatedTick;
}

class PacedClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        simulatedTick = 100000;
        setTickSource(readSimulatedTick);
        SCREEN.resetTiming();
    }
    void TearDown() override { setTickSource(nullptr); }

    // One frame on a machine that draws it in `workMs`: the pacer's wait (when
    // paced) passes before the present, then the frame clock is updated.
    // Returns the ticks between this present and the previous one.
    uint32_t presentFrame(uint32_t workMs, bool paced)
    {
        const uint32_t previous = simulatedTick;
        simulatedTick += workMs;
        if (paced) {
            simulatedTick += pacer.waitBeforePresent(simulatedTick);
        }
        SCREEN.updateTiming();
        return simulatedTick - previous;
    }

    FramePacer pacer;
};

TEST_F(PacedClock, FramesAreAtLeastSixteenMillisecondsApartHoweverFastTheMachine)
{
    for (uint32_t work : {0u, 1u, 7u, 15u}) {
        for (int frame = 0; frame < 300; ++frame) {
            const uint32_t interval = presentFrame(work, true);
            if (frame > 0) {
                ASSERT_GE(interval, 16u) << "work " << work << " ms, frame " << frame;
                ASSERT_LE(interval, 18u) << "work " << work << " ms, frame " << frame;
            }
        }
        EXPECT_NEAR(SCREEN.frameTime, FramePacer::frameInterval, 0.7) << "work " << work << " ms";
    }
}

TEST_F(PacedClock, SlowFramesAreNeverHeldBack)
{
    presentFrame(25, true);
    for (int frame = 0; frame < 50; ++frame) {
        EXPECT_EQ(presentFrame(25, true), 25u);
    }
}

TEST_F(PacedClock, OneLateFrameDoesNotMakeTheNextOnesRush)
{
    for (int frame = 0; frame < 20; ++frame) {
        presentFrame(2, true);
    }
    EXPECT_EQ(presentFrame(60, true), 60u);
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_GE(presentFrame(2, true), 16u);
    }
}

// Frames per second over `frames` presents whose drawing alternates between
// the two given costs.
double alternatingFps(uint32_t cheapMs, uint32_t dearMs, bool paced, FramePacer& pacer)
{
    uint32_t tick = 5000;
    const uint32_t first = tick;
    const int frames = 600;
    for (int frame = 0; frame < frames; ++frame) {
        tick += frame % 2 == 0 ? cheapMs : dearMs;
        if (paced)
            tick += pacer.waitBeforePresent(tick);
    }
    return frames * 1000.0 / (tick - first);
}

// Regression: the schedule restarted from every late frame, so the cheap
// frame after a dear one was still held a whole interval: 8/25 ms frames ran
// at 59.8 fps unpaced but 47.5 fps paced.
TEST(FramePacer, ACheapFrameAfterALateOneMakesUpTheTime)
{
    FramePacer unpacedPacer;
    FramePacer pacer;
    const double unpaced = alternatingFps(8, 25, false, unpacedPacer);
    const double paced = alternatingFps(8, 25, true, pacer);
    EXPECT_NEAR(unpaced, 60.6, 0.1);
    EXPECT_GT(paced, 59.0);
    EXPECT_LE(paced, 60.1);
}

// Regression: a frame presented late across the wrap of SDL's 32-bit tick
// counter got a wait of about 4,294,967,290 ms, so SDL_Delay slept 49.7 days.
TEST(FramePacer, WaitsStayWithinOneFrameAcrossTheTickWrap)
{
    const uint32_t workMs[] = {3, 30, 12, 20};              // early and late frames
    for (uint32_t before = 40; before <= 100; ++before) {   // the wrap falls on every phase
        FramePacer pacer;
        uint32_t tick = 0xFFFFFFFFu - before;
        for (int frame = 0; frame < 40; ++frame) {   // 0.6 s or more: crosses 0
            tick += workMs[frame % 4];
            const uint32_t wait = pacer.waitBeforePresent(tick);
            ASSERT_LE(wait, 17u) << before << " ms before the wrap, frame " << frame;
            tick += wait;
        }
        EXPECT_LT(tick, 2000u) << "the counter has wrapped and the frames went on";
    }
}

// Regression: on a machine that draws a frame in 1 ms the smoothed frame
// time stays below 10 ms, every counter gains 0 per frame and the show
// hangs half-wiped; paced, every transition completes.
TEST_F(PacedClock, EveryTransitionCompletesOnAFastMachineOnlyWhenPaced)
{
    struct Range {
        int songPosition;
        FrameScene scene;
    };
    const Range ranges[] = {{11, FrameScene::Zoom}, {19, FrameScene::Plasma}, {24, FrameScene::Scroller}};
    for (bool paced : {false, true}) {
        SCREEN.resetTiming();
        TimelineState state;
        for (const Range& range : ranges) {
            bool reached = false;
            for (int frame = 0; frame < 2000 && !reached; ++frame) {
                reached = planFrame(state, range.songPosition, SCREEN.frameTime).scene == range.scene;
                presentFrame(1, paced);
            }
            EXPECT_EQ(reached, paced) << "P=" << range.songPosition << (paced ? " paced" : " unpaced");
        }
    }
}

}   // namespace
