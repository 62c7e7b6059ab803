/*
 * Paints the colour strip that seeds the feedback zoom and the tall banner beside it.
 * paintColourStrip samples the looping stop list through stripColour into a 256-entry palette and
 * fills a 512x16 indexed image with two columns per entry. paintBanner paints the background,
 * faint flakes, a gold edge and frame through bannerFrame, then draws a star, six stacked letters
 * and a holly sprig over it.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/Lettering.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Ornaments.h"
#include "tools/pictures/Pictures.h"

namespace {

// The colours that seed the feedback zoom, around a closed loop: mostly icy
// whites and blues, then candle golds, then a little holly red, so the zoom
// reads as frost and embers. Each stop holds its place on the loop (0-1).
struct StripStop {
    double at;
    unsigned rgb;
};
const StripStop STRIP_STOPS[] = {
    {0.00, 0xffffff}, {0.09, 0xe8f0ff}, {0.19, 0xbcd8ff}, {0.30, 0x7fb2ff}, {0.40, 0x4f8cff},
    {0.48, 0x7fb2ff}, {0.56, 0xe8f0ff}, {0.62, 0xfff2c0}, {0.72, 0xffc94a}, {0.84, 0xff9a2e},
    {0.89, 0xc8102e}, {0.94, 0xc8102e}, {1.00, 0xffffff},
};

// Smoothstep between the two stops that enclose t. Example t = 0.5: segment 0.48 to 0.56, local
// 0.25, eased 0.15625.
Colour stripColour(double t)
{
    size_t segment = 0;
    // The segment + 2 bound keeps the last pair as the limit, so t at or past 1.0 stays on the
    // final segment, clamped by local.
    while (segment + 2 < std::size(STRIP_STOPS) && t >= STRIP_STOPS[segment + 1].at) {
        ++segment;
    }
    const StripStop& from = STRIP_STOPS[segment];
    const StripStop& to = STRIP_STOPS[segment + 1];
    double local = std::min(1.0, std::max(0.0, (t - from.at) / (to.at - from.at)));
    double eased = local * local * (3 - 2 * local);
    return mix(hexColour(from.rgb), hexColour(to.rgb), eased);
}

void bannerFrame(cairo_t* cr)
{
    Pattern back = linearGradient(0, 0, 0, 480);
    addStop(back, 0.0, hexColour(0x12275a));
    addStop(back, 0.5, hexColour(0x0a1838));
    addStop(back, 1.0, night::deepestBlue);
    cairo_set_source(cr, back.get());
    cairo_paint(cr);

    DeterministicRandom rng(0x10605u);
    setColour(cr, night::snow, 0.13);
    for (int i = 0; i < 14; ++i) {
        drawSnowflake(cr, rng.range(16, 118), rng.range(10, 470), rng.range(4, 9), 1.0);
    }

    // A solid dark edge and a gold rule where the strip meets the zoom.
    setColour(cr, hexColour(0x02050f));
    // Layers go back to front: edge bar at columns 0 to 5, gold rule at 6 and 7.
    cairo_rectangle(cr, 0, 0, 6, 480);
    cairo_fill(cr);
    setColour(cr, night::candleGold);
    cairo_rectangle(cr, 6, 0, 2, 480);
    cairo_fill(cr);

    setColour(cr, night::candleGold, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, 15.75, 8.75, 104.5, 462.5);
    cairo_stroke(cr);
    setColour(cr, night::candleGold, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 19.5, 12.5, 97, 455);
    cairo_stroke(cr);
    // Dots sit on the outer frame's corners: 15.75 + 104.5 = 120.25 and 8.75 + 462.5 = 471.25.
    for (double y : {8.75, 471.25}) {
        for (double x : {15.75, 120.25}) {
            setColour(cr, night::candleGold);
            cairo_arc(cr, x, y, 3, 0, 6.2832);
            cairo_fill(cr);
        }
    }
}

}   // namespace

IndexedImage paintColourStrip()
{
    IndexedImage strip;
    strip.width = 512;
    strip.height = 16;
    for (int i = 0; i < 256; ++i) {
        // i / 256 stops at 0.996, just short of the white that stop 1.0 shares with stop 0.0, so
        // index 255 leads smoothly back to index 0.
        strip.palette.push_back(toRgba(stripColour(i / 256.0)));
    }
    for (int y = 0; y < strip.height; ++y) {
        for (int x = 0; x < strip.width; ++x) {
            // x / 2 gives 512 columns over 256 indices, two columns each.
            strip.indices.push_back(uint8_t(x / 2));
        }
    }
    return strip;
}

RgbaImage paintBanner()
{
    Canvas canvas(128, 480);
    cairo_t* cr = canvas.context();
    bannerFrame(cr);

    drawStar(cr, 68, 42, 16, true);
    const char* letters[] = {"O", "S", "T", "R", "E", "L"};
    for (int i = 0; i < 6; ++i) {
        Lettering letter;
        letter.text = letters[i];
        letter.size = 58;
        letter.scaleY = 1.0;
        letter.centreX = 68;
        // Baselines 118 to 398 in steps of 56, between the star at 42 and the holly at 440.
        letter.baselineY = 118 + i * 56;
        letter.outlineWidth = 3;
        letter.top = hexColour(0xfff4c8);
        letter.middle = night::candleGold;
        letter.bottom = hexColour(0xc9841c);
        letter.shadowOffset = 4;
        paintLettering(cr, letter);
    }
    drawHolly(cr, 68, 440, 1.0, 0.0);
    return canvas.image();
}
