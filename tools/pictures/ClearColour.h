#pragma once

#include "tools/pictures/Image.h"

// The demo blurs some pictures by averaging colour and alpha separately, so
// the colour stored in fully transparent pixels leaks into the blurred edges
// in proportion to how much of the window they fill. Black there turns a
// blurred logo into a dark smear; the picture's own light colour makes it
// glow instead. Returns the picture with every pixel of alpha 0 set to
// `colour` (its alpha kept 0); all other pixels are unchanged.
RgbaImage withClearColour(RgbaImage picture, Rgba colour);
