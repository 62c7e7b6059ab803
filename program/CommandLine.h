#pragma once
#include <cstddef>
#include <string>

#include "capture/CaptureRequest.h"

// What the viewer was asked to do.
enum class RunMode { show, capture, help, version };

// The parsed command line. Plain data: whoever runs a mode reads its fields.
struct Options {
    RunMode mode = RunMode::show;
    bool windowed = false;     // --windowed; otherwise the show is fullscreen
    int scale = 0;             // --scale N, 1 to maxScale; 0: not given
    bool mute = false;         // --mute: no audio device is opened
    int startOrder = 0;        // --start ORDER: the song's order to begin at
    std::string file;          // --capture FILE
    double seconds = 0.0;      // --seconds S of capture; 0: not given
};

// The window's scale and the capture's share their bounds with the capture.
constexpr int maxScale = largestCaptureScale;
constexpr int maxStartOrder = 255;   // an XM song holds at most 256 orders
constexpr double maxSeconds = longestCaptureSeconds;

// Exit statuses of the program; a capture's statuses are the same.
constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;   // the show or its start failed
constexpr int exitUsage = 2;     // the command line was not understood
static_assert(captureSucceeded == exitSuccess && captureFailed == exitFailure && captureBadRequest == exitUsage,
              "a capture's status is the program's");

struct ParsedCommandLine {
    bool ok = false;
    Options options;
    std::string error;   // why the command line was refused, when !ok
};

// Reads argv[1..argc-1]. --help or --version anywhere wins over the rest.
ParsedCommandLine parseCommandLine(int argc, const char* const argv[]);

// One option as the usage text (and a manual page) describes it.
struct OptionHelp {
    const char* name;       // "--scale"
    const char* argument;   // "N", or "" for a flag
    const char* text;       // one sentence
};

extern const char* const usageSynopsis[];   // the command forms, one a line
extern const size_t usageSynopsisCount;
extern const OptionHelp optionHelp[];
extern const size_t optionHelpCount;

// The whole usage as --help prints it, ending with a line break.
std::string usageText();
