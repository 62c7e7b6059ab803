#include <cmath>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/ClearColour.h"
#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/Lettering.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Ornaments.h"
#include "tools/pictures/Pictures.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Warm dark outline of the group's gold letters, and the ice-blue halo of
// the title: blurred, both keep the letters luminous instead of muddy. The
// blur also averages in the colour of the title's clear pixels, so they are
// ice blue too: the smear reads as frost, not as grey.
const Colour AMBER = hexColour(0x5a3208);
const Colour ICE = hexColour(0x8cbcff);

// The title's ribbon waves along its length: a straight line along a row
// would stay a sharp line through the horizontal blur.
constexpr double RIBBON_WAVE = 6.5;        // pixels above and below its middle
constexpr double RIBBON_WAVELENGTH = 84;   // pixels

void ribbonPath(cairo_t* cr, double left, double right, double middleY)
{
    cairo_new_path(cr);
    for (double x = left; x <= right; x += 2) {
        cairo_line_to(cr, x, middleY + RIBBON_WAVE * std::sin((x - 320) * 2 * PI / RIBBON_WAVELENGTH));
    }
}

// Snow lying on every upward-facing edge of the letters: the part of each
// letter that the same letter, lowered by `depth`, does not cover.
void snowOnLetters(cairo_t* cr, const Lettering& style, double depth)
{
    letteringPath(cr, style);
    CopiedPath letters = copyPath(cr);

    cairo_save(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, letters.get());
    cairo_clip(cr);

    cairo_new_path(cr);
    cairo_rectangle(cr, -10, -10, 1000, 1000);
    cairo_translate(cr, 0, depth);
    cairo_append_path(cr, letters.get());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, hexColour(0x6b82b8), 0.55);
    cairo_fill(cr);

    cairo_translate(cr, 0, -2.5);
    cairo_new_path(cr);
    cairo_rectangle(cr, -10, -10, 1000, 1000);
    cairo_append_path(cr, letters.get());
    Pattern snow = linearGradient(0, style.baselineY - 200, 0, style.baselineY);
    addStop(snow, 0.0, hexColour(0xffffff));
    addStop(snow, 1.0, night::snow);
    cairo_set_source(cr, snow.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

void twinkle(cairo_t* cr, double x, double y, double size, double alpha)
{
    Pattern glow = radialGradient(x, y, 0, x, y, size);
    addStop(glow, 0.0, hexColour(0xffffff), alpha);
    addStop(glow, 0.3, night::snow, alpha * 0.4);
    addStop(glow, 1.0, night::snow, 0);
    cairo_set_source(cr, glow.get());
    cairo_arc(cr, x, y, size, 0, 6.2832);
    cairo_fill(cr);
    setColour(cr, hexColour(0xffffff), alpha);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x - size, y);
    cairo_line_to(cr, x + size, y);
    cairo_move_to(cr, x, y - size * 1.3);
    cairo_line_to(cr, x, y + size * 1.3);
    cairo_stroke(cr);
}

}   // namespace

RgbaImage paintGroupLogo()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.context();

    Lettering word;
    word.text = "OSTREL";
    word.size = 128;
    word.scaleY = 1.3;
    word.centreX = 320;
    word.outlineWidth = 3;
    word.outline = AMBER;
    word.top = hexColour(0xfff4c8);
    word.middle = night::candleGold;
    word.bottom = hexColour(0xe09a2a);
    word.glowWidth = 14;
    word.glow = night::candleGold;
    word.glowAlpha = 0.45;
    fitLetteringWidth(cr, word, 560);
    double capHeight = 0.729 * word.size * word.scaleY;
    word.baselineY = 240 + capHeight / 2;
    InkBox box = paintLettering(cr, word);
    snowOnLetters(cr, word, 10);

    drawHolly(cr, box.left + 10, box.top + 4, 1.3, -0.3);
    drawHolly(cr, box.right - 8, box.bottom - 2, 1.1, 2.6);

    Lettering presents;
    presents.text = "p r e s e n t s";
    presents.size = 24;
    presents.centreX = 320;
    presents.baselineY = box.bottom + 48;
    presents.outlineWidth = 2;
    presents.outline = AMBER;
    presents.glowWidth = 8;
    presents.glow = night::candleGold;
    presents.glowAlpha = 0.4;
    presents.top = hexColour(0xffffff);
    presents.middle = night::snow;
    presents.bottom = hexColour(0xbcd0f4);
    paintLettering(cr, presents);

    twinkle(cr, box.left + 120, box.top - 18, 7, 0.9);
    twinkle(cr, box.right - 150, box.top - 30, 5, 0.8);
    twinkle(cr, box.right - 40, box.top + 10, 6, 0.85);
    return withClearColour(canvas.image(), toRgba(hexColour(0xffd874)));   // the letters' gold
}

// The title is blurred into full-screen frames and drawn over the opening:
// the picture is a whole screen so that every row of a frame comes from it,
// and everything below the top third stays fully transparent because the
// members' names pass through rows 230 to 264.
RgbaImage paintTitleLogo()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.context();

    Lettering title;
    title.text = "YULEMARK";
    title.size = 100;
    title.scaleY = 1.05;
    title.centreX = 320;
    title.outlineWidth = 3;
    title.outline = hexColour(0x3a5ca0);
    title.trim = hexColour(0xffe7a0);
    title.trimWidth = 2.5;
    title.top = hexColour(0xffffff);
    title.middle = hexColour(0xc8deff);
    title.bottom = hexColour(0x8cbcff);
    title.glowWidth = 16;
    title.glow = ICE;
    title.glowAlpha = 0.5;
    fitLetteringWidth(cr, title, 580);
    title.baselineY = 118;
    InkBox box = paintLettering(cr, title);

    // A red ribbon waving under the name, tied with holly at both ends, in
    // the same halo as the letters so it blurs along with them.
    double ribbonY = box.bottom + 17;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    ribbonPath(cr, box.left + 40, box.right - 40, ribbonY);
    strokeGlow(cr, ICE, 3.5, 10, 0.4);
    setColour(cr, hexColour(0x8a0c24));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    setColour(cr, night::hollyRed);
    cairo_set_line_width(cr, 5);
    ribbonPath(cr, box.left + 40, box.right - 40, ribbonY);
    cairo_stroke(cr);
    drawHolly(cr, box.left + 30, ribbonY, 0.95, 0.2);
    drawHolly(cr, box.right - 30, ribbonY, 0.95, 2.9);
    drawStar(cr, 320, ribbonY, 11, true);

    twinkle(cr, box.left + 60, box.top - 12, 6, 0.9);
    twinkle(cr, 300, box.top - 14, 4.5, 0.8);
    twinkle(cr, box.right - 90, box.top - 9, 7, 0.9);
    drawStar(cr, box.right + 4, box.top - 4, 13, true);
    return withClearColour(canvas.image(), toRgba(ICE));
}

RgbaImage paintSmallTitle()
{
    Canvas canvas(224, 64);
    cairo_t* cr = canvas.context();
    Lettering title;
    title.text = "YULEMARK";
    title.size = 30;
    title.scaleY = 1.1;
    title.centreX = 124;
    title.baselineY = 42;
    title.outlineWidth = 2.5;
    title.top = hexColour(0xffffff);
    title.middle = hexColour(0xffe7a0);
    title.bottom = night::candleGold;
    title.shadowOffset = 3;
    fitLetteringWidth(cr, title, 168);
    paintLettering(cr, title);
    drawStar(cr, 22, 30, 11, true);
    return canvas.image();
}
