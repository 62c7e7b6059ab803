#include "show/Frame.h"

#include "show/Demo.h"
#include "show/Snowfall.h"
#include "show/Timeline.h"
#include "kernels/MaskWipe.h"
#include "media/Screen.h"
#include "media/String.h"
#include "kernels/TextWriter.h"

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

void drawPlannedScene(Demo& demo, const FramePlan& plan)
{
    switch (plan.scene) {
    case FrameScene::Opening:
        demo.drawOpening();
        break;
    case FrameScene::OpeningToZoom:
        // `work` still holds the zoom scene's static part: black with the logo strip.
        drawUnderWipe(demo, [&] { demo.drawOpening(); });
        maskWipe(SCREEN, demo.work, plan.wipePosition, demo.wipeMask, zoomWipeSoftness);
        drawBothSnowLayers(demo);
        break;
    case FrameScene::Zoom:
        demo.drawZoom();
        break;
    case FrameScene::ZoomToPlasma:
        drawUnderWipe(demo, [&] {
            demo.drawZoom();
            demo.drawPlasma(demo.work);
        });
        maskWipe(SCREEN, demo.work, plan.wipePosition, demo.wipeMask, wipeSoftness);
        drawBothSnowLayers(demo);
        break;
    case FrameScene::Plasma:
        demo.drawPlasma(SCREEN);
        break;
    case FrameScene::PlasmaToScroller:
        drawUnderWipe(demo, [&] { demo.drawPlasma(SCREEN); });
        maskWipe(SCREEN, demo.back, plan.wipePosition, demo.wipeMask, wipeSoftness);
        drawBothSnowLayers(demo);
        break;
    case FrameScene::Scroller:
        demo.drawScroller();
        break;
    }
}

void drawFpsCounter()
{
    String text("FPS:%i", static_cast<int>(SCREEN.fps));
    drawText(SCREEN.surface, 0, 0, text.text, white);
}

}  // namespace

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
