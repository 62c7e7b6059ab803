#include "program/FramePacer.h"

#include <cmath>

uint32_t FramePacer::waitBeforePresent(uint32_t now)
{
    if (!started_) {
        started_ = true;
        lastNow_ = now;
        due_ = 0.0;
    }
    // Unsigned 32-bit difference: right across the wrap of the tick counter.
    const uint32_t passed = now - lastNow_;
    lastNow_ = now;
    due_ -= passed;
    if (due_ < -frameInterval)
        due_ = 0.0;   // more than a whole frame missed: the grid restarts here
    const double wait = due_ > 0.0 ? std::ceil(due_) : 0.0;
    due_ += frameInterval;
    return static_cast<uint32_t>(wait);
}
