#pragma once
#include <cstdint>

// The audio device as the music player sees it: opening and closing it with
// the module library, the callback and read-only views of the device state.

// Opening never fails fatally: a device that cannot be opened is logged and
// the show runs silent.
bool openAudio(int frequency, int bitsPerSample, int bufferSamples, int effectVoices, bool interpolate);
// The same set-up without opening any device: the show runs silent, in time.
bool openMutedAudio(int frequency, int bitsPerSample, int bufferSamples, int effectVoices, bool interpolate);
// The same set-up for an output the platform runs itself (a browser's audio
// worklet): no SDL device is opened; the platform calls audioCallback for
// each buffer it plays, in the requested format, as SDL's device would, and
// only while the device runs (resumeAudio, pauseAudio).
bool openPlatformAudio(int frequency, int bitsPerSample, int bufferSamples, int effectVoices, bool interpolate);
void closeAudio();
void pauseAudio();
void resumeAudio();

// The mixer's mode flags (the library's DMODE_* bits in md_mode) for what the
// device granted: stereo for more than one channel, 16-bit when the low byte
// of the SDL sample format says 16 bits, interpolation when asked for.
uint16_t mixerModeFor(int grantedChannels, uint16_t grantedFormat, bool interpolate);

// SDL's audio callback: mixes the next length bytes of music into stream
// while the player is active, silence otherwise. Runs on the audio thread
// (SDL holds the audio lock around it); never allocates, never waits.
void audioCallback(void* userdata, uint8_t* stream, int length);

bool isAudioOpen();      // the device is open
bool isAudioRunning();   // the device is unpaused, so the callback runs
bool isMixerReady();     // the module library is initialised

// Registers the module loaders and the one driver the show mixes through,
// once per process (a second registration hangs the library).
void registerLibraryParts();
