#include "kernels/PixelDispatch.h"

#include <SDL.h>

#include <cstdio>

#include "kernels/PixelKernels.h"
#include "media/Screen.h"

namespace {

const PixelKernels8 kernels8;
const PixelKernels15 kernels15;
const PixelKernels16 kernels16;
const PixelKernels24 kernels24;
const PixelKernels32 kernels32;

// Runs operation on the kernel set of the display's pixel format, read from
// SCREEN afresh on every call. A 16-bit display whose red field starts at bit
// 10 is 5-5-5. Without a display surface there is no depth to draw in, which
// is reported like any unsupported depth.
template <class Operation>
void onDisplayKernels(Operation operation) {
    const SDL_Surface* display = SCREEN.surface;
    const SDL_PixelFormat* format = display != nullptr ? display->format : nullptr;
    switch (format != nullptr ? format->BitsPerPixel : 0) {
    case 8: operation(kernels8); return;
    case 15: operation(kernels15); return;
    case 16:
        if (format->Rshift == 10)
            operation(kernels15);
        else
            operation(kernels16);
        return;
    case 24: operation(kernels24); return;
    case 32: operation(kernels32); return;
    default: std::fputs("Error: Invalid BPP\n", stdout); return;
    }
}

}  // namespace

void plotPixel(Surface& surface, int x, int y, uint32_t colour) {
    surface.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) { kernels.plot(surface, x, y, colour); });
}

void plotPixel2x2(Surface& surface, int x, int y, uint32_t colour) {
    surface.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) { kernels.plot2x2(surface, x, y, colour); });
}

void maskWipe(Surface& destination, Surface& source, int position, Surface& mask, int softness) {
    destination.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) {
        kernels.wipe(destination, source, position, mask, softness);
    });
}

void fillPlasma(Surface& target) {
    target.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) { kernels.plasma(target); });
}
