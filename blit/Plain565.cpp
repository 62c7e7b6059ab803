#include "blit/Plain565.h"

bool is565(const SDL_PixelFormat* format)
{
    return format != nullptr && format->BytesPerPixel == 2 && format->BitsPerPixel == 16 && format->Rmask == 0xF800u &&
           format->Gmask == 0x07E0u && format->Bmask == 0x001Fu && format->Amask == 0;
}

bool isPlain565Target(const SDL_Surface& surface)
{
    const SDL_Surface* target = &surface;
    return is565(surface.format) && surface.pixels != nullptr && !SDL_MUSTLOCK(target) && surface.locked == 0;
}
