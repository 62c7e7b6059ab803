#include "capture/OfflineClock.h"

#include "media/Screen.h"

namespace {

const OfflineClock* activeClock = nullptr;

double offlineTicks()
{
    return activeClock->now();
}

}   // namespace

OfflineClock::OfflineClock()
{
    activeClock = this;
    setFineTickSource(offlineTicks);
}

OfflineClock::~OfflineClock()
{
    setFineTickSource(nullptr);
    activeClock = nullptr;
}

// Each tick is computed from the frame number, so no rounding error piles up
// over a long capture.
double OfflineClock::now() const
{
    return static_cast<double>(frame_) * 1000.0 / framesPerSecond;
}

void OfflineClock::startShow()
{
    frame_ = 0;
    SCREEN.frameTime = frameMs;
    SCREEN.lastTick = now();
    SCREEN.elapsed = 0.0;
}

void OfflineClock::endFrame()
{
    ++frame_;
    SCREEN.updateTiming();
}
