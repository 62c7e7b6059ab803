#pragma once
#include <string>
#include <vector>

// What one offline capture is asked to make. The command line fills it;
// tests and benchmarks build it directly.
struct CaptureRequest {
    std::string path;        // output file; its extension picks the format
    double seconds = -1.0;   // show time to capture; negative: the whole show
    int startOrder = 0;      // order of the song the capture starts at
    int scale = 2;           // whole-pixel magnification of the 640x480 picture
    bool progress = true;    // progress lines on standard error

    // What the program running the capture lends it; unset, the show reads
    // data.pak from the working directory and only the end of the show stops it.
    std::vector<std::string> dataFolders;   // where to look for data.pak, in order
    bool (*stopRequested)() = nullptr;      // asked after each frame: true ends it as interrupted
};

// The largest whole-pixel scale and the longest show time a capture takes.
constexpr int largestCaptureScale = 8;
constexpr double longestCaptureSeconds = 24 * 60 * 60;

// Exit statuses of a capture, the program's own (it exits with them).
constexpr int captureSucceeded = 0;
constexpr int captureFailed = 1;       // encoder, disk or folder
constexpr int captureBadRequest = 2;   // unknown extension or an option out of range
