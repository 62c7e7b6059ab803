// The loading's interruption: the platform's question, asked between the
// loading steps, stops the loading there and leaves a Demo that is only
// destroyed. Each case builds a whole Demo of its own from data.pak.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "DemoFixture.h"
#include "show/FeedbackPair.h"

namespace {

int questionsAsked = 0;
int stopAtQuestion = 0;   // 0: never stop

bool stopWhenCounted()
{
    ++questionsAsked;
    return stopAtQuestion != 0 && questionsAsked >= stopAtQuestion;
}

class DemoLoading : public ::testing::Test {
protected:
    static void SetUpTestSuite() { linkDataPak(); }

    // Builds a Demo that stops at question `stopAt` (0: never).
    std::unique_ptr<Demo> load(int stopAt)
    {
        questionsAsked = 0;
        stopAtQuestion = stopAt;
        return std::make_unique<Demo>(openShowDisplay, stopWhenCounted);
    }

    // Shuts down as the program does after a stopped loading.
    static void shutDown(std::unique_ptr<Demo>& demo)
    {
        feedback[0].release();
        feedback[1].release();
        SCREEN.release();
        demo.reset();
        SDL_Quit();
    }
};

// The questions: one after the loading screen, one after each of the
// pictures loaded before the glyphs, one after the glyphs, one after each
// blurred frame.
constexpr int pictureCount = 11;
constexpr int blurredFrameCount = 3 * Demo::blurFrameCount;   // title, group logo, Mother Christmas

TEST_F(DemoLoading, UninterruptedItIsAskedAfterEveryPictureAndBlurredFrame)
{
    std::unique_ptr<Demo> demo = load(0);
    EXPECT_FALSE(demo->loadingStopped());
    EXPECT_GE(questionsAsked, pictureCount + blurredFrameCount);
    EXPECT_NE(demo->work.surface, nullptr);
    EXPECT_NE(feedback[0].surface, nullptr);
    shutDown(demo);
}

// Caught: nothing read the keys or the close button while the pictures
// loaded, for seconds on a busy machine.
TEST_F(DemoLoading, AStopEndsTheLoadingAtThatStep)
{
    const struct {
        int stopAt;
        bool anyPicture;     // the first picture, wipe1, loaded
        bool everyPicture;   // the last picture before the glyphs loaded
        bool glyphs;
        bool firstTitleFrame;
    } cases[] = {
        {1, false, false, false, false},                                     // right after the loading screen
        {3, true, false, false, false},                                      // among the pictures
        {pictureCount + 2, true, true, true, false},                         // after the glyphs, before any blur
        {pictureCount + 2 + Demo::blurFrameCount, true, true, true, true},   // among the blurred frames
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stopped at question " << c.stopAt);
        std::unique_ptr<Demo> demo = load(c.stopAt);
        EXPECT_TRUE(demo->loadingStopped());
        EXPECT_EQ(questionsAsked, c.stopAt) << "no question after the stop";
        EXPECT_NE(SCREEN.surface, nullptr) << "the loading screen stays up";
        EXPECT_EQ(demo->wipeMask.surface != nullptr, c.anyPicture);
        EXPECT_EQ(demo->littleTitle.surface != nullptr, c.everyPicture);
        EXPECT_EQ(demo->glyphs[0].surface != nullptr, c.glyphs);
        EXPECT_EQ(demo->titleFrames[0].surface != nullptr, c.firstTitleFrame);
        EXPECT_EQ(demo->mumFrames[Demo::blurFrameCount - 1].surface, nullptr);
        // The end of the loading, which the first frame needs, never came.
        EXPECT_EQ(demo->work.surface, nullptr);
        EXPECT_EQ(feedback[0].surface, nullptr);
        shutDown(demo);
    }
}

}   // namespace
