/*
 * Paints the application icon on a 256-unit grid scaled to the requested size: a rounded tile with
 * a gold frame, then a soft glow, then a snowflake and star, each over the last. writeIconPng
 * checks the size, paints into a new ARGB32 image surface and saves it as PNG.
 */
#include "tools/pictures/Icon.h"

#include "tools/pictures/CairoHandles.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Ornaments.h"

namespace {

constexpr double GRID = 256;    // the icon is drawn on this grid, then scaled
constexpr double MARGIN = 10;   // transparent border, as icon themes expect
constexpr double CORNER = 44;   // corner radius of the rounded square
constexpr double CENTRE = GRID / 2;

// Four quarter arcs, clockwise from the top-right corner; cairo_arc joins each one to the end of
// the previous one with a straight line, and those lines are the sides. cairo_new_sub_path stops
// any earlier current point from adding a stray line.
void roundedSquare(cairo_t* cr, double left, double top, double side, double radius)
{
    const double right = left + side;
    const double bottom = top + side;
    const double quarter = 1.5707963267948966;
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - radius, top + radius, radius, -quarter, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, quarter);
    cairo_arc(cr, left + radius, bottom - radius, radius, quarter, 2 * quarter);
    cairo_arc(cr, left + radius, top + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void paintTile(cairo_t* cr)
{
    // The side is 236, so the tile spans 10 to 246 on the grid.
    const double side = GRID - 2 * MARGIN;
    roundedSquare(cr, MARGIN, MARGIN, side, CORNER);
    Pattern sky = linearGradient(0, MARGIN, 0, GRID - MARGIN);
    addStop(sky, 0.0, night::duskBlue);
    addStop(sky, 1.0, night::deepestBlue);
    cairo_set_source(cr, sky.get());
    // fill_preserve keeps the outline for the frame; the 8-unit stroke straddles it, reaching 4
    // units out into the margin.
    cairo_fill_preserve(cr);
    setColour(cr, night::candleGold);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
}

void paintGlow(cairo_t* cr)
{
    Pattern glow = radialGradient(CENTRE, CENTRE, 0, CENTRE, CENTRE, 100);
    addStop(glow, 0.0, night::snow, 0.45);
    addStop(glow, 1.0, night::snow, 0.0);
    cairo_set_source(cr, glow.get());
    cairo_arc(cr, CENTRE, CENTRE, 100, 0, 6.2832);
    cairo_fill(cr);
}

// A dark stroke under the white one keeps the arms apart from the glow at
// 48 pixels, where they are two or three pixels wide.
void paintFlake(cairo_t* cr)
{
    setColour(cr, night::outline, 0.8);
    drawSnowflake(cr, CENTRE, CENTRE, 92, 22);
    setColour(cr, hexColour(0xffffff));
    drawSnowflake(cr, CENTRE, CENTRE, 92, 13);
    drawStar(cr, CENTRE, CENTRE, 24, false);
}

}   // namespace

void paintIcon(cairo_t* cr, int size)
{
    cairo_save(cr);
    // At 48 pixels the scale is 0.1875, so the frame comes out 1.5 pixels wide.
    cairo_scale(cr, size / GRID, size / GRID);
    paintTile(cr);
    paintGlow(cr);
    paintFlake(cr);
    cairo_restore(cr);
}

bool writeIconPng(int size, const std::string& path, std::string& error)
{
    if (size < 16 || size > 1024) {
        error = "icon size " + std::to_string(size) + " is outside 16 to 1024";
        return false;
    }
    SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    ContextHandle cr(cairo_create(surface.get()));
    paintIcon(cr.get(), size);
    cairo_surface_flush(surface.get());
    cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
