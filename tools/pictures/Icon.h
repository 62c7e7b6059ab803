#pragma once

#include <cairo.h>

#include <string>

// The desktop icon: a white snowflake with a gold star at its heart on a
// night-blue rounded square framed in gold. Drawn on a 256-unit grid scaled
// to the size asked for, so every size shows the same emblem.

// Paints the icon into the top-left size x size pixels of the context's
// target, over whatever is there (a cleared canvas leaves the corners
// outside the rounded square transparent).
void paintIcon(cairo_t* cr, int size);

// Paints the icon at `size` pixels (16 to 1024) and writes it as a PNG.
// False with a reason in `error` for a size outside that range or a file
// that cannot be written.
bool writeIconPng(int size, const std::string& path, std::string& error);
