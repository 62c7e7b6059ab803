/*
 * Holds the shared night palette as constexpr colours with components from 0 to 1. It also
 * provides helpers that hand a Colour to Cairo as a solid source or a gradient stop, blend two
 * colours, or turn one into an 8-bit Rgba pixel.
 */
#pragma once

#include <cairo.h>

#include "tools/pictures/CairoHandles.h"
#include "tools/pictures/Image.h"

// The colours of the winter night every picture shares, as Cairo components 0-1.
struct Colour {
    double r, g, b;
};

constexpr Colour hexColour(unsigned rgb)
{
    // Each channel is one byte of the 24-bit value divided by 255; a red byte of 0x80 gives r =
    // 128/255 ≈ 0.502.
    return Colour{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

namespace night {
constexpr Colour deepestBlue = hexColour(0x050a1e);
constexpr Colour duskBlue = hexColour(0x1c3a6e);
constexpr Colour snow = hexColour(0xe8f0ff);
constexpr Colour candleGold = hexColour(0xffc94a);
constexpr Colour hollyRed = hexColour(0xc8102e);
constexpr Colour firGreen = hexColour(0x1f6b3a);
constexpr Colour outline = hexColour(0x050a1e);
}   // namespace night

// Linear mix: t = 0 gives a, t = 1 gives b.
inline Colour mix(const Colour& a, const Colour& b, double t)
{
    // Nothing is clamped, so a t outside 0 to 1 extrapolates past a or b.
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline void setColour(cairo_t* cr, const Colour& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

inline void addStop(const Pattern& pattern, double offset, const Colour& c, double alpha = 1.0)
{
    cairo_pattern_add_color_stop_rgba(pattern.get(), offset, c.r, c.g, c.b, alpha);
}

inline Rgba toRgba(const Colour& c, uint8_t alpha = 255)
{
    // The value is clamped before rounding so that an out-of-range mix cannot wrap: 0.5 gives 128,
    // 1.2 gives 255 and -0.1 gives 0.
    auto byte = [](double v) { return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0 + 0.5); };
    return Rgba{byte(c.r), byte(c.g), byte(c.b), alpha};
}
