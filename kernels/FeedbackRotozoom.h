#pragma once
#include <cstdint>

#include "kernels/RowCopy.h"

class Surface;

// Per-pixel sampling shifts in {-1, 0, 1}, filled once by main: 32 rows, each
// read as 512 (dx, dy) pairs.
extern int32_t jitter[32][1024];

// Rotates and scales the 512x512 16-bit source into destination (512 wide,
// >= 480 rows, 1024-byte pitch). angle is in 256ths of a turn; scale < 1
// magnifies; shifts are in source pixels.
void feedbackRotozoom(Surface& destination, double scale, float angle, Surface& source, float shiftX, float shiftY);

// feedbackRotozoom, every drawn row also copied as `copy` says. False, having
// drawn and copied nothing, where it refuses the buffers.
bool feedbackRotozoomCopying(Surface& destination, double scale, float angle, Surface& source, float shiftX,
                             float shiftY, const RowCopy& copy);
