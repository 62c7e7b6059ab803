/*
 * Takes and releases SDL surface locks for PixelLock through a replaceable lock call, falling back
 * to SDL_LockSurface when none is set.
 */
#include "kernels/PixelAccess.h"

namespace {
SurfaceLockFunction lockFunction = nullptr;
}

void setSurfaceLockFunction(SurfaceLockFunction function)
{
    lockFunction = function;
}

PixelLock::PixelLock(SDL_Surface* surface) : surface(surface), held(false)
{
    if (surface == nullptr)
        return;
    const int answer = lockFunction != nullptr ? lockFunction(surface) : SDL_LockSurface(surface);
    // Only a zero answer counts as held, so the destructor never unlocks a lock that was refused.
    held = answer == 0;
}

PixelLock::~PixelLock()
{
    if (held)
        SDL_UnlockSurface(surface);
}
