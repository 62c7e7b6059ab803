/*
 * Decides which blits this library draws itself and then does them. A prepared picture draws its
 * own runs, and an opaque 5-6-5 picture onto a plain 5-6-5 target is clipped and copied row by
 * row. directBlits is the table useDirectBlits installs, pairing run preparation with blitDirect.
 * directAllowed gates every path, and drawsAsPlainCopy answers for Surface::draw only while that
 * table and SDL's blit function are in place.
 */
#include "blit/DirectBlit.h"

#include <cstring>

#include "blit/BlitArea.h"
#include "blit/Plain565.h"
#include "blit/PreparedPicture.h"
#include "media/BlitShortcuts.h"
#include "media/Surface.h"
#include "sdl/SdlAdapter.h"

namespace {

bool directAllowed = true;

bool isOpaque565Picture(const SDL_Surface& source)
{
    return !blendsAlpha(source) && !hasColorKey(source) && isPlain565Target(source);
}

void copyRows(const SDL_Surface& source, const BlitArea& area, SDL_Surface& destination)
{
    if (area.empty())
        return;
    const size_t bytes = size_t(area.width) * 2;
    const uint8_t* from =
        static_cast<const uint8_t*>(source.pixels) + size_t(area.sourceY) * source.pitch + size_t(area.sourceX) * 2;
    uint8_t* to = static_cast<uint8_t*>(destination.pixels) + size_t(area.destinationY) * destination.pitch +
                  size_t(area.destinationX) * 2;
    // Each pointer steps by its own surface's pitch, and only width x 2 bytes per row are touched.
    for (int row = 0; row < area.height; ++row, from += source.pitch, to += destination.pitch)
        std::memcpy(to, from, bytes);
}

std::unique_ptr<PictureRuns> prepareRuns(const SDL_Surface& picture)
{
    return PreparedPicture::prepare(picture);
}

const BlitShortcuts directBlits = {prepareRuns, blitDirect};

}   // namespace

void useDirectBlits()
{
    useBlitShortcuts(&directBlits);
}

void allowDirectBlits(bool allowed)
{
    directAllowed = allowed;
}

bool blitDirect(const PictureRuns* prepared, SDL_Surface& source, const SDL_Rect& sourceRect, SDL_Surface& destination,
                const SDL_Rect& destinationRect)
{
    // A surface blitted onto itself goes to SDL, since memcpy on overlapping rows is undefined.
    if (!directAllowed || &source == &destination)
        return false;
    // A prepared picture's own answer is returned as is, without the plain-copy test.
    if (prepared != nullptr)
        return prepared->blit(source, sourceRect, destination, destinationRect);
    BlitArea area;
    if (!blitsAsPlainCopy(source, sourceRect, destination, destinationRect, area))
        return false;
    copyRows(source, area, destination);
    return true;
}

bool drawsAsPlainCopy(const Surface& picture, const Surface& destination, int x, int y, BlitArea& area)
{
    if (picture.surface == nullptr || destination.surface == nullptr || blitShortcuts() != &directBlits ||
        !blitFunctionIsSdls() || picture.prepared)
        return false;
    // The rectangles Surface::draw hands to its blit.
    const Uint16 width = static_cast<Uint16>(picture.surface->w);
    const Uint16 height = static_cast<Uint16>(picture.surface->h);
    const SDL_Rect whole = {0, 0, width, height};
    const SDL_Rect placed = {static_cast<Sint16>(x), static_cast<Sint16>(y), width, height};
    return blitsAsPlainCopy(*picture.surface, whole, *destination.surface, placed, area);
}

bool blitsAsPlainCopy(const SDL_Surface& source, const SDL_Rect& sourceRect, const SDL_Surface& destination,
                      const SDL_Rect& destinationRect, BlitArea& area)
{
    if (!directAllowed || &source == &destination || !isOpaque565Picture(source) || !isPlain565Target(destination))
        return false;
    // An eligible blit answers true even when clipping leaves nothing; copyRows then draws
    // nothing.
    area = clipBlit(source, sourceRect, destination, destinationRect);
    return true;
}
