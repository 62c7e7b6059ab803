// Full-size frames of the presentation at chosen show times, drawn headless
// through the frame seam with the generated data.pak, for looking at the
// pictures by eye. The show is stepped from its start at a steady 60 frames
// per second; the song position and pattern row follow the clock as the
// module plays them (64-row patterns of 120 ms rows), so every scene's state
// has grown as it does in a real run.
//
//   frameshots OUT_DIR NAME=SECONDS[:tab] ...
//
// Writes OUT_DIR/NAME.bmp for each request (":tab" also draws the frame
// counter). Run it where data.pak is, with SDL's dummy drivers.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/Error.h"
#include "media/Screen.h"
#include "show/Demo.h"
#include "show/Frame.h"
#include "show/Jitter.h"
#include "show/ZoomScene.h"

namespace {

constexpr double frameMs = 1000.0 / 60.0;
constexpr double rowMs = 120.0;
constexpr int rowsPerPattern = 64;

struct Shot {
    std::string name;
    double ms = 0;
    bool tab = false;
};

bool parseShot(const std::string& argument, Shot& shot)
{
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    shot.name = argument.substr(0, equals);
    std::string time = argument.substr(equals + 1);
    const size_t colon = time.find(':');
    if (colon != std::string::npos) {
        if (time.substr(colon + 1) != "tab") {
            return false;
        }
        shot.tab = true;
        time.resize(colon);
    }
    char* end = nullptr;
    const double seconds = std::strtod(time.c_str(), &end);
    if (time.empty() || *end != '\0' || !(seconds >= 0) || seconds > 3600) {
        return false;
    }
    shot.ms = seconds * 1000.0;
    return shot.name.find('/') == std::string::npos;
}

int run(const std::string& outDir, std::vector<Shot> shots)
{
    std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.ms < b.ms; });
    Demo demo;
    fillJitter();
    SCREEN.frameTime = frameMs;
    SCREEN.fps = 60;
    double clock = 0;
    for (const Shot& shot : shots) {
        FrameInput input;
        do {
            const int row = static_cast<int>(clock / rowMs);
            input.songPosition = row / rowsPerPattern;
            input.patternRow = row % rowsPerPattern;
            input.showFps = false;
            const bool last = clock + frameMs > shot.ms;
            input.showFps = last && shot.tab;
            runFrame(demo, input);
            SCREEN.elapsed += frameMs;
            clock += frameMs;
        } while (clock <= shot.ms);
        const std::string path = outDir + "/" + shot.name + ".bmp";
        if (SDL_SaveBMP(SCREEN.surface, path.c_str()) != 0) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), SDL_GetError());
            return 1;
        }
        std::printf("%s P=%d row=%d\n", path.c_str(), input.songPosition, input.patternRow);
    }
    feedback[0].release();
    feedback[1].release();
    SCREEN.release();
    return 0;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: frameshots OUT_DIR NAME=SECONDS[:tab] ...\n");
        return 2;
    }
    std::vector<Shot> shots;
    for (int i = 2; i < argc; ++i) {
        Shot shot;
        if (!parseShot(argv[i], shot)) {
            std::fprintf(stderr, "frameshots: bad request '%s'\n", argv[i]);
            return 2;
        }
        shots.push_back(shot);
    }
    int status = 1;
    try {
        status = run(argv[1], shots);
    } catch (const Error& error) {
        error.report();
    }
    SDL_Quit();
    return status;
}
