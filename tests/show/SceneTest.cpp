#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "DemoFixture.h"
#include "show/EndScroller.h"
#include "show/Frame.h"
#include "show/OpeningScene.h"
#include "show/PlasmaScene.h"
#include "show/Timeline.h"
#include "show/ZoomScene.h"

namespace {

// Frames run through the same pass as main's loop, with the song position,
// the pattern row and the frame clock set by the test.
class Scenes : public DemoFixture {
protected:
    void SetUp() override
    {
        DemoFixture::SetUp();
        parkFlakes();
        SCREEN.elapsed = 1000.0;
        SCREEN.frameTime = 20.0;
    }

    void frame(int songPosition, int patternRow = 0, bool showFps = false)
    {
        FrameInput input;
        input.songPosition = songPosition;
        input.patternRow = patternRow;
        input.showFps = showFps;
        runFrame(demo(), input);
    }

    // Renders a frame with the clock held still and returns the screen.
    std::vector<uint16_t> still(int songPosition, int patternRow = 0, bool showFps = false)
    {
        const double frameTime = SCREEN.frameTime;
        SCREEN.frameTime = 0.0;
        clearSurface(SCREEN.surface);
        frame(songPosition, patternRow, showFps);
        SCREEN.frameTime = frameTime;
        return snapshot();
    }

    static bool sameFlakes(const std::vector<Flake>& before)
    {
        for (int i = 0; i < flakeCount; ++i) {
            if (flakes[i].y != before[i].y) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(Scenes, SnowFallsOnlyFromSongPositionTwo)
{
    const std::vector<Flake> before(flakes, flakes + flakeCount);
    frame(0);
    frame(1);
    EXPECT_TRUE(sameFlakes(before));
    frame(2);
    EXPECT_FALSE(sameFlakes(before));
}

TEST_F(Scenes, StillOpeningShowsThePulsingGroupLogoWithoutMovingAnything)
{
    opening = OpeningState{};
    const auto first = still(0);
    EXPECT_FALSE(difference(first, std::vector<uint16_t>(first.size(), 0)).empty());
    SCREEN.elapsed += 300.0;   // another pulse frame
    const auto later = still(1);
    EXPECT_FALSE(difference(first, later).empty());
    EXPECT_EQ(opening.slideX, 0);
    EXPECT_EQ(opening.flyX, -640);
}

TEST_F(Scenes, GroupLogoSlidesAwayAndTheTitleFliesInFromPositionSeven)
{
    opening = OpeningState{};
    SCREEN.frameTime = 20.0;
    frame(2);
    EXPECT_EQ(opening.slideX, 20);
    EXPECT_GE(opening.logoFrame, 1);
    for (int i = 0; i < 40; ++i) {
        frame(4);
    }
    EXPECT_EQ(opening.slideX, 640);
    EXPECT_EQ(opening.logoFrame, 15);
    EXPECT_EQ(opening.flyX, -640);
    frame(7);
    EXPECT_EQ(opening.flyX, -620);
    for (int i = 0; i < 40; ++i) {
        frame(10);
    }
    EXPECT_EQ(opening.flyX, 0);
}

// A live run's frame times are uneven, and after a stall the smoothed frame
// time stays long for many frames. Caught: the foreground came to rest 14 to
// 360 pixels left of its place, by the last frame's overshoot.
TEST_F(Scenes, ForegroundComesToRestInPlaceWhateverTheFrameTimes)
{
    opening = OpeningState{640, 15, -640};
    const auto inPlace = still(4);
    const std::vector<double> runs[] = {
        {16.0, 33.0, 7.0, 50.0, 16.7, 16.7, 90.0, 120.0, 16.7, 33.0, 250.0},   // uneven
        {16.7, 16.7, 16.7, 1000.0, 115.0, 105.0, 96.0, 88.0},                  // a stall mid-slide
        {1000.0},                                                              // a stall on the first frame
        {16.7, 105.0, 105.0, 105.0, 105.0, 105.0, 105.0, 105.0},               // still long after a stall
    };
    for (const auto& frameTimes : runs) {
        opening = OpeningState{};
        for (double frameTime : frameTimes) {
            SCREEN.frameTime = frameTime;
            frame(opening.slideX < 640 ? 2 : 4);
        }
        SCREEN.frameTime = 20.0;
        EXPECT_EQ(opening.slideX, 640);
        const Box box = difference(inPlace, still(4));
        EXPECT_TRUE(box.empty()) << box.count << " pixels differ from the foreground in place, from (" << box.left
                                 << "," << box.top << ")";
    }
}

TEST_F(Scenes, MemberNamesShowAtPositionsFiveAndSixChosenByThePatternRow)
{
    opening = OpeningState{};
    opening.slideX = 700;   // slide over, title not yet flying
    const auto without = still(4);
    const auto firstName = still(5, 0);
    const auto sameName = still(6, 3);
    const auto secondName = still(5, 4);
    const Box nameBox = difference(without, firstName);
    ASSERT_FALSE(nameBox.empty());
    EXPECT_GE(nameBox.top, 230);
    EXPECT_LE(nameBox.bottom, 230 + 33);
    const int length = static_cast<int>(std::strlen(memberNames[0]));
    EXPECT_GE(nameBox.left, 320 - 13 * length);
    EXPECT_LE(nameBox.right, 320 + 13 * length + 6);
    EXPECT_TRUE(difference(firstName, sameName).empty());
    EXPECT_FALSE(difference(firstName, secondName).empty());
}

TEST_F(Scenes, FirstTransitionWipesTheZoomScenesStaticPartInOverTheOpening)
{
    timeline = TimelineState{};
    opening = OpeningState{};
    opening.slideX = 700;
    opening.flyX = 0;
    const auto openingAlone = still(10);
    const auto early = still(11);   // frame time 0 leaves the counter at 0
    SCREEN.frameTime = 2000.0;      // one frame's worth is the whole wipe, minus one
    timeline.wipeToZoom = 54;       // 54 + 200 = 254: the last transition frame
    clearSurface(SCREEN.surface);
    frame(11);
    const auto late = snapshot();
    EXPECT_EQ(timeline.wipeToZoom, 254);
    const int changedEarly = difference(openingAlone, early).count;
    const int changedLate = difference(openingAlone, late).count;
    EXPECT_LT(changedEarly, changedLate);
    EXPECT_GT(changedLate, 640 * 480 / 2) << "the wipe at 254 shows mostly the zoom scene";
    SCREEN.frameTime = 20.0;
    frame(11);
    EXPECT_EQ(timeline.wipeToZoom, 256);   // complete: the zoom scene draws alone
}

TEST_F(Scenes, FeedbackStepsFollowTheFrameTime)
{
    timeline = TimelineState{255, 0, 0};
    struct Case {
        double frameTime;
        int frames;
        int steps;
    };
    const Case cases[] = {{10.0, 9, 3}, {20.0, 6, 3}, {40.0, 3, 3}, {5.0, 5, 0}};
    for (const Case& c : cases) {
        zoom = ZoomState{};
        SCREEN.frameTime = c.frameTime;
        for (int i = 0; i < c.frames; ++i) {
            frame(12);
        }
        EXPECT_EQ(zoom.feedbackStep, c.steps) << c.frameTime << " ms";
    }
}

int litPixels(Surface& picture)
{
    int lit = 0;
    SDL_Surface* s = picture.surface;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            lit += row[x] != 0 ? 1 : 0;
        }
    }
    return lit;
}

TEST_F(Scenes, ColourDotsStopAndGreetingsStartAtPositionEighteen)
{
    timeline = TimelineState{255, 0, 0};
    zoom = ZoomState{};
    SCREEN.frameTime = 1.0;   // no feedback step: the dots stay in the current picture
    for (Surface& picture : feedback) {
        clearSurface(picture.surface);
    }
    const auto before17 = still(17);   // the picture is drawn before its dots: black
    clearSurface(feedback[0].surface);
    frame(17);
    const int dotsAt17 = litPixels(feedback[0]);
    EXPECT_GT(dotsAt17, 0);
    EXPECT_LE(dotsAt17, 50);

    clearSurface(feedback[0].surface);
    frame(18);
    EXPECT_EQ(litPixels(feedback[0]), 0) << "only black dots from position 18";
    const auto at18 = still(18);
    const Box greeting = difference(before17, at18);
    ASSERT_FALSE(greeting.empty());
    EXPECT_GE(greeting.top, 230);
    EXPECT_LE(greeting.bottom, 230 + 33);
    EXPECT_LE(greeting.right, 511);
}

TEST_F(Scenes, GreetingFollowsTheQuarterRowCount)
{
    timeline = TimelineState{255, 0, 0};
    zoom = ZoomState{};
    SCREEN.frameTime = 1.0;
    const int rows[] = {0, 4, 8, 9, 12};
    for (int row : rows) {
        frame(18, row);
    }
    EXPECT_EQ(zoom.greetCount, 3);
    EXPECT_STREQ(currentGreeting(zoom), greetings[3]);
}

TEST_F(Scenes, CurtainRowsShowWithTheRevealAndTakeFourHundredRandomNumbersRegardless)
{
    timeline = TimelineState{255, 255, 0};
    plasma = PlasmaState{};
    const auto hidden = still(20);
    plasma.reveal = 1000.0;
    const auto shown = still(20);
    const Box curtain = difference(hidden, shown);
    ASSERT_FALSE(curtain.empty());
    EXPECT_GE(curtain.top, 40);
    EXPECT_LE(curtain.bottom, 439);
    EXPECT_GE(curtain.left, 304);
    EXPECT_LE(curtain.right, 336 + 279);

    plasma = PlasmaState{};
    std::srand(77);
    still(19);
    const int afterFrame = std::rand();
    std::srand(77);
    for (int i = 0; i < 400; ++i) {
        std::rand();
    }
    EXPECT_EQ(afterFrame, std::rand());
    EXPECT_EQ(plasma.reveal, 0.0);
}

// The wipe into the plasma draws the plasma only where it shows (unless the
// wipe into the zoom may still read all of `work`); the screen must come out
// as when the plasma is drawn whole, with the curtain and the title on it.
TEST_F(Scenes, WipeIntoThePlasmaShowsTheSamePixelsWhereverThePlasmaIsDrawn)
{
    struct Case {
        int position;
        double reveal;
    };
    const Case cases[] = {{10, 0.0}, {128, 0.0}, {128, 600.0}, {250, 1000.0}};
    // The zoom sprinkles dots on its picture: each run starts from the same one.
    std::vector<uint8_t> pictures[2];
    for (int i = 0; i < 2; ++i) {
        const SDL_Surface* s = feedback[i].surface;
        const auto* pixels = static_cast<const uint8_t*>(s->pixels);
        pictures[i].assign(pixels, pixels + static_cast<size_t>(s->h) * s->pitch);
    }
    auto run = [&](const Case& c, int wipeToZoom) {
        for (int i = 0; i < 2; ++i) {
            std::memcpy(feedback[i].surface->pixels, pictures[i].data(), pictures[i].size());
        }
        timeline = TimelineState{wipeToZoom, c.position, 0};
        zoom = ZoomState{};
        plasma.reveal = c.reveal;
        std::srand(91);
        return still(19);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", reveal " << c.reveal);
        const auto whole = run(c, 100);
        const auto shownOnly = run(c, 255);
        EXPECT_TRUE(difference(whole, shownOnly).empty());
    }
}

TEST_F(Scenes, ScrollerTurnsTheGlyphsHalfTransparentOnItsFirstCall)
{
    timeline = TimelineState{255, 255, 255};
    scroller = ScrollerState{};
    for (Surface& glyph : demo().glyphs) {
        glyph.setAlpha(0, false);
    }
    SCREEN.frameTime = 20.0;
    frame(24);
    EXPECT_DOUBLE_EQ(scroller.scrollY, 480.0 - 20.0 * 0.04);
    for (Surface& glyph : demo().glyphs) {
        EXPECT_TRUE(glyph.surface->flags & SDL_SRCALPHA);
        EXPECT_EQ(glyph.surface->format->alpha, 128);
    }
    // Later calls leave the glyphs as they are.
    demo().glyphs[33].setAlpha(0, false);
    frame(24);
    EXPECT_FALSE(demo().glyphs[33].surface->flags & SDL_SRCALPHA);
    demo().glyphs[33].setAlpha(128, true);
}

TEST_F(Scenes, ScrollerTextRisesFromTheBottomInTheSwingingColumn)
{
    timeline = TimelineState{255, 255, 255};
    scroller = ScrollerState{};
    scroller.scrollY = 300.0;   // row 0 at 300, row 1 at 334 ...
    const auto withText = still(24);
    scroller.scrollY = 2000.0;   // every row below the screen
    const auto withoutText = still(24);
    const Box text = difference(withoutText, withText);
    ASSERT_FALSE(text.empty());
    EXPECT_GE(text.top, 300);
    EXPECT_GE(text.left, 240 - 13 * 16);   // the rows on screen hold at most 16 characters
    EXPECT_LE(text.right, 240 + 13 * 16 + 6);
}

TEST_F(Scenes, TabShowsTheFrameRateAtTheTopLeft)
{
    timeline = TimelineState{};
    opening = OpeningState{};
    SCREEN.fps = 58.0;
    const auto plain = still(0, 0, false);
    const auto counted = still(0, 0, true);
    const Box text = difference(plain, counted);
    ASSERT_FALSE(text.empty());
    EXPECT_GE(text.left, 0);
    EXPECT_GE(text.top, 0);
    EXPECT_LE(text.bottom, 7);
    EXPECT_LE(text.right, 8 * 6);   // "FPS:58"
}

}   // namespace
