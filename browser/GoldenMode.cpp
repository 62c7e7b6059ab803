#include "browser/GoldenMode.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "capture/GoldenLines.h"
#include "media/Error.h"

namespace {

// One checked frame per step, one step per timer: the page stays alive
// between steps and the lines appear as they come.
constexpr int64_t framesPerStep = GoldenLines::checkEvery;
constexpr int stepsPerSecond = 1000;   // as soon as the browser's timers allow

std::unique_ptr<GoldenLines> golden;

// Standard output is what the page shows; the show's own diagnostics (on
// standard error) go to the browser's console.
void writeLine(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void writeError(const char* message)
{
    std::printf("error %s\n", message);
    std::fflush(stdout);
}

void stop()
{
    emscripten_cancel_main_loop();
    golden.reset();   // the show shuts down as a capture's does
}

void step()
{
    try {
        if (golden->drawFrames(framesPerStep, writeLine))
            return;
        const std::string audio = golden->audioLine();
        stop();
        writeLine(audio.c_str());
        writeLine("done");
    } catch (const Error& error) {
        stop();
        writeError(error.message);
    }
}

}   // namespace

int startGoldenMode(const char* secondsText)
{
    const int seconds = goldenSecondsFrom(secondsText);
    if (seconds == 0) {
        char refusal[64];
        std::snprintf(refusal, sizeof refusal, "yulemark: --golden wants 1 to %d seconds", GoldenLines::longestSeconds);
        writeError(refusal);
        return 2;
    }
    try {
        golden = std::make_unique<GoldenLines>(int64_t{seconds} * OfflineClock::framesPerSecond);
    } catch (const Error& error) {
        writeError(error.message);
        return 1;
    }
    emscripten_set_main_loop(step, stepsPerSecond, 0);
    return 0;
}
