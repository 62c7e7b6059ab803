// The feedback pair is built after SCREEN, so a pair that still holds its
// pictures when the process ends is released while the display object
// stands: its lines come before "SCREEN --", however the program was linked.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "media/Screen.h"
#include "show/FeedbackPair.h"

namespace {

TEST(FeedbackPairTest, APairLeftHoldingPicturesGoesBeforeTheDisplayObject)
{
    EXPECT_EQ(&feedback, &feedbackPair());
    EXPECT_EXIT(
        {
            if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE) == nullptr)
                _exit(2);
            feedback[0].create(0, 16, 16, -1);
            feedback[1].create(0, 8, 8, -1);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "Killing Surface '8x8x16'(.|\n)*Killing Surface '16x16x16'(.|\n)*SCREEN --");
}

}   // namespace
