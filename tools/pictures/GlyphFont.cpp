#include <algorithm>
#include <cmath>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/ColourKey.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Ornaments.h"
#include "tools/pictures/Pictures.h"

namespace {

// The demo cuts 96 cells of 32 by 38 pixels from one row, keeps the top 34
// rows of each, and draws glyphs 26 pixels apart: ink stays inside the
// middle 26 columns and above row 34.
constexpr int CELL = 32;
constexpr int CELL_HEIGHT = 38;
constexpr int FIRST_CODE = 32;
constexpr int CODES = 96;
constexpr double INK_LEFT = 3;
constexpr double INK_WIDTH = 26;
constexpr double OUTLINE = 2.5;
constexpr double EM = 27;
constexpr double BASELINE = 23.5;
constexpr double INK_TOP = OUTLINE + 0.5;
constexpr double INK_BOTTOM = 34 - OUTLINE - 0.5;
const Colour EDGE = night::outline;

cairo_pattern_t* glyphGradient() {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 3, 0, 33);
    addStop(g, 0.0, hexColour(0xfffbea));
    addStop(g, 0.36, hexColour(0xffe48e));
    addStop(g, 0.72, night::candleGold);
    addStop(g, 1.0, hexColour(0xe8962a));
    return g;
}

// Sets the glyph's outline as the current path, squeezed sideways when its
// ink and outline would leave the middle 26 columns of the cell, and squeezed
// toward the baseline when they would reach above the cell or below the kept rows.
void glyphPath(cairo_t* cr, const char text[2], double cellLeft) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    double available = INK_WIDTH - 2 * OUTLINE - 1;
    double squeeze = extents.width > available ? available / extents.width : 1.0;
    double above = -extents.y_bearing;
    double below = extents.y_bearing + extents.height;
    double flatten = 1.0;
    if (above > BASELINE - INK_TOP) {
        flatten = std::min(flatten, (BASELINE - INK_TOP) / above);
    }
    if (below > INK_BOTTOM - BASELINE) {
        flatten = std::min(flatten, (INK_BOTTOM - BASELINE) / below);
    }
    double inkCentre = (extents.x_bearing + extents.width / 2) * squeeze;
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cellLeft + CELL / 2.0 - inkCentre, BASELINE);
    cairo_scale(cr, squeeze, flatten);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text);
    cairo_restore(cr);
}

void paintGlyph(cairo_t* cr, int code, cairo_pattern_t* gradient) {
    double cellLeft = double((code - FIRST_CODE) * CELL);
    cairo_save(cr);
    cairo_rectangle(cr, cellLeft + INK_LEFT, 0, INK_WIDTH, 34);
    cairo_clip(cr);
    if (code == 127) {
        // No character of its own: a snowflake.
        setColour(cr, EDGE);
        drawSnowflake(cr, cellLeft + 16, 16, 10, 2 * OUTLINE + 2);
        cairo_set_source(cr, gradient);
        drawSnowflake(cr, cellLeft + 16, 16, 10, 2);
        cairo_restore(cr);
        return;
    }
    char text[2] = {char(code), 0};
    glyphPath(cr, text, cellLeft);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, EDGE);
    cairo_set_line_width(cr, 2 * OUTLINE);
    cairo_stroke_preserve(cr);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

RgbaImage paintGlyphFont() {
    Canvas canvas(CELL * CODES, CELL_HEIGHT);
    cairo_t* cr = canvas.context();
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, EM);
    cairo_pattern_t* gradient = glyphGradient();
    for (int code = FIRST_CODE; code < FIRST_CODE + CODES; ++code) {
        paintGlyph(cr, code, gradient);
    }
    cairo_pattern_destroy(gradient);
    return keyOnMagenta(canvas.image(), toRgba(EDGE), 96);
}
