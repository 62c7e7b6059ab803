// Any byte string as an archive: opened by a "zip:" path, the member (if
// minizip finds one) inflated into memory and read as a TGA.
#include "resources/ArchivePath.h"
#include "resources/TgaReader.h"
#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const std::string& archivePath()
{
    static const std::string path = "/tmp/yulemark-fuzz-" + std::to_string(getpid()) + ".pak";
    return path;
}

bool writeArchive(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(archivePath().c_str(), "wb");
    if (!file)
        return false;
    const bool whole = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!writeArchive(data, size))
        return 0;
    const std::string path = "zip:" + archivePath() + ",data/picture.tga";
    if (SDL_RWops* stream = openStream(path.c_str())) {
        if (SDL_Surface* picture = loadTGA(stream))
            SDL_FreeSurface(picture);
        SDL_RWclose(stream);
    }
    std::remove(archivePath().c_str());
    return 0;
}
