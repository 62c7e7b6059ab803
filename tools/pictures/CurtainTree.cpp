/*
 * Paints a 280 by 400 keyed picture of a decorated fir. Layers are drawn in order over one
 * another: the tree, garlands, lights, baubles, the star and gifts at its foot. The result is
 * keyed on magenta and given a light rim. A single fixed-seed generator feeds the tree, the lights
 * and the baubles in that order, so adding or moving a draw from it shifts every later random
 * position. halfWidthAt shares the tree's geometry so ornaments stay on the foliage.
 */
#include <cmath>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/ColourKey.h"
#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/FirTree.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Ornaments.h"
#include "tools/pictures/Pictures.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TREE_X = 140;
constexpr double TREE_BASE = 362;
constexpr double TREE_HEIGHT = 310;
// Passed both to the fir's style and to halfWidthAt, so the ornament bounds follow the drawn
// width.
constexpr double WIDTH_RATIO = 0.8;
const Colour EDGE = hexColour(0x06140e);
const Colour RIM = hexColour(0xe8f0ff);

// Half the tree's width at row y, a little inside its drooping tiers.
double halfWidthAt(double y)
{
    // t runs from 0 at the crown (row 52) to 1 at the base. At y = 207, t = 0.5, and the half
    // width is 124 × 0.5^0.85 × 0.7 ≈ 48 pixels.
    double t = (y - (TREE_BASE - TREE_HEIGHT)) / TREE_HEIGHT;
    return t <= 0 ? 0 : TREE_HEIGHT * WIDTH_RATIO * 0.5 * std::pow(t, 0.85) * 0.7;
}

void bauble(cairo_t* cr, double x, double y, double radius, const Colour& c)
{
    // A disc 1.5 pixels wider in EDGE, the colour also handed to the keying step, rims each bauble
    // before the gradient body covers its middle.
    setColour(cr, EDGE);
    cairo_arc(cr, x, y, radius + 1.5, 0, 2 * PI);
    cairo_fill(cr);
    // The highlight centre sits up and to the left of the centre, fading from near white through
    // the colour to a darker blue edge.
    Pattern shine = radialGradient(x - radius * 0.35, y - radius * 0.35, radius * 0.1, x, y, radius);
    addStop(shine, 0.0, mix(c, hexColour(0xffffff), 0.75));
    addStop(shine, 0.35, c);
    addStop(shine, 1.0, mix(c, night::deepestBlue, 0.45));
    cairo_set_source(cr, shine.get());
    cairo_arc(cr, x, y, radius, 0, 2 * PI);
    cairo_fill(cr);
    setColour(cr, hexColour(0xd9b25a));
    cairo_rectangle(cr, x - 2.5, y - radius - 3, 5, 4);
    cairo_fill(cr);
}

void garland(cairo_t* cr, double leftY, double rightY)
{
    // The ends reach 5% past the half width at each row, so the garland wraps slightly round the
    // silhouette.
    double x0 = TREE_X - halfWidthAt(leftY) * 1.05;
    double x1 = TREE_X + halfWidthAt(rightY) * 1.05;
    double sag = 12;
    double cx = (x0 + x1) / 2;
    double cy = (leftY + rightY) / 2 + sag;
    // The wide brown stroke goes first and the narrower gold one over it on the same curve,
    // leaving a dark border.
    setColour(cr, hexColour(0x8a5a10));
    cairo_set_line_width(cr, 3.5);
    cairo_move_to(cr, x0, leftY);
    cairo_curve_to(cr, cx - 30, cy, cx + 30, cy, x1, rightY);
    cairo_stroke(cr);
    setColour(cr, night::candleGold);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x0, leftY);
    cairo_curve_to(cr, cx - 30, cy, cx + 30, cy, x1, rightY);
    cairo_stroke(cr);
}

void lights(cairo_t* cr, DeterministicRandom& rng)
{
    const Colour warm[] = {hexColour(0xfff0b0), hexColour(0xffd060), hexColour(0xffa0a0)};
    // Thirty-four lights at random rows between 90 and 330, each within 90% of the half width
    // there, cycling through three warm tones lightened toward white.
    for (int i = 0; i < 34; ++i) {
        double y = rng.range(90, 330);
        double x = TREE_X + rng.range(-1, 1) * halfWidthAt(y) * 0.9;
        setColour(cr, mix(warm[i % 3], hexColour(0xffffff), 0.3));
        cairo_arc(cr, x, y, 2.2, 0, 2 * PI);
        cairo_fill(cr);
    }
}

void starOnTop(cairo_t* cr)
{
    double x = TREE_X, y = 38;
    setColour(cr, hexColour(0xffe9a0));
    // Eight thin triangles, from radius 6 out to 36, are collected into one path and filled
    // together before drawStar draws over them.
    for (int i = 0; i < 8; ++i) {
        double a = i * PI / 4 + PI / 8;
        cairo_move_to(cr, x + 6 * std::cos(a + 0.25), y + 6 * std::sin(a + 0.25));
        cairo_line_to(cr, x + 36 * std::cos(a), y + 36 * std::sin(a));
        cairo_line_to(cr, x + 6 * std::cos(a - 0.25), y + 6 * std::sin(a - 0.25));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    drawStar(cr, x, y, 26, false);
}

void gift(cairo_t* cr, double x, double y, double w, double h, const Colour& paper, const Colour& ribbon)
{
    setColour(cr, paper);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    // The right 35% is darkened as the shaded side, then a ribbon cross and two bow loops above
    // the top edge are drawn.
    setColour(cr, mix(paper, night::deepestBlue, 0.35));
    cairo_rectangle(cr, x + w * 0.65, y, w * 0.35, h);
    cairo_fill(cr);
    setColour(cr, ribbon);
    cairo_rectangle(cr, x + w * 0.42, y, w * 0.14, h);
    cairo_rectangle(cr, x, y + h * 0.38, w, h * 0.14);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, x + w * 0.36, y - 5, 6, 0, 2 * PI);
    cairo_stroke(cr);
    cairo_arc(cr, x + w * 0.62, y - 5, 6, 0, 2 * PI);
    cairo_stroke(cr);
}

}   // namespace

RgbaImage paintCurtainTree()
{
    Canvas canvas(280, 400);
    cairo_t* cr = canvas.context();
    DeterministicRandom rng(0x7ee5u);
    // snowDepth 4 and the shared width ratio are filled in, and the trunk colour is overridden
    // after construction.
    FirStyle style{hexColour(0x0d3a22), hexColour(0x2f8a52), hexColour(0xf0f5ff), 4, WIDTH_RATIO};
    style.trunk = hexColour(0x4a2c18);
    drawFirTree(cr, TREE_X, TREE_BASE, TREE_HEIGHT, style, rng);

    // Each pair of rows gives the garland's left and right ends, so the slope alternates from tier
    // to tier.
    garland(cr, 118, 150);
    garland(cr, 200, 170);
    garland(cr, 232, 272);
    garland(cr, 318, 292);
    lights(cr, rng);
    const Colour colours[] = {night::hollyRed, night::candleGold, hexColour(0x7fb2ff), hexColour(0xd8dde8)};
    for (int i = 0; i < 16; ++i) {
        // Rows step 14.5 pixels from 100 with up to 4 pixels of jitter. Sides alternate, and
        // baubles below row 220 are larger.
        double y = 100 + i * 14.5 + rng.range(-4, 4);
        double x = TREE_X + (i % 2 == 0 ? -1 : 1) * rng.range(0.15, 0.8) * halfWidthAt(y);
        bauble(cr, x, y, y > 220 ? 9 : 7, colours[i % 4]);
    }
    starOnTop(cr);
    gift(cr, 62, 356, 54, 38, night::hollyRed, night::candleGold);
    gift(cr, 160, 364, 44, 30, hexColour(0x2f7d4a), night::snow);
    gift(cr, 114, 372, 34, 22, hexColour(0x3a5fc0), night::candleGold);

    // A light rim outside the dark outline lifts the tree off the plasma's
    // greens; it is hard-edged, so the key stays exact.
    return rimKeyedShapes(keyOnMagenta(canvas.image(), toRgba(EDGE), 128, 2), toRgba(RIM), 2);
}
