/*
 * Builds colour-keyed pictures from painted ones: each pixel becomes blended ink, outline or exact
 * key, chosen from its painted alpha and a neighbourhood scan. A second pass can rim keyed shapes;
 * it reads the unchanged input, so new rim pixels never widen the rim.
 */
#include "tools/pictures/ColourKey.h"

namespace {

uint8_t over(uint8_t top, uint8_t bottom, uint32_t coverage)
{
    // Rounded blend by coverage: top 200 over 0 at coverage 128 gives 100.
    return uint8_t((top * coverage + bottom * (255 - coverage) + 127) / 255);
}

}   // namespace

RgbaImage keyOnMagenta(const RgbaImage& painted, Rgba edge, uint8_t threshold, int outlineRadius)
{
    auto isInk = [&](int x, int y) {
        uint8_t a = painted.at(x, y).a;
        // Even with threshold 0, fully transparent pixels never count as ink.
        return a != 0 && a >= threshold;
    };
    auto nearInk = [&](int x, int y) {
        for (int dy = -outlineRadius; dy <= outlineRadius; ++dy) {
            for (int dx = -outlineRadius; dx <= outlineRadius; ++dx) {
                int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < painted.width && ny < painted.height && isInk(nx, ny)) {
                    return true;
                }
            }
        }
        return false;
    };
    RgbaImage keyed(painted.width, painted.height);
    for (int y = 0; y < painted.height; ++y) {
        for (int x = 0; x < painted.width; ++x) {
            const Rgba& p = painted.at(x, y);
            Rgba& out = keyed.at(x, y);
            if (isInk(x, y)) {
                out = Rgba{over(p.r, edge.r, p.a), over(p.g, edge.g, p.a), over(p.b, edge.b, p.a), 255};
                if (fallsOnKeyIn16Bits(out)) {
                    out.g = 4;   // the nearest green that stays visible on a 5-6-5 display
                }
            } else if (outlineRadius > 0 && nearInk(x, y)) {
                out = Rgba{edge.r, edge.g, edge.b, 255};
            } else {
                out = KEY_MAGENTA;
            }
        }
    }
    return keyed;
}

RgbaImage rimKeyedShapes(const RgbaImage& keyed, Rgba rim, int radius)
{
    // Forced opaque so rim pixels never look like key pixels, which carry alpha 0.
    rim.a = 255;
    auto nearShape = [&](int x, int y) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                int nx = x + dx, ny = y + dy;
                // A square scan cut to a disc; radius 0 checks only the pixel itself, which is
                // key, so nothing changes.
                if (dx * dx + dy * dy <= radius * radius && nx >= 0 && ny >= 0 && nx < keyed.width &&
                    ny < keyed.height && keyed.at(nx, ny).a != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    RgbaImage rimmed = keyed;
    for (int y = 0; y < keyed.height; ++y) {
        for (int x = 0; x < keyed.width; ++x) {
            if (keyed.at(x, y).a == 0 && nearShape(x, y)) {
                rimmed.at(x, y) = rim;
            }
        }
    }
    return rimmed;
}

bool fallsOnKeyIn16Bits(const Rgba& colour)
{
    // Red and blue of 248 or more with green below 4 truncate to the key's 5-6-5 value 31, 0, 31.
    return (colour.r >> 3) == 31 && (colour.g >> 2) == 0 && (colour.b >> 3) == 31;
}
