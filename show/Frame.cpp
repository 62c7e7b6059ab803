#include "show/Frame.h"

#include "kernels/MaskWipe.h"
#include "kernels/Plasma.h"
#include "kernels/TextWriter.h"
#include "media/Screen.h"
#include "media/String.h"
#include "show/Demo.h"
#include "show/Snowfall.h"
#include "show/Timeline.h"

FrameInput currentFrame;

namespace {

constexpr int firstSnowPosition = 2;
constexpr int zoomWipeSoftness = 50;
constexpr int wipeSoftness = 10;
constexpr uint32_t white = 0xFFFFFFFFu;

void drawBothSnowLayers(Demo& demo)
{
    demo.drawSnowSmall();
    demo.drawSnowLarge();
}

// The scenes a transition draws under its wipe, without their own snow.
// The transition draws both layers over the finished frame, and a flake
// paints its points white whatever lay under them: the scenes' flakes, on
// the very same points (the flakes move once per frame), would only be
// painted over. Every step in between works point by point (blits, the
// plasma, the wipe), so nothing a flake left on one point reaches another.
template <class DrawScenes>
void drawUnderWipe(Demo& demo, DrawScenes drawScenes)
{
    // Given back even when a scene throws (a picture refused on its first frame).
    struct SnowLeft {
        Demo& demo;
        explicit SnowLeft(Demo& d) : demo(d) { demo.snowLeftToTransition = true; }
        ~SnowLeft() { demo.snowLeftToTransition = false; }
    } const snowLeft(demo);
    drawScenes();
}

// The zoom, the plasma drawn under the wipe and the wipe. The plasma is
// drawn only where the wipe shows it (PlasmaUnderWipe), so `work` is left
// unfinished where it does not. No later frame reads `work` but those of the
// wipe into the zoom, which show all of it; that wipe can still come (it
// never goes back) only while it is incomplete, and then the plasma is drawn
// whole, as that wipe would find it.
void drawZoomToPlasma(Demo& demo, const FramePlan& plan)
{
    if (timeline.wipeToZoom < wipeComplete) {
        drawUnderWipe(demo, [&] {
            demo.drawZoom();
            demo.drawPlasma(demo.work);
        });
        maskWipe(SCREEN, demo.work, plan.wipePosition, demo.wipeMask, wipeSoftness);
        return;
    }
    PlasmaUnderWipe wipedPlasma(demo.wipeMask, plan.wipePosition, wipeSoftness);
    drawUnderWipe(demo, [&] {
        demo.drawZoom();
        demo.drawPlasma(demo.work, &wipedPlasma);
    });
    wipedPlasma.wipeIn(SCREEN, demo.work);
}

void drawPlannedScene(Demo& demo, const FramePlan& plan)
{
    switch (plan.scene) {
    case FrameScene::Opening: demo.drawOpening(); break;
    case FrameScene::OpeningToZoom:
        // `work` still holds the zoom scene's static part: black with the logo strip.
        drawUnderWipe(demo, [&] { demo.drawOpening(); });
        maskWipe(SCREEN, demo.work, plan.wipePosition, demo.wipeMask, zoomWipeSoftness);
        drawBothSnowLayers(demo);
        break;
    case FrameScene::Zoom: demo.drawZoom(); break;
    case FrameScene::ZoomToPlasma:
        drawZoomToPlasma(demo, plan);
        drawBothSnowLayers(demo);
        break;
    case FrameScene::Plasma: demo.drawPlasma(SCREEN); break;
    case FrameScene::PlasmaToScroller:
        drawUnderWipe(demo, [&] { demo.drawPlasma(SCREEN); });
        maskWipe(SCREEN, demo.back, plan.wipePosition, demo.wipeMask, wipeSoftness);
        drawBothSnowLayers(demo);
        break;
    case FrameScene::Scroller: demo.drawScroller(); break;
    }
}

void drawFpsCounter()
{
    String text("FPS:%i", static_cast<int>(SCREEN.fps));
    drawText(SCREEN.surface, 0, 0, text.text, white);
}

}   // namespace

void runFrame(Demo& demo, const FrameInput& input)
{
    currentFrame = input;
    if (input.songPosition >= firstSnowPosition) {
        advanceFlakes();
    }
    drawPlannedScene(demo, planFrame(timeline, input.songPosition, SCREEN.frameTime));
    if (input.showFps) {
        drawFpsCounter();
    }
}
