#pragma once
#include <cstdint>

class Surface;

// One pixel / the 2x2 block with top-left (x, y) in the display's pixel
// format. Colours are raw pixel values of that format; -1 is white. x and y
// compare as unsigned, so negatives are outside; a block at the last column
// or row draws its part inside the surface.
void plotPixel(Surface& surface, int x, int y, uint32_t colour);
void plotPixel2x2(Surface& surface, int x, int y, uint32_t colour);
