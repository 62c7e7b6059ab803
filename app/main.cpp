// Yulemark, a Christmas demo by Ostrel.

#include <SDL.h>

#include "app/Demo.h"
#include "app/Frame.h"
#include "app/FramePacer.h"
#include "app/Jitter.h"
#include "app/ZoomScene.h"
#include "media/Error.h"
#include "media/Screen.h"
#include "sound/MusicModule.h"

namespace {

constexpr const char* musicPath = "zip:data.pak,data/noel2.xm";

bool keyDown(const Uint8* keys, SDLKey key)
{
    return keys[key] == 1;
}

// Runs the show until Escape, then shuts the sound and the pictures down.
void runShow()
{
    Demo demo;
    openAudio(44100, 16, 4096, 4, false);
    MUSIC.load(musicPath);
    fillJitter();
    SDL_ShowCursor(0);
    MUSIC.start();

    bool done = false;
    SCREEN.resetTiming();   // loading time must not enter the frame clock
    FramePacer pacer;
    while (!done) {
        SDL_PumpEvents();
        const Uint8* keys = SDL_GetKeyState(nullptr);
        if (keyDown(keys, SDLK_ESCAPE)) {
            done = true;   // this frame is still drawn and shown
        }
        FrameInput input;
        MUSIC.advanceWithoutDevice();   // keeps the show moving when no sound card opened
        input.songPosition = MUSIC.songPosition();
        input.patternRow = MUSIC.patternRow();
        input.showFps = keyDown(keys, SDLK_TAB);
        runFrame(demo, input);
        SDL_Delay(pacer.waitBeforePresent(SDL_GetTicks()));
        SCREEN.flip();
    }

    MUSIC.unload();
    closeAudio();
    feedback[0].release();
    feedback[1].release();
    SCREEN.release();
}

}  // namespace

int main(int, char**)
{
    try {
        runShow();
    } catch (const Error& error) {
        error.report();
    }
    SDL_Quit();
    return 0;
}
