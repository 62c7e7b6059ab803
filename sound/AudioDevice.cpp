#include "sound/AudioDevice.h"
#include "sound/SampleAllowance.h"

#include "media/Log.h"
#include "sdl/SdlAdapter.h"

#include <SDL.h>
#include <mikmod.h>

#include <cstdlib>

namespace {

bool audioOpen = false;
bool audioRunning = false;
bool mixerReady = false;
bool platformOutput = false;   // the open device is the platform's, not SDL's

SDL_AudioSpec requestedSpec(int frequency, int bitsPerSample, int bufferSamples)
{
    SDL_AudioSpec request{};
    request.freq = frequency;
    request.format = bitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8;
    request.channels = 2;
    request.samples = static_cast<Uint16>(bufferSamples);
    request.callback = audioCallback;
    request.userdata = nullptr;
    return request;
}

// An exit() that comes while the device is open (the X server gone, a
// failed start-up) tears down the static objects and then the SDL libraries
// themselves while the audio thread may still be inside the callback. The
// handler is registered when the device first opens, after every static
// object is built, so exit() runs it before any of that teardown.
void closeDeviceAtExit()
{
    if (!audioOpen || platformOutput)
        return;
    SDL_PauseAudio(1);
    SDL_CloseAudio();   // returns once the audio thread has ended
    audioOpen = false;
    audioRunning = false;
}

void closeDeviceAtExitFromNowOn()
{
    static const bool registered = std::atexit(closeDeviceAtExit) == 0;
    (void)registered;
}

// The device opens paused. When it cannot be opened nothing is granted, and
// the mixer is set up for the request instead, so its format stays that of
// a working device.
SDL_AudioSpec openDevice(SDL_AudioSpec requested)
{
    SDL_AudioSpec granted = requested;
    audioRunning = false;
    audioOpen = true;
    platformOutput = false;
    if (openAudioDevice(&requested, &granted) < 0) {
        logLine("Audio Init Error [%s]", SDL_GetError());
        audioOpen = false;
        granted = requested;
    } else {
        closeDeviceAtExitFromNowOn();
    }
    return granted;
}

// libmikmod 3.3 plans hardware voices unless both software-mixing flags are
// set, and its software drivers have none: setting the voices then crashes.
const UWORD softwareMixing = DMODE_SOFT_MUSIC | DMODE_SOFT_SNDFX;

void setMixerVariables(const SDL_AudioSpec& granted, int frequency, bool interpolate)
{
    md_mode = mixerModeFor(granted.channels, granted.format, interpolate) | softwareMixing;
    md_mixfreq = static_cast<UWORD>(frequency);
    md_volume = 96;
    md_musicvolume = 128;
    md_sndfxvolume = 128;
    md_pansep = 128;
    md_reverb = 0;
}

}   // namespace

// The library gets its no-sound driver and no other (with the allowance on
// the samples of a module added): the software mixer without an output of
// its own, so audioCallback stays the only consumer of the mixed audio and
// the library never opens a device beside SDL's. With every driver
// registered, its own choice (md_device 0) on Debian's libmikmod is its SDL
// driver, which fails on the device already open here and closes that device
// on its way out.
// Registering the library's parts a second time hangs it (libmikmod 3.3.11),
// so a reopened device reuses the first registration.

void registerLibraryParts()
{
    static bool registered = false;
    if (registered)
        return;
    MikMod_RegisterAllLoaders();
    MikMod_RegisterDriver(silentDriverWithSampleAllowance());
    registered = true;
}

namespace {

void startMixer(int effectVoices)
{
    registerLibraryParts();
    md_device = 0;   // the library's own choice, among one driver
    MikMod_Init(nullptr);
    mixerReady = true;
    MikMod_SetNumVoices(-1, effectVoices);
}

}   // namespace

uint16_t mixerModeFor(int grantedChannels, uint16_t grantedFormat, bool interpolate)
{
    uint16_t mode = 0;
    if (grantedChannels > 1)
        mode |= DMODE_STEREO;
    if ((grantedFormat & 0xff) == 16)
        mode |= DMODE_16BITS;
    if (interpolate)
        mode |= DMODE_INTERP;
    return mode;
}

void audioCallback(void*, uint8_t* stream, int length)
{
    SBYTE* buffer = reinterpret_cast<SBYTE*>(stream);
    if (Player_Active())
        VC_WriteBytes(buffer, static_cast<ULONG>(length));
    else
        VC_SilenceBytes(buffer, static_cast<ULONG>(length));
}

bool openAudio(int frequency, int bitsPerSample, int bufferSamples, int effectVoices, bool interpolate)
{
    const SDL_AudioSpec granted = openDevice(requestedSpec(frequency, bitsPerSample, bufferSamples));
    setMixerVariables(granted, frequency, interpolate);
    startMixer(effectVoices);
    return true;
}

namespace {

// The mixer set up for the request without opening SDL's device: muted,
// as when the device cannot be opened (advanceWithoutDevice keeps the song
// in time), or for the platform's own output, which then counts as open.
void openWithoutSdlDevice(bool platform, int frequency, int bitsPerSample, int bufferSamples, int effectVoices,
                          bool interpolate)
{
    audioOpen = platform;
    audioRunning = false;
    platformOutput = platform;
    setMixerVariables(requestedSpec(frequency, bitsPerSample, bufferSamples), frequency, interpolate);
    startMixer(effectVoices);
}

}   // namespace

bool openMutedAudio(int frequency, int bitsPerSample, int bufferSamples, int effectVoices, bool interpolate)
{
    openWithoutSdlDevice(false, frequency, bitsPerSample, bufferSamples, effectVoices, interpolate);
    return true;
}

bool openPlatformAudio(int frequency, int bitsPerSample, int bufferSamples, int effectVoices, bool interpolate)
{
    openWithoutSdlDevice(true, frequency, bitsPerSample, bufferSamples, effectVoices, interpolate);
    return true;
}

void closeAudio()
{
    pauseAudio();
    if (audioOpen && !platformOutput)
        SDL_CloseAudio();
    if (mixerReady)
        MikMod_Exit();
    audioOpen = false;
    platformOutput = false;
    mixerReady = false;
}

void pauseAudio()
{
    if (!audioOpen || !audioRunning)
        return;
    if (!platformOutput)
        SDL_PauseAudio(1);
    audioRunning = false;
}

void resumeAudio()
{
    if (!audioOpen || audioRunning)
        return;
    if (!platformOutput)
        SDL_PauseAudio(0);
    audioRunning = true;
}

bool isAudioOpen()
{
    return audioOpen;
}
bool isAudioRunning()
{
    return audioRunning;
}
bool isMixerReady()
{
    return mixerReady;
}
