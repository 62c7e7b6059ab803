#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The capture's progress on standard error: frames done of the total, show
// time reached, speed as a multiple of real time and the time left. On a
// terminal one line is redrawn in place a few times a second; otherwise
// (a log, a pipe) a new line every few seconds.
class ProgressBar {
public:
    ProgressBar(FILE* out, int64_t totalFrames, bool inPlace);

    // Frames done after wallSeconds of work; writes only when it is time to.
    void update(int64_t framesDone, double wallSeconds);
    // The final state, always written, ending the line.
    void finish(int64_t framesDone, double wallSeconds);
    // Ends a line left open in place, so that a message written next starts
    // a line of its own; writes nothing otherwise.
    void abandon();

private:
    FILE* out;
    int64_t total;
    bool inPlace;
    double lastWritten = -1.0;   // wall seconds of the last line; -1: none yet
    bool lineOpen = false;       // a line drawn in place and not yet ended

    void write(int64_t framesDone, double wallSeconds, bool last);
};

// One progress line without its ending, e.g.
// "[##########----------] 600/1200 frames, show 0:10, 2.4x real time, 0:04 left"
std::string progressLine(int64_t framesDone, int64_t totalFrames, double wallSeconds);
