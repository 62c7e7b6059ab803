/*
 * Holds presents to a grid of frameInterval ms from the first frame, rounding each wait up to
 * whole milliseconds.
 */
#include "app/FramePacer.h"

#include <cmath>

uint32_t FramePacer::waitBeforePresent(uint32_t now)
{
    const double tick = now;
    if (!started_ || due_ < tick) {
        started_ = true;
        due_ = tick;
    }
    const double wait = std::ceil(due_ - tick);
    due_ += frameInterval;
    return static_cast<uint32_t>(wait);
}
