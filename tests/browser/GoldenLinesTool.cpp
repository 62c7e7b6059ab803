// The desktop's golden lines: what the browser's golden mode prints
// (capture/GoldenLines.h), drawn by the desktop build, for the browser
// tests to compare with.
//   golden_lines SECONDS     (in a folder holding data.pak)
#include <cstdio>

#include "capture/GoldenLines.h"
#include "media/Error.h"

int main(int argc, char** argv)
{
    const int seconds = argc == 2 ? goldenSecondsFrom(argv[1]) : 0;
    if (seconds == 0) {
        std::fprintf(stderr, "usage: golden_lines SECONDS (1 to %d)\n", GoldenLines::longestSeconds);
        return 2;
    }
    try {
        GoldenLines golden(int64_t{seconds} * OfflineClock::framesPerSecond);
        while (golden.drawFrames(GoldenLines::checkEvery, [](const char* line) { std::puts(line); })) {
        }
        std::puts(golden.audioLine().c_str());
        std::puts("done");
    } catch (const Error& error) {
        std::printf("error %s\n", error.message);
        return 1;
    }
    return 0;
}
