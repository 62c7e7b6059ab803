/*
 * Paints the two hill layers of the night scene, each a transparent 640x480 picture built back to
 * front, so every later shape covers the ones before it. Each ridge is a function from column to
 * the row of its top edge; fillRidge fills below it, strokeRidgeTop lights its edge, and firs,
 * hollows and cottages are placed from the same function. Each picture seeds its own
 * DeterministicRandom and passes it through every randomised step, so the output repeats exactly,
 * but adding or reordering a draw moves everything drawn after it.
 */
#include <cmath>
#include <functional>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/FirTree.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/SnowBank.h"

namespace {

constexpr double PI = 3.14159265358979323846;

using Ridge = std::function<double(double)>;

// Closes the area under the ridge: up from the bottom-left corner, along the ridge sampled every 4
// columns (640 is a multiple of 4, so the last sample lands on the right edge), and down to the
// bottom-right corner.
void ridgePath(cairo_t* cr, const Ridge& ridge)
{
    cairo_move_to(cr, 0, 480);
    for (int x = 0; x <= 640; x += 4) {
        cairo_line_to(cr, x, ridge(x));
    }
    cairo_line_to(cr, 640, 480);
    cairo_close_path(cr);
}

// The gradient runs from `top` to the canvas bottom; each caller passes a `top` near its ridge's
// highest possible row, so the upper colour sits at the peaks.
void fillRidge(cairo_t* cr, const Ridge& ridge, double top, const Colour& upper, const Colour& lower, double alpha)
{
    ridgePath(cr, ridge);
    Pattern fill = linearGradient(0, top, 0, 480);
    addStop(fill, 0.0, upper, alpha);
    addStop(fill, 1.0, lower, alpha);
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);
}

// Strokes only the open ridge line, not the sides or bottom of the filled shape, so just the
// skyline is lit.
void strokeRidgeTop(cairo_t* cr, const Ridge& ridge, const Colour& c, double alpha, double width)
{
    cairo_move_to(cr, 0, ridge(0));
    for (int x = 4; x <= 640; x += 4) {
        cairo_line_to(cr, x, ridge(x));
    }
    setColour(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Alpha is zero at both edges and peaks 55% of the way down, so the band has no hard edge.
void mistBand(cairo_t* cr, double top, double bottom, double alpha)
{
    Pattern mist = linearGradient(0, top, 0, bottom);
    addStop(mist, 0.0, night::snow, 0);
    addStop(mist, 0.55, night::snow, alpha);
    addStop(mist, 1.0, night::snow, 0);
    cairo_set_source(cr, mist.get());
    cairo_rectangle(cr, 0, top, 640, bottom - top);
    cairo_fill(cr);
}

// The pattern follows the user space in effect at cairo_set_source, so under a scaled transform
// the circle and its fade both become an ellipse.
void softGlow(cairo_t* cr, double x, double y, double radius, const Colour& c, double alpha)
{
    Pattern glow = radialGradient(x, y, 0, x, y, radius);
    addStop(glow, 0.0, c, alpha);
    addStop(glow, 1.0, c, 0);
    cairo_set_source(cr, glow.get());
    cairo_arc(cr, x, y, radius, 0, 2 * PI);
    cairo_fill(cr);
}

// Hollows in the snow, so the slope has form under the moon.
void snowShadows(cairo_t* cr, const Ridge& ridge, DeterministicRandom& rng, int count, const Colour& shadow)
{
    cairo_save(cr);
    ridgePath(cr, ridge);
    // Clipping to the area under the ridge keeps hollows from spilling above the skyline.
    cairo_clip(cr);
    for (int i = 0; i < count; ++i) {
        // Columns run 40 past each edge, so some hollows are cut off at the sides; the ridge is
        // read at the column clamped into 0 to 640, and the hollow sits 10 to 90 rows below it.
        double x = rng.range(-40, 680);
        double y = ridge(std::fmax(0, std::fmin(640, x))) + rng.range(10, 90);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // A radius of 20 gives a hollow 140 columns wide and 40 rows tall.
        cairo_scale(cr, 3.5, 1);
        softGlow(cr, 0, 0, rng.range(12, 26), shadow, 0.35);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void smoke(cairo_t* cr, double x, double y, DeterministicRandom& rng)
{
    // Each puff is 9 rows higher, and its sideways drift grows with the square of its index, so
    // the plume bends more as it rises: the last puff is 54 rows up and about 32 across, radius
    // 14.6, alpha 0.11.
    for (int puff = 0; puff < 7; ++puff) {
        double rise = puff * 9.0;
        double drift = puff * puff * 0.9 + rng.range(-2, 2);
        softGlow(cr, x + drift, y - rise, 5 + puff * 1.6, hexColour(0xb8c4dc), 0.32 - puff * 0.035);
    }
}

// x is the left wall and groundY the wall's foot; width sets every proportion, so width 50 gives
// walls 27.5 high and a roof 21 high. The smoke is drawn before the chimney and the roof after it,
// so the chimney hides the plume's base and the roof hides the chimney's foot.
void cottage(cairo_t* cr, double x, double groundY, double width, DeterministicRandom& rng)
{
    double wallHeight = width * 0.55;
    double roofHeight = width * 0.42;
    double top = groundY - wallHeight;
    // Warm light spilling onto the snow.
    cairo_save(cr);
    cairo_translate(cr, x + width / 2, groundY + 2);
    // Width 50 spreads the light 72 columns either side of the cottage's middle and 15 rows up and
    // down.
    cairo_scale(cr, 2.4, 0.5);
    softGlow(cr, 0, 0, width * 0.6, night::candleGold, 0.35);
    cairo_restore(cr);

    smoke(cr, x + width * 0.75, top - roofHeight * 0.6 - 6, rng);
    setColour(cr, hexColour(0x2b1d18));
    cairo_rectangle(cr, x + width * 0.68, top - roofHeight * 0.75, width * 0.12, roofHeight * 0.6);
    cairo_fill(cr);

    Pattern wall = linearGradient(x, 0, x + width, 0);
    addStop(wall, 0.0, hexColour(0x2a1c1a));
    addStop(wall, 1.0, hexColour(0x4a3226));
    cairo_set_source(cr, wall.get());
    // The wall runs 2 rows below groundY so no gap shows between it and the snow.
    cairo_rectangle(cr, x, top, width, wallHeight + 2);
    cairo_fill(cr);

    // Snow-laden roof with an overhang.
    cairo_move_to(cr, x - width * 0.12, top + 2);
    cairo_line_to(cr, x + width / 2, top - roofHeight);
    cairo_line_to(cr, x + width * 1.12, top + 2);
    // The eaves overhang 12% of the width on each side, and their lower edge dips toward 6 rows
    // below the wall top.
    cairo_curve_to(cr, x + width * 0.9, top + 6, x + width * 0.1, top + 6, x - width * 0.12, top + 2);
    cairo_close_path(cr);
    Pattern roof = linearGradient(x, 0, x + width, 0);
    addStop(roof, 0.0, hexColour(0xaebee0));
    addStop(roof, 1.0, night::snow);
    cairo_set_source(cr, roof.get());
    cairo_fill(cr);

    double pane = width * 0.16;
    for (int i = 0; i < 2; ++i) {
        double wx = x + width * (i == 0 ? 0.18 : 0.62);
        double wy = top + wallHeight * 0.3;
        softGlow(cr, wx + pane / 2, wy + pane / 2, pane * 2.2, night::candleGold, 0.45);
        setColour(cr, hexColour(0xffd978));
        cairo_rectangle(cr, wx, wy, pane, pane);
        cairo_fill(cr);
        setColour(cr, hexColour(0x3a2418));
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, wx + pane / 2, wy);
        cairo_line_to(cr, wx + pane / 2, wy + pane);
        cairo_move_to(cr, wx, wy + pane / 2);
        cairo_line_to(cr, wx + pane, wy + pane / 2);
        cairo_stroke(cr);
    }
}

// Rows 267 to 325 (296 plus or minus 29); the mid ridge spans 304 to 360 and the near ridge 339 to
// 405, which is why fillRidge is given tops of 270, 310 and 350.
double farRidge(double x)
{
    return 296 + 16 * std::sin(x * 0.009 + 1.0) + 9 * std::sin(x * 0.023 + 0.3) + 4 * std::sin(x * 0.05);
}
double midRidge(double x)
{
    return 332 + 20 * std::sin(x * 0.007 + 2.5) + 8 * std::sin(x * 0.031 + 1.2);
}
double nearRidge(double x)
{
    return 372 + 22 * std::sin(x * 0.006 + 0.4) + 11 * std::sin(x * 0.019 + 2.0);
}

// The near end of the foreground's snow bank, lying in the corner of the
// hills: under the bank's faded left columns it is the bank's own snow, and
// past them it ends in a drift that runs down into the near slope.
constexpr double DRIFT_FROM = BANK_RAMP + 8;
// The drift starts 8 columns past BANK_RAMP and spans 70 columns.
constexpr double DRIFT_TO = DRIFT_FROM + 70;

// Up to DRIFT_FROM this is the bank's top; beyond it a smoothstep eases down to row 490, below the
// canvas, reached at DRIFT_TO, so the drift leaves the picture before the path ends. fmax keeps
// the lower of the two rows, so the drift never rises above the bank.
double driftTop(double x)
{
    if (x <= DRIFT_FROM) {
        return bankTop(x);
    }
    double t = std::fmin(1, (x - DRIFT_FROM) / (DRIFT_TO - DRIFT_FROM));
    double eased = t * t * (3 - 2 * t);
    return std::fmax(bankTop(x), bankTop(DRIFT_FROM) + (490 - bankTop(DRIFT_FROM)) * eased);
}

// The drift as the current path, its top raised by `lift` pixels.
void driftPath(cairo_t* cr, double lift)
{
    cairo_move_to(cr, 0, 480);
    for (double x = 0; x <= DRIFT_TO; x += 2) {
        cairo_line_to(cr, x, driftTop(x) - lift);
    }
    cairo_line_to(cr, DRIFT_TO, 480);
    cairo_close_path(cr);
}

void bankEnd(cairo_t* cr)
{
    // The bank's rim straddles its top: the clip leaves room for it.
    cairo_save(cr);
    driftPath(cr, 2);
    cairo_clip(cr);
    paintBankSnow(cr);
    cairo_restore(cr);

    // The drift's own edge, bright where the moon catches it and fading
    // into the slope below.
    cairo_move_to(cr, DRIFT_FROM, driftTop(DRIFT_FROM));
    // Only the part past DRIFT_FROM is stroked, where the drift leaves the bank; the gradient runs
    // from near-opaque white at the drift's top row to clear at row 480, so the edge fades as it
    // descends.
    for (double x = DRIFT_FROM + 2; x <= DRIFT_TO; x += 2) {
        cairo_line_to(cr, x, driftTop(x));
    }
    Pattern rim = linearGradient(0, driftTop(DRIFT_FROM), 0, 480);
    addStop(rim, 0.0, hexColour(0xffffff), 0.9);
    addStop(rim, 1.0, hexColour(0xffffff), 0.0);
    cairo_set_source(cr, rim.get());
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}   // namespace

RgbaImage paintFarHills()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.context();
    mistBand(cr, 250, 330, 0.16);
    fillRidge(cr, farRidge, 270, hexColour(0x7f98c9), hexColour(0x4c6699), 0.8);
    strokeRidgeTop(cr, farRidge, hexColour(0xc8d6f4), 0.35, 1.2);

    DeterministicRandom rng(0xfa4u);
    FirStyle tiny{hexColour(0x34497a), hexColour(0x4a64a0), hexColour(0xb0c2e8), 0, 0.4};
    // Firs stand 3 rows below the mid ridge before it is filled, so the fill hides their feet. A
    // candidate is skipped before its height is drawn when its column lies past 120 within its
    // 213-column stretch, which leaves groups at 0 to 120, 213 to 333 and 426 to 546.
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, 640);
        if (std::fmod(x, 213) > 120) {
            continue;   // firs stand in loose groups along the ridge
        }
        drawFirTree(cr, x, midRidge(x) + 3, rng.range(7, 15), tiny, rng);
    }
    fillRidge(cr, midRidge, 310, hexColour(0xaec0e6), hexColour(0x6781b6), 1.0);
    strokeRidgeTop(cr, midRidge, night::snow, 0.6, 1.5);
    snowShadows(cr, midRidge, rng, 14, hexColour(0x5570a8));
    mistBand(cr, 360, 430, 0.12);
    return canvas.image();
}

RgbaImage paintNearHills()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.context();
    DeterministicRandom rng(0x4ea2u);
    FirStyle fir{hexColour(0x0b2a1f), hexColour(0x1f5a3c), hexColour(0xdfe8fb), 2.2, 0.42};

    // Back row of firs rising above the ridge, in groups.
    const double groups[][3] = {{40, 5, 60}, {250, 3, 40}, {560, 6, 70}};
    // Each group is {centre column, count, spread}: {40, 5, 60} puts five firs between columns 10
    // and 70, 10 rows below the ridge so the fill drawn next hides their feet.
    for (const auto& group : groups) {
        for (int i = 0; i < int(group[1]); ++i) {
            double x = group[0] + rng.range(-group[2] / 2, group[2] / 2);
            drawFirTree(cr, x, nearRidge(x) + 10, rng.range(42, 78), fir, rng);
        }
    }
    fillRidge(cr, nearRidge, 350, hexColour(0xd3dff6), hexColour(0x8aa2d0), 1.0);
    strokeRidgeTop(cr, nearRidge, hexColour(0xf4f8ff), 0.8, 1.6);
    snowShadows(cr, nearRidge, rng, 18, hexColour(0x6e88bc));

    // Each cottage's ground is read at its middle column, 150 + 50/2 = 175 and 430 + 40/2 = 450.
    cottage(cr, 150, nearRidge(175) + 16, 50, rng);
    cottage(cr, 430, nearRidge(450) + 14, 40, rng);
    // These firs stand 26 rows down the slope and are drawn after the cottages, so they overlap
    // them.
    for (double x : {120.0, 212.0, 395.0, 488.0, 505.0}) {
        drawFirTree(cr, x, nearRidge(x) + 26, rng.range(34, 52), fir, rng);
    }
    // The drift goes last so that in the lower-left corner it lies over the slope, firs and
    // hollows.
    bankEnd(cr);
    return canvas.image();
}
