/*
 * Paints the scroller's frame onto a 640x480 Canvas: dark bands fading in at the top and bottom,
 * frost ferns in all four corners, icicles under a snow rim, and a snow ledge along the bottom.
 * paintScrollerFrame draws them in that order from one DeterministicRandom with a constant seed,
 * so each run draws the same sequence and the same pixels. Adding, removing or reordering any draw
 * that uses rng changes everything drawn after it. Frost and icicles are grouped and masked so
 * they fade out around the top-left corner, while the fades and the ledge are drawn directly.
 */
#include <cmath>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/ScrollerFrame.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Fills a full-width band between rows from and to with deepestBlue, its alpha eased from
// alphaFrom to alphaTo over nine smoothstep stops. from may exceed to: the rectangle uses the
// smaller row and the absolute height, while the gradient still runs from from to to.
void fade(cairo_t* cr, double from, double to, double alphaFrom, double alphaTo)
{
    Pattern band = linearGradient(0, from, 0, to);
    for (int i = 0; i <= 8; ++i) {
        double t = i / 8.0;
        // Smoothstep example: t = 0.25 gives 0.0625·2.5 = 0.156, so the ends change slowly and the
        // middle quickly.
        double eased = t * t * (3 - 2 * t);
        addStop(band, t, night::deepestBlue, alphaFrom + (alphaTo - alphaFrom) * eased);
    }
    cairo_set_source(cr, band.get());
    cairo_rectangle(cr, 0, std::min(from, to), 640, std::fabs(to - from));
    cairo_fill(cr);
}

void icicles(cairo_t* cr, DeterministicRandom& rng)
{
    // The rim is a wavy white band whose lower edge wanders between rows 2 and 10 around 6.
    Pattern rim = linearGradient(0, 0, 0, 10);
    addStop(rim, 0.0, hexColour(0xffffff), 0.95);
    addStop(rim, 1.0, night::snow, 0.85);
    cairo_set_source(cr, rim.get());
    cairo_move_to(cr, 0, 0);
    for (int x = 0; x <= 640; x += 8) {
        cairo_line_to(cr, x, 6 + 2.5 * std::sin(x * 0.09) + 1.5 * std::sin(x * 0.31));
    }
    cairo_line_to(cr, 640, 0);
    cairo_close_path(cr);
    cairo_fill(cr);

    // Icicles are laid from left to right. Each takes a random width of 3 to 7, and x then steps
    // past it by a random gap of 2 to 16, so how many icicles fit depends on the draws.
    double x = 3;
    while (x < 636) {
        double width = rng.range(3, 7);
        // For unit() values between 0 and 1, the length runs from 5 to 39, and the power of 1.6
        // favours short icicles.
        double length = std::pow(rng.unit(), 1.6) * 34 + 5;
        Pattern ice = linearGradient(0, 4, 0, 6 + length);
        addStop(ice, 0.0, hexColour(0xffffff), 0.9);
        addStop(ice, 1.0, hexColour(0x9cc0ff), 0.35);
        cairo_set_source(cr, ice.get());
        // The two curves meet at the tip (x + width/2, 6 + length) and return to row 5 at x +
        // width, tapering the icicle to a point.
        cairo_move_to(cr, x, 5);
        cairo_curve_to(cr, x + width * 0.1, 5 + length * 0.6, x + width * 0.4, 5 + length * 0.9, x + width * 0.5,
                       6 + length);
        cairo_curve_to(cr, x + width * 0.6, 5 + length * 0.9, x + width * 0.9, 5 + length * 0.6, x + width, 5);
        cairo_close_path(cr);
        cairo_fill(cr);
        x += width + rng.range(2, 16);
    }
}

// A frost fern: a stem that forks into ever finer side branches.
void frostBranch(cairo_t* cr, DeterministicRandom& rng, double x, double y, double angle, double length, int depth)
{
    // Draws the stem, then forks two children at 1/4, 2/4 and 3/4 along it, one on each side by a
    // random 0.5 to 0.9 rad. Each child's length is the remaining fraction times 0.45 to 0.65.
    // From depth 3 that makes 1 + 6 + 36 + 216 = 259 strokes per fern.
    double ex = x + std::cos(angle) * length;
    double ey = y + std::sin(angle) * length;
    // Line width narrows with depth: 1.95 at depth 3 and 0.6 at the tips.
    cairo_set_line_width(cr, 0.6 + depth * 0.45);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, ex, ey);
    cairo_stroke(cr);
    if (depth == 0) {
        return;
    }
    int forks = 3;
    for (int i = 1; i <= forks; ++i) {
        double t = double(i) / (forks + 1);
        double fx = x + (ex - x) * t;
        double fy = y + (ey - y) * t;
        double spread = rng.range(0.5, 0.9);
        double sub = length * (1 - t) * rng.range(0.45, 0.65);
        frostBranch(cr, rng, fx, fy, angle - spread, sub, depth - 1);
        frostBranch(cr, rng, fx, fy, angle + spread, sub, depth - 1);
    }
}

void frostCorner(cairo_t* cr, DeterministicRandom& rng, double x, double y, double baseAngle)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The source is set once here, and frostBranch only changes the width. Each branch is stroked
    // on its own, so where branches overlap their 0.28 alpha builds up brighter.
    setColour(cr, hexColour(0xdce8ff), 0.28);
    for (int i = 0; i < 5; ++i) {
        // The offset (i - 2)·0.32 fans five ferns from -0.64 to +0.64 rad around baseAngle, plus a
        // small jitter of up to 0.1 rad.
        double angle = baseAngle + (i - 2) * 0.32 + rng.range(-0.1, 0.1);
        frostBranch(cr, rng, x, y, angle, rng.range(70, 120), 3);
    }
}

double ledgeTop(double x)
{
    // The ledge's top edge stays within 452 ± 8, that is between rows 444 and 460; the gradient in
    // snowLedge starts at 444 to match.
    return 452 + 5 * std::sin(x * 0.021 + 0.7) + 3 * std::sin(x * 0.067 + 2.2);
}

void snowLedge(cairo_t* cr, DeterministicRandom& rng)
{
    cairo_move_to(cr, 0, 480);
    for (int x = 0; x <= 640; x += 4) {
        cairo_line_to(cr, x, ledgeTop(x));
    }
    cairo_line_to(cr, 640, 480);
    cairo_close_path(cr);
    Pattern snow = linearGradient(0, 444, 0, 480);
    addStop(snow, 0.0, hexColour(0xffffff));
    addStop(snow, 0.35, night::snow);
    addStop(snow, 1.0, hexColour(0x9fb4dc));
    cairo_set_source(cr, snow.get());
    cairo_fill(cr);
    for (int i = 0; i < 60; ++i) {
        double x = rng.range(0, 640);
        // Each sparkle lies at least 2 px below the ledge edge and no lower than row 479. Flooring
        // the position snaps each 1x1 rectangle onto exactly one pixel.
        double y = rng.range(ledgeTop(x) + 2, 479);
        setColour(cr, hexColour(0xffffff), rng.range(0.5, 1.0));
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        cairo_fill(cr);
    }
}

// The frame counter is written in white from the top-left corner, 8 rows
// of 8-pixel characters over the dark fade. The frost and ice fade out
// around it inside an ellipse, clear over the counter and whole beyond
// COUNTER_FADE times its radii, so the corner has no cut-out edge.
constexpr double COUNTER_CLEAR_X = 64;
constexpr double COUNTER_CLEAR_Y = 16;
constexpr double COUNTER_FADE = 1.9;

Pattern fadeAroundCounter()
{
    // Radial gradient from radius 1 to COUNTER_FADE in pattern space. The matrix maps user space
    // into pattern space, so scaling by 1/64 and 1/16 turns the unit circle into a 64-by-16
    // ellipse at the origin. Padding keeps alpha 0 inside that ellipse and 1 beyond 1.9 of it. For
    // example, pixel (96, 0) maps to 1.5, giving t = 0.556 and a mask of about 0.58.
    Pattern mask = radialGradient(0, 0, 1, 0, 0, COUNTER_FADE);
    for (int i = 0; i <= 8; ++i) {
        double t = i / 8.0;
        cairo_pattern_add_color_stop_rgba(mask.get(), t, 0, 0, 0, t * t * (3 - 2 * t));
    }
    cairo_matrix_t toEllipse;
    cairo_matrix_init_scale(&toEllipse, 1 / COUNTER_CLEAR_X, 1 / COUNTER_CLEAR_Y);
    cairo_pattern_set_matrix(mask.get(), &toEllipse);
    return mask;
}

}   // namespace

void paintScrollerFrame(cairo_t* cr)
{
    DeterministicRandom rng(0xb2u);
    // The fades come first so that frost, ice and the ledge lie over them. The top fade goes from
    // full at row 0 to clear at row 96, and the bottom fade from clear at 370 to 0.92 at 480.
    fade(cr, 0, 96, 1.0, 0.0);
    fade(cr, 370, 480, 0.0, 0.92);
    // Grouping lets one mask fade the frost and the icicles together; the fades and the ledge stay
    // outside the group and are not masked.
    cairo_push_group(cr);
    frostCorner(cr, rng, 0, 0, PI / 4);
    frostCorner(cr, rng, 640, 0, 3 * PI / 4);
    frostCorner(cr, rng, 0, 480, -PI / 4);
    frostCorner(cr, rng, 640, 480, -3 * PI / 4);
    icicles(cr, rng);
    Pattern frostAndIce(cairo_pop_group(cr));
    cairo_set_source(cr, frostAndIce.get());
    Pattern aroundCounter = fadeAroundCounter();
    cairo_mask(cr, aroundCounter.get());
    // The ledge is painted after the mask, so it is never faded and covers the lower frost. Its
    // rng draws come after those of the frost and the icicles.
    snowLedge(cr, rng);
}

RgbaImage paintScrollerOverlay()
{
    Canvas canvas(640, 480);
    paintScrollerFrame(canvas.context());
    return canvas.image();
}
