/*
 * Computes a BlitArea in two passes of cuts, where every cut on one side moves the matching corner
 * on the other. Widths or heights may end at zero or below, which BlitArea::empty reports.
 */
#include "blit/BlitArea.h"

BlitArea clipBlit(const SDL_Surface& source, const SDL_Rect& sourceRect, const SDL_Surface& destination,
                  const SDL_Rect& destinationRect)
{
    BlitArea area;
    area.sourceX = sourceRect.x;
    area.sourceY = sourceRect.y;
    area.width = sourceRect.w;
    area.height = sourceRect.h;
    area.destinationX = destinationRect.x;
    area.destinationY = destinationRect.y;

    // Inside the source surface.
    if (area.sourceX < 0) {
        area.width += area.sourceX;
        area.destinationX -= area.sourceX;
        area.sourceX = 0;
    }
    if (area.width > source.w - area.sourceX)
        area.width = source.w - area.sourceX;
    if (area.sourceY < 0) {
        area.height += area.sourceY;
        area.destinationY -= area.sourceY;
        area.sourceY = 0;
    }
    if (area.height > source.h - area.sourceY)
        area.height = source.h - area.sourceY;

    // Inside the destination's clip rectangle.
    const SDL_Rect& clip = destination.clip_rect;
    const int cutLeft = clip.x - area.destinationX;
    if (cutLeft > 0) {
        area.width -= cutLeft;
        area.destinationX += cutLeft;
        area.sourceX += cutLeft;
    }
    // Right and bottom cuts trim only the size, since the top-left corner stays put.
    const int cutRight = area.destinationX + area.width - (clip.x + clip.w);
    if (cutRight > 0)
        area.width -= cutRight;
    const int cutTop = clip.y - area.destinationY;
    if (cutTop > 0) {
        area.height -= cutTop;
        area.destinationY += cutTop;
        area.sourceY += cutTop;
    }
    const int cutBottom = area.destinationY + area.height - (clip.y + clip.h);
    if (cutBottom > 0)
        area.height -= cutBottom;
    return area;
}
