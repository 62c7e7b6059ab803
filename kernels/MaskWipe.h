#pragma once

class Surface;

// Blends source into destination over 640x480 through an 8-bit grey mask, in
// the display's pixel format. position 0..255 (and beyond) moves the front;
// softness widens it.
void maskWipe(Surface& destination, Surface& source, int position, Surface& mask, int softness);
