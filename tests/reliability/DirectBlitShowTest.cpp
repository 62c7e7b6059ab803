// The whole show drawn twice from the same start, once with every blit left
// to SDL and once with the library's own blits where it has them: SCREEN is
// hashed after every frame, over every scene and transition, and the two
// runs must give the same hash for every frame. The SDL run is made in a
// child process, so that both start from the same untouched scene state.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "blit/DirectBlit.h"
#include "media/Screen.h"
#include "show/Demo.h"
#include "show/EndScroller.h"
#include "show/Frame.h"
#include "show/Jitter.h"
#include "show/Snowfall.h"
#include "show/ZoomScene.h"

namespace {

struct Stay {
    int songPosition;
    int frames;
    double frameTime;   // ms
    bool showFps;
};

// Every scene and each transition from start to end (40 ms frames move a
// wipe by 4, so 70 frames complete one), the scroller's text coming in, its
// swing (after 6 s at rest) carrying the picture past the left edge, and the
// greetings crossing the screen in 60 Hz steps.
const Stay tour[] = {
    {0, 6, 40, true},   {1, 4, 40, false},    {2, 8, 40, false},   {3, 8, 40, false},   {5, 8, 40, false},
    {7, 8, 40, false},  {8, 8, 40, false},    {10, 4, 40, false},  {11, 70, 40, false}, {13, 6, 40, false},
    {16, 4, 40, true},  {18, 20, 40, false},  {19, 70, 40, false}, {21, 40, 40, false}, {23, 50, 40, false},
    {24, 70, 40, true}, {25, 250, 40, false},
};
constexpr int greetingsFrames = 120;
constexpr double greetingsAtTop = -33.0 * scrollerRowHeight;

uint64_t hashScreen()
{
    const SDL_Surface* screen = SCREEN.surface;
    uint64_t hash = 1469598103934665603ull;   // FNV-1a over the visible bytes, row by row
    for (int y = 0; y < screen->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + size_t(y) * screen->pitch;
        for (int i = 0; i < screen->w * 2; ++i)
            hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return hash;
}

void drawFrame(Demo& demo, int songPosition, double frameTime, bool showFps, int& row, std::vector<uint64_t>& hashes)
{
    SCREEN.frameTime = frameTime;
    runFrame(demo, FrameInput{songPosition, row++ % 64, showFps});
    SCREEN.elapsed += frameTime;
    hashes.push_back(hashScreen());
}

// The show as main starts it (without sound), from a fixed clock and rand
// seed, with the library's own blits allowed or not.
std::vector<uint64_t> hashTour(bool direct)
{
    allowDirectBlits(direct);
    if (access("data.pak", R_OK) != 0 && symlink(YULEMARK_DATA_PAK, "data.pak") != 0)
        return {};
    std::vector<uint64_t> hashes;
    {
        std::unique_ptr<Demo> demo(new Demo);
        std::srand(1);
        setUpFlakes();
        fillJitter();
        SCREEN.elapsed = 0.0;
        SCREEN.fps = 60.0;
        int row = 0;
        for (const Stay& stay : tour)
            for (int i = 0; i < stay.frames; ++i)
                drawFrame(*demo, stay.songPosition, stay.frameTime, stay.showFps, row, hashes);
        scroller.scrollY = greetingsAtTop;
        for (int i = 0; i < greetingsFrames; ++i)
            drawFrame(*demo, 26, 16.7, false, row, hashes);
        feedback[0].release();
        feedback[1].release();
        SCREEN.release();
    }
    SDL_Quit();
    return hashes;
}

std::vector<uint64_t> hashTourInChild(bool direct)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::vector<uint64_t> hashes = hashTour(direct);
        const size_t bytes = hashes.size() * sizeof(uint64_t);
        const ssize_t written = write(ends[1], hashes.data(), bytes);
        _exit(written == ssize_t(bytes) ? 0 : 1);
    }
    close(ends[1]);
    std::vector<uint64_t> hashes;
    uint64_t hash;
    while (read(ends[0], &hash, sizeof hash) == ssize_t(sizeof hash))
        hashes.push_back(hash);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return hashes;
}

}   // namespace

TEST(DirectBlitShow, EveryFrameHashesAsWithSdlsOwnBlits)
{
    const std::vector<uint64_t> bySdl = hashTourInChild(false);
    const std::vector<uint64_t> direct = hashTour(true);
    size_t expectedFrames = greetingsFrames;
    for (const Stay& stay : tour)
        expectedFrames += size_t(stay.frames);
    ASSERT_EQ(bySdl.size(), expectedFrames);
    ASSERT_EQ(direct.size(), expectedFrames);
    size_t same = 0;
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(direct[i], bySdl[i]) << "frame " << i;
        same += direct[i] == bySdl[i];
    }
    std::printf("%zu of %zu frames hashed equal\n", same, direct.size());
    // The show moves: a run that drew nothing, or the same frame over and
    // over, would hash equal too.
    EXPECT_GT(std::set<uint64_t>(direct.begin(), direct.end()).size(), expectedFrames * 9 / 10);
}
