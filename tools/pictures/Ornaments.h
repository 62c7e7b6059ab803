#pragma once

#include <cairo.h>

// Small decorations shared by the logos, the banner and the curtain tree.
// Sizes are in pixels; angles in radians.

// Five-pointed gold star with a soft halo, centred on (x, y).
void drawStar(cairo_t* cr, double x, double y, double radius, bool halo);

// Two holly leaves and three berries, the sprig centred on (x, y).
void drawHolly(cairo_t* cr, double x, double y, double scale, double angle);

// Six-armed snowflake with side branches, stroked in the current source.
void drawSnowflake(cairo_t* cr, double x, double y, double radius, double lineWidth);
