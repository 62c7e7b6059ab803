#include "program/LiveShow.h"

#include <SDL.h>

#include "media/Error.h"
#include "media/Screen.h"
#include "memtrack/TrackerLog.h"
#include "program/DataPakSearch.h"
#include "program/Display.h"
#include "program/FramePacer.h"
#include "program/PrivateRuntimeFolder.h"
#include "program/QuitRequest.h"
#include "show/DataPakFolder.h"
#include "show/Demo.h"
#include "show/Frame.h"
#include "show/Jitter.h"
#include "show/StartupSteps.h"
#include "show/ZoomScene.h"
#include "sound/MusicModule.h"
#include "sound/ShowSound.h"

namespace {

bool keyDown(const Uint8* keys, SDLKey key)
{
    return keys[key] == 1;
}

void openSound(bool mute)
{
    const auto open = mute ? openMutedAudio : openAudio;
    open(showMixRate, showBitsPerSample, showDeviceBufferFrames, showEffectVoices, showInterpolates);
}

// The sound and the pictures shut down in order, before the Demo goes,
// however runShow ends: the song, the device, the feedback buffers and the
// display.
struct ShutDownOnLeaving {
    ShutDownOnLeaving() = default;
    ShutDownOnLeaving(const ShutDownOnLeaving&) = delete;
    ShutDownOnLeaving& operator=(const ShutDownOnLeaving&) = delete;
    ~ShutDownOnLeaving()
    {
        MUSIC.unload();
        closeAudio();
        feedback[0].release();
        feedback[1].release();
        SCREEN.release();
    }
};

// Runs the show until Escape, the close button or a signal, any of which
// may also come while the pictures load. Returns the exit status.
int runShow(const Options& options)
{
    Demo demo(openRequestedDisplay, quitRequested);
    const ShutDownOnLeaving shutDown;
    if (demo.loadingStopped())
        return exitSuccess;   // asked to end before the first frame
    openSound(options.mute);
    startupStepDone("sound opened");
    MUSIC.load(showMusicPath);
    startupStepDone("song loaded");
    if (options.startOrder > MUSIC.lastOrder())
        return refuseStartPastTheSong(MUSIC.lastOrder(), options.startOrder);
    fillJitter();
    startupStepDone("jitter filled");
    SDL_ShowCursor(0);
    MUSIC.startAtOrder(options.startOrder);

    bool done = false;
    bool firstFrame = true;
    SCREEN.resetTiming();   // loading time must not enter the frame clock
    FramePacer pacer;
    while (!done) {
        SDL_PumpEvents();
        const Uint8* keys = SDL_GetKeyState(nullptr);
        // Escape held now, or pressed (and maybe released) since the last frame.
        if (keyDown(keys, SDLK_ESCAPE) || quitRequested()) {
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
        if (firstFrame) {
            startupStepDone("first frame shown");
            firstFrame = false;
        }
    }
    return exitSuccess;
}

}   // namespace

int showFromOptions(const Options& options)
{
    memtrack::clearLogIfDue();
    installQuitSignals();
    setDisplayRequest(DisplayRequest{options.screen, options.scale});
    setScalingBeforeSdlStarts();
    const PrivateRuntimeFolder runtimeFolder;           // removed after SDL_Quit
    const DataPakFolder dataFolder(dataPakFolders());   // back to the starting folder before the leak report
    int status = exitFailure;
    try {
        status = runShow(options);
    } catch (const Error& error) {
        error.report();
    }
    closeRequestedDisplay();
    SDL_Quit();
    return status;
}
