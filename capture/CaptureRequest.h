#pragma once
#include <string>

// What one offline capture is asked to make. The command line fills it;
// tests and benchmarks build it directly.
struct CaptureRequest {
    std::string path;        // output file; its extension picks the format
    double seconds = -1.0;   // show time to capture; negative: the whole show
    int startOrder = 0;      // order of the song the capture starts at
    int scale = 2;           // whole-pixel magnification of the 640x480 picture
    bool progress = true;    // progress lines on standard error
};

// The largest whole-pixel scale and the longest show time a capture takes.
constexpr int largestCaptureScale = 8;
constexpr double longestCaptureSeconds = 24 * 60 * 60;

// Exit statuses of a capture, the program's own (it exits with them).
constexpr int captureSucceeded = 0;
constexpr int captureFailed = 1;       // encoder, disk or folder
constexpr int captureBadRequest = 2;   // unknown extension or an option out of range
