#include "program/Display.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "program/BareServerFullscreen.h"
#include "program/NoDisplay.h"
#include "media/Error.h"

const char* const windowedDisplayMode = "640x480x16 sysram emulation";

namespace {

constexpr int pictureWidth = 640;
constexpr int pictureHeight = 480;
constexpr int largestDefaultWindowScale = 2;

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
    setenv("SDL12COMPAT_WINDOW_SCALING", text, 1);
}

int windowScale()
{
    if (activeRequest.scale > 0)
        return activeRequest.scale;
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();   // before a mode is set: the desktop
    if (desktop == nullptr)
        return 1;
    return defaultWindowScale(desktop->current_w, desktop->current_h);
}

}  // namespace

void setDisplayRequest(const DisplayRequest& request)
{
    activeRequest = request;
}

const char* requestedDisplayMode()
{
    return activeRequest.windowed ? windowedDisplayMode : displayMode;
}

int defaultWindowScale(int desktopWidth, int desktopHeight)
{
    int scale = largestDefaultWindowScale;
    while (scale > 1 && (pictureWidth * scale > desktopWidth || pictureHeight * scale > desktopHeight))
        --scale;
    return scale;
}

void setScalingBeforeSdlStarts()
{
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 1);
}

SDL_Surface* openDisplay(const char* mode)
{
    if (sdlDisplayIsMissing())
        throw Error("%s", noDisplayMessage);
    if (!isFullscreen(mode))
        setWindowScale(windowScale());
    SDL_Surface* display = setDisplayMode(mode);
    if (isFullscreen(mode))
        coverScreenWithoutWindowManager();
    takeDisplay(display);
    return display;
}

SDL_Surface* openRequestedDisplay()
{
    return openDisplay(requestedDisplayMode());
}
