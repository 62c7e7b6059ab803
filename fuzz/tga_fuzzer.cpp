// Any byte string handed to the TGA reader: it must return a surface or null,
// never read or write outside a buffer, never allocate beyond its limits.
#include "resources/TgaReader.h"
#include <SDL.h>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream)   // SDL refuses an empty buffer
        return 0;
    if (SDL_Surface* picture = loadTGA(stream))
        SDL_FreeSurface(picture);
    SDL_RWclose(stream);
    return 0;
}
