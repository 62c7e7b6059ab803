#pragma once

// The kernels chosen afresh on every call from the pixel format of SCREEN's
// display surface (8, 15, 16, 24 or 32 bits): plots, the mask wipe and the
// plasma. Colours are raw pixel values of that format; -1 is white.
// Coordinates are compared as unsigned.
#include "kernels/MaskWipe.h"
#include "kernels/PixelPlot.h"
#include "kernels/Plasma.h"
