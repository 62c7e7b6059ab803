// Yulemark, a Christmas demo by Ostrel.

#include <SDL.h>
#include <cstdio>
#include <unistd.h>

#include "program/CommandLine.h"
#include "program/DataPakSearch.h"
#include "show/Demo.h"
#include "program/Display.h"
#include "show/Frame.h"
#include "program/FramePacer.h"
#include "show/Jitter.h"
#include "program/QuitRequest.h"
#include "program/StartUp.h"
#include "show/ZoomScene.h"
#include "capture/Capture.h"
#include "capture/ResultLine.h"
#include "media/Error.h"
#include "media/Screen.h"
#include "memtrack/TrackerLog.h"
#include "sound/MusicModule.h"
#include "sound/ShowSound.h"
#include "sound/SongOrders.h"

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

int refuseStartPastTheSong(int lastOrder, int startOrder)
{
    fprintf(stderr, "yulemark: --start takes an order from 0 to %d (the song's last), not '%d'\n\n%s", lastOrder,
            startOrder, usageText().c_str());
    return exitUsage;
}

// Runs the show until Escape, the close button or a signal. Returns the
// exit status.
int runShow(const Options& options)
{
    // The song's header tells its length before any picture loads.
    const int orders = songLengthOf(showMusicPath);
    if (orders > 0 && options.startOrder >= orders)
        return refuseStartPastTheSong(orders - 1, options.startOrder);
    Demo demo(openRequestedDisplay);
    openSound(options.mute);
    const ShutDownOnLeaving shutDown;
    MUSIC.load(showMusicPath);
    if (options.startOrder > MUSIC.lastOrder())
        return refuseStartPastTheSong(MUSIC.lastOrder(), options.startOrder);
    fillJitter();
    SDL_ShowCursor(0);
    MUSIC.startAtOrder(options.startOrder);

    bool done = false;
    SCREEN.resetTiming();   // loading time must not enter the frame clock
    FramePacer pacer;
    while (!done) {
        SDL_PumpEvents();
        const Uint8* keys = SDL_GetKeyState(nullptr);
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
    }
    return exitSuccess;
}

int showFromOptions(const Options& options)
{
    memtrack::clearLogIfDue();
    installQuitSignals();
    setScalingBeforeSdlStarts();
    setDisplayRequest(DisplayRequest{options.windowed, options.scale});
    const DataPakFolder dataFolder(dataPakFolders());   // back to the starting folder before the leak report
    int status = exitFailure;
    try {
        status = runShow(options);
    } catch (const Error& error) {
        error.report();
    }
    SDL_Quit();
    return status;
}

// The show rendered into a file instead of shown; a signal ends it early,
// as a failure that leaves no file. Its result line is the last one the
// process writes.
int captureFromOptions(const Options& options)
{
    memtrack::clearLogIfDue();
    holdResultLineUntilExit();
    installCaptureSignals();
    CaptureRequest request;
    request.path = options.file;
    if (options.seconds > 0)
        request.seconds = options.seconds;
    if (options.scale > 0)
        request.scale = options.scale;
    request.startOrder = options.startOrder;
    request.dataFolders = dataPakFolders();
    request.stopRequested = quitRequested;
    const int status = runCapture(request);
    SDL_Quit();
    return status;
}

// Ends a run that started nothing: no leak report file, no shutdown lines of
// the display object and no memory.log removed for a --help or a mistyped
// option.
[[noreturn]] void endWithoutShow(int status)
{
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}

}  // namespace

int main(int argc, char** argv)
{
    startUp();
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.ok) {
        fprintf(stderr, "yulemark: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
        endWithoutShow(exitUsage);
    }
    const Options& options = parsed.options;
    switch (options.mode) {
    case RunMode::help:
        fputs(usageText().c_str(), stdout);
        endWithoutShow(exitSuccess);
    case RunMode::version:
        puts("yulemark " YULEMARK_VERSION);
        endWithoutShow(exitSuccess);
    case RunMode::capture:
        return captureFromOptions(options);
    case RunMode::show:
        break;
    }
    return showFromOptions(options);
}
