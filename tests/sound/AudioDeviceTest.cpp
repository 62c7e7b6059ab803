// The audio device at an exit() that comes while it plays: the X server gone
// mid-show ends the process from inside Xlib, with no unwinding.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

#include "sound/AudioDevice.h"
#include "sound/MusicModule.h"
#include "sound/ShowSound.h"

namespace {

// Built before any test runs, so destroyed after every exit handler
// registered later: tells what static teardown finds.
struct TeardownWitness {
    bool armed = false;
    ~TeardownWitness()
    {
        if (armed)
            _exit(SDL_GetAudioStatus() == SDL_AUDIO_STOPPED ? 0 : 3);
    }
} witness;

// Caught: the audio thread went on running the callback through static
// teardown and the unloading of the SDL libraries: 3 of 13 shows whose X
// server died ended in SIGSEGV instead of exit status 1.
TEST(AudioDevice, AnExitWhileTheDevicePlaysClosesItBeforeStaticTeardown)
{
    EXPECT_EXIT(
        {
            if (SDL_Init(SDL_INIT_AUDIO) != 0)
                std::exit(4);
            openAudio(showMixRate, showBitsPerSample, showDeviceBufferFrames, showEffectVoices, showInterpolates);
            resumeAudio();
            if (!isAudioOpen() || SDL_GetAudioStatus() != SDL_AUDIO_PLAYING)
                std::exit(5);
            witness.armed = true;
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

}   // namespace
