#pragma once
#include <SDL.h>

class PreparedPicture;

// The blits this library does itself instead of SDL, each giving exactly
// SDL's pixels: a prepared picture (see PreparedPicture) onto a 5-6-5
// surface, and an opaque 5-6-5 picture (no key, no alpha) onto another,
// copied row by row with memcpy (SDL's copy writes past the cache, so the
// blends that follow on the same screen read it back from memory). Answers
// false, having drawn nothing, for every other blit: SDL does those.
bool blitDirect(const PreparedPicture* prepared, SDL_Surface& source, const SDL_Rect& sourceRect,
                SDL_Surface& destination, const SDL_Rect& destinationRect);

struct BlitArea;

// Whether the blit would be the plain row copy above; if so `area` is what
// it copies where.
bool blitsAsPlainCopy(const SDL_Surface& source, const SDL_Rect& sourceRect, const SDL_Surface& destination,
                      const SDL_Rect& destinationRect, BlitArea& area);

// Test seam: false hands every blit to SDL.
void allowDirectBlits(bool allowed);
