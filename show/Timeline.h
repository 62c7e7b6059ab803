#pragma once
#include <cstdint>

// Progress 0..255 (and one step beyond) of the three mask wipes between the
// scenes. Never reset: a transition once complete stays complete.
struct TimelineState {
    int32_t wipeToZoom = 0;
    int32_t wipeToPlasma = 0;
    int32_t wipeToScroller = 0;
};

extern TimelineState timeline;

// What one pass draws.
enum class FrameScene {
    Opening,            // drawOpening alone
    OpeningToZoom,      // drawOpening, then `work` wiped in over it
    Zoom,               // drawZoom alone
    ZoomToPlasma,       // drawZoom, the plasma drawn into `work` and wiped in
    Plasma,             // drawPlasma on SCREEN alone
    PlasmaToScroller,   // drawPlasma, then `back` wiped in over it
    Scroller,           // drawScroller alone
};

struct FramePlan {
    FrameScene scene;
    int32_t wipePosition;   // only for the three transition scenes
};

constexpr int32_t wipeComplete = 255;

// The counter gains a tenth of the frame time (ms), truncated toward zero
// every frame: below 10 ms per frame it does not move.
int32_t advanceWipe(int32_t counter, double frameTime);

// Chooses this pass's scene from the song position and advances the
// transition counter that the choice involves.
FramePlan planFrame(TimelineState& state, int songPosition, double frameTime);
