/*
 * Opens the show's display in two steps that platform openers reuse: set the video mode, failing
 * with an Error, then blank the surface and make it SCREEN's drawing target.
 */
#include "show/ShowDisplay.h"

#include <SDL.h>

#include "media/Error.h"
#include "media/Screen.h"
#include "media/VideoMode.h"

const char* const displayMode = "640x480x16 fullscreen sysram emulation";

SDL_Surface* openShowDisplay()
{
    // setDisplayMode throws rather than returning null, so takeDisplay is never handed a missing
    // display.
    SDL_Surface* display = setDisplayMode(displayMode);
    takeDisplay(display);
    return display;
}

SDL_Surface* setDisplayMode(const char* mode)
{
    SDL_Surface* display = setVideoMode(mode);
    if (display == nullptr) {
        throw Error("Cannot Open Display: '%s' (%s)", mode, SDL_GetError());
    }
    return display;
}

void takeDisplay(SDL_Surface* display)
{
    SDL_FillRect(display, nullptr, 0);
    SCREEN.surface = display;
}
