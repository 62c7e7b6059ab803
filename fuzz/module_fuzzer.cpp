// Any byte string as a music module, loaded the way the demo loads one:
// through MusicModule::load and its stream reader. A refusal is an Error;
// anything else the library does with the bytes must stay in bounds.
#include "media/Error.h"
#include "sound/AudioDevice.h"
#include "sound/MusicModule.h"
#include <cstdint>
#include <cstdio>
#include <mikmod.h>
#include <string>
#include <unistd.h>

namespace {

const std::string& modulePath()
{
    static const std::string path = "/tmp/yulemark-fuzz-" + std::to_string(getpid()) + ".xm";
    return path;
}

bool writeModule(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(modulePath().c_str(), "wb");
    if (!file)
        return false;
    const bool whole = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The loaders and the show's silent driver; no audio device is needed
    // to load.
    registerLibraryParts();
    md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC;
    md_mixfreq = 44100;
    MikMod_Init("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!writeModule(data, size))
        return 0;
    MusicModule music;
    try {
        music.load(modulePath().c_str());
    } catch (const Error&) {
        // A refused module is the expected answer to most inputs.
    }
    music.unload();
    std::remove(modulePath().c_str());
    return 0;
}
