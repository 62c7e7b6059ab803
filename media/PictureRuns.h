#pragma once
#include <cstddef>

struct SDL_Surface;
struct SDL_Rect;

// A picture kept a second time, in a form that some blits draw faster than
// SDL does, to the same pixels: its runs. This library only keeps runs (see
// KeptRuns) and asks them to draw; the library that makes them comes in
// through BlitShortcuts.
class PictureRuns {
public:
    virtual ~PictureRuns() = default;

    // Bytes the runs take, counted against the picture budget while kept.
    virtual size_t bytes() const = 0;

    // Draws as SDL_UpperBlit would, from the picture the runs were made of,
    // and answers true; or draws nothing and answers false when the runs do
    // not give SDL's pixels for this blit (SDL then draws it).
    virtual bool blit(const SDL_Surface& source, const SDL_Rect& sourceRect, SDL_Surface& destination,
                      const SDL_Rect& destinationRect) const = 0;
};
