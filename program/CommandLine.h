#pragma once
#include <cstddef>
#include <string>

#include "capture/CaptureRequest.h"
#include "program/Display.h"

// What the viewer was asked to do.
enum class RunMode { show, capture, help, version };

// The parsed command line. Plain data: whoever runs a mode reads its fields.
struct Options {
    RunMode mode = RunMode::show;
    ScreenUse screen = ScreenUse::fullscreen;   // --fullscreen, --fill or --windowed
    int scale = 0;                              // --scale N, 1 to maxScale; 0: not given
    bool mute = false;                          // --mute: no audio device is opened
    bool quiet = false;                         // --quiet: no information lines about the pictures
    int startOrder = 0;                         // --start ORDER: the song's order to begin at
    std::string file;                           // --capture FILE
    double seconds = 0.0;                       // --seconds S of capture; 0: not given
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

// Reads argv[1..argc-1] with getopt_long: "--scale 2" and "--scale=2" alike,
// any unambiguous abbreviation of a long option ("--win"), -h, -V and -q.
// --help or --version anywhere wins over the rest, mistakes included.
ParsedCommandLine parseCommandLine(int argc, const char* const argv[]);

// One option as the help (and the manual page) describes it.
struct OptionHelp {
    const char* name;       // "--scale"
    char shortName;         // 'q' for -q, 0 when there is none
    const char* argument;   // "N", or "" for a flag
    const char* text;       // one sentence or two
};

extern const char* const usageSynopsis[];   // the command forms, one a line
extern const size_t usageSynopsisCount;
extern const OptionHelp optionHelp[];
extern const size_t optionHelpCount;

// The command forms, as a refused command line shows them after its reason,
// ending with a line break.
std::string usageText();

// Everything --help prints: the command forms, every option, the song's
// orders and the scene each begins, the capture's file types and the keys.
// songOrders is the number of orders of the song in data.pak, or 0 or less
// when it could not be read (the range is then described in words).
std::string helpText(int songOrders);

// A refused command line: prints its reason (after the program's message
// prefix) and the command forms on standard error, nothing else; returns
// exitUsage.
int refuseUsage(const std::string& reason);

// The refusal of a --start order past the song's last.
int refuseStartPastTheSong(int lastOrder, int startOrder);
