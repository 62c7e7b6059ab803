#pragma once
#include <SDL.h>

// The one pixel format the library's own blits read and write: 16-bit
// pixels of 5-6-5 without alpha, in memory that needs no lock.

// 16-bit pixels of 5-6-5 without alpha; false for no format.
bool is565(const SDL_PixelFormat* format);

// Whether a surface is a plain 5-6-5 target the runs may write into
// directly: pixels in memory, no lock needed or held.
bool isPlain565Target(const SDL_Surface& surface);
