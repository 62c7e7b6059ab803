/*
 * Turns a Lettering style into a text path and paints it in layers. letteringPath builds the path
 * and ink box that the other functions rely on: fitLetteringWidth measures it at a horizontal
 * scale of 1, and paintLettering copies it once so the shadow, glow, outline, trim and fill share
 * one outline.
 */
#include "tools/pictures/Lettering.h"

#include <cmath>

namespace {

void selectLogoFont(cairo_t* cr, double size)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

}   // namespace

void strokeGlow(cairo_t* cr, const Colour& colour, double inner, double reach, double alpha)
{
    // Nested strokes, each a little wider and each laid over the ones
    // inside it, so coverage builds up toward the letters.
    constexpr int STEPS = 10;
    // Each layer's alpha is chosen so that ten overlaid layers compound to `alpha`: for 0.45, each
    // is about 0.058. The innermost band lies under all ten and reaches 0.45, while the outermost
    // gets only one.
    double each = 1 - std::pow(1 - alpha, 1.0 / STEPS);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, colour, each);
    for (int i = 1; i <= STEPS; ++i) {
        // The width is doubled because a stroke extends half its width on each side of the path.
        cairo_set_line_width(cr, 2 * (inner + reach * i / STEPS));
        cairo_stroke_preserve(cr);
    }
    cairo_restore(cr);
}

InkBox letteringPath(cairo_t* cr, const Lettering& style)
{
    selectLogoFont(cr, style.size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, style.text, &extents);
    // The ink's middle, measured from the text origin and scaled as the path will be, is what gets
    // moved onto centreX.
    double inkCentre = (extents.x_bearing + extents.width / 2) * style.scaleX;

    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, style.centreX - inkCentre, style.baselineY);
    cairo_scale(cr, style.scaleX, style.scaleY);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, style.text);
    // The path is held in device space, so restoring the transform leaves it in place and its
    // extents come back in canvas pixels.
    cairo_restore(cr);

    InkBox box;
    cairo_path_extents(cr, &box.left, &box.top, &box.right, &box.bottom);
    return box;
}

void fitLetteringWidth(cairo_t* cr, Lettering& style, double width)
{
    style.scaleX = 1;
    InkBox box = letteringPath(cr, style);
    cairo_new_path(cr);
    // Ink width scales linearly with scaleX: ink 400 wide at scale 1 with a target width of 560
    // gives 1.4.
    style.scaleX = width / (box.right - box.left);
}

InkBox paintLettering(cairo_t* cr, const Lettering& style)
{
    InkBox box = letteringPath(cr, style);
    CopiedPath path = copyPath(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    if (style.shadowOffset > 0) {
        cairo_save(cr);
        cairo_translate(cr, style.shadowOffset * 0.6, style.shadowOffset);
        cairo_new_path(cr);
        cairo_append_path(cr, path.get());
        setColour(cr, style.outline, style.shadowAlpha);
        cairo_set_line_width(cr, (style.outlineWidth + style.trimWidth) * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    cairo_new_path(cr);
    cairo_append_path(cr, path.get());
    if (style.glowWidth > 0) {
        strokeGlow(cr, style.glow, style.outlineWidth + style.trimWidth, style.glowWidth, style.glowAlpha);
    }
    setColour(cr, style.outline);
    // Half of this stroke lies inside the letters. The trim and the fill then cover everything
    // within trimWidth of the edge, leaving outlineWidth of it visible outside.
    cairo_set_line_width(cr, (style.outlineWidth + style.trimWidth) * 2);
    cairo_stroke_preserve(cr);
    if (style.trimWidth > 0) {
        setColour(cr, style.trim);
        cairo_set_line_width(cr, style.trimWidth * 2);
        cairo_stroke_preserve(cr);
    }

    Pattern gradient = linearGradient(0, box.top, 0, box.bottom);
    addStop(gradient, 0.0, style.top);
    addStop(gradient, 0.5, style.middle);
    addStop(gradient, 1.0, style.bottom);
    cairo_set_source(cr, gradient.get());
    cairo_fill(cr);

    return box;
}
