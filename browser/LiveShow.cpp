#include "browser/LiveShow.h"
#include "browser/WorkletOutput.h"

#include <SDL.h>
#include <emscripten.h>

#include <memory>

#include "capture/GoldenLines.h"
#include "media/Error.h"
#include "media/Screen.h"
#include "sdl/SdlAdapter.h"
#include "show/Demo.h"
#include "show/Frame.h"
#include "show/Jitter.h"
#include "sound/AudioDevice.h"
#include "sound/MusicModule.h"
#include "sound/ShowSound.h"

namespace {

std::unique_ptr<Demo> demo;
bool playing = false;
bool frameLoopRuns = false;
int framesShown = 0;

// Reported where the page can show it; the frame loop ends.
void stopWith(const Error& error)
{
    error.report();
    if (frameLoopRuns)
        emscripten_cancel_main_loop();
    frameLoopRuns = false;
    EM_ASM(
        {
            if (Module.onShowStopped)
                Module.onShowStopped(UTF8ToString($0));
        },
        error.message);
}

void drawFrame()
{
    try {
        SDL_PumpEvents();
        feedWorkletOutput();
        MUSIC.advanceWithoutDevice();   // keeps the show moving when the page has no sound
        FrameInput input;
        input.songPosition = MUSIC.songPosition();
        input.patternRow = MUSIC.patternRow();
        input.showFps = isKeyHeld(HeldKey::tab);
        runFrame(*demo, input);
        SCREEN.flip();
        ++framesShown;
    } catch (const Error& error) {
        stopWith(error);
    }
}

}   // namespace

bool prepareLiveShow()
{
    // SDL's keys come from the show's canvas only, so Tab elsewhere on the
    // page still moves the focus; over the show it is the counter's key.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    try {
        demo = std::make_unique<Demo>();
    } catch (const Error& error) {
        stopWith(error);
        return false;
    }
    return true;
}

extern "C" EMSCRIPTEN_KEEPALIVE void yulemark_play()
{
    if (demo == nullptr || playing)
        return;
    playing = true;
    try {
        const auto open = openWorkletOutput(showMixRate, showDeviceBufferFrames) ? openPlatformAudio : openAudio;
        open(showMixRate, showBitsPerSample, showDeviceBufferFrames, showEffectVoices, showInterpolates);
        MUSIC.load(showMusicPath);
        fillJitter();
        SDL_ShowCursor(SDL_DISABLE);
        MUSIC.startAtOrder(0);
        feedWorkletOutput();   // the first buffers, before the first frame
    } catch (const Error& error) {
        stopWith(error);
        return;
    }
    SCREEN.resetTiming();   // the time spent loading must not enter the frame clock
    frameLoopRuns = true;
    emscripten_set_main_loop(drawFrame, 0, 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE int yulemark_frames()
{
    return framesShown;
}

extern "C" EMSCRIPTEN_KEEPALIVE int yulemark_song_place()
{
    return MUSIC.module != nullptr ? MUSIC.songPosition() * 1000 + MUSIC.patternRow() : -1;
}

extern "C" EMSCRIPTEN_KEEPALIVE unsigned yulemark_screen_sum()
{
    return SCREEN.surface != nullptr ? pictureSum(*SCREEN.surface) : 0;
}
