#pragma once

struct SDL_Surface;

// --fill: the whole screen as far as the picture's 4:3 allows, kept sharp.
// The show draws into a 640x480 picture of its own (SCREEN's surface). Each
// frame is enlarged by the largest whole scale k that fits the screen into a
// fullscreen display of 640k x 480k, and SDL's compatibility layer makes the
// one smooth (linear) step from there to the screen. Every source pixel so
// covers the same area, its edges softened over a screen pixel, where a
// nearest-neighbour stretch by 2.5 draws pixels two and three screen pixels
// wide by turns.

// Sets that display (throws Error as setDisplayMode does), hands the picture
// to SCREEN and installs the enlarging step as SCREEN's presenter. Returns
// the display.
SDL_Surface* openFillDisplay();

// Restores SDL_Flip as the presenter and releases SCREEN's picture if it is
// still held (a start that failed after the display opened). Safe to call
// when no fill display was opened.
void closeFillDisplay();

// Copies picture into display with every pixel as a scale x scale block, the
// picture's top left at (left, top). Both are 16 bits per pixel and the
// enlarged picture lies within the display.
void enlargeByWholePixels(const SDL_Surface& picture, SDL_Surface& display, int scale, int left, int top);
