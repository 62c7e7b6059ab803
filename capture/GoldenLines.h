#pragma once
#include <cstdint>
#include <string>

#include "capture/OfflineShow.h"

// The show drawn offline as the golden checksums take it (the capture's
// fixed 60 Hz clock and seed, the song's length found first, as a whole
// capture finds it, so that every draw of rand lines up), told as lines:
//   frame N 0xXXXXXXXX   for N = 0, 30, 60, ...: CRC-32 of each row's 640
//                        16-bit pixels in memory order
//   audio 0xXXXXXXXX     CRC-32 of every sample of the frames drawn
// Frames are drawn a few at a time, so that a browser can run them between
// its own tasks. One per process, as OfflineShow.
class GoldenLines {
public:
    static constexpr int64_t checkEvery = 30;
    // The lengths a run takes: up to an hour of show.
    static constexpr int longestSeconds = 3600;

    // Brings the show up on the offscreen driver and finds the song's
    // length; throws Error as start-up does.
    explicit GoldenLines(int64_t frames);

    // Draws up to `count` more frames; each checked frame's line (without
    // its line end) is handed to `line`. True while frames remain.
    template <class LineOut>
    bool drawFrames(int64_t count, LineOut&& line)
    {
        for (; count > 0 && drawn < frames; --count)
            if (const char* text = drawOneFrame())
                line(text);
        return drawn < frames;
    }

    std::string audioLine() const;
    int64_t framesDrawn() const { return drawn; }

private:
    OfflineShow show;
    int64_t frames;
    int64_t drawn = 0;
    uint32_t audioSum;
    char text[32];

    // Draws the next frame; its line when it is a checked one, else null.
    const char* drawOneFrame();
};

struct SDL_Surface;

// CRC-32 of a 16-bit picture's rows, each row's pixels in memory order.
uint32_t pictureSum(const SDL_Surface& picture);

// The seconds of "--golden SECONDS" (1 to longestSeconds, digits only), or
// 0 for anything else.
int goldenSecondsFrom(const char* text);
