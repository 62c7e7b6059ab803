#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "capture/OfflineClock.h"
#include "sound/ShowSound.h"

class Demo;

// Audio of one frame of the show: 44,100 Hz at 60 frames per second.
constexpr int captureSampleRate = showMixRate;
constexpr int samplesPerFrame = captureSampleRate / OfflineClock::framesPerSecond;   // 735
constexpr int captureChannels = 2;

// The seed of rand (snow, jitter, scene effects) offline, so that two runs
// give the same frames.
constexpr unsigned captureSeed = 20261224u;

// The show brought up without a window or an audio device: the Demo on
// SDL's offscreen video driver (when pictures are wanted), the module
// library on its no-sound driver set up as the demo sets it up, the music
// loaded, the jitter filled from the fixed seed. Frames then run on the
// offline clock: each one mixes its audio as the audio callback would, reads
// where the song stands, and draws through the frame seam.
// One per process: the scenes keep their state in statics.
class OfflineShow {
public:
    explicit OfflineShow(bool withPictures);   // throws Error as start-up does
    ~OfflineShow();                            // shuts down as main does

    OfflineShow(const OfflineShow&) = delete;
    OfflineShow& operator=(const OfflineShow&) = delete;

    int orderCount() const;   // orders in the song

    // Frames from startOrder to the song's return to its restart position:
    // the rest of the show and one pass of its closing loop. Found by mixing
    // the song once; the module library is then started afresh, so the
    // capture's audio is what a fresh start gives. Call before start.
    // `interrupted`, when given, is asked every second of song; -1 when it
    // said yes (the show must then not be started).
    int64_t framesToSongEnd(int startOrder, const std::function<bool()>& interrupted = {});

    // Starts the music at startOrder and the show's clock at 0.
    void start(int startOrder);
    // Mixes the next frame's audio into `audio` (samplesPerFrame stereo
    // frames), then draws the frame on SCREEN if pictures are wanted.
    void drawFrame(int16_t* audio);
    // Ends the frame just handed on: the clock moves on by one frame.
    void endFrame();

private:
    std::unique_ptr<Demo> demo;
    OfflineClock clock;

    void bringUpMusic();
    void shutDownMusic();
    void shutDown();
};

// Mixes the next frame of music as the audio callback mixes a device buffer.
void mixFrameAudio(int16_t* audio);
