#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/Application.h"
#include "media/Screen.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

uint32_t fakeNow = 0;

uint32_t fakeTicks()
{
    return fakeNow;
}

// Drives the clock through the tick seam; each test starts from a reset Screen.
class ClockTest : public testing::Test {
protected:
    Screen screen;

    void SetUp() override { setTickSource(fakeTicks); }
    void TearDown() override { setTickSource(nullptr); }

    void updateAt(uint32_t tick)
    {
        fakeNow = tick;
        screen.updateTiming();
    }
};

}   // namespace

namespace {

void expectFresh(const Screen& screen)
{
    EXPECT_STREQ(screen.name.text, "SCREEN");
    EXPECT_EQ(screen.surface, nullptr);
    EXPECT_EQ(screen.lost, 0);
    EXPECT_EQ(screen.locked, 0);
    EXPECT_EQ(screen.borrowed, 0);
    EXPECT_EQ(screen.frameTime, 20.0);
    EXPECT_EQ(screen.lastTick, -1.0);
    EXPECT_EQ(screen.elapsed, 0.0);
    EXPECT_EQ(screen.fps, 0.0);
}

}   // namespace

TEST(Screen, StartsNamedWithoutSurfaceAndClock)
{
    expectFresh(SCREEN);
    CaptureStderr();
    {
        Screen local;
        expectFresh(local);
    }
    GetCapturedStderr();
}

TEST_F(ClockTest, FirstUpdateIsOneThenSmoothsTowardSteadyRate)
{
    updateAt(5000);
    EXPECT_DOUBLE_EQ(screen.frameTime, 1.0);
    EXPECT_EQ(screen.lastTick, 5000.0);

    double expectedElapsed = 1.0;
    for (double expected : {1.9, 2.71, 3.439}) {
        updateAt(fakeNow + 10);
        EXPECT_NEAR(screen.frameTime, expected, 1e-9);
        expectedElapsed += expected;
    }
    EXPECT_NEAR(screen.elapsed, expectedElapsed, 1e-9);

    for (int frame = 0; frame < 200; ++frame)
        updateAt(fakeNow + 10);
    EXPECT_NEAR(screen.frameTime, 10.0, 1e-6);
}

TEST_F(ClockTest, ResetRestartsSmoothingFromOne)
{
    updateAt(100);
    updateAt(140);
    screen.resetTiming();
    EXPECT_EQ(screen.lastTick, -1.0);
    // The loading time before the reset does not enter the clock.
    updateAt(90000);
    EXPECT_DOUBLE_EQ(screen.frameTime, 1.0);
}

TEST_F(ClockTest, LongGapEntersWithOneTenthCappedAtOneSecond)
{
    struct Case {
        uint32_t gap;
        double expected;
    };
    for (const Case& c : {Case{5000, 509.0}, Case{20000, 1000.0}}) {
        screen.lastTick = 1000;
        screen.frameTime = 10.0;
        const double elapsedBefore = screen.elapsed;
        updateAt(1000 + c.gap);
        EXPECT_DOUBLE_EQ(screen.frameTime, c.expected) << c.gap;
        EXPECT_DOUBLE_EQ(screen.elapsed - elapsedBefore, c.expected) << c.gap;
    }
    // The next frame carries nine tenths of the long one.
    screen.frameTime = 509.0;
    updateAt(fakeNow + 10);
    EXPECT_DOUBLE_EQ(screen.frameTime, 459.1);
}

// Regression: SDL's tick counter wraps after 49.7 days; the difference was
// taken in doubles, so the frame across the wrap entered with about
// -429 million ms and the clock ran backwards for some 163 frames.
TEST_F(ClockTest, FramesAcrossTheTickWrapKeepTheirLength)
{
    const uint32_t lastBeforeWrap = 0xFFFFFFFFu - 5;   // 6 ms before the counter wraps
    screen.lastTick = lastBeforeWrap - 10;
    screen.frameTime = 10.0;
    updateAt(lastBeforeWrap);
    const double elapsedBefore = screen.elapsed;
    for (uint32_t tick = lastBeforeWrap + 10; tick < 200; tick += 10) {   // wraps to 4, 14, ...
        updateAt(tick);
        EXPECT_DOUBLE_EQ(screen.frameTime, 10.0) << "tick " << tick;
    }
    EXPECT_DOUBLE_EQ(screen.elapsed - elapsedBefore, 10.0 * 20);
}

TEST_F(ClockTest, WindowPublishesFramesCountedBeforeIt)
{
    // A capped frame completes whatever window was open: the next one starts
    // with that frame counted and no time.
    screen.lastTick = 0;
    updateAt(20000);
    screen.fps = 0;

    // Steady 300 ms frames: the window closes on the 4th (1200 ms).
    screen.frameTime = 300.0;
    for (int frame = 1; frame <= 3; ++frame) {
        updateAt(fakeNow + 300);
        EXPECT_EQ(screen.fps, 0.0) << frame;
    }
    updateAt(fakeNow + 300);
    EXPECT_EQ(screen.fps, 4.0);

    // Steady 200 ms frames: exactly 1000 ms closes the window on the 5th.
    screen.frameTime = 200.0;
    for (int frame = 1; frame <= 4; ++frame) {
        updateAt(fakeNow + 200);
        EXPECT_EQ(screen.fps, 4.0) << frame;
    }
    updateAt(fakeNow + 200);
    EXPECT_DOUBLE_EQ(screen.frameTime, 200.0);
    EXPECT_EQ(screen.fps, 5.0);
}

TEST_F(ClockTest, FlipWithoutDisplayStillAdvancesClock)
{
    fakeNow = 700;
    screen.flip();
    EXPECT_DOUBLE_EQ(screen.frameTime, 1.0);
    EXPECT_EQ(screen.lastTick, 700.0);
}

namespace {

SDL_Surface* openDisplay()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return nullptr;
    return SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
}

}   // namespace

TEST(ScreenDisplay, FlipShowsDisplayAndAdvancesClock)
{
    SDL_Surface* display = openDisplay();
    ASSERT_NE(display, nullptr) << SDL_GetError();
    setTickSource(fakeTicks);
    {
        Screen screen;
        screen.surface = display;
        fakeNow = 40;
        screen.flip();
        fakeNow = 60;
        screen.flip();
        EXPECT_DOUBLE_EQ(screen.frameTime, 2.9);
        CaptureStderr();
    }
    GetCapturedStderr();
    setTickSource(nullptr);
    SDL_Quit();
}

namespace {

std::vector<SDL_Surface*> presented;

void recordPresent(SDL_Surface* picture)
{
    presented.push_back(picture);
}

}   // namespace

// A platform that shows the picture its own way (--fill enlarges it into a
// larger display) is handed every frame in place of SDL_Flip; the clock
// advances the same.
TEST(ScreenDisplay, FlipHandsTheFrameToAnInstalledPresenter)
{
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(picture, nullptr);
    presented.clear();
    setTickSource(fakeTicks);
    setFramePresenter(recordPresent);
    {
        Screen screen;
        screen.surface = picture;
        fakeNow = 40;
        screen.flip();
        fakeNow = 60;
        screen.flip();
        EXPECT_DOUBLE_EQ(screen.frameTime, 2.9);
        screen.surface = nullptr;
        screen.flip();   // nothing to present
        CaptureStderr();
    }
    GetCapturedStderr();
    setFramePresenter(nullptr);
    setTickSource(nullptr);
    EXPECT_EQ(presented, (std::vector<SDL_Surface*>{picture, picture}));
    SDL_FreeSurface(picture);
}

TEST(ScreenDisplay, DestructionSaysGoodbyeThenReleases)
{
    CaptureStderr();
    {
        Screen empty;
    }
    EXPECT_EQ(GetCapturedStderr(), "SCREEN --\n");

    SDL_Surface* display = openDisplay();
    ASSERT_NE(display, nullptr) << SDL_GetError();
    CaptureStderr();
    {
        Screen screen;
        screen.surface = display;
    }
    EXPECT_EQ(GetCapturedStderr(), "SCREEN --\nKilling Surface 'SCREEN'\nSurface: 'SCREEN' 640x480x16 (SWSURFACE)\n"
                                   "         ARGB0565 00000000 0000F800 000007E0 0000001F\n");
    SDL_Quit();
}

TEST(ScreenDisplay, DestructionAfterSdlQuitLeavesDisplayAlone)
{
    // Regression: after SDL_Quit on the error path, destroying the Screen read
    // and freed the display surface SDL had already released.
    SDL_Surface* display = openDisplay();
    ASSERT_NE(display, nullptr) << SDL_GetError();
    auto* screen = new Screen;
    screen->surface = display;
    SDL_Quit();
    CaptureStderr();
    delete screen;
    EXPECT_EQ(GetCapturedStderr(), "SCREEN --\n");
}

namespace {

struct CountingApplication : Application {
    static int starts;
    static int stops;
    void onStart() override { ++starts; }
    void onStop() override { ++stops; }
};
int CountingApplication::starts = 0;
int CountingApplication::stops = 0;

}   // namespace

TEST(Application, InitFailureEndsWithStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            Application application;
        },
        testing::ExitedWithCode(1), "Init Error: ");
}

TEST(Application, StartsSdlAndCallsOnlyItsOwnHooks)
{
    {
        CountingApplication application;
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_NE(SDL_WasInit(SDL_INIT_TIMER), 0u);
    }
    // Both hooks run while the object is an Application, so overrides are not reached.
    EXPECT_EQ(CountingApplication::starts, 0);
    EXPECT_EQ(CountingApplication::stops, 0);
    SDL_Quit();
}
