#pragma once
#include <SDL.h>

#include <cstdio>

#include "kernels/PixelKernels.h"
#include "media/Screen.h"

// Runs operation on the kernel set of the display's pixel format, read from
// SCREEN afresh on every call. A 16-bit display whose red field starts at bit
// 10 is 5-5-5. Without a display surface there is no depth to draw in, which
// is reported like any unsupported depth.
template <class Operation>
void onDisplayKernels(Operation operation)
{
    const SDL_Surface* display = SCREEN.surface;
    const SDL_PixelFormat* format = display != nullptr ? display->format : nullptr;
    switch (format != nullptr ? format->BitsPerPixel : 0) {
    case 8: operation(PixelKernels8{}); return;
    case 15: operation(PixelKernels15{}); return;
    case 16:
        if (format->Rshift == 10)
            operation(PixelKernels15{});
        else
            operation(PixelKernels16{});
        return;
    case 24: operation(PixelKernels24{}); return;
    case 32: operation(PixelKernels32{}); return;
    default: std::fputs("Error: Invalid BPP\n", stdout); return;
    }
}
