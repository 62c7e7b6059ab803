/*
 * Paints a Mother Christmas figure on a transparent 640x480 canvas, clipped to columns 320 to 425
 * and centred on CX. Each part is a path handed to outlineAndFill, and the parts are drawn back to
 * front so later ones cover earlier ones: shadow, boots, coat, apron, belt, sleeves, collar,
 * present, hands, head and hat. All geometry uses fixed offsets from CX and fixed rows, with no
 * randomness.
 */
#include <cmath>

#include "tools/pictures/CairoHandles.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/ClearColour.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Ornaments.h"
#include "tools/pictures/Pictures.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// The figure stays inside these columns: the scroller shows them at the
// right of the screen in one position of its swing and at the left in the other.
constexpr double FIRST_COLUMN = 320;
constexpr double LAST_COLUMN = 425;
// 372 is about the middle of the allowed columns; the widest parts, the shadow at about 46 columns
// either side and the pompom reaching 50 to the right, stay inside them.
constexpr double CX = 372;

// Outlines, boots and belt in dark coat red and leather brown, never black:
// the figure pulses in a horizontal blur, where black lines smear into bars.
const Colour INK = hexColour(0x5c0a1c);
const Colour LEATHER = hexColour(0x6b2a1a);
const Colour FUR = hexColour(0xf6f8ff);
const Colour FUR_SHADE = hexColour(0xbcc8e4);
const Colour SKIN = hexColour(0xf6d2ae);
const Colour COAT_LIGHT = hexColour(0xe8283e);
const Colour COAT_DARK = hexColour(0x8c0a20);

void outlineAndFill(cairo_t* cr, const Pattern& fill, double outlineWidth = 3)
{
    setColour(cr, INK);
    cairo_set_line_width(cr, outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);
}

void outlineAndFill(cairo_t* cr, const Colour& colour, double outlineWidth = 3)
{
    Pattern solid(cairo_pattern_create_rgb(colour.r, colour.g, colour.b));
    outlineAndFill(cr, solid, outlineWidth);
}

// A horizontal gradient from shade at `left`, brightest 65% across, then easing back toward shade
// at `right`. Both sleeves pass the same span, wider than either sleeve, so the whole figure
// shares one light.
Pattern sideLit(double left, double right, const Colour& shade, const Colour& lit)
{
    Pattern p = linearGradient(left, 0, right, 0);
    addStop(p, 0.0, shade);
    addStop(p, 0.65, lit);
    addStop(p, 1.0, mix(lit, shade, 0.3));
    return p;
}

Pattern furPattern(double top, double bottom)
{
    Pattern p = linearGradient(0, top, 0, bottom);
    addStop(p, 0.0, FUR);
    addStop(p, 1.0, FUR_SHADE);
    return p;
}

// A fluffy band: a rounded strip with a scalloped lower edge.
void furBand(cairo_t* cr, double left, double right, double top, double height)
{
    cairo_new_path(cr);
    // Roughly one bump per 10 columns, with at least three: the hem band, 92 wide, gets 9 bumps of
    // about 10.2.
    int bumps = std::max(3, int((right - left) / 10));
    double step = (right - left) / bumps;
    cairo_move_to(cr, left, top + height * 0.5);
    for (int i = 0; i < bumps; ++i) {
        double x = left + i * step;
        // Each bump's control points sit 3 rows outside the band, so both long edges bulge between
        // the bump ends.
        cairo_curve_to(cr, x + step * 0.1, top - 3, x + step * 0.9, top - 3, x + step, top);
    }
    cairo_line_to(cr, right + 2, top + height * 0.5);
    for (int i = bumps; i > 0; --i) {
        double x = left + i * step;
        cairo_curve_to(cr, x - step * 0.1, top + height + 3, x - step * 0.9, top + height + 3, x - step, top + height);
    }
    cairo_close_path(cr);
    Pattern fur = furPattern(top, top + height);
    outlineAndFill(cr, fur, 2.5);
}

void shadowOnSnow(cairo_t* cr)
{
    cairo_save(cr);
    cairo_translate(cr, CX, 458);
    // Stretches the radius-19 shade into an ellipse about 46 columns either side and 11 rows up
    // and down, under the soles at row 456.
    cairo_scale(cr, 2.4, 0.6);
    Pattern shade = radialGradient(0, 0, 0, 0, 0, 19);
    addStop(shade, 0.0, night::deepestBlue, 0.45);
    addStop(shade, 1.0, night::deepestBlue, 0);
    cairo_set_source(cr, shade.get());
    cairo_arc(cr, 0, 0, 19, 0, 2 * PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void boots(cairo_t* cr)
{
    for (double x : {CX - 20, CX + 18}) {
        cairo_new_path(cr);
        cairo_save(cr);
        // The half circle is built under the stretch but stroked after cairo_restore, so its
        // outline keeps an even width; close_path gives it a flat sole.
        cairo_translate(cr, x, 456);
        cairo_scale(cr, 1.6, 0.8);
        cairo_arc(cr, 0, 0, 11, PI, 2 * PI);
        cairo_restore(cr);
        cairo_close_path(cr);
        outlineAndFill(cr, LEATHER);
    }
}

// An A-line coat: narrow shoulders, a waist the belt cinches, a flared hem.
void coat(cairo_t* cr)
{
    cairo_new_path(cr);
    // Shoulders are at 26 either side on row 182, the waist at 30 on row 322 under the belt, and
    // the hem at 47 on row 440, its bottom bowing down toward 448.
    cairo_move_to(cr, CX - 26, 182);
    cairo_curve_to(cr, CX - 38, 220, CX - 34, 290, CX - 30, 322);
    cairo_curve_to(cr, CX - 36, 370, CX - 44, 410, CX - 47, 440);
    cairo_curve_to(cr, CX - 16, 448, CX + 16, 448, CX + 47, 440);
    cairo_curve_to(cr, CX + 44, 410, CX + 36, 370, CX + 30, 322);
    cairo_curve_to(cr, CX + 34, 290, CX + 38, 220, CX + 26, 182);
    cairo_close_path(cr);
    Pattern red = sideLit(CX - 47, CX + 47, COAT_DARK, COAT_LIGHT);
    outlineAndFill(cr, red);

    // Fur down the front to the belt.
    cairo_new_path(cr);
    cairo_move_to(cr, CX - 7, 186);
    cairo_line_to(cr, CX + 7, 186);
    cairo_line_to(cr, CX + 9, 322);
    cairo_line_to(cr, CX - 9, 322);
    cairo_close_path(cr);
    Pattern fur = furPattern(186, 322);
    outlineAndFill(cr, fur, 2.5);

    furBand(cr, CX - 47, CX + 45, 428, 18);
}

// A cream apron with a ruffled hem and a sprig of holly.
void apron(cairo_t* cr)
{
    cairo_new_path(cr);
    // The apron's top at row 324 is hidden by the belt on rows 317 to 328, which is drawn after
    // it.
    cairo_move_to(cr, CX - 26, 324);
    cairo_line_to(cr, CX + 26, 324);
    cairo_line_to(cr, CX + 34, 402);
    int ruffles = 7;
    // Seven ruffles run from right to left, each 68/7, about 9.7 columns wide, dipping toward row
    // 410.
    for (int i = 0; i < ruffles; ++i) {
        double x0 = CX + 34 - 68.0 * i / ruffles;
        double x1 = CX + 34 - 68.0 * (i + 1) / ruffles;
        cairo_curve_to(cr, x0 - 2, 410, x1 + 2, 410, x1, 402);
    }
    cairo_close_path(cr);
    Pattern cloth = linearGradient(CX - 34, 0, CX + 34, 0);
    addStop(cloth, 0.0, hexColour(0xd8d2c8));
    addStop(cloth, 0.6, hexColour(0xfff8ea));
    addStop(cloth, 1.0, hexColour(0xe6e0d4));
    outlineAndFill(cr, cloth, 2.5);
    drawHolly(cr, CX + 2, 372, 0.62, 0.2);
}

void belt(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_rectangle(cr, CX - 31, 317, 62, 11);
    outlineAndFill(cr, LEATHER, 2);
    cairo_new_path(cr);
    cairo_rectangle(cr, CX - 10, 313, 20, 19);
    setColour(cr, INK);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    setColour(cr, night::candleGold);
    cairo_fill(cr);
    // The gold fill consumed the buckle's path, so this rectangle stands alone as a dark hole with
    // no outline.
    cairo_rectangle(cr, CX - 5, 318, 10, 9);
    setColour(cr, INK);
    cairo_fill(cr);
}

void sleeve(cairo_t* cr, double side)
{
    cairo_new_path(cr);
    // side is -1 for the left sleeve and 1 for the right, and it mirrors every column offset.
    cairo_move_to(cr, CX + side * 22, 186);
    cairo_curve_to(cr, CX + side * 46, 194, CX + side * 52, 256, CX + side * 32, 290);
    cairo_line_to(cr, CX + side * 16, 278);
    cairo_curve_to(cr, CX + side * 32, 256, CX + side * 32, 222, CX + side * 18, 206);
    cairo_close_path(cr);
    Pattern red = sideLit(CX - 48, CX + 48, COAT_DARK, COAT_LIGHT);
    outlineAndFill(cr, red);
}

void cuffAndHand(cairo_t* cr, double side)
{
    cairo_new_path(cr);
    cairo_arc(cr, CX + side * 20, 290, 9, 0, 2 * PI);
    outlineAndFill(cr, SKIN, 2.5);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, CX + side * 27, 283);
    // The rotation also flips with side, so the cuffs tilt in mirror image over the top of each
    // hand.
    cairo_rotate(cr, side * -0.7);
    cairo_scale(cr, 1.0, 0.55);
    cairo_arc(cr, 0, 0, 14, 0, 2 * PI);
    cairo_restore(cr);
    Pattern fur = furPattern(274, 290);
    outlineAndFill(cr, fur, 2.5);
}

void present(cairo_t* cr)
{
    // Drawn after the sleeves and before the hands, so the hands at 20 either side of CX on row
    // 290 lie over its sides.
    double left = CX - 25, top = 270, w = 50, h = 42;
    cairo_new_path(cr);
    cairo_rectangle(cr, left, top, w, h);
    outlineAndFill(cr, hexColour(0x2a8a4e));
    setColour(cr, hexColour(0x1f6b3a));
    cairo_rectangle(cr, left + w * 0.62, top, w * 0.38, h);
    cairo_fill(cr);
    setColour(cr, night::candleGold);
    cairo_rectangle(cr, left + w / 2 - 3.5, top, 7, h);
    cairo_rectangle(cr, left, top + h / 2 - 3.5, w, 7);
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_save(cr);
        // The two bow loops, rotated opposite ways, sit 6 rows above the lid.
        cairo_translate(cr, CX + side * 9, top - 6);
        cairo_rotate(cr, side * 0.5);
        cairo_scale(cr, 1.0, 0.6);
        cairo_arc(cr, 0, 0, 9, 0, 2 * PI);
        cairo_restore(cr);
        outlineAndFill(cr, night::candleGold, 2);
    }
}

void head(cairo_t* cr)
{
    // Hair: soft white curls at both sides of the face.
    for (double side : {-1.0, 1.0}) {
        // The curls go first so the face covers their inner halves.
        for (double y : {130.0, 150.0}) {
            cairo_new_path(cr);
            cairo_arc(cr, CX + side * 28, y, 12, 0, 2 * PI);
            outlineAndFill(cr, hexColour(0xe4e6f0), 2.5);
        }
    }
    cairo_new_path(cr);
    cairo_arc(cr, CX, 142, 30, 0, 2 * PI);
    Pattern face = radialGradient(CX + 8, 134, 5, CX, 142, 32);
    addStop(face, 0.0, hexColour(0xffe6cc));
    addStop(face, 1.0, SKIN);
    outlineAndFill(cr, face, 2.5);

    for (double side : {-1.0, 1.0}) {
        Pattern blush = radialGradient(CX + side * 17, 153, 0, CX + side * 17, 153, 9);
        addStop(blush, 0.0, hexColour(0xff6a84), 0.75);
        addStop(blush, 1.0, hexColour(0xff6a84), 0);
        cairo_set_source(cr, blush.get());
        cairo_arc(cr, CX + side * 17, 153, 9, 0, 2 * PI);
        cairo_fill(cr);
        // Smiling eyes behind round gold spectacles.
        setColour(cr, INK);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Counter-clockwise from -0.3 to π+0.3 takes the short way over the top, an upward curve
        // that makes a closed, smiling eye. The round line cap set here stays in effect for every
        // later stroke.
        cairo_arc_negative(cr, CX + side * 11, 142, 4.5, -0.3, PI + 0.3);
        cairo_stroke(cr);
        setColour(cr, hexColour(0xc08a20));
        cairo_set_line_width(cr, 1.8);
        cairo_arc(cr, CX + side * 11, 140, 8, 0, 2 * PI);
        cairo_stroke(cr);
    }
    setColour(cr, hexColour(0xc08a20));
    // The bridge joins the two rims, whose inner edges reach 3 columns from CX.
    cairo_move_to(cr, CX - 3, 139);
    cairo_line_to(cr, CX + 3, 139);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, CX, 149, 3.5, 0, 2 * PI);
    setColour(cr, hexColour(0xeea08a));
    cairo_fill(cr);
    // A wide, open smile.
    cairo_new_path(cr);
    // The lower half circle, closed by its chord, gives an open D-shaped mouth.
    cairo_arc(cr, CX, 155, 10, 0.2, PI - 0.2);
    cairo_close_path(cr);
    setColour(cr, INK);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    setColour(cr, hexColour(0xa8243a));
    cairo_fill(cr);
}

void hat(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_move_to(cr, CX - 30, 116);
    // The crown leans right to its tip near CX+36 on row 66, where the pompom sits; the fur brim
    // on rows 106 to 122 covers its base and the top of the face at row 112.
    cairo_curve_to(cr, CX - 26, 78, CX + 6, 60, CX + 36, 66);
    cairo_curve_to(cr, CX + 34, 84, CX + 30, 100, CX + 30, 116);
    cairo_close_path(cr);
    Pattern red = sideLit(CX - 30, CX + 36, COAT_DARK, COAT_LIGHT);
    outlineAndFill(cr, red);
    furBand(cr, CX - 36, CX + 36, 106, 16);
    cairo_new_path(cr);
    cairo_arc(cr, CX + 40, 68, 10, 0, 2 * PI);
    Pattern pompom = radialGradient(CX + 37, 64, 1, CX + 40, 68, 10);
    addStop(pompom, 0.0, hexColour(0xffffff));
    addStop(pompom, 1.0, FUR_SHADE);
    outlineAndFill(cr, pompom, 2.5);
}

}   // namespace

RgbaImage paintMotherChristmas()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.context();
    cairo_rectangle(cr, FIRST_COLUMN, 0, LAST_COLUMN + 1 - FIRST_COLUMN, 480);
    // The clip covers columns 320 through 425 inclusive, 106 wide, so no glow or outline can land
    // outside them.
    cairo_clip(cr);
    shadowOnSnow(cr);
    boots(cr);
    coat(cr);
    apron(cr);
    belt(cr);
    sleeve(cr, -1);
    sleeve(cr, 1);
    // The collar goes after the sleeves to cover the shoulder seams.
    furBand(cr, CX - 34, CX + 32, 174, 18);
    present(cr);
    cuffAndHand(cr, -1);
    cuffAndHand(cr, 1);
    head(cr);
    hat(cr);
    return withClearColour(canvas.image(), toRgba(hexColour(0xf0c8c8)));   // a pale coat red
}
