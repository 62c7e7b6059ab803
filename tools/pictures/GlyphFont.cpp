#include <algorithm>
#include <cctype>
#include <cmath>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/ColourKey.h"
#include "tools/pictures/NightPalette.h"
#include "tools/pictures/Ornaments.h"
#include "tools/pictures/Pictures.h"

namespace {

// The demo cuts 96 cells of 32 by 38 pixels from one row, keeps the top 34
// rows of each, and draws glyphs 26 pixels apart: ink stays inside the
// middle 26 columns and above row 34. The scroller draws them half
// transparent, so the letters are set wide and heavy to fill that space.
constexpr int CELL = 32;
constexpr int CELL_HEIGHT = 38;
constexpr int KEPT_ROWS = 34;
constexpr int FIRST_CODE = 32;
constexpr int CODES = 96;
constexpr double INK_LEFT = 3;
constexpr double INK_WIDTH = 26;
constexpr double OUTLINE = 1.6;      // dark edge around the fill, in pixels
// The fill grows beyond the font's own outline, sideways more than up and
// down, so strokes get heavier while the small gaps above the stems of i, j,
// ! and ? stay open.
constexpr double GROW_SIDEWAYS = 0.9;
constexpr double GROW_UP_DOWN = 0.3;
constexpr double MARGIN = OUTLINE + GROW_SIDEWAYS;
constexpr double MARGIN_UP_DOWN = OUTLINE + GROW_UP_DOWN;
constexpr double EM = 29;            // capitals about 21 pixels, 25 with fill growth and outline
constexpr double LETTER_STRETCH = 2.0;   // letters and digits widen up to this to fill the cell
constexpr double SIGN_STRETCH = 1.45;    // punctuation and symbols keep more of their shape
constexpr double BASELINE = 24;
// Half a pixel is left free at each side so that the clip never cuts into
// the outline and the glyph's edge is always outline, never fill.
constexpr double PATH_LEFT_RIGHT_ROOM = INK_WIDTH - 2 * MARGIN - 1;
constexpr double PATH_TOP = MARGIN_UP_DOWN + 0.5;
constexpr double PATH_BOTTOM = KEPT_ROWS - MARGIN_UP_DOWN - 1;
const Colour EDGE = night::outline;

Pattern glyphGradient() {
    Pattern g = linearGradient(0, 2, 0, 30);
    addStop(g, 0.0, hexColour(0xfffaea));
    addStop(g, 0.3, hexColour(0xffe896));
    addStop(g, 0.65, night::candleGold);
    addStop(g, 1.0, hexColour(0xf5a232));
    return g;
}

// Sets the glyph's outline as the current path, widened toward the full
// middle columns of the cell but never past them, and squeezed toward the
// baseline when it would reach above the cell or below the kept rows.
void glyphPath(cairo_t* cr, const char text[2], double cellLeft) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    double widen = std::isalnum(static_cast<unsigned char>(text[0])) ? LETTER_STRETCH : SIGN_STRETCH;
    if (extents.width * widen > PATH_LEFT_RIGHT_ROOM) {
        widen = PATH_LEFT_RIGHT_ROOM / extents.width;
    }
    double above = -extents.y_bearing;
    double below = extents.y_bearing + extents.height;
    double flatten = 1.0;
    if (above > BASELINE - PATH_TOP) {
        flatten = std::min(flatten, (BASELINE - PATH_TOP) / above);
    }
    if (below > PATH_BOTTOM - BASELINE) {
        flatten = std::min(flatten, (PATH_BOTTOM - BASELINE) / below);
    }
    double inkCentre = (extents.x_bearing + extents.width / 2) * widen;
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cellLeft + CELL / 2.0 - inkCentre, BASELINE);
    cairo_scale(cr, widen, flatten);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text);
    cairo_restore(cr);
}

// Strokes the current path, keeping it, with an elliptic pen that reaches
// `sideways` pixels left and right of the path and `upDown` pixels above and
// below it. The source must be set before: it stays in pixel space.
void strokeWithPen(cairo_t* cr, double sideways, double upDown) {
    cairo_save(cr);
    cairo_scale(cr, 1, upDown / sideways);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * sideways);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
}

// Outline first, then the grown fill, then the fill itself.
void paintCurrentPath(cairo_t* cr, const Pattern& gradient) {
    setColour(cr, EDGE);
    strokeWithPen(cr, MARGIN, MARGIN_UP_DOWN);
    cairo_set_source(cr, gradient.get());
    strokeWithPen(cr, GROW_SIDEWAYS, GROW_UP_DOWN);
    cairo_fill(cr);
}

void paintGlyph(cairo_t* cr, int code, const Pattern& gradient) {
    double cellLeft = double((code - FIRST_CODE) * CELL);
    cairo_save(cr);
    cairo_rectangle(cr, cellLeft + INK_LEFT, 0, INK_WIDTH, KEPT_ROWS);
    cairo_clip(cr);
    if (code == 127) {
        // No character of its own: a snowflake.
        setColour(cr, EDGE);
        drawSnowflake(cr, cellLeft + CELL / 2.0, 15, 10, 2 * OUTLINE + 2);
        cairo_set_source(cr, gradient.get());
        drawSnowflake(cr, cellLeft + CELL / 2.0, 15, 10, 2);
    } else {
        char text[2] = {char(code), 0};
        glyphPath(cr, text, cellLeft);
        paintCurrentPath(cr, gradient);
    }
    cairo_restore(cr);
}

} // namespace

RgbaImage paintGlyphFont() {
    Canvas canvas(CELL * CODES, CELL_HEIGHT);
    cairo_t* cr = canvas.context();
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, EM);
    Pattern gradient = glyphGradient();
    for (int code = FIRST_CODE; code < FIRST_CODE + CODES; ++code) {
        paintGlyph(cr, code, gradient);
    }
    return keyOnMagenta(canvas.image(), toRgba(EDGE), 96);
}
