/*
 * Checks the scenes' state-stepping functions directly, with no rendering: the opening's logo
 * pulse, slide, fly-in and name rotation, the zoom's feedback step clock and greeting counter, the
 * plasma curtain's reveal and row swing, and the end scroller's swing, row placement and picture
 * frame. Each test builds a default state, sets only the fields it needs, calls one step function
 * with chosen frame times or song positions, and compares the fields afterwards. Several cases
 * pick frame times that overshoot a limit, so that the clamping and truncation rules are pinned
 * down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "show/EndScroller.h"
#include "show/OpeningScene.h"
#include "show/PlasmaScene.h"
#include "show/ZoomScene.h"

namespace {

// ---- opening ----

TEST(OpeningScene, PulseRunsFromZeroToFifteenAndRestsAtZero)
{
    // These start outside the 0..15 range, so the first sample replaces both.
    int lowest = 99;
    int highest = -99;
    // 4000 samples over 2000 ms cover more than one full turn of a sine at 0.005 per millisecond,
    // whose period is about 1257 ms.
    for (double t = 0.0; t < 2000.0; t += 0.5) {
        const int pulse = openingPulse(t);
        lowest = std::min(lowest, pulse);
        highest = std::max(highest, pulse);
    }
    EXPECT_EQ(lowest, 0);
    // Half-millisecond steps may miss the exact peak, so 14 is also accepted here; the exact peak
    // is checked below.
    EXPECT_GE(highest, 14);
    EXPECT_LE(highest, 15);
    // These times are where sin(t * 0.005) is +1 and -1.
    EXPECT_EQ(openingPulse(M_PI * 0.5 / 0.005), 15);   // the peak reaches the last frame
    EXPECT_EQ(openingPulse(0.0), 5);
    EXPECT_EQ(openingPulse(M_PI * 1.5 / 0.005), 0);   // sine at -1 rests at frame 0
}

TEST(OpeningScene, SlideMovesOnePixelPerMillisecondAndStopsAtItsEnd)
{
    OpeningState state;
    // 16.7 ms moves 16 pixels, and with pulse 0 the logo frame grows from 0 by pulse + 1.
    EXPECT_TRUE(advanceSlide(state, 0, 16.7));
    EXPECT_EQ(state.slideX, 16);   // truncated
    EXPECT_EQ(state.logoFrame, 1);

    // Caught: the last frame carried slideX past 640 by its whole frame time,
    // and the foreground rested that far left.
    struct Case {
        int32_t from;
        double frameTime;
    };
    // Each case would pass 640 if the frame time were added in full (630 + 25 = 655, 0 + 1000 =
    // 1000); the slide must stop exactly at 640.
    const Case cases[] = {{630, 25.0}, {639, 1.5}, {600, 1000.0}, {0, 1000.0}, {624, 16.7}};
    for (const Case& c : cases) {
        state = OpeningState{};
        state.slideX = c.from;
        EXPECT_TRUE(advanceSlide(state, 0, c.frameTime));
        EXPECT_EQ(state.slideX, 640) << c.from << " + " << c.frameTime;
    }
    // Once at 640 the slide reports false and changes neither field, even with a nonzero pulse.
    const OpeningState over = state;
    EXPECT_FALSE(advanceSlide(state, 3, 25.0));
    EXPECT_EQ(state.slideX, over.slideX);
    EXPECT_EQ(state.logoFrame, over.logoFrame);
}

TEST(OpeningScene, SlideBelowOneMillisecondPerFrameDoesNotMove)
{
    OpeningState state;
    // 0.9 ms truncates to 0 on every frame and no fraction carries over, so 100 frames (90 ms in
    // all) leave the slide at 0.
    for (int frame = 0; frame < 100; ++frame) {
        advanceSlide(state, 0, 0.9);
    }
    EXPECT_EQ(state.slideX, 0);
}

TEST(OpeningScene, SlidingLogoFrameGrowsByPulsePlusOneUpToFifteen)
{
    struct Case {
        int start;
        int pulse;
        int expected;
    };
    // The sum is start + pulse + 1, capped at 15: 10 + 4 + 1 = 15, and 14 + 15 + 1 = 30 becomes
    // 15.
    const Case cases[] = {{0, 0, 1}, {0, 5, 6}, {10, 4, 15}, {14, 15, 15}, {15, 0, 15}};
    for (const Case& c : cases) {
        OpeningState state;
        state.logoFrame = c.start;
        advanceSlide(state, c.pulse, 10.0);
        EXPECT_EQ(state.logoFrame, c.expected) << c.start << " + " << c.pulse;
    }
    OpeningState state;
    // With pulse 0 each frame adds 1, so 15 frames take the logo from 0 to its last frame.
    for (int frame = 0; frame < 15; ++frame) {
        advanceSlide(state, 0, 1.0);
    }
    EXPECT_EQ(state.logoFrame, 15);   // within 15 frames whatever the pulse
}

TEST(OpeningScene, TitleFliesInFromTheLeftAndStopsAtZero)
{
    OpeningState state;
    EXPECT_EQ(state.flyX, -640);
    advanceFlyIn(state, 16.7);
    EXPECT_EQ(state.flyX, -623);   // -623.3 truncated toward zero
    state.flyX = -10;
    // -10 + 25 = 15 would pass zero; the title stops at 0 and stays there on the next frame.
    advanceFlyIn(state, 25.0);
    EXPECT_EQ(state.flyX, 0);
    advanceFlyIn(state, 25.0);
    EXPECT_EQ(state.flyX, 0);
}

TEST(OpeningScene, NamesTakeTurnsEveryFourPatternRows)
{
    // The index is the pattern row divided by 4, wrapping over the four names.
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0};
    for (int row = 0; row < 20; ++row) {
        EXPECT_EQ(memberNameIndex(row), expected[row]) << "row " << row;
    }
    // 63 / 4 = 15, and 15 wraps to name 3.
    EXPECT_EQ(memberNameIndex(63), 3);
}

// ---- feedback zoom ----

// Frames between feedback steps at a steady frame time.
std::vector<int> stepFrames(double frameTime, int frames)
{
    ZoomState state;
    std::vector<int> steps;
    // Frames are counted from 1, so each entry is the frame on which a step came.
    for (int frame = 1; frame <= frames; ++frame) {
        if (advanceStepClock(state, frameTime)) {
            steps.push_back(frame);
        }
    }
    // feedbackStep must rise once for every step the clock reported.
    EXPECT_EQ(state.feedbackStep, static_cast<int>(steps.size()));
    return steps;
}

TEST(ZoomScene, FeedbackStepsComeEveryThirtyMillisecondsOfFrameTimeOrMore)
{
    // At 10 ms the clock reaches 30 on frame 3; at 40 ms every frame steps once, never twice,
    // because the remainder is dropped.
    EXPECT_EQ(stepFrames(10.0, 9), (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(stepFrames(20.0, 6), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(stepFrames(40.0, 3), (std::vector<int>{1, 2, 3}));
}

TEST(ZoomScene, StepDropsTheRemainderOfTheClock)
{
    ZoomState state;
    // 25 + 40 = 65 steps and resets the clock to 0, not to 35, so a following 29.9 ms is not
    // enough.
    state.stepClock = 25.0;
    EXPECT_TRUE(advanceStepClock(state, 40.0));
    EXPECT_EQ(state.stepClock, 0.0);
    EXPECT_FALSE(advanceStepClock(state, 29.9));
}

TEST(ZoomScene, GreetingAdvancesOnEveryChangeOfTheQuarterRow)
{
    ZoomState state;
    // The quarter rows are 0, 0, 0, 1, 1, 2, 2, 3, 0, 0, 15, 0; the count rises on each change,
    // including the drops back to 0.
    const int rows[] = {0, 1, 3, 4, 7, 8, 8, 12, 0, 0, 63, 2};
    const int counts[] = {0, 0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 6};
    for (size_t i = 0; i < std::size(rows); ++i) {
        countQuarterRow(state, rows[i]);
        EXPECT_EQ(state.greetCount, counts[i]) << "after row " << rows[i];
    }
    // The last row, 2, is in quarter 0.
    EXPECT_EQ(state.lastQuarterRow, 0);
}

TEST(ZoomScene, GreetingCountWrapsAfterNineteen)
{
    ZoomState state;
    // A count of 19 gives the first greeting and 20 the second, which fixes where the wrap falls.
    state.greetCount = 19;
    EXPECT_STREQ(currentGreeting(state), greetings[0]);
    state.greetCount = 20;
    EXPECT_STREQ(currentGreeting(state), greetings[1]);
}

// ---- plasma curtain ----

TEST(PlasmaScene, CurtainRevealsFromPosition21AtPointThreePerMillisecond)
{
    struct Case {
        int songPosition;
        double start;
        double frameTime;
        double expected;
    };
    // From position 21 the reveal grows by 0.3 per millisecond: 20 ms gives 6, 10 ms adds 3, and
    // 995 + 12 is capped at 1000.
    const Case cases[] = {
        {19, 0.0, 20.0, 0.0},       {20, 0.0, 20.0, 0.0},      {21, 0.0, 20.0, 6.0},
        {24, 500.0, 10.0, 503.0},   {21, 995.0, 40.0, 1000.0},   // capped
        {19, 1000.0, 40.0, 1000.0},                              // never decreases
    };
    for (const Case& c : cases) {
        PlasmaState state;
        state.reveal = c.start;
        advanceReveal(state, c.songPosition, c.frameTime);
        EXPECT_DOUBLE_EQ(state.reveal, c.expected) << "P=" << c.songPosition << " from " << c.start;
    }
}

TEST(PlasmaScene, CurtainRowsSwingSixteenPixelsAboutTheMiddle)
{
    // At time 0 row 0 sits on the middle column, 320.
    EXPECT_EQ(curtainRowX(0.0, 0), 320);
    // Every row stays within 16 pixels of 320.
    for (int row = 0; row < curtainRows; ++row) {
        const int x = curtainRowX(1234.0, row);
        EXPECT_GE(x, 304);
        EXPECT_LE(x, 336);
        // Row i + 1 shows now what row i shows one millisecond later.
        EXPECT_EQ(curtainRowX(1234.0, row + 1), curtainRowX(1235.0, row));
    }
}

// ---- end scroller ----

TEST(EndScroller, SwingRestsSixSecondsThenTravelsToEachEnd)
{
    ScrollerState state;
    int frame = 0;
    // The swing starts at 0 and holds there until the hold time is used up.
    while (state.swing == 0.0) {
        advanceSwing(state, 20.0);
        ++frame;
    }
    // 300 frames of 20 ms give exactly 6000 ms, which does not yet move the swing.
    EXPECT_EQ(frame, 301);   // 6000 ms held; the first move comes when it is exceeded
    // One 20 ms frame moves the swing 20 pixels.
    EXPECT_DOUBLE_EQ(state.swing, 20.0);
    while (state.swingDir == 1) {
        advanceSwing(state, 20.0);
    }
    // The swing lands on 320 exactly and the hold timer starts over from 0.
    EXPECT_EQ(state.swing, 320.0);   // stops exactly at the end
    EXPECT_EQ(state.holdTimer, 0);
    // Another 300 frames, 6000 ms, keep it resting at the far end.
    for (int rest = 0; rest < 300; ++rest) {
        advanceSwing(state, 20.0);
        ASSERT_EQ(state.swing, 320.0);
    }
    while (state.swingDir == -1) {
        advanceSwing(state, 20.0);
    }
    EXPECT_EQ(state.swing, 0.0);
    EXPECT_EQ(state.holdTimer, 0);
}

TEST(EndScroller, RowsAreThirtyFourPixelsApartAndShowOnlyWhenOnScreen)
{
    struct Case {
        int row;
        double scrollY;
        int top;
        bool visible;
    };
    // The top is the scroll position plus 34 per row, truncated toward zero: 445.9 + 34 = 479.9
    // gives 479, -100 + 102 = 2, and -34.5 gives -34. Tops from -34 to 479 show here; 480 and -35
    // do not.
    const Case cases[] = {
        {0, 479.2, 479, true},  {0, 480.0, 480, false}, {1, 445.9, 479, true},     {0, -34.5, -34, true},
        {0, -35.0, -35, false}, {3, -100.0, 2, true},   {261, 100.0, 8974, false},
    };
    for (const Case& c : cases) {
        const int top = scrollerRowTop(c.row, c.scrollY);
        EXPECT_EQ(top, c.top) << "row " << c.row << " at " << c.scrollY;
        EXPECT_EQ(scrollerRowVisible(top), c.visible) << "row " << c.row << " at " << c.scrollY;
    }
}

TEST(EndScroller, TextColumnAndPictureFollowTheSwing)
{
    ScrollerState state;
    // The centre is 240 plus half the swing: 320 gives 400, and 33 gives 256.5, truncated to 256.
    EXPECT_EQ(scrollerTextCentre(state), 240);
    state.swing = 320.0;
    EXPECT_EQ(scrollerTextCentre(state), 400);
    state.swing = 33.0;
    EXPECT_EQ(scrollerTextCentre(state), 256);   // 256.5 truncated

    // Sampled over 4000 ms, every picture frame stays within 0..15.
    for (double t = 0.0; t < 4000.0; t += 1.0) {
        const int frame = scrollerPictureFrame(t);
        ASSERT_GE(frame, 0);
        ASSERT_LE(frame, 15);
    }
    // These times are where sin(t * 0.002) is +1 and -1.
    EXPECT_EQ(scrollerPictureFrame(M_PI * 0.5 / 0.002), 15);
    EXPECT_EQ(scrollerPictureFrame(M_PI * 1.5 / 0.002), 0);
}

}   // namespace
