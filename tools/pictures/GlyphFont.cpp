#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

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
constexpr double OUTLINE = 1.6;   // dark edge around the fill, in pixels
// The fill grows beyond the font's own outline, sideways more than up and
// down, so strokes get heavier while the small gaps above the stems of i, j,
// ! and ? stay open.
constexpr double GROW_SIDEWAYS = 0.9;
constexpr double GROW_UP_DOWN = 0.3;
constexpr double MARGIN = OUTLINE + GROW_SIDEWAYS;
constexpr double MARGIN_UP_DOWN = OUTLINE + GROW_UP_DOWN;
constexpr double EM = 29;                // capitals about 21 pixels, 25 with fill growth and outline
constexpr double LETTER_STRETCH = 2.0;   // letters and digits widen up to this to fill the cell
constexpr double SIGN_STRETCH = 1.45;    // punctuation and symbols keep more of their shape
constexpr double BASELINE = 24;
// Half a pixel is left free at each side so that the clip never cuts into
// the outline and the glyph's edge is always outline, never fill.
constexpr double PATH_LEFT_RIGHT_ROOM = INK_WIDTH - 2 * MARGIN - 1;
constexpr double PATH_TOP = MARGIN_UP_DOWN + 0.5;
constexpr double PATH_BOTTOM = KEPT_ROWS - MARGIN_UP_DOWN - 1;
const Colour EDGE = night::outline;

// White at the top to ice blue at the foot. The scroller draws the glyphs
// half transparent over the frosted pane of its background, whose blue
// they share: together they read as bright ice. A warm fill would mix with
// the blue to grey.
Pattern glyphGradient()
{
    Pattern g = linearGradient(0, 2, 0, 30);
    addStop(g, 0.0, hexColour(0xffffff));
    addStop(g, 0.45, hexColour(0xd8e8ff));
    addStop(g, 1.0, hexColour(0x9ec8ff));
    return g;
}

// Slab serifs for the letters that are a single stem, so that in the fixed
// advance they fill their cell like the others instead of leaving holes.
// Widths and offsets in pixels of path, centred on the cell.
constexpr double SLAB = 3.2;          // slab height
constexpr double SERIF_REACH = 9.5;   // from the cell's centre to a slab's end

struct Serifs {
    char code;
    bool foot;       // a full slab on the baseline
    bool head;       // a full slab on the top of the stem
    bool leftFlag;   // a slab reaching left from the top of the stem
};

const Serifs SERIFS[] = {
    {'I', true, true, false},  {'l', true, false, true},  {'i', true, false, true},
    {'j', false, false, true}, {'1', true, false, false},
};

const Serifs* serifsOf(int code)
{
    for (const Serifs& s : SERIFS) {
        if (s.code == code) {
            return &s;
        }
    }
    return nullptr;
}

// Row at which the stem of the letter begins: cap height for I and l, the
// x-height for i and j (below the dot).
double stemTop(cairo_t* cr, int code)
{
    const char* probe = code == 'i' || code == 'j' ? "x" : "l";
    cairo_text_extents_t extents;
    cairo_text_extents(cr, probe, &extents);
    return BASELINE + extents.y_bearing;
}

// Rectangles of the serifs of `code` as the current path.
void serifPath(cairo_t* cr, const Serifs& serifs, int code, double cellLeft)
{
    double centre = cellLeft + CELL / 2.0;
    double top = std::max(PATH_TOP, stemTop(cr, code));
    cairo_new_path(cr);
    if (serifs.foot) {
        cairo_rectangle(cr, centre - SERIF_REACH, BASELINE - SLAB, 2 * SERIF_REACH, SLAB);
    }
    if (serifs.head) {
        cairo_rectangle(cr, centre - SERIF_REACH, top, 2 * SERIF_REACH, SLAB);
    }
    if (serifs.leftFlag) {
        cairo_rectangle(cr, centre - SERIF_REACH, top, SERIF_REACH + 1, SLAB);
    }
}

// Sets the glyph's outline as the current path, widened toward the full
// middle columns of the cell but never past them, and squeezed toward the
// baseline when it would reach above the cell or below the kept rows.
void glyphPath(cairo_t* cr, const char text[2], double cellLeft)
{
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
void strokeWithPen(cairo_t* cr, double sideways, double upDown)
{
    cairo_save(cr);
    cairo_scale(cr, 1, upDown / sideways);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * sideways);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
}

void paintOutline(cairo_t* cr, const CopiedPath& path)
{
    cairo_new_path(cr);
    cairo_append_path(cr, path.get());
    setColour(cr, EDGE);
    strokeWithPen(cr, MARGIN, MARGIN_UP_DOWN);
}

void paintFill(cairo_t* cr, const CopiedPath& path, const Pattern& gradient)
{
    cairo_new_path(cr);
    cairo_append_path(cr, path.get());
    cairo_set_source(cr, gradient.get());
    strokeWithPen(cr, GROW_SIDEWAYS, GROW_UP_DOWN);
    cairo_fill(cr);
}

// Every part's outline first, then every part's grown fill over them, so
// where a serif meets the stem no outline shows inside the letter.
void paintParts(cairo_t* cr, const std::vector<CopiedPath>& parts, const Pattern& gradient)
{
    for (const CopiedPath& part : parts) {
        paintOutline(cr, part);
    }
    for (const CopiedPath& part : parts) {
        paintFill(cr, part, gradient);
    }
}

void paintGlyph(cairo_t* cr, int code, const Pattern& gradient)
{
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
        std::vector<CopiedPath> parts;
        glyphPath(cr, text, cellLeft);
        parts.push_back(copyPath(cr));
        if (const Serifs* serifs = serifsOf(code)) {
            serifPath(cr, *serifs, code, cellLeft);
            parts.push_back(copyPath(cr));
        }
        paintParts(cr, parts, gradient);
    }
    cairo_restore(cr);
}

}   // namespace

RgbaImage paintGlyphFont()
{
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
