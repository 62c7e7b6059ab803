#pragma once

#include <cairo.h>

#include "tools/pictures/NightPalette.h"

// Ink box of a path in canvas pixels.
struct InkBox {
    double left, top, right, bottom;
};

// Bold lettering of the logos: an outer glow or a drop shadow, an outline
// and a vertical three-stop gradient, all from one text path set in DejaVu
// Sans Bold.
struct Lettering {
    const char* text = "";
    double size = 32;   // em size in pixels before scaling
    double scaleX = 1;
    double scaleY = 1;
    double centreX = 0;   // the ink box is centred on this column
    double baselineY = 0;
    double outlineWidth = 4;   // visible outline outside the fill and trim, in pixels
    Colour outline = night::outline;
    double trimWidth = 0;   // a bright line between fill and outline; 0: none
    Colour trim = night::candleGold;
    Colour top = night::snow;
    Colour middle = night::candleGold;
    Colour bottom = night::candleGold;
    double shadowOffset = 0;   // 0: no shadow
    double shadowAlpha = 0.5;
    double glowWidth = 0;   // soft halo outside the outline, in pixels; 0: none
    Colour glow = night::candleGold;
    double glowAlpha = 0.4;   // the halo's coverage where it meets the outline
};

// Strokes the current path, keeping it, with a soft halo in `colour` that
// reaches `reach` pixels beyond `inner` pixels from the path and fades out,
// `alpha` at its inner edge.
void strokeGlow(cairo_t* cr, const Colour& colour, double inner, double reach, double alpha);

// Replaces the current path with the text's outline, ink centred on centreX;
// returns the ink box.
InkBox letteringPath(cairo_t* cr, const Lettering& style);

// Sets scaleX so that the letters' ink is `width` pixels wide.
void fitLetteringWidth(cairo_t* cr, Lettering& style, double width);

// Paints the whole lettering; returns the ink box of the letters (outline excluded).
InkBox paintLettering(cairo_t* cr, const Lettering& style);
