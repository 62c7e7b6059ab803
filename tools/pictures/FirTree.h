#pragma once

#include <cairo.h>

#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/NightPalette.h"

struct FirStyle {
    Colour shade;   // side away from the moon (left)
    Colour lit;     // side toward the moon (right)
    Colour snow;
    double snowDepth = 3;       // pixels of snow on each tier's lower edge; 0: none
    double widthRatio = 0.45;   // width at the base over height
    Colour trunk = hexColour(0x24160f);
};

// A fir of stacked drooping tiers standing on (x, baseY), `height` pixels tall.
void drawFirTree(cairo_t* cr, double x, double baseY, double height, const FirStyle& style, DeterministicRandom& rng);
