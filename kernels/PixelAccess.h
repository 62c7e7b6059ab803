#pragma once
#include <SDL.h>

// Guarded direct access to an SDL surface's pixels for the kernels.

// An SDL lock held for one scope. A refused lock (or no surface) leaves the
// guard false, and the pixels must then not be touched.
class PixelLock {
public:
    explicit PixelLock(SDL_Surface* surface);
    ~PixelLock();

    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

    explicit operator bool() const { return held; }

private:
    SDL_Surface* surface;
    bool held;
};

// Test seam: the call that takes a surface lock (0 means taken, as
// SDL_LockSurface answers). nullptr restores SDL_LockSurface.
using SurfaceLockFunction = int (*)(SDL_Surface*);
void setSurfaceLockFunction(SurfaceLockFunction function);

// Whether the top-left width x height pixels, at bytesPerPixel bytes each,
// lie inside the surface's pixel rows. The kernels write in the display's
// pixel size, not the surface's own, so the row length is checked in bytes.
inline bool coversArea(const SDL_Surface* surface, int width, int height, int bytesPerPixel)
{
    return surface != nullptr && surface->pixels != nullptr && surface->w >= width && surface->h >= height &&
           int(surface->pitch) >= width * bytesPerPixel;
}

// Whether the top-left width x height of the surface are 8-bit pixels (a
// grey mask) inside its pixel rows.
inline bool coversGreyArea(const SDL_Surface* surface, int width, int height)
{
    return coversArea(surface, width, height, 1) && surface->format != nullptr && surface->format->BitsPerPixel == 8;
}
