#include "capture/OfflineShow.h"

#include <cstdlib>

#include "media/Application.h"
#include "media/Screen.h"
#include "show/Demo.h"
#include "show/Frame.h"
#include "show/Jitter.h"
#include "show/ZoomScene.h"
#include "sound/AudioDevice.h"
#include "sound/MusicModule.h"

namespace {

// SDL 2's driver that draws into memory and opens no window; SDL 1.2's
// classic library calls the same thing "dummy".
constexpr const char* windowlessVideo = "offscreen";

// A capture presents nothing, yet the compatibility layer asks SDL 2 for an
// accelerated renderer and SDL 2 for a texture framebuffer: both start an
// OpenGL driver (Mesa's software one here), which cost 0.1 s and 86 MB of
// peak memory per capture and keep blocks of their own after unloading.
// SDL 2 reads its hints from the environment; a viewer's own setting wins.
void presentWithoutOpenGl()
{
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

// A song that never returns to its restart position still ends: the show
// is then taken to last this long.
constexpr int64_t longestShowFrames = int64_t{2} * 60 * 60 * OfflineClock::framesPerSecond;
// How often the song-length pass asks whether to stop: a second of song
// mixes in a few milliseconds.
constexpr int64_t interruptionCheckFrames = OfflineClock::framesPerSecond;

}   // namespace

void mixFrameAudio(int16_t* audio)
{
    audioCallback(nullptr, reinterpret_cast<uint8_t*>(audio),
                  samplesPerFrame * captureChannels * static_cast<int>(sizeof(int16_t)));
}

OfflineShow::OfflineShow(bool withPictures)
{
    // A destructor runs only for a finished constructor: whatever a failed
    // start-up (a song that does not load) took so far is given back here.
    try {
        if (withPictures) {
            StartupChoice choice;
            choice.videoDriver = windowlessVideo;
            choice.fixedSeed = true;
            choice.seed = captureSeed;
            setStartupChoice(choice);
            presentWithoutOpenGl();
            demo = std::make_unique<Demo>();
        } else {
            srand(captureSeed);
        }
        bringUpMusic();
        fillJitter();
    } catch (...) {
        shutDown();
        throw;
    }
}

OfflineShow::~OfflineShow()
{
    shutDown();
}

// Safe on a show brought up only in part: each step gives back nothing it
// does not hold.
void OfflineShow::shutDown()
{
    shutDownMusic();
    if (demo) {
        feedback[0].release();
        feedback[1].release();
        SCREEN.release();
    }
    demo.reset();
    setStartupChoice(StartupChoice());
}

void OfflineShow::bringUpMusic()
{
    openMutedAudio(captureSampleRate, showBitsPerSample, showDeviceBufferFrames, showEffectVoices, showInterpolates);
    MUSIC.load(showMusicPath);
}

void OfflineShow::shutDownMusic()
{
    MUSIC.unload();
    closeAudio();
}

int OfflineShow::orderCount() const
{
    return MUSIC.module ? MUSIC.lastOrder() + 1 : 0;
}

int64_t OfflineShow::framesToSongEnd(int startOrder, const std::function<bool()>& interrupted)
{
    start(startOrder);
    int16_t audio[samplesPerFrame * captureChannels];
    int64_t frames = 0;
    for (int previous = MUSIC.songPosition(); frames < longestShowFrames; ++frames) {
        if (interrupted && frames % interruptionCheckFrames == 0 && interrupted())
            return -1;
        mixFrameAudio(audio);
        const int position = MUSIC.songPosition();
        if (position < previous)
            break;
        previous = position;
    }
    // The library keeps mixer state (the time left in the current tick)
    // across a stop; ending it and starting it again leaves nothing behind.
    shutDownMusic();
    bringUpMusic();
    return frames;
}

void OfflineShow::start(int startOrder)
{
    MUSIC.startAtOrder(startOrder);
    clock.startShow();
}

void OfflineShow::drawFrame(int16_t* audio)
{
    mixFrameAudio(audio);
    if (!demo)
        return;
    FrameInput input;
    input.songPosition = MUSIC.songPosition();
    input.patternRow = MUSIC.patternRow();
    runFrame(*demo, input);
}

void OfflineShow::endFrame()
{
    clock.endFrame();
}
