#pragma once

#include <cairo.h>

#include "tools/pictures/NightPalette.h"

// Ink box of a path in canvas pixels.
struct InkBox {
    double left, top, right, bottom;
};

// Bold lettering of the logos: a drop shadow, a dark outline and a vertical
// three-stop gradient, all from one text path set in DejaVu Sans Bold.
struct Lettering {
    const char* text = "";
    double size = 32;            // em size in pixels before scaling
    double scaleX = 1;
    double scaleY = 1;
    double centreX = 0;          // the ink box is centred on this column
    double baselineY = 0;
    double outlineWidth = 4;     // visible outline outside the fill and trim, in pixels
    Colour outline = night::outline;
    double trimWidth = 0;        // a bright line between fill and outline; 0: none
    Colour trim = night::candleGold;
    Colour top = night::snow;
    Colour middle = night::candleGold;
    Colour bottom = night::candleGold;
    double shadowOffset = 0;     // 0: no shadow
    double shadowAlpha = 0.5;
};

// Replaces the current path with the text's outline, ink centred on centreX;
// returns the ink box.
InkBox letteringPath(cairo_t* cr, const Lettering& style);

// Sets scaleX so that the letters' ink is `width` pixels wide.
void fitLetteringWidth(cairo_t* cr, Lettering& style, double width);

// Paints the whole lettering; returns the ink box of the letters (outline excluded).
InkBox paintLettering(cairo_t* cr, const Lettering& style);
