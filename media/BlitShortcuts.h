#pragma once
#include <memory>

#include "media/PictureRuns.h"

// Blits a Surface tries before SDL's, each giving exactly SDL's pixels. None
// are in use until a library above this one installs its own (the show
// does, before it loads a picture); until then every blit is SDL's and no
// picture keeps runs.
struct BlitShortcuts {
    // The runs of a picture just given a colour key or alpha with the
    // run-length flag, read while it holds still; null for a kind of
    // picture the runs do not cover.
    std::unique_ptr<PictureRuns> (*prepare)(const SDL_Surface& picture);
    // Draws the blit as SDL_UpperBlit would and answers true, or draws
    // nothing and answers false for SDL to draw it. prepared: the source's
    // runs, or null when it keeps none.
    bool (*blit)(const PictureRuns* prepared, SDL_Surface& source, const SDL_Rect& sourceRect, SDL_Surface& destination,
                 const SDL_Rect& destinationRect);
};

// The shortcuts every Surface uses from now on; null: none. The object must
// outlive every Surface.
void useBlitShortcuts(const BlitShortcuts* shortcuts);
const BlitShortcuts* blitShortcuts();
