#pragma once
#include <cstdint>

// The show's clock without a display: exactly 60 frames per second, however
// long a frame takes to draw. It feeds SCREEN's frame clock through its tick
// seam, so every scene, wipe and counter moves as it does at a steady 60 Hz.
// One at a time; while it lives SCREEN reads no other ticks.
class OfflineClock {
public:
    static constexpr int framesPerSecond = 60;
    static constexpr double frameMs = 1000.0 / framesPerSecond;

    OfflineClock();    // tick 0, installed as SCREEN's tick source
    ~OfflineClock();   // SCREEN reads SDL's ticks again

    OfflineClock(const OfflineClock&) = delete;
    OfflineClock& operator=(const OfflineClock&) = delete;

    // Starts the show's time: SCREEN's frame time is one steady frame from
    // the first frame on (no warm-up from 1 ms), and its animation time 0.
    void startShow();
    // Ends the frame just drawn: the clock moves on by one frame and SCREEN
    // updates its frame time, animation time and frame count from it.
    void endFrame();

    int64_t frame() const { return frame_; }   // frames ended since startShow
    double now() const;                        // ms

private:
    int64_t frame_ = 0;
};
