#pragma once
#include <cstdint>

// Keeps frames at most about 60 per second. Every scene advances by
// truncated fractions of the frame time, so on a fast machine (or a 144 Hz
// display) the transitions, which need 10 ms or more per frame, would stall;
// presenting no faster than one frame per interval keeps the smoothed frame
// time near 16.7 ms wherever the show runs.
class FramePacer {
public:
    static constexpr double frameInterval = 1000.0 / 60.0;   // ms

    // Milliseconds to wait at tick `now` (ms, SDL's wrapping 32-bit counter)
    // before presenting this frame. Presents keep to a 60 Hz grid: a late
    // frame waits nothing and the next one is still due on the grid, so a
    // cheap frame after an expensive one makes up the time; only a frame
    // more than one whole interval late restarts the grid from itself.
    uint32_t waitBeforePresent(uint32_t now);

private:
    bool started_ = false;
    uint32_t lastNow_ = 0;   // tick of the previous call
    double due_ = 0.0;       // next present, ms after lastNow_ (negative: late)
};
