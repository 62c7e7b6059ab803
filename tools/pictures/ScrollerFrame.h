#pragma once

#include <cairo.h>

// The scroller's frosted frame: dark fades at the top and bottom, frost in
// the corners, icicles along the top and a snowy ledge along the bottom.
// back2 is this frame alone; back carries it too, so that when the wipe
// into the scroller ends only the text and the figure arrive.
void paintScrollerFrame(cairo_t* cr);
