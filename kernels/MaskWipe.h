#pragma once
#include <cstdint>

class Surface;

// Blends source into destination over 640x480 through an 8-bit grey mask, in
// the display's pixel format. position 0..255 (and beyond) moves the front;
// softness widens it.
void maskWipe(Surface& destination, Surface& source, int position, Surface& mask, int softness);

// A wipe's source given row by row rather than as a surface.
class WipeSourceRows {
public:
    // Row y of the source, asked for at most once for each y from 0 to 479,
    // in that order (not at all when the wipe shows none of the source): 640
    // pixels in the display's format, kept until the next call. Only the
    // pixels whose mask level in levels (the mask's row y) is at least
    // fromLevel reach the destination; the others must be readable but may
    // hold anything.
    virtual const uint8_t* row(int y, const uint8_t* levels, int fromLevel) = 0;

protected:
    ~WipeSourceRows() = default;
};
