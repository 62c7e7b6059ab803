#include "kernels/PixelPlot.h"

#include <algorithm>

#include "kernels/DisplayKernels.h"
#include "kernels/PixelAccess.h"
#include "kernels/PixelKernels.h"
#include "media/Surface.h"

namespace {

// A size x size block of colour with top-left (x, y), cut to the surface.
// Only the storage matters, so the 5-5-5 and 5-6-5 sets share one instance.
// The lock is taken around every call: SDL counts nested locks, so a surface
// the caller holds locked may be passed.
template <class Store, int size>
void plotBlock(SDL_Surface* surface, int x, int y, uint32_t colour)
{
    const PixelLock lock(surface);
    if (!lock || surface->pixels == nullptr)
        return;
    const uint32_t column = uint32_t(x);
    const uint32_t row = uint32_t(y);
    if (column >= uint32_t(surface->w) || row >= uint32_t(surface->h))
        return;
    const uint32_t columnsInPitch = surface->pitch / Store::bytesPerPixel;
    if (column >= columnsInPitch)
        return;

    const uint32_t columns = std::min<uint32_t>({uint32_t(size), surface->w - column, columnsInPitch - column});
    const uint32_t rows = std::min<uint32_t>(uint32_t(size), surface->h - row);
    uint8_t* line =
        static_cast<uint8_t*>(surface->pixels) + size_t(row) * surface->pitch + size_t(column) * Store::bytesPerPixel;
    for (uint32_t r = 0; r < rows; ++r, line += surface->pitch)
        for (uint32_t c = 0; c < columns; ++c)
            Store::store(line + c * Store::bytesPerPixel, colour);
}

}   // namespace

template <class Pixel>
void PixelKernelSet<Pixel>::plot(Surface& surface, int x, int y, uint32_t colour) const
{
    plotBlock<typename Pixel::Store, 1>(surface.surface, x, y, colour);
}

template <class Pixel>
void PixelKernelSet<Pixel>::plot2x2(Surface& surface, int x, int y, uint32_t colour) const
{
    plotBlock<typename Pixel::Store, 2>(surface.surface, x, y, colour);
}

#define INSTANTIATE_PLOTS(Pixel)                                                                                       \
    template void PixelKernelSet<Pixel>::plot(Surface&, int, int, uint32_t) const;                                     \
    template void PixelKernelSet<Pixel>::plot2x2(Surface&, int, int, uint32_t) const;

INSTANTIATE_PLOTS(Pixel8)
INSTANTIATE_PLOTS(Pixel15)
INSTANTIATE_PLOTS(Pixel16)
INSTANTIATE_PLOTS(Pixel24)
INSTANTIATE_PLOTS(Pixel32)

void plotPixel(Surface& surface, int x, int y, uint32_t colour)
{
    surface.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) { kernels.plot(surface, x, y, colour); });
}

void plotPixel2x2(Surface& surface, int x, int y, uint32_t colour)
{
    surface.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) { kernels.plot2x2(surface, x, y, colour); });
}
