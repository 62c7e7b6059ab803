#pragma once
#include "show/ShowDisplay.h"

// The display mode the show asks for, displayMode (fullscreen), has a
// windowed variant.
extern const char* const windowedDisplayMode;

// How the viewer asked to see the show.
struct DisplayRequest {
    bool windowed = false;
    int scale = 0;   // window scale 1..8; 0: the largest that fits, at most 2
};

// The request that requestedDisplayMode and openDisplay follow (the default:
// fullscreen).
void setDisplayRequest(const DisplayRequest& request);
const char* requestedDisplayMode();

// The scale of a window when none was asked for: the largest whole scale at
// most 2 whose window fits the desktop, and 1 when none does.
int defaultWindowScale(int desktopWidth, int desktopHeight);

// Settings of SDL's 1.2 compatibility layer that must be in place before SDL
// starts: the picture is scaled by whole pixels (nearest), never blurred.
void setScalingBeforeSdlStarts();

// Sets the display mode, clears it to black and hands the display surface to
// SCREEN. Throws Error carrying SDL's reason when no display could be opened,
// so that nothing is ever drawn on a missing display, and Error with
// noDisplayMessage when SDL fell back to a driver that shows nothing.
SDL_Surface* openDisplay(const char* mode);

// The display the viewer asked for (setDisplayRequest), opened as above: the
// Demo's display on the desktop.
SDL_Surface* openRequestedDisplay();
