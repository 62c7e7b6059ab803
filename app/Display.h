#pragma once

struct SDL_Surface;

// The display mode the show asks for.
extern const char* const displayMode;

// Sets the display mode, clears it to black and hands the display surface to
// SCREEN. Throws Error carrying SDL's reason when no display could be opened,
// so that nothing is ever drawn on a missing display.
SDL_Surface* openDisplay(const char* mode);
