// The whole presentation, headless, through the frame seam: brought up and
// shut down as main does (music included), with every song position from 0
// to 34 and back to the start, so that every scene, every transition and the
// frames-per-second text are drawn. Short on purpose: `make check` runs it
// under valgrind.

#include <gtest/gtest.h>

#include <set>

#include "show/EndScroller.h"
#include "show/Frame.h"
#include "show/Jitter.h"
#include "show/OpeningScene.h"
#include "show/PlasmaScene.h"
#include "show/Timeline.h"
#include "show/ZoomScene.h"
#include "sound/MusicModule.h"
#include "tests/show/DemoFixture.h"

namespace {

// A steady 40 ms per frame moves every transition counter by 4 per frame.
constexpr double frameTime = 40.0;

struct Stay {
    int songPosition;
    int frames;
    bool showFps;
};

// Long enough at each position for what starts there to finish: the slide
// and the fly-in (16 frames each), the three wipes (64 frames each), the
// curtain's reveal (84 frames from 21) and the scroller's first swing (after
// 6 s at rest, 150 frames).
const Stay tour[] = {
    {0, 3, true},
    {1, 3, false},
    {2, 6, false},
    {3, 6, false},
    {4, 6, false},
    {5, 8, false},
    {6, 8, false},
    {7, 6, false},
    {8, 4, false},
    {9, 4, false},
    {10, 4, false},
    {11, 70, false},
    {12, 4, false},
    {13, 2, false},
    {14, 2, false},
    {15, 2, false},
    {16, 2, true},
    {17, 4, false},
    {18, 12, false},
    {19, 70, false},
    {20, 4, false},
    {21, 30, false},
    {22, 30, false},
    {23, 30, false},
    {24, 70, true},
    {25, 30, false},
    {26, 30, false},
    {27, 30, false},
    {28, 30, false},
    {29, 30, false},
    {30, 10, false},
    {31, 4, false},
    {32, 4, false},
    {33, 4, false},
    {34, 4, false},
    // The song wraps to its restart position; a return to the very start
    // replays the opening with every transition already complete.
    {24, 4, false},
    {0, 4, false},
    {11, 4, false},
    {19, 4, false},
};

class PresentationTour : public DemoFixture {
protected:
    static void SetUpTestSuite()
    {
        DemoFixture::SetUpTestSuite();
        openAudio(44100, 16, 4096, 4, false);
        MUSIC.load("zip:data.pak,data/noel2.xm");
        fillJitter();
        MUSIC.start();
    }

    static void TearDownTestSuite()
    {
        MUSIC.unload();
        closeAudio();
        DemoFixture::TearDownTestSuite();
    }
};

// The scene runFrame will draw for this input, read from a copy of the
// timeline so that the real one advances only once.
FrameScene sceneAhead(int songPosition)
{
    TimelineState copy = timeline;
    return planFrame(copy, songPosition, SCREEN.frameTime).scene;
}

TEST_F(PresentationTour, EverySceneAndTransitionIsDrawnAndEachTransitionCompletes)
{
    SCREEN.frameTime = frameTime;
    SCREEN.fps = 1000.0 / frameTime;
    std::set<FrameScene> drawn;
    int row = 0;
    for (const Stay& stay : tour) {
        for (int i = 0; i < stay.frames; ++i, ++row) {
            drawn.insert(sceneAhead(stay.songPosition));
            runFrame(demo(), FrameInput{stay.songPosition, row % 64, stay.showFps});
            SCREEN.elapsed += frameTime;
        }
    }

    const std::set<FrameScene> all = {FrameScene::Opening,      FrameScene::OpeningToZoom, FrameScene::Zoom,
                                      FrameScene::ZoomToPlasma, FrameScene::Plasma,        FrameScene::PlasmaToScroller,
                                      FrameScene::Scroller};
    EXPECT_EQ(drawn, all);
    EXPECT_GE(timeline.wipeToZoom, wipeComplete);
    EXPECT_GE(timeline.wipeToPlasma, wipeComplete);
    EXPECT_GE(timeline.wipeToScroller, wipeComplete);
    EXPECT_GE(opening.slideX, 640);
    EXPECT_EQ(opening.flyX, 0);
    EXPECT_GT(zoom.feedbackStep, 0);
    EXPECT_EQ(plasma.reveal, 1000.0);
    EXPECT_GT(scroller.swing, 0.0);
}

}   // namespace
