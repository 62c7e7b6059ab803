/*
 * Checks planFrame's choice of scene and wipe position from the song position and frame time, and
 * the wipe counters it keeps in TimelineState. Each test starts from a fresh state, or a state
 * whose counters are already complete, and drives planFrame frame by frame. Positions 0 to 10 show
 * the opening; 11, 19 and 24 each begin a transition whose counter grows by whole tenths of the
 * frame time. The scene is shown alone once its counter reaches 255.
 */
#include <gtest/gtest.h>

#include "show/Timeline.h"

namespace {

struct ChoiceCase {
    int songPosition;
    FrameScene fresh;      // with no transition begun
    FrameScene complete;   // with every transition complete
};

TEST(Timeline, ChoosesTheSceneOfEachSongPositionRange)
{
    // Each range is probed at both ends, for example 11 and 18 for the opening-to-zoom range, so a
    // shifted boundary shows up in one of the rows.
    const ChoiceCase cases[] = {
        {0, FrameScene::Opening, FrameScene::Opening},
        {1, FrameScene::Opening, FrameScene::Opening},
        {2, FrameScene::Opening, FrameScene::Opening},
        {10, FrameScene::Opening, FrameScene::Opening},
        {11, FrameScene::OpeningToZoom, FrameScene::Zoom},
        {18, FrameScene::OpeningToZoom, FrameScene::Zoom},
        {19, FrameScene::ZoomToPlasma, FrameScene::Plasma},
        {23, FrameScene::ZoomToPlasma, FrameScene::Plasma},
        {24, FrameScene::PlasmaToScroller, FrameScene::Scroller},
        {31, FrameScene::PlasmaToScroller, FrameScene::Scroller},
    };
    for (const ChoiceCase& c : cases) {
        TimelineState fresh;
        EXPECT_EQ(planFrame(fresh, c.songPosition, 20.0).scene, c.fresh) << "P=" << c.songPosition;
        // Counters of 255 already count as complete, so this state picks the finished scene of
        // every range.
        TimelineState done{255, 255, 255};
        EXPECT_EQ(planFrame(done, c.songPosition, 20.0).scene, c.complete) << "P=" << c.songPosition;
    }
}

TEST(Timeline, OpeningPositionsTouchNoCounter)
{
    TimelineState state;
    for (int p = 0; p <= 10; ++p) {
        planFrame(state, p, 40.0);
    }
    EXPECT_EQ(state.wipeToZoom, 0);
    EXPECT_EQ(state.wipeToPlasma, 0);
    EXPECT_EQ(state.wipeToScroller, 0);
}

TEST(Timeline, CounterKeepsOnlyWholeTenthsOfTheFrameTime)
{
    struct Case {
        int32_t counter;
        double frameTime;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 20.0, 2}, {0, 16.7, 1}, {0, 9.99, 0}, {0, 5.0, 0}, {254, 10.0, 255}, {100, 29.9, 102},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(advanceWipe(c.counter, c.frameTime), c.expected) << c.counter << " + " << c.frameTime;
    }
}

// Runs one transition range at a steady frame time until its scene shows
// alone; returns the wipe positions of the transition frames.
std::vector<int32_t> runTransition(TimelineState& state, int songPosition, double frameTime, FrameScene transition,
                                   FrameScene scene)
{
    std::vector<int32_t> positions;
    // The 1000-frame cap turns a transition that never ends into a test failure instead of a hang.
    for (int frame = 0; frame < 1000; ++frame) {
        const FramePlan plan = planFrame(state, songPosition, frameTime);
        if (plan.scene == scene) {
            return positions;
        }
        EXPECT_EQ(plan.scene, transition);
        positions.push_back(plan.wipePosition);
    }
    ADD_FAILURE() << "transition at P=" << songPosition << " never completed";
    return positions;
}

// Updating before the compare means the shown position runs 2, 4, ... 254. At 256 the zoom shows
// alone, one frame earlier than the later counters.
TEST(Timeline, FirstCounterIsUpdatedBeforeItsCompare)
{
    TimelineState state;
    const auto positions = runTransition(state, 11, 20.0, FrameScene::OpeningToZoom, FrameScene::Zoom);
    ASSERT_EQ(positions.size(), 127u);   // 2, 4, ... 254; the 128th frame reaches 256
    EXPECT_EQ(positions.front(), 2);     // the first pass already shows one frame's worth
    EXPECT_EQ(positions.back(), 254);
    EXPECT_EQ(state.wipeToZoom, 256);
}

// Comparing first means the frame that sees 254 still shows the transition while handing over 256.
// The scene follows on the next frame, which makes 128 transition frames.
TEST(Timeline, LaterCountersAreComparedBeforeTheirUpdate)
{
    struct Case {
        int songPosition;
        FrameScene transition;
        FrameScene scene;
        // A pointer to member, so one loop can check whichever counter belongs to the case.
        int32_t TimelineState::*counter;
    };
    const Case cases[] = {
        {19, FrameScene::ZoomToPlasma, FrameScene::Plasma, &TimelineState::wipeToPlasma},
        {24, FrameScene::PlasmaToScroller, FrameScene::Scroller, &TimelineState::wipeToScroller},
    };
    for (const Case& c : cases) {
        TimelineState state;
        const auto positions = runTransition(state, c.songPosition, 20.0, c.transition, c.scene);
        ASSERT_EQ(positions.size(), 128u) << "P=" << c.songPosition;   // 2 per frame at 20 ms
        EXPECT_EQ(positions.front(), 2);
        EXPECT_EQ(positions.back(), 256);   // the last transition frame hands over 255 or more
        EXPECT_EQ(state.*c.counter, 256);
    }
}

// At 5 ms, floor(5 / 10) is 0, so the counter stays at 0 however many frames pass.
TEST(Timeline, FramesBelowTenMillisecondsNeverCompleteATransition)
{
    TimelineState state;
    for (int frame = 0; frame < 10000; ++frame) {
        EXPECT_EQ(planFrame(state, 11, 5.0).wipePosition, 0);
    }
    EXPECT_EQ(state.wipeToZoom, 0);
}

TEST(Timeline, FallingBackToTheStartReplaysTheOpeningAndKeepsTransitionsComplete)
{
    TimelineState state;
    runTransition(state, 11, 40.0, FrameScene::OpeningToZoom, FrameScene::Zoom);
    runTransition(state, 19, 40.0, FrameScene::ZoomToPlasma, FrameScene::Plasma);
    runTransition(state, 24, 40.0, FrameScene::PlasmaToScroller, FrameScene::Scroller);
    // A copy of the counters, to show that replaying earlier positions leaves them untouched.
    const TimelineState before = state;

    EXPECT_EQ(planFrame(state, 0, 40.0).scene, FrameScene::Opening);
    EXPECT_EQ(planFrame(state, 11, 40.0).scene, FrameScene::Zoom);
    EXPECT_EQ(planFrame(state, 19, 40.0).scene, FrameScene::Plasma);
    EXPECT_EQ(planFrame(state, 24, 40.0).scene, FrameScene::Scroller);
    EXPECT_EQ(state.wipeToPlasma, before.wipeToPlasma);
    EXPECT_EQ(state.wipeToScroller, before.wipeToScroller);
}

}   // namespace
