// Times one whole frame of each kind the show draws, as runFrame draws it on
// the 640x480x16 display of SDL's dummy driver, without presenting it
// (Screen::flip is never called). Every time is reported as a multiple of one
// memcpy of a 640x480x16 frame measured in the same run.
//
// Each frame kind pins the scene state that decides what is drawn before
// every frame, so that every timed frame is a frame of that kind: a
// transition counter held where the wipe stands at position 128, a feedback
// step made due, the curtain fully revealed, the scroller's text filling the
// screen. The rest of the show's state (snowflakes, swing, clock) runs on as
// it does in the show.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/MemcpyRatio.h"
#include "blit/PreparedPicture.h"
#include "media/Error.h"
#include "media/Screen.h"
#include "show/Demo.h"
#include "show/EndScroller.h"
#include "show/Frame.h"
#include "show/Jitter.h"
#include "show/OpeningScene.h"
#include "show/PlasmaScene.h"
#include "show/Timeline.h"
#include "show/ZoomScene.h"

namespace {

// A 60 Hz frame: each transition counter gains 1 per frame.
constexpr double FRAME_TIME = 16.7;
// With FRAME_TIME, a counter held here hands the wipe position 128.
constexpr int32_t HALF_WIPED = 127;
// A feedback step is due whenever this much frame time has gathered.
constexpr double STEP_DUE = 30.0;
constexpr double FULL_REVEAL = 1000.0;
// The scroller's first text row at the top edge: rows cover the screen.
constexpr double TEXT_AT_TOP = 0.0;
// Row 33 at the top edge: the greetings, every row on screen a name.
constexpr double GREETINGS_AT_TOP = -33.0 * scrollerRowHeight;

std::unique_ptr<Demo> demo;

// The slide and the fly-in of the opening are over, as they are from song
// position 3 and 8 on.
void openingSettled()
{
    opening.slideX = 640;
    opening.flyX = 0;
}

// The scroller as the show draws it: its first call (scrollY still 480)
// turns the glyphs translucent, then the text moves up by the frame's share
// and is put back by one row whenever it has moved a whole row, so every
// frame shows a screen of greetings at some sub-row offset.
void scrollerAsShown()
{
    static bool firstCallDone = false;
    timeline.wipeToScroller = wipeComplete;
    if (!firstCallDone) {
        scroller.scrollY = 480.0;
        firstCallDone = true;
    } else if (scroller.scrollY > GREETINGS_AT_TOP || scroller.scrollY <= GREETINGS_AT_TOP - scrollerRowHeight) {
        scroller.scrollY = GREETINGS_AT_TOP;
    }
}

struct FrameKind {
    const char* name;
    int songPosition;
    void (*pin)();   // the scene state that makes the frame of this kind
};

const FrameKind FRAME_KINDS[] = {
    {"opening/P0", 0, [] {}},
    {"opening/P7", 7, openingSettled},
    {"zoom/P18/feedbackStep", 18,
     [] {
         timeline.wipeToZoom = wipeComplete;
         zoom.stepClock = STEP_DUE;
     }},
    {"plasma/P23/curtainRevealed", 23,
     [] {
         timeline.wipeToPlasma = wipeComplete;
         plasma.reveal = FULL_REVEAL;
     }},
    {"scroller/P24", 24,
     [] {
         timeline.wipeToScroller = wipeComplete;
         scroller.scrollY = TEXT_AT_TOP;
     }},
    {"transition/openingToZoom/P11/128", 11,
     [] {
         openingSettled();
         timeline.wipeToZoom = HALF_WIPED;
     }},
    // The zoom drawn under this wipe makes its feedback step too, and the
    // curtain has not begun to show (it does from position 21).
    {"transition/zoomToPlasma/P19/128", 19,
     [] {
         timeline.wipeToZoom = wipeComplete;
         timeline.wipeToPlasma = HALF_WIPED;
         zoom.stepClock = STEP_DUE;
         plasma.reveal = 0.0;
     }},
    {"transition/plasmaToScroller/P24/128", 24,
     [] {
         timeline.wipeToPlasma = wipeComplete;
         timeline.wipeToScroller = HALF_WIPED;
         plasma.reveal = FULL_REVEAL;
     }},
    // Last: from here on every glyph of the show is translucent.
    {"scroller/shown", 24, scrollerAsShown},
};

void drawFrame(const FrameKind& kind, int& patternRow)
{
    kind.pin();
    runFrame(*demo, FrameInput{kind.songPosition, patternRow, false});
    SCREEN.elapsed += FRAME_TIME;
    patternRow = (patternRow + 1) % 64;
}

void BM_Frame(benchmark::State& state, const FrameKind& kind)
{
    SCREEN.frameTime = FRAME_TIME;
    int patternRow = 0;
    // Untimed: a scene's first frame does one-off work (the scroller's
    // glyphs turn translucent on its first call).
    drawFrame(kind, patternRow);
    for (auto _ : state) {
        drawFrame(kind, patternRow);
        benchmark::ClobberMemory();
    }
}

// What the runs prepared at load take, over every picture that has them.
size_t preparedBytes(Demo& show)
{
    std::vector<const Surface*> pictures = {&show.layer1,      &show.layer2,  &show.layer3,   &show.layer4,
                                            &show.colorStrip,  &show.logo,    &show.back,     &show.back2,
                                            &show.littleTitle, &show.curtain, &show.wipeMask, &show.work};
    for (int k = 0; k < Demo::blurFrameCount; ++k) {
        pictures.push_back(&show.mumFrames[k]);
        pictures.push_back(&show.groupLogoFrames[k]);
        pictures.push_back(&show.titleFrames[k]);
    }
    for (const Surface& glyph : show.glyphs)
        pictures.push_back(&glyph);
    size_t bytes = 0;
    for (const Surface* picture : pictures)
        if (picture->prepared)
            bytes += picture->prepared->bytes();
    return bytes;
}

bool isDisplay565(const SDL_Surface* display)
{
    return display != nullptr && display->format->BitsPerPixel == 16 && display->w == 640 && display->h == 480 &&
           display->format->Rshift == 11;
}

// The show as main starts it, without sound: the Demo reads data.pak from
// the build directory, which is made the working directory.
bool startShow()
{
    if (chdir(YULEMARK_BUILD_DIR) != 0 || access("data.pak", R_OK) != 0) {
        std::fprintf(stderr, "no data.pak in %s\n", YULEMARK_BUILD_DIR);
        return false;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    try {
        demo = std::make_unique<Demo>();
    } catch (const Error& error) {
        std::fprintf(stderr, "the demo did not start: %s\n", error.message);
        return false;
    }
    if (!isDisplay565(SCREEN.surface)) {
        std::fprintf(stderr, "the display is not 640x480 at 5-6-5\n");
        return false;
    }
    std::printf("runs prepared at load: %zu bytes\n", preparedBytes(*demo));
    // The same frames on every run: fixed jitter, sprinkles and curtain rows.
    std::srand(1);
    fillJitter();
    return true;
}

void stopShow()
{
    feedback[0].release();
    feedback[1].release();
    SCREEN.release();
    demo.reset();
    SDL_Quit();
}

}   // namespace

int main(int argc, char** argv)
{
    if (!startShow())
        return 1;
    bench::addMemcpyReference();
    for (const FrameKind& kind : FRAME_KINDS)
        bench::add(std::string("frame/") + kind.name, BM_Frame, kind);
    const int status = bench::runWithRatios(argc, argv);
    stopShow();
    return status;
}
