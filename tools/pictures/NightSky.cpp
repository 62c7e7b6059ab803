#include <cmath>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/ScrollerFrame.h"

namespace {

constexpr double PI = 3.14159265358979323846;

void fillVertical(cairo_t* cr, double width, double height, const Colour& top, const Colour& middle,
                  const Colour& bottom)
{
    Pattern sky = linearGradient(0, 0, 0, height);
    addStop(sky, 0.0, top);
    addStop(sky, 0.6, middle);
    addStop(sky, 1.0, bottom);
    cairo_set_source(cr, sky.get());
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
}

void glowDot(cairo_t* cr, double x, double y, double radius, const Colour& c, double alpha)
{
    Pattern glow = radialGradient(x, y, 0, x, y, radius);
    addStop(glow, 0.0, c, alpha);
    addStop(glow, 0.35, c, alpha * 0.55);
    addStop(glow, 1.0, c, 0);
    cairo_set_source(cr, glow.get());
    cairo_arc(cr, x, y, radius, 0, 2 * PI);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double x, double y, double length, double alpha)
{
    for (int arm = 0; arm < 2; ++arm) {
        double dx = arm == 0 ? length : 0;
        double dy = arm == 0 ? 0 : length;
        Pattern ray = linearGradient(x - dx, y - dy, x + dx, y + dy);
        addStop(ray, 0.0, night::snow, 0);
        addStop(ray, 0.5, night::snow, alpha);
        addStop(ray, 1.0, night::snow, 0);
        cairo_set_source(cr, ray.get());
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, x - dx, y - dy);
        cairo_line_to(cr, x + dx, y + dy);
        cairo_stroke(cr);
    }
}

// Stars thin out toward the horizon; a few of the brightest get rays.
void drawStars(cairo_t* cr, DeterministicRandom& rng, int count, double lowestY, double brightness)
{
    const Colour tints[] = {night::snow, hexColour(0xcfe0ff), hexColour(0xfff2d0), hexColour(0xffffff)};
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, 640);
        double y = lowestY * std::pow(rng.unit(), 1.5);
        double level = std::pow(rng.unit(), 2.2);
        const Colour& tint = tints[rng.next() % 4];
        double alpha = (0.25 + 0.75 * level) * brightness;
        glowDot(cr, x, y, 1.2 + 2.3 * level, tint, alpha);
        if (level > 0.8) {
            sparkle(cr, x, y, 4 + 6 * level, alpha * 0.7);
        }
    }
}

void drawMoon(cairo_t* cr, double x, double y, double radius)
{
    glowDot(cr, x, y, radius * 5.5, hexColour(0x9fb8e8), 0.22);
    Pattern face = radialGradient(x - radius * 0.3, y - radius * 0.3, radius * 0.1, x, y, radius);
    addStop(face, 0.0, hexColour(0xfffdf0));
    addStop(face, 1.0, hexColour(0xdfe4f2));
    cairo_set_source(cr, face.get());
    cairo_arc(cr, x, y, radius, 0, 2 * PI);
    cairo_fill(cr);
    struct Crater {
        double dx, dy, r;
    };
    const Crater craters[] = {
        {-0.35, -0.15, 0.22}, {0.25, 0.3, 0.16}, {0.1, -0.45, 0.1}, {-0.1, 0.45, 0.12}, {0.45, -0.1, 0.09}};
    for (const Crater& c : craters) {
        setColour(cr, hexColour(0x9aa6c4), 0.22);
        cairo_arc(cr, x + c.dx * radius, y + c.dy * radius, c.r * radius, 0, 2 * PI);
        cairo_fill(cr);
    }
}

void drawHaze(cairo_t* cr, double x, double y, double radius, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 2.2, 0.6);
    cairo_rotate(cr, -0.35);
    glowDot(cr, 0, 0, radius, hexColour(0x8fa8e0), alpha);
    cairo_restore(cr);
}

// Columns and rows of the frosted pane behind the scroller's text: the text
// runs centred on x = 240 or x = 400, and the glyphs are drawn half
// transparent, so the pane gives them half their brightness and their ice
// blue. Its edges fade out over PANE_FEATHER pixels: no edge anywhere.
constexpr double PANE_LEFT = 84;
constexpr double PANE_RIGHT = 556;
constexpr double PANE_TOP = 24;
constexpr double PANE_BOTTOM = 456;
constexpr double PANE_FEATHER = 56;

// A soft profile across [from, to]: clear at both ends, full inside.
Pattern paneProfile(double x0, double y0, double x1, double y1, double length)
{
    Pattern profile = linearGradient(x0, y0, x1, y1);
    double feather = PANE_FEATHER / length;
    for (int i = 0; i <= 8; ++i) {
        double t = i / 8.0;
        double eased = t * t * (3 - 2 * t);
        cairo_pattern_add_color_stop_rgba(profile.get(), feather * t, 0, 0, 0, eased);
        cairo_pattern_add_color_stop_rgba(profile.get(), 1 - feather * t, 0, 0, 0, eased);
    }
    return profile;
}

void frostedPane(cairo_t* cr)
{
    double width = PANE_RIGHT - PANE_LEFT;
    double height = PANE_BOTTOM - PANE_TOP;
    cairo_push_group(cr);
    Pattern glass = linearGradient(0, PANE_TOP, 0, PANE_BOTTOM);
    addStop(glass, 0.0, hexColour(0x203a78), 0.9);
    addStop(glass, 0.5, hexColour(0x284682), 0.9);
    addStop(glass, 1.0, hexColour(0x1e3874), 0.9);
    cairo_set_source(cr, glass.get());
    Pattern across = paneProfile(PANE_LEFT, 0, PANE_RIGHT, 0, width);
    cairo_mask(cr, across.get());
    Pattern pane(cairo_pop_group(cr));
    cairo_set_source(cr, pane.get());
    Pattern down = paneProfile(0, PANE_TOP, 0, PANE_BOTTOM, height);
    cairo_mask(cr, down.get());
}

}   // namespace

RgbaImage paintSky()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.context();
    fillVertical(cr, 640, 480, night::deepestBlue, hexColour(0x122858), hexColour(0x2a4c86));
    drawHaze(cr, 250, 170, 170, 0.07);
    DeterministicRandom rng(0x5ee1u);
    drawStars(cr, rng, 420, 400, 1.0);
    // Low over the hills, where neither the title nor the members' names
    // pass in front of it once the beat has started.
    drawMoon(cr, 400, 185, 20);
    return canvas.image();
}

RgbaImage paintScrollerBackground()
{
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.context();
    fillVertical(cr, 640, 480, hexColour(0x02050f), hexColour(0x081430), hexColour(0x10224a));
    drawHaze(cr, 420, 200, 190, 0.045);
    DeterministicRandom rng(0xbac4u);
    drawStars(cr, rng, 260, 470, 0.55);

    // Distant hills, barely lit, so the bottom of the frame has a ground.
    cairo_move_to(cr, 0, 480);
    for (int x = 0; x <= 640; x += 8) {
        double y = 430 + 14 * std::sin(x * 0.011 + 0.8) + 8 * std::sin(x * 0.027 + 2.1);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, 640, 480);
    cairo_close_path(cr);
    Pattern ground = linearGradient(0, 410, 0, 480);
    addStop(ground, 0.0, hexColour(0x2a4070));
    addStop(ground, 1.0, hexColour(0x0c1a3a));
    cairo_set_source(cr, ground.get());
    cairo_fill(cr);

    // A soft vignette keeps the eye on the middle where the text runs.
    Pattern vignette = radialGradient(320, 240, 180, 320, 240, 460);
    addStop(vignette, 0.0, night::deepestBlue, 0);
    addStop(vignette, 1.0, night::deepestBlue, 0.55);
    cairo_set_source(cr, vignette.get());
    cairo_paint(cr);
    frostedPane(cr);
    paintScrollerFrame(cr);
    return canvas.image();
}
