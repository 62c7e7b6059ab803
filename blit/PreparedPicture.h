#pragma once
#include <SDL.h>

#include <cstddef>
#include <memory>

#include "blit/AlphaRuns.h"
#include "blit/KeyedRuns.h"
#include "blit/Plain565.h"
#include "media/PictureRuns.h"

// What a Surface keeps when it is asked for run-length blits (SDL's RLE
// flag): its picture prepared once as runs, for a picture with its own
// alpha or a colour-keyed 5-6-5 one, and enough of the SDL surface they were
// taken from to tell that they still describe it. The picture's pixels must
// not change while it is prepared: the runs are dropped when the picture is
// locked, blitted onto, drawn on by a pixel kernel or given up.
class PreparedPicture final : public PictureRuns {
public:
    // Null when the picture is of neither kind.
    static std::unique_ptr<PreparedPicture> prepare(const SDL_Surface& picture);

    // Draws as SDL_UpperBlit would when the runs reproduce SDL's pixels for
    // this blit (source is the prepared picture, with the flags, key and
    // alpha the runs stand for; the destination a plain 5-6-5 surface), and
    // answers true. Otherwise draws nothing and answers false.
    bool blit(const SDL_Surface& source, const SDL_Rect& sourceRect, SDL_Surface& destination,
              const SDL_Rect& destinationRect) const override;

    size_t bytes() const override;

private:
    const SDL_Surface* surface = nullptr;
    const void* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    std::unique_ptr<AlphaRuns> alphaRuns;
    std::unique_ptr<KeyedRuns> keyedRuns;

    bool describes(const SDL_Surface& source) const;
};
