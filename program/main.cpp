// Yulemark, a Christmas demo by Ostrel.

#include <SDL.h>
#include <cstdio>
#include <unistd.h>

#include "capture/Capture.h"
#include "capture/ResultLine.h"
#include "memtrack/TrackerLog.h"
#include "program/CommandLine.h"
#include "program/DataPakSearch.h"
#include "program/LiveShow.h"
#include "program/QuitRequest.h"
#include "program/StartUp.h"

namespace {

// The show rendered into a file instead of shown; a signal ends it early,
// as a failure that leaves no file. Its result line is the last one the
// process writes.
int captureFromOptions(const Options& options)
{
    memtrack::clearLogIfDue();
    holdResultLineUntilExit();
    installCaptureSignals();
    CaptureRequest request;
    request.path = options.file;
    if (options.seconds > 0)
        request.seconds = options.seconds;
    if (options.scale > 0)
        request.scale = options.scale;
    request.startOrder = options.startOrder;
    request.dataFolders = dataPakFolders();
    request.stopRequested = quitRequested;
    const int status = runCapture(request);
    SDL_Quit();
    return status;
}

// Ends a run that started nothing: no leak report file, no shutdown lines of
// the display object and no memory.log removed for a --help or a mistyped
// option.
[[noreturn]] void endWithoutShow(int status)
{
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}

}  // namespace

int main(int argc, char** argv)
{
    startUp();
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.ok) {
        fprintf(stderr, "yulemark: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
        endWithoutShow(exitUsage);
    }
    const Options& options = parsed.options;
    switch (options.mode) {
    case RunMode::help:
        fputs(usageText().c_str(), stdout);
        endWithoutShow(exitSuccess);
    case RunMode::version:
        puts("yulemark " YULEMARK_VERSION);
        endWithoutShow(exitSuccess);
    case RunMode::capture:
        return captureFromOptions(options);
    case RunMode::show:
        break;
    }
    return showFromOptions(options);
}
