#pragma once
#include "show/ShowDisplay.h"

// The display mode the show asks for, displayMode (fullscreen), has a
// windowed variant.
extern const char* const windowedDisplayMode;

// How the show covers the screen.
enum class ScreenUse {
    fullscreen,   // the largest whole-pixel scale that fits, centred on black
    fill,         // that scale, then one smooth step to the whole screen (4:3 kept)
    window,       // a window of 640x480 times the scale
};

// How the viewer asked to see the show.
struct DisplayRequest {
    ScreenUse screen = ScreenUse::fullscreen;
    int scale = 0;   // window scale 1..8; 0: the largest that fits, at most 2
};

// The request that requestedDisplayMode and openRequestedDisplay follow (the
// default: fullscreen).
void setDisplayRequest(const DisplayRequest& request);
// The mode string of a fullscreen or windowed request (--fill sets a mode of
// its own, see FillDisplay.h).
const char* requestedDisplayMode();

// The scale of a window when none was asked for: the largest whole scale at
// most 2 whose window fits the desktop, and 1 when none does.
int defaultWindowScale(int desktopWidth, int desktopHeight);

// Settings of SDL's 1.2 compatibility layer that must be in place before SDL
// starts, for the request set: the picture is scaled by whole pixels
// (nearest), never blurred, but for the one smooth step of --fill (linear).
void setScalingBeforeSdlStarts();

// Sets the display mode, clears it to black and hands the display surface to
// SCREEN; a fullscreen mode is shown at the largest whole-pixel scale that
// fits (WholePixelScale.h). Throws Error carrying SDL's reason when no
// display could be opened, so that nothing is ever drawn on a missing
// display, and Error with noDisplayMessage when SDL fell back to a driver
// that shows nothing.
SDL_Surface* openDisplay(const char* mode);

// The display the viewer asked for (setDisplayRequest), opened as above or,
// for --fill, as FillDisplay.h says: the Demo's display on the desktop.
SDL_Surface* openRequestedDisplay();

// Gives back what openRequestedDisplay took beyond SDL's own display (the
// picture --fill draws into is SCREEN's, released with it).
void closeRequestedDisplay();
