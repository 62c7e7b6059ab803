#pragma once
#include "kernels/PixelTraits.h"
#include <cstdint>

class Surface;
class WipeSourceRows;

// The kernels of one display pixel format, written once over its traits.
// Stateless: every operation takes all it needs as arguments. Each operation
// draws in the format of the display, never consulting the target surface's
// own format, and draws nothing where it would leave a surface's pixel rows
// or when a surface lock is refused.
//
// Each operation is defined in its own file (PixelPlot, MaskWipe, Plasma) and
// instantiated there for the five formats.
template <class Pixel>
class PixelKernelSet {
public:
    // One pixel / the 2x2 block with top-left (x, y); x and y compare as
    // unsigned, so negatives are outside. A block at the last column or row
    // draws its part inside the surface.
    void plot(Surface& surface, int x, int y, uint32_t colour) const;
    void plot2x2(Surface& surface, int x, int y, uint32_t colour) const;

    // One frame of the mask transition over the top-left 640x480 of each
    // surface. position: 0 (source barely shows) .. 256 (all source);
    // softness: half-width of the blended band in grey levels, below 1 taken
    // as 1. Needs all three surfaces at least 640x480 and an 8-bit mask.
    void wipe(Surface& destination, Surface& source, int position, Surface& mask, int softness) const;
    // The same from source rows (kernels/MaskWipe.h) instead of a surface.
    void wipe(Surface& destination, WipeSourceRows& source, int position, Surface& mask, int softness) const;

    // The plasma over the top-left 640x480 of target at time SCREEN.elapsed.
    void plasma(Surface& target) const;
};

class PixelKernels8 : public PixelKernelSet<Pixel8> {};
class PixelKernels15 : public PixelKernelSet<Pixel15> {};
class PixelKernels16 : public PixelKernelSet<Pixel16> {};
class PixelKernels24 : public PixelKernelSet<Pixel24> {};
class PixelKernels32 : public PixelKernelSet<Pixel32> {};
