// Yulemark, a Christmas demo by Ostrel.

#include <SDL.h>
#include <cstdio>
#include <unistd.h>

#include <algorithm>

#include "capture/Capture.h"
#include "capture/ResultLine.h"
#include "media/Error.h"
#include "media/Log.h"
#include "memtrack/TrackerLog.h"
#include "program/CommandLine.h"
#include "program/DataPakSearch.h"
#include "program/LiveShow.h"
#include "program/PrivateRuntimeFolder.h"
#include "program/QuitRequest.h"
#include "program/StartUp.h"
#include "show/DataPakFolder.h"
#include "sound/ShowSound.h"
#include "sound/SongOrders.h"

namespace {

// The number of orders of the song in data.pak, read from its header alone
// (no picture loads); 0 when it cannot be read, and the loader judges later.
int songOrders()
{
    const DataPakFolder dataFolder(dataPakFolders());
    return std::max(0, songLengthOf(showMusicPath));
}

// The show rendered into a file instead of shown; a signal ends it early,
// as a failure that leaves no file. Its result line is the last one the
// process writes.
int captureFromOptions(const Options& options)
{
    memtrack::clearLogIfDue();
    holdResultLineUntilExit();
    installCaptureSignals();
    const PrivateRuntimeFolder runtimeFolder;   // removed after SDL_Quit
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

}   // namespace

int main(int argc, char** argv)
{
    startUp();
    setMessagePrefix("yulemark: ");
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.ok)
        endWithoutShow(refuseUsage(parsed.error));
    const Options& options = parsed.options;
    switch (options.mode) {
    case RunMode::help: fputs(helpText(songOrders()).c_str(), stdout); endWithoutShow(exitSuccess);
    case RunMode::version: puts("yulemark " YULEMARK_VERSION); endWithoutShow(exitSuccess);
    case RunMode::capture:
    case RunMode::show: break;
    }
    // An order past the song is a bad request, refused before any picture
    // loads; the song's header tells its length.
    const int orders = songOrders();
    if (orders > 0 && options.startOrder >= orders)
        endWithoutShow(refuseStartPastTheSong(orders - 1, options.startOrder));
    showInformationLines(!options.quiet);
    if (options.mode == RunMode::capture)
        return captureFromOptions(options);
    return showFromOptions(options);
}
