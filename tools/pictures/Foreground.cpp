#include <cmath>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/FirTree.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/SnowBank.h"

namespace {

constexpr double PI = 3.14159265358979323846;

void glow(cairo_t* cr, double x, double y, double radius, const Colour& c, double alpha)
{
    Pattern g = radialGradient(x, y, 0, x, y, radius);
    addStop(g, 0.0, c, alpha);
    addStop(g, 0.4, c, alpha * 0.35);
    addStop(g, 1.0, c, 0);
    cairo_set_source(cr, g.get());
    cairo_arc(cr, x, y, radius, 0, 2 * PI);
    cairo_fill(cr);
}

void fence(cairo_t* cr)
{
    const Colour wood = hexColour(0x3b2a22);
    for (int i = 0; i < 6; ++i) {
        double x = 392 + i * 22;
        double ground = bankTop(x) + 16;
        double top = ground - 44 + (i % 2) * 3;
        setColour(cr, wood);
        cairo_rectangle(cr, x - 3, top, 6, ground - top);
        cairo_fill(cr);
        setColour(cr, night::snow);
        cairo_arc(cr, x, top, 4.2, PI, 2 * PI);
        cairo_fill(cr);
    }
    for (double rail : {14.0, 30.0}) {
        setColour(cr, wood);
        cairo_move_to(cr, 388, bankTop(388) + 16 - 44 + rail);
        cairo_line_to(cr, 506, bankTop(506) + 16 - 44 + rail);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        setColour(cr, night::snow, 0.9);
        cairo_move_to(cr, 388, bankTop(388) + 16 - 46.5 + rail);
        cairo_line_to(cr, 506, bankTop(506) + 16 - 46.5 + rail);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void lantern(cairo_t* cr, double x, double groundY)
{
    double top = groundY - 96;
    glow(cr, x, top + 14, 110, night::candleGold, 0.42);
    cairo_save(cr);
    cairo_translate(cr, x, groundY + 4);
    cairo_scale(cr, 3, 0.55);
    glow(cr, 0, 0, 30, night::candleGold, 0.4);
    cairo_restore(cr);

    setColour(cr, hexColour(0x141a24));
    cairo_rectangle(cr, x - 3, top + 26, 6, groundY - top - 20);
    cairo_fill(cr);
    // Lamp house: a glowing pane under a little roof with snow.
    setColour(cr, hexColour(0xffe08a));
    cairo_rectangle(cr, x - 9, top + 4, 18, 22);
    cairo_fill(cr);
    glow(cr, x, top + 15, 12, hexColour(0xffffff), 0.9);
    setColour(cr, hexColour(0x141a24));
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, x - 9, top + 4, 18, 22);
    cairo_move_to(cr, x, top + 4);
    cairo_line_to(cr, x, top + 26);
    cairo_stroke(cr);
    cairo_move_to(cr, x - 14, top + 5);
    cairo_line_to(cr, x, top - 7);
    cairo_line_to(cr, x + 14, top + 5);
    cairo_close_path(cr);
    cairo_fill(cr);
    setColour(cr, night::snow);
    cairo_move_to(cr, x - 15, top + 3);
    cairo_line_to(cr, x, top - 10);
    cairo_line_to(cr, x + 15, top + 3);
    cairo_curve_to(cr, x + 8, top - 1, x - 8, top - 1, x - 15, top + 3);
    cairo_fill(cr);
}

void present(cairo_t* cr, double x, double y, double size, const Colour& paper, const Colour& ribbon)
{
    setColour(cr, paper);
    cairo_rectangle(cr, x, y, size, size * 0.8);
    cairo_fill(cr);
    setColour(cr, mix(paper, night::deepestBlue, 0.35));
    cairo_rectangle(cr, x + size * 0.6, y, size * 0.4, size * 0.8);
    cairo_fill(cr);
    setColour(cr, ribbon);
    cairo_rectangle(cr, x + size * 0.42, y, size * 0.14, size * 0.8);
    cairo_rectangle(cr, x, y + size * 0.3, size, size * 0.12);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, x + size * 0.38, y - size * 0.08, size * 0.12, 0, 2 * PI);
    cairo_stroke(cr);
    cairo_arc(cr, x + size * 0.62, y - size * 0.08, size * 0.12, 0, 2 * PI);
    cairo_stroke(cr);
    setColour(cr, night::snow);
    cairo_rectangle(cr, x - 1, y - 2, size + 2, 3);
    cairo_fill(cr);
}

// The layer slides in from the right with its left column leading across the
// hills: the bank thins out over its first columns there instead of ending
// in a straight cut. At rest the near hills carry the same snow under it.
void snowBankWithSoftLeftEnd(cairo_t* cr)
{
    cairo_push_group(cr);
    paintBankSnow(cr);
    Pattern bank(cairo_pop_group(cr));
    Pattern ramp = linearGradient(0, 0, BANK_RAMP, 0);
    cairo_pattern_add_color_stop_rgba(ramp.get(), 0.0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(ramp.get(), 1.0, 0, 0, 0, 1);
    cairo_set_source(cr, bank.get());
    cairo_mask(cr, ramp.get());
}

// Centre of the tall left fir: its widest tier above row 300 reaches 68
// pixels to each side.
constexpr double LEFT_FIR_X = 72;

}   // namespace

RgbaImage paintForeground()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.context();
    DeterministicRandom rng(0xf04u);
    FirStyle tall{hexColour(0x06190f), hexColour(0x1d5536), hexColour(0xeef3ff), 4.5, 0.46};

    // The firs stand behind the bank: nothing of them is painted where the
    // bank lies, so its thin left end shows the hills, not buried branches.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 640, 480);
    bankPath(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The left fir stands wholly inside the layer above the bank, so the
    // layer's leading column crosses only the tips of its lowest tiers as it
    // slides in, never a cut through the tree.
    drawFirTree(cr, 560, 470, 270, tall, rng);
    drawFirTree(cr, LEFT_FIR_X, 475, 440, tall, rng);
    drawFirTree(cr, 604, 478, 460, tall, rng);
    cairo_restore(cr);
    snowBankWithSoftLeftEnd(cr);
    fence(cr);
    lantern(cr, 262, bankTop(262) + 24);
    present(cr, 522, bankTop(522) + 24, 26, night::hollyRed, night::candleGold);
    present(cr, 552, bankTop(552) + 34, 20, hexColour(0x2f7d4a), night::snow);
    return canvas.image();
}
