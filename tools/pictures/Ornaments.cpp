/*
 * Draws small ornaments (a gold star, a holly sprig and a snowflake) straight onto a caller's
 * Cairo context at a given centre. The star and the holly build a path, stroke a dark outline with
 * cairo_stroke_preserve and then fill the same path with a gradient, so the fill covers the inner
 * half of the outline. drawHolly and drawSnowflake wrap their transforms in save and restore, so
 * the caller's matrix and line settings come back unchanged. drawStar transforms nothing but
 * leaves its source, line width and line join set on the context.
 */
#include "tools/pictures/Ornaments.h"

#include <cmath>

#include "tools/pictures/NightPalette.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Only adds a closed path from the origin to (length, 0); it draws nothing. The upper edge visits
// the lobes forward at negative y, and the lower edge visits them backward at positive y, so the
// outline is mirrored about the x axis.
void hollyLeaf(cairo_t* cr, double length)
{
    // A leaf along +x with three spiky lobes on each side.
    double w = length * 0.28;
    cairo_move_to(cr, 0, 0);
    // Each pair is a fraction along the leaf and a fraction of the half-width w; the alternation
    // between 1.0 and 0.55 makes the spikes and notches.
    const double lobes[][2] = {{0.2, 1.0}, {0.38, 0.55}, {0.55, 1.0}, {0.72, 0.55}, {0.88, 0.8}};
    for (const auto& lobe : lobes) {
        cairo_line_to(cr, lobe[0] * length, -w * lobe[1]);
    }
    cairo_line_to(cr, length, 0);
    // The index runs from 4 down to 0 to match the five lobes above in reverse order.
    for (int i = 4; i >= 0; --i) {
        cairo_line_to(cr, lobes[i][0] * length, w * lobes[i][1]);
    }
    cairo_close_path(cr);
}

}   // namespace

void drawStar(cairo_t* cr, double x, double y, double radius, bool halo)
{
    if (halo) {
        Pattern glow = radialGradient(x, y, 0, x, y, radius * 2.6);
        addStop(glow, 0.0, night::candleGold, 0.6);
        addStop(glow, 1.0, night::candleGold, 0);
        cairo_set_source(cr, glow.get());
        cairo_arc(cr, x, y, radius * 2.6, 0, 2 * PI);
        cairo_fill(cr);
    }
    // Clears any path the caller left, so the first cairo_line_to starts the star instead of
    // joining it; on an empty path cairo_line_to acts as a move_to.
    cairo_new_path(cr);
    // Ten vertices lie PI/5 (36°) apart and alternate between radius and 0.45·radius, starting
    // straight up at -PI/2. So i = 0 is the top point and i = 1 is an inner notch at -54°.
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? radius : radius * 0.45;
        double a = -PI / 2 + i * PI / 5;
        cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, hexColour(0x5a3a08));
    // The outline grows with the star but never thins below 1.5: radius 8 gives 1.12, which is
    // raised to 1.5, and radius 20 gives 2.8.
    cairo_set_line_width(cr, std::max(1.5, radius * 0.14));
    cairo_stroke_preserve(cr);
    Pattern fill = radialGradient(x - radius * 0.2, y - radius * 0.3, 0, x, y, radius);
    addStop(fill, 0.0, hexColour(0xfff6cc));
    addStop(fill, 0.5, night::candleGold);
    addStop(fill, 1.0, hexColour(0xe0a020));
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);
}

void drawHolly(cairo_t* cr, double x, double y, double scale, double angle)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The scale is applied after translate and rotate, so the leaf length of 26, the berry radius
    // of 4.2 and the line widths are all in sprig units multiplied by scale.
    cairo_scale(cr, scale, scale);
    // With y pointing down, -0.5 rad aims one leaf up and to the right and -2.6 rad aims the other
    // up and to the left.
    const double leafAngles[] = {-2.6, -0.5};
    for (double a : leafAngles) {
        cairo_save(cr);
        cairo_rotate(cr, a);
        hollyLeaf(cr, 26);
        setColour(cr, hexColour(0x0a2414));
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        Pattern leaf = linearGradient(0, -6, 0, 6);
        addStop(leaf, 0.0, hexColour(0x3d9a5c));
        addStop(leaf, 1.0, night::firGreen);
        cairo_set_source(cr, leaf.get());
        cairo_fill(cr);
        setColour(cr, hexColour(0x7fd49a), 0.8);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 2, 0);
        cairo_line_to(cr, 23, 0);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    const double berries[][2] = {{-3, 3}, {4, 4}, {0, -3}};
    for (const auto& b : berries) {
        // Berries come after both leaves so that they sit on top. Each cairo_fill empties the
        // path, so every arc starts a fresh subpath.
        cairo_arc(cr, b[0], b[1], 4.2, 0, 2 * PI);
        setColour(cr, hexColour(0x3a0610));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke_preserve(cr);
        Pattern berry = radialGradient(b[0] - 1.5, b[1] - 1.5, 0.3, b[0], b[1], 4.2);
        addStop(berry, 0.0, hexColour(0xff8090));
        addStop(berry, 0.4, hexColour(0xe8203c));
        addStop(berry, 1.0, night::hollyRed);
        cairo_set_source(cr, berry.get());
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawSnowflake(cairo_t* cr, double x, double y, double radius, double lineWidth)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // All arms go into one path and a single cairo_stroke draws it, so crossings at the centre are
    // not painted twice. The points are fixed when they are added, so restoring each arm's
    // rotation does not move them.
    for (int arm = 0; arm < 6; ++arm) {
        cairo_save(cr);
        cairo_rotate(cr, arm * PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, radius, 0);
        for (double at : {0.45, 0.72}) {
            // A branch shrinks the farther out it sits: at 0.45 of the arm it is 0.36·radius long,
            // and at 0.72 it is 0.144·radius.
            double side = radius * (0.9 - at) * 0.8;
            cairo_move_to(cr, radius * at, 0);
            cairo_line_to(cr, radius * at + side * 0.6, -side);
            cairo_move_to(cr, radius * at, 0);
            cairo_line_to(cr, radius * at + side * 0.6, side);
        }
        cairo_restore(cr);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}
