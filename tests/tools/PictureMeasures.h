#pragma once

// Measures of how the painted pictures look once the demo shows them: the
// colour a blurred logo averages to, the columns a figure covers, the
// colour families of the zoom's seed row, the bands of a 16-bit display,
// layers laid over one another, hard straight edges and runs of red.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/pictures/Image.h"

struct MeanColour {
    double r = 0, g = 0, b = 0;   // 0-255
};

// Mean colour of the visible pixels, each weighted by its coverage: what a
// wide blur of the picture tends to.
inline MeanColour alphaWeightedMean(const RgbaImage& image)
{
    double sum[3] = {0, 0, 0};
    double weight = 0;
    for (const Rgba& p : image.pixels) {
        sum[0] += double(p.r) * p.a;
        sum[1] += double(p.g) * p.a;
        sum[2] += double(p.b) * p.a;
        weight += p.a;
    }
    if (weight == 0) {
        return MeanColour{};
    }
    return MeanColour{sum[0] / weight, sum[1] / weight, sum[2] / weight};
}

// HSV value and saturation, 0-1.
inline double valueOf(const MeanColour& c)
{
    return std::max({c.r, c.g, c.b}) / 255.0;
}
inline double saturationOf(const MeanColour& c)
{
    double high = std::max({c.r, c.g, c.b});
    double low = std::min({c.r, c.g, c.b});
    return high == 0 ? 0 : (high - low) / high;
}

// HSV hue in degrees, 0-360.
inline double hueOf(const Rgba& p)
{
    double r = p.r, g = p.g, b = p.b;
    double high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high == low) {
        return 0;
    }
    double d = high - low;
    double h = high == r ? (g - b) / d : high == g ? 2 + (b - r) / d : 4 + (r - g) / d;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

// First and last column holding a pixel with at least `minAlpha` coverage;
// first > last when there is none.
struct ColumnSpan {
    int first = 1 << 30;
    int last = -1;
};

inline ColumnSpan coveredColumns(const RgbaImage& image, uint8_t minAlpha)
{
    ColumnSpan span;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y).a >= minAlpha) {
                span.first = std::min(span.first, x);
                span.last = std::max(span.last, x);
            }
        }
    }
    return span;
}

// The families of the night palette a colour belongs to.
enum class Family { BlueOrWhite, Gold, Red, Off };

inline Family familyOf(const Rgba& p)
{
    MeanColour c{double(p.r), double(p.g), double(p.b)};
    double s = saturationOf(c), v = valueOf(c), h = hueOf(p);
    if (s < 0.25 && v >= 0.7) {
        return Family::BlueOrWhite;   // whites, warm or cold
    }
    if (v < 0.5) {
        return Family::Off;   // too dark to glow against black
    }
    if (h >= 190 && h <= 235) {
        return Family::BlueOrWhite;
    }
    if (h >= 25 && h <= 60) {
        return Family::Gold;
    }
    if (h >= 340 || h < 25) {
        return Family::Red;
    }
    return Family::Off;
}

struct FamilyShares {
    double bluesAndWhites = 0, golds = 0, reds = 0, off = 0;   // fractions of the row
};

inline FamilyShares sharesOfRow(const RgbaImage& image, int y)
{
    FamilyShares shares;
    for (int x = 0; x < image.width; ++x) {
        switch (familyOf(image.at(x, y))) {
        case Family::BlueOrWhite: shares.bluesAndWhites += 1; break;
        case Family::Gold: shares.golds += 1; break;
        case Family::Red: shares.reds += 1; break;
        case Family::Off: shares.off += 1; break;
        }
    }
    for (double* share : {&shares.bluesAndWhites, &shares.golds, &shares.reds, &shares.off}) {
        *share /= image.width;
    }
    return shares;
}

// The pixel a 5-6-5 display shows for an 8-bit colour: each channel truncated.
inline uint16_t to565(const Rgba& p)
{
    return uint16_t(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3));
}

// Longest run of one 16-bit colour straight down any column: the height of
// the tallest band a 5-6-5 display shows.
inline int tallestBand565(const RgbaImage& image)
{
    int tallest = 0;
    for (int x = 0; x < image.width; ++x) {
        int run = 0;
        uint16_t previous = 0;
        for (int y = 0; y < image.height; ++y) {
            uint16_t pixel = to565(image.at(x, y));
            run = y > 0 && pixel == previous ? run + 1 : 1;
            previous = pixel;
            tallest = std::max(tallest, run);
        }
    }
    return tallest;
}

// The 8-bit colour a 5-6-5 display shows for a colour: each channel
// truncated to its bits, then widened again by repeating its top bits.
inline Rgba shownIn565(const Rgba& p)
{
    auto widen = [](uint8_t value, int bits) {
        int level = value >> (8 - bits);
        return uint8_t((level << (8 - bits)) | (level >> (2 * bits - 8)));
    };
    return Rgba{widen(p.r, 5), widen(p.g, 6), widen(p.b, 5), p.a};
}

// `top` over `bottom` by its coverage, as the blits lay a layer over the screen.
inline Rgba over(const Rgba& top, const Rgba& bottom)
{
    auto mixChannel = [&](uint8_t t, uint8_t b) { return uint8_t((t * top.a + b * (255 - top.a) + 127) / 255); };
    return Rgba{mixChannel(top.r, bottom.r), mixChannel(top.g, bottom.g), mixChannel(top.b, bottom.b), 255};
}

// Layers laid bottom first, each over what is below it; all the same size.
inline RgbaImage stacked(const std::vector<const RgbaImage*>& layers)
{
    RgbaImage shown(layers.front()->width, layers.front()->height);
    for (const RgbaImage* layer : layers) {
        for (size_t i = 0; i < shown.pixels.size(); ++i) {
            shown.pixels[i] = over(layer->pixels[i], shown.pixels[i]);
        }
    }
    return shown;
}

// Luminance 0-255 (ITU-R BT.601 weights).
inline double luminanceOf(const Rgba& p)
{
    return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
}

// Longest run of consecutive rows from `top` to `bottom` (exclusive) in
// column x whose pixel passes `holds`.
inline int longestRunDown(const RgbaImage& image, int x, int top, int bottom,
                          const std::function<bool(const Rgba&)>& holds)
{
    int longest = 0, run = 0;
    for (int y = top; y < bottom; ++y) {
        run = holds(image.at(x, y)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Longest straight hard edge inside the box from (0, 0) of `width` by
// `height`: the most consecutive columns along which two neighbouring rows
// differ in luminance by at least `step` levels, or the most consecutive
// rows along which two neighbouring columns do.
inline int longestStraightEdge(const RgbaImage& image, int width, int height, double step)
{
    auto hard = [&](int x0, int y0, int x1, int y1) {
        return std::fabs(luminanceOf(image.at(x0, y0)) - luminanceOf(image.at(x1, y1))) >= step;
    };
    int longest = 0;
    for (int y = 0; y + 1 < height; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            run = hard(x, y, x, y + 1) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    for (int x = 0; x + 1 < width; ++x) {
        int run = 0;
        for (int y = 0; y < height; ++y) {
            run = hard(x, y, x + 1, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// Holly red as the eye sees it: a red hue, clearly saturated, not dark.
inline bool isRed(const Rgba& p)
{
    MeanColour c{double(p.r), double(p.g), double(p.b)};
    double h = hueOf(p);
    return (h >= 335 || h <= 20) && saturationOf(c) >= 0.4 && valueOf(c) >= 0.3;
}

// Longest run of red along any row of the picture, counting only pixels
// with at least `minAlpha` coverage.
inline int longestRedRun(const RgbaImage& image, uint8_t minAlpha)
{
    int longest = 0;
    for (int y = 0; y < image.height; ++y) {
        int run = 0;
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            run = p.a >= minAlpha && isRed(p) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// Per-pixel HSV value and saturation averaged over a set of pixels, with
// their mean colour.
struct PixelStats {
    double value = 0, saturation = 0;   // 0-1
    MeanColour mean;
    size_t count = 0;
};

inline PixelStats statsOf(const std::vector<Rgba>& pixels)
{
    PixelStats stats;
    for (const Rgba& p : pixels) {
        MeanColour c{double(p.r), double(p.g), double(p.b)};
        stats.value += valueOf(c);
        stats.saturation += saturationOf(c);
        stats.mean.r += c.r;
        stats.mean.g += c.g;
        stats.mean.b += c.b;
    }
    stats.count = pixels.size();
    if (stats.count > 0) {
        double n = double(stats.count);
        stats.value /= n;
        stats.saturation /= n;
        stats.mean = MeanColour{stats.mean.r / n, stats.mean.g / n, stats.mean.b / n};
    }
    return stats;
}
