#pragma once

#include <cstdint>

#include "tools/pictures/Image.h"

// Exact magenta: the colour key of the glyphs and of the curtain. In a
// colour-keyed picture it carries alpha 0 so that code can tell it apart.
constexpr Rgba KEY_MAGENTA{255, 0, 255, 0};

// Turns a painted picture with soft edges into a colour-keyed one. Pixels
// whose coverage is below `threshold` become exactly KEY_MAGENTA; all others
// become opaque, composited over `edge` (the outline colour), so anti-aliased
// borders blend into the outline and never toward magenta.
// A positive `outlineRadius` also rings the shape with `edge` pixels out to
// that many pixels (a square neighbourhood), a crisp outline in the same colour.
// Ink that a 5-6-5 display would confuse with the key gets a touch of green.
RgbaImage keyOnMagenta(const RgbaImage& painted, Rgba edge, uint8_t threshold, int outlineRadius = 0);

// Rings the shapes of a keyed picture with a hard rim `radius` pixels wide
// (a round neighbourhood) in `rim`, an opaque colour: key pixels that near a
// shape become the rim, all others stay exactly KEY_MAGENTA.
RgbaImage rimKeyedShapes(const RgbaImage& keyed, Rgba rim, int radius);

// True when a 5-6-5 display would map the colour onto the key's own pixel
// value, so the colour would turn transparent there.
bool fallsOnKeyIn16Bits(const Rgba& colour);
