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

    // Milliseconds to wait at tick `now` (ms) before presenting this frame.
    // A late frame waits nothing and the schedule restarts from it.
    uint32_t waitBeforePresent(uint32_t now);

private:
    bool started_ = false;
    double due_ = 0.0;   // earliest tick for the next present
};
