#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>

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

    // Source columns [from, to); none when from >= to.
    struct Columns {
        int from, to;
        bool empty() const { return from >= to; }
    };

    // The columns of the run [x, x + length) of a source row that show.
    Columns shownColumns(int x, int length) const
    {
        const int right = sourceX + width;
        return Columns{x > sourceX ? x : sourceX, x + length < right ? x + length : right};
    }

    // Where the pixel at source column `column` of the area's row `row`
    // lands in a target of 2 bytes per pixel.
    uint8_t* landing16(SDL_Surface& target, int row, int column) const
    {
        return static_cast<uint8_t*>(target.pixels) + size_t(destinationY + row) * target.pitch +
               2 * size_t(column - sourceX + destinationX);
    }
};

BlitArea clipBlit(const SDL_Surface& source, const SDL_Rect& sourceRect, const SDL_Surface& destination,
                  const SDL_Rect& destinationRect);
