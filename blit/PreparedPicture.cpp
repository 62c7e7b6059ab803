#include "blit/PreparedPicture.h"

#include "sdl/SdlAdapter.h"

std::unique_ptr<PreparedPicture> PreparedPicture::prepare(const SDL_Surface& picture)
{
    if (picture.pixels == nullptr || picture.format == nullptr)
        return nullptr;
    std::unique_ptr<PreparedPicture> prepared(new PreparedPicture);
    if (hasColorKey(picture))
        prepared->keyedRuns = KeyedRuns::prepare(picture, colorKeyOf(picture));
    else
        prepared->alphaRuns = AlphaRuns::prepare(picture);
    if (!prepared->alphaRuns && !prepared->keyedRuns)
        return nullptr;
    prepared->surface = &picture;
    prepared->pixels = picture.pixels;
    prepared->width = picture.w;
    prepared->height = picture.h;
    prepared->pitch = picture.pitch;
    return prepared;
}

bool PreparedPicture::describes(const SDL_Surface& source) const
{
    return &source == surface && source.pixels == pixels && source.w == width && source.h == height &&
           source.pitch == pitch && source.locked == 0;
}

bool PreparedPicture::blit(const SDL_Surface& source, const SDL_Rect& sourceRect, SDL_Surface& destination,
                           const SDL_Rect& destinationRect) const
{
    if (!describes(source) || !isPlain565Target(destination))
        return false;
    const bool keyed = hasColorKey(source);
    const bool alpha = blendsAlpha(source);
    const uint8_t surfaceAlpha = surfaceAlphaOf(source);
    if (alphaRuns) {
        // The per-pixel blend, unscaled by a surface alpha.
        if (keyed || !alpha || surfaceAlpha != 255)
            return false;
        alphaRuns->draw(clipBlit(source, sourceRect, destination, destinationRect), destination);
        return true;
    }
    if (!keyed || colorKeyOf(source) != keyedRuns->key() || !is565(source.format))
        return false;
    const uint8_t drawnAlpha = alpha ? surfaceAlpha : 255;
    if (drawnAlpha == 0)
        return false;
    keyedRuns->draw(clipBlit(source, sourceRect, destination, destinationRect), destination, drawnAlpha);
    return true;
}

size_t PreparedPicture::bytes() const
{
    return sizeof(*this) + (alphaRuns ? alphaRuns->bytes() : 0) + (keyedRuns ? keyedRuns->bytes() : 0);
}
