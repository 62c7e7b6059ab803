#pragma once
#include <cstdint>

class Surface;

// Kernels chosen afresh on every call from the pixel format of SCREEN's
// display surface (8, 15, 16, 24 or 32 bits). Colours are raw pixel values of
// that format; -1 is white. Coordinates are compared as unsigned.
void plotPixel(Surface& surface, int x, int y, uint32_t colour);
void plotPixel2x2(Surface& surface, int x, int y, uint32_t colour);

// Blends source into destination over 640x480 through an 8-bit grey mask.
// position 0..255 (and beyond) moves the front; softness widens it.
void maskWipe(Surface& destination, Surface& source, int position, Surface& mask, int softness);

// Fills 640x480 of target with the plasma at time SCREEN.elapsed.
void fillPlasma(Surface& target);
