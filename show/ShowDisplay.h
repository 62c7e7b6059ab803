#pragma once

struct SDL_Surface;

// The display mode the show is drawn for: 640x480 at 16 bits, fullscreen.
extern const char* const displayMode;

// How a Demo gets its display: sets a mode, clears it to black and hands the
// display surface to SCREEN; throws Error when no display could be opened,
// so that nothing is ever drawn on a missing one. Each platform brings its
// own (a window, a desktop); openShowDisplay is the one for any other run.
using DisplayOpener = SDL_Surface* (*)();

// displayMode as SDL gives it, with no step of any platform's own.
SDL_Surface* openShowDisplay();

// The two halves every opener has. setDisplayMode throws Error "Cannot Open
// Display: '<mode>' (<SDL's reason>)" when SDL gives no display; the
// compatibility layer leaves a new display's pixels undefined and the
// loading screen draws only its text lines, so takeDisplay clears it.
SDL_Surface* setDisplayMode(const char* mode);
void takeDisplay(SDL_Surface* display);
