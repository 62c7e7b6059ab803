#pragma once
#include <SDL.h>

// The part of a blit that lands inside the destination: the source
// rectangle that shows (width x height from sourceX, sourceY) and where its
// top-left pixel goes. Worked out as SDL_UpperBlit does: the source
// rectangle is first cut to the source surface (moving the destination
// point with it), then the destination to its clip rectangle.
struct BlitArea {
    int sourceX = 0, sourceY = 0;
    int width = 0, height = 0;
    int destinationX = 0, destinationY = 0;

    bool empty() const { return width <= 0 || height <= 0; }
};

BlitArea clipBlit(const SDL_Surface& source, const SDL_Rect& sourceRect, const SDL_Surface& destination,
                  const SDL_Rect& destinationRect);
