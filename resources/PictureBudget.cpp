/*
 * Counts the bytes of all held pictures against one limit: admits is asked before allocating, hold
 * records an owner's bytes in a map and adds them to the total, and forget subtracts what was
 * recorded. pictureBytes gives the sizes to ask about.
 */
#include "resources/PictureBudget.h"

#include <SDL.h>

#include <cstdio>
#include <limits>

namespace {

double mebibytes(size_t bytes)
{
    return double(bytes) / double(size_t(1) << 20);
}

}   // namespace

bool PictureBudget::admits(size_t bytes)
{
    // Checking bytes <= limit_ first keeps limit_ - bytes from wrapping, and comparing held_
    // against it avoids adding: with 256 MiB allowed and 200 held, 60 more fails since 200 > 196.
    if (bytes == 0 || (bytes <= limit_ && held_ <= limit_ - bytes))
        return true;
    ++refusals_;
    snprintf(refusalText_, sizeof refusalText_,
             "pictures too large: %.1f MiB more on top of %.1f MiB held would pass the %.1f MiB"
             " allowed for all pictures together",
             mebibytes(bytes), mebibytes(held_), mebibytes(limit_));
    return false;
}

void PictureBudget::hold(const SDL_Surface* surface)
{
    if (surface != nullptr)
        hold(static_cast<const void*>(surface), size_t(surface->pitch) * size_t(surface->h));
}

void PictureBudget::hold(const void* owner, size_t bytes)
{
    if (owner == nullptr || pictures_.count(owner) != 0)
        return;
    pictures_.emplace(owner, bytes);
    held_ += bytes;
}

void PictureBudget::forget(const void* owner)
{
    const auto picture = pictures_.find(owner);
    if (picture == pictures_.end())
        return;
    held_ -= picture->second;
    pictures_.erase(picture);
}

PictureBudget& pictureBudget()
{
    static PictureBudget* const budget = new PictureBudget;
    return *budget;
}

size_t pictureBytes(long width, long height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0)
        return 0;
    const size_t most = std::numeric_limits<size_t>::max();
    const size_t w = size_t(width), h = size_t(height), depth = size_t(bytesPerPixel);
    if (w > (most - 3) / depth)
        return most;
    // Width 10 at 3 bytes: 30 + 3 = 33, masked down to 32.
    const size_t pitch = (w * depth + 3) & ~size_t(3);
    // A row size times height past the maximum saturates too.
    if (pitch > most / h)
        return most;
    return pitch * h;
}
