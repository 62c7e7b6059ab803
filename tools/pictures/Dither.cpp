#include "tools/pictures/Dither.h"

#include <utility>

namespace {

// Bayer's 4x4 order: every threshold once, neighbours far apart.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Down one column a 4x4 matrix repeats only four thresholds, and in two of
// its columns they all lie in the middle: a slow vertical gradient there
// keeps one level for many rows. So the matrix moves one column left on
// every fourth row, and each column meets all sixteen thresholds within
// sixteen rows. Green and blue read it one row lower, blue also two columns
// over, so the three channels of a pixel step at different rows and one
// 16-bit colour seldom holds long down a column.
int threshold(int x, int y, int channel)
{
    int row = channel == 0 ? y : y + 1;
    int column = x - (y >> 2) + (channel == 2 ? 2 : 0);
    return BAYER[row & 3][column & 3];
}

// Level 0..top nearest below or above `value` (0-255), chosen by the
// threshold 0..15, returned as the 8-bit value that level shows as.
uint8_t quantise(uint8_t value, int top, int rank)
{
    // level = floor(value * top / 255 + (rank + 0.5) / 16), in integers
    int level = (value * top * 32 + 255 * (2 * rank + 1)) / (255 * 32);
    if (level > top) {
        level = top;
    }
    return uint8_t((level * 255 + top / 2) / top);
}

}   // namespace

RgbaImage ditherTo565(RgbaImage picture)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Rgba& p = picture.at(x, y);
            p.r = quantise(p.r, 31, threshold(x, y, 0));
            p.g = quantise(p.g, 63, threshold(x, y, 1));
            p.b = quantise(p.b, 31, threshold(x, y, 2));
        }
    }
    return picture;
}

RgbaImage ditherLayerTo565(RgbaImage layer)
{
    layer = ditherTo565(std::move(layer));
    for (int y = 0; y < layer.height; ++y) {
        for (int x = 0; x < layer.width; ++x) {
            Rgba& p = layer.at(x, y);
            if (p.a != 0 && p.a != 255) {
                p.a = quantise(p.a, 31, threshold(x, y, 0));
            }
        }
    }
    return layer;
}
