#pragma once

#include "tools/pictures/Image.h"

// Ordered 4x4 dither to the steps of a 5-6-5 display. Each channel is set
// to a value the display keeps exactly (its truncation to 5 or 6 bits gives
// the level chosen here), picked between the two nearest levels by the
// pixel's place in the 4x4 threshold matrix, so a smooth gradient becomes a
// fine even pattern instead of wide bands. The mean over a tile keeps the
// painted value. Alpha is left as it is.
RgbaImage ditherTo565(RgbaImage picture);

// The same for a layer blended over others: its colours as above, and where
// it is partly transparent its coverage too, in 32 steps, so soft glows do
// not show rings of equal blend. Clear and opaque pixels keep their alpha.
RgbaImage ditherLayerTo565(RgbaImage layer);
