#include "tools/pictures/SnowBank.h"

#include <cmath>

#include "tools/pictures/CairoHandles.h"
#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/NightPalette.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// A long soft blue shadow shaped by the wind, centred on (x, y): `radius`
// high and DRIFT_STRETCH times as wide.
constexpr double DRIFT_STRETCH = 5;

void driftShadow(cairo_t* cr, double x, double y, double radius)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, DRIFT_STRETCH, 1);
    const Colour shadow = hexColour(0x6f89c2);
    Pattern g = radialGradient(0, 0, 0, 0, 0, radius);
    addStop(g, 0.0, shadow, 0.45);
    addStop(g, 0.4, shadow, 0.45 * 0.35);
    addStop(g, 1.0, shadow, 0);
    cairo_set_source(cr, g.get());
    cairo_arc(cr, 0, 0, radius, 0, 2 * PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

}   // namespace

double bankTop(double x)
{
    double fromCentre = (x - 330) / 320;
    return 410 - 80 * fromCentre * fromCentre + 6 * std::sin(x * 0.045) + 3 * std::sin(x * 0.13 + 1);
}

void bankPath(cairo_t* cr)
{
    cairo_move_to(cr, 0, 480);
    for (int x = 0; x <= 640; x += 4) {
        cairo_line_to(cr, x, bankTop(x));
    }
    cairo_line_to(cr, 640, 480);
    cairo_close_path(cr);
}

void paintBankSnow(cairo_t* cr)
{
    DeterministicRandom rng(0xb4a7u);
    bankPath(cr);
    CopiedPath bank = copyPath(cr);
    Pattern fill = linearGradient(0, 320, 0, 480);
    addStop(fill, 0.0, hexColour(0xf2f6ff));
    addStop(fill, 0.5, hexColour(0xc9d6f2));
    addStop(fill, 1.0, hexColour(0x8da4d2));
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);

    cairo_save(cr);
    cairo_append_path(cr, bank.get());
    cairo_clip(cr);
    // The drifts keep clear of the faded left end, which stays one even
    // tone from its first column to the opaque bank.
    for (int i = 0; i < 9; ++i) {
        double radius = rng.range(14, 24);
        double x = rng.range(BANK_RAMP + DRIFT_STRETCH * radius, 640);
        double y = bankTop(x) + rng.range(25, 100);
        driftShadow(cr, x, y, radius);
    }
    // Glitter where the moon catches the crystals.
    for (int i = 0; i < 160; ++i) {
        double x = rng.range(0, 640);
        double y = rng.range(bankTop(x) + 3, 480);
        setColour(cr, hexColour(0xffffff), rng.range(0.4, 1.0));
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);

    cairo_move_to(cr, 0, bankTop(0));
    for (int x = 4; x <= 640; x += 4) {
        cairo_line_to(cr, x, bankTop(x));
    }
    setColour(cr, hexColour(0xffffff), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}
