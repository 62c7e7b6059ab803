#pragma once

#include "tools/pictures/Image.h"

// Reduces a colour-keyed picture (see ColourKey.h) to a colour map: entry 0
// is exact magenta for every key pixel, and the opaque pixels share at most
// `opaqueColours` (1 to 255) entries chosen by median cut, each pixel taking
// the nearest entry.
IndexedImage quantizeKeyed(const RgbaImage& keyed, int opaqueColours);
