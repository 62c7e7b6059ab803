#include "sound/MusicModule.h"
#include "sound/AudioDevice.h"
#include "sound/SampleAllowance.h"
#include "sound/SilentMixer.h"
#include "sound/SongOrders.h"
#include "sound/StreamReader.h"

#include "media/Error.h"
#include "resources/ArchivePath.h"

#include <SDL.h>
#include <mikmod.h>

#include <string>

MusicModule MUSIC;

namespace {

// Holds off the audio callback while the main thread touches the player.
class AudioLock {
public:
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

const int maxModuleChannels = 16;
const int playerVolume = 60;

SilentMixer silentMixer;   // the one software mixer, drained here without a device

[[noreturn]] void throwLoadError(const char* path, const char* reason)
{
    throw Error("Cannot Load Module: '%s' (%s)", path, reason);
}

[[noreturn]] void throwLoadError(const char* path)
{
    throwLoadError(path, MikMod_strerror(MikMod_errno));
}

// The opener says why it gave no stream (the library has not been asked, so
// its error code would tell nothing).
[[noreturn]] void throwOpenError(const char* path)
{
    const std::string reason = SDL_GetError();
    throwLoadError(path, reason.c_str());
}

// The stream's length in bytes, leaving it at its start.
size_t streamBytes(SDL_RWops* stream)
{
    const long end = SDL_RWseek(stream, 0, RW_SEEK_END);
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    return end > 0 ? static_cast<size_t>(end) : 0;
}

std::string samplesTooLarge(size_t sampleBytes, size_t moduleBytes)
{
    char text[160];
    snprintf(text, sizeof text, "its samples would take %zu bytes, more than a module of %zu bytes can hold",
             sampleBytes, moduleBytes);
    return text;
}

}   // namespace

MusicModule::~MusicModule()
{
    unload();
}

bool MusicModule::load(const char* path)
{
    SDL_RWops* stream = openStream(path);
    if (!stream)
        throwOpenError(path);
    const std::string orderFault = xmOrderFault(stream);
    if (!orderFault.empty()) {
        SDL_RWclose(stream);
        throwLoadError(path, orderFault.c_str());
    }

    const size_t moduleBytes = streamBytes(stream);
    allowSampleBytes(sampleAllowanceFor(moduleBytes));
    StreamReader reader(stream);
    module = Player_LoadGeneric(&reader.reader, maxModuleChannels, 0);
    SDL_RWclose(stream);
    if (!module && samplesRefused())
        throwLoadError(path, samplesTooLarge(measuredSampleBytes(), moduleBytes).c_str());
    if (!module)
        throwLoadError(path);
    // A song the player would start but never play through is refused.
    const std::string fault = songFault(*module);
    if (!fault.empty()) {
        Player_Free(module);
        module = nullptr;
        throwLoadError(path, fault.c_str());
    }

    // At the end of the song the player jumps to the restart position and
    // stays active until it is stopped.
    module->wrap = 1;
    return true;
}

// A device that could not be opened still gets the player started: the
// show then runs without sound, its song kept moving by advanceWithoutDevice.
void MusicModule::start()
{
    if (!isAudioRunning())
        resumeAudio();
    if (playing)
        return;
    {
        AudioLock lock;
        Player_Start(module);
        Player_SetVolume(playerVolume);
    }
    if (!isAudioOpen())
        silentMixer.restart(mixerTicks());
    playing = true;
}

void MusicModule::startAtOrder(int order)
{
    if (order < 0 || order > lastOrder())
        throw Error("Cannot Start Module at order %i (the song has orders 0 to %i)", order, lastOrder());
    // One hold of the audio lock from the start to the jump: the device,
    // unpaused by start(), cannot mix a buffer of order 0 in between, and
    // the jump cuts whatever the first tick struck. (SDL's audio lock may be
    // taken again by the thread that holds it.)
    AudioLock lock;
    start();
    if (order != 0)
        Player_SetPosition(static_cast<UWORD>(order));
}

int MusicModule::lastOrder() const
{
    return module->numpos - 1;
}

// No device of ours is open, so no callback touches the mixer: the main
// thread is its only user and needs no lock.
void MusicModule::advanceWithoutDevice()
{
    if (isAudioOpen() || !playing)
        return;
    silentMixer.advanceTo(mixerTicks());
}

// The device is paused first, so no callback mixes while the player stops.
void MusicModule::stop()
{
    if (isAudioRunning())
        pauseAudio();
    if (playing) {
        AudioLock lock;
        Player_Stop();
    }
    playing = false;
}

void MusicModule::unload()
{
    stop();
    if (module) {
        AudioLock lock;
        Player_Free(module);
    }
    module = nullptr;
}

int MusicModule::songPosition() const
{
    AudioLock lock;
    return module->sngpos;
}

int MusicModule::patternRow() const
{
    AudioLock lock;
    return module->patpos;
}
