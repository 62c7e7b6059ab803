#pragma once
#include <SDL.h>

class PictureRuns;

// The blits this library does itself instead of SDL, each giving exactly
// SDL's pixels: a prepared picture (see PreparedPicture) onto a 5-6-5
// surface, and an opaque 5-6-5 picture (no key, no alpha) onto another,
// copied row by row with memcpy (SDL's copy writes past the cache, so the
// blends that follow on the same screen read it back from memory). Answers
// false, having drawn nothing, for every other blit: SDL does those.
bool blitDirect(const PictureRuns* prepared, SDL_Surface& source, const SDL_Rect& sourceRect, SDL_Surface& destination,
                const SDL_Rect& destinationRect);

struct BlitArea;
class Surface;

// Whether the blit would be the plain row copy above; if so `area` is what
// it copies where.
bool blitsAsPlainCopy(const SDL_Surface& source, const SDL_Rect& sourceRect, const SDL_Surface& destination,
                      const SDL_Rect& destinationRect, BlitArea& area);

// Whether picture.draw(destination, x, y) would come here and be the plain
// row copy (these blits in use, no test's blit function, no runs kept); if
// so `area` is what it would copy where.
bool drawsAsPlainCopy(const Surface& picture, const Surface& destination, int x, int y, BlitArea& area);

// Test seam: false hands every blit to SDL.
void allowDirectBlits(bool allowed);

// Hands every Surface's blits to blitDirect first and has pictures prepared
// as runs (PreparedPicture) when they are given the run-length flag.
void useDirectBlits();
