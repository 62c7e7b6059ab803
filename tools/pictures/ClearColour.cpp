/*
 * Recolours the fully transparent pixels of a by-value copy, keeping their alpha zero.
 */
#include "tools/pictures/ClearColour.h"

RgbaImage withClearColour(RgbaImage picture, Rgba colour)
{
    colour.a = 0;
    for (Rgba& pixel : picture.pixels) {
        if (pixel.a == 0) {
            pixel = colour;
        }
    }
    return picture;
}
