#pragma once

#include <cairo.h>

// The foreground's snow bank (fond04). Its left end fades in over its first
// columns, so that it slides in without a straight cut; the near hills
// (fond03) carry the same snow under that end, so that at rest the faded
// columns show the bank's own tones rather than a translucent strip.

// Row of the bank's top at column x: low in the middle, rising toward both
// edges, always below row 300 so the middle band stays open.
double bankTop(double x);

// Columns over which the bank's left end fades in, from clear to opaque.
constexpr double BANK_RAMP = 32;

// The whole bank, from its top down to the bottom edge, as the current path.
void bankPath(cairo_t* cr);

// The bank's snow as the foreground shows it: the fill lit from above, soft
// drift shadows, glitter and the bright rim along its top. The same pixels
// on every call; a caller's clip keeps part of it.
void paintBankSnow(cairo_t* cr);
