#pragma once

#include <cairo.h>

#include "tools/pictures/CairoHandles.h"
#include "tools/pictures/Image.h"

// A Cairo ARGB32 drawing surface with its context, cleared to transparent.
// Text is laid out without hinting so that glyph outlines depend on the font
// file alone, never on the machine's font configuration.
class Canvas {
public:
    Canvas(int width, int height);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return cr.get(); }
    int width() const { return w; }
    int height() const { return h; }

    // Straight-alpha copy of the current pixels.
    RgbaImage image() const;

private:
    int w;
    int h;
    SurfaceHandle surface;   // declared first: the context refers to it
    ContextHandle cr;
};
