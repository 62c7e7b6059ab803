#include "app/Display.h"

#include <SDL.h>

#include "media/Error.h"
#include "media/Screen.h"
#include "media/VideoMode.h"

const char* const displayMode = "640x480x16 fullscreen sysram emulation";

SDL_Surface* openDisplay(const char* mode)
{
    SDL_Surface* display = setVideoMode(mode);
    if (display == nullptr) {
        throw Error("Cannot Open Display: '%s' (%s)", mode, SDL_GetError());
    }
    // SDL 1.2 hands out a black display; its compatibility layer leaves the
    // pixels undefined, and the loading screen draws only its text lines.
    SDL_FillRect(display, nullptr, 0);
    SCREEN.surface = display;
    return display;
}
