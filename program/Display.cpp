/*
 * Keeps the viewer's display request in file state and opens SDL's display from it. Fill goes to
 * FillDisplay; a window sets the compatibility layer's scale before the mode; fullscreen covers
 * the screen without a window manager and keeps a whole-pixel scale. setDisplayRequest comes
 * first, and setScalingBeforeSdlStarts must come before SDL starts.
 */
#include "program/Display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "media/Error.h"
#include "program/BareServerFullscreen.h"
#include "program/FillDisplay.h"
#include "program/NoDisplay.h"
#include "program/WholePixelScale.h"

const char* const windowedDisplayMode = "640x480x16 sysram emulation";

namespace {

constexpr int largestDefaultWindowScale = 2;

// This is the default request until setDisplayRequest replaces it.
DisplayRequest activeRequest;

bool isFullscreen(const char* mode)
{
    return std::strstr(mode, "fullscreen") != nullptr;
}

// The compatibility layer sizes its window as 640x480 times this factor and
// scales the picture into it; read when the mode is set.
void setWindowScale(int scale)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", scale);
    // Overwriting replaces any value already in the environment, so the program's scale is the one
    // used.
    setenv("SDL12COMPAT_WINDOW_SCALING", text, 1);
}

int windowScale()
{
    // An explicit scale wins; 0 asks the desktop.
    if (activeRequest.scale > 0)
        return activeRequest.scale;
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();   // before a mode is set: the desktop
    if (desktop == nullptr)
        return 1;
    return defaultWindowScale(desktop->current_w, desktop->current_h);
}

}   // namespace

void setDisplayRequest(const DisplayRequest& request)
{
    activeRequest = request;
}

const char* requestedDisplayMode()
{
    return activeRequest.screen == ScreenUse::window ? windowedDisplayMode : displayMode;
}

int defaultWindowScale(int desktopWidth, int desktopHeight)
{
    // The result is capped at 2 even when a larger whole scale fits the desktop.
    return std::min(largestDefaultWindowScale, largestWholeScale(desktopWidth, desktopHeight));
}

void setScalingBeforeSdlStarts()
{
    const bool fill = activeRequest.screen == ScreenUse::fill;
    // Fill needs the one smooth step after its whole-pixel enlargement; every other use is scaled
    // by nearest neighbour.
    setenv("SDL12COMPAT_SCALE_METHOD", fill ? "linear" : "nearest", 1);
}

SDL_Surface* openDisplay(const char* mode)
{
    if (sdlDisplayIsMissing())
        throw Error("%s", noDisplayMessage);
    // The scale is set only for windowed modes, before setDisplayMode reads it.
    if (!isFullscreen(mode))
        setWindowScale(windowScale());
    SDL_Surface* display = setDisplayMode(mode);
    if (isFullscreen(mode)) {
        coverScreenWithoutWindowManager();
        keepWholePixelScale();
    }
    takeDisplay(display);
    return display;
}

SDL_Surface* openRequestedDisplay()
{
    // Fill bypasses openDisplay, so it checks for a missing display itself.
    if (activeRequest.screen == ScreenUse::fill) {
        if (sdlDisplayIsMissing())
            throw Error("%s", noDisplayMessage);
        return openFillDisplay();
    }
    return openDisplay(requestedDisplayMode());
}

void closeRequestedDisplay()
{
    // Only fill state is undone here; the other uses leave nothing to close.
    closeFillDisplay();
}
