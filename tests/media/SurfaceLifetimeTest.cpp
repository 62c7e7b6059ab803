// A Surface with static storage that still holds a picture when the process
// ends gives it back during static destruction, after SDL_Quit, to a picture
// budget that still stands.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

#include "media/Surface.h"
#include "resources/PictureBudget.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Built before lateSurface, so destroyed after it: checks that the picture
// the surface held was given back, reading the budget once the surface has
// gone. The budget is first asked for only in the child's body, after both
// were built, as when the show's static pictures meet a budget first used
// while the show loads.
size_t heldBeforePicture = 0;
bool armed = false;

struct BudgetWitness {
    ~BudgetWitness()
    {
        if (armed && pictureBudget().held() != heldBeforePicture)
            _exit(3);
    }
} witness;

Surface lateSurface;

// Caught: the budget, a function-local static first used after the static
// Surfaces were built, was destroyed before them; their release at exit
// then worked on a destroyed map and left the picture counted.
TEST(SurfaceLifetimeTest, AStaticSurfaceGivesItsPictureBackAfterSdlStopped)
{
    EXPECT_EXIT(
        {
            if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE) == nullptr)
                _exit(2);
            heldBeforePicture = pictureBudget().held();
            if (!lateSurface.create(0, 64, 64, 16) || pictureBudget().held() == heldBeforePicture)
                _exit(4);
            armed = true;
            SDL_Quit();
            std::exit(0);   // the surface is released during static destruction
        },
        testing::ExitedWithCode(0), "Killing Surface '64x64x16'");
}

}   // namespace
