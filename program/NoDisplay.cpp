#include "program/NoDisplay.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

#include "media/Application.h"

const char* const noDisplayMessage = "no display: set DISPLAY or WAYLAND_DISPLAY, or use --capture";

namespace {

// SDL's drivers that draw into memory only.
const char* const invisibleDrivers[] = {"offscreen", "dummy"};

}   // namespace

bool displayIsMissing(const char* activeDriver, const char* requestedDriver)
{
    if (requestedDriver != nullptr && *requestedDriver != '\0')
        return false;
    if (activeDriver == nullptr)
        return true;
    for (const char* invisible : invisibleDrivers) {
        if (std::strcmp(activeDriver, invisible) == 0)
            return true;
    }
    return false;
}

bool sdlDisplayIsMissing()
{
    char name[64];
    const char* active = SDL_VideoDriverName(name, sizeof name);
    // A driver the program chose itself (the capture's windowless one) is
    // asked for as much as one named in the environment.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return displayIsMissing(active, requested != nullptr ? requested : chosenVideoDriver());
}
