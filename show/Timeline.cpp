#include "show/Timeline.h"

TimelineState timeline;

namespace {

constexpr int firstZoomPosition = 11;
constexpr int firstPlasmaPosition = 19;
constexpr int firstScrollerPosition = 24;

}  // namespace

int32_t advanceWipe(int32_t counter, double frameTime)
{
    return static_cast<int32_t>(counter + 0.1 * frameTime);
}

FramePlan planFrame(TimelineState& state, int songPosition, double frameTime)
{
    if (songPosition < firstZoomPosition) {
        return {FrameScene::Opening, 0};
    }
    if (songPosition < firstPlasmaPosition) {
        // Updated before the compare: the wipe never sees more than 254.
        state.wipeToZoom = advanceWipe(state.wipeToZoom, frameTime);
        if (state.wipeToZoom >= wipeComplete) {
            return {FrameScene::Zoom, 0};
        }
        return {FrameScene::OpeningToZoom, state.wipeToZoom};
    }
    if (songPosition < firstScrollerPosition) {
        // Compared before the update: the last transition frame hands the
        // wipe the first value of 255 or more.
        if (state.wipeToPlasma >= wipeComplete) {
            return {FrameScene::Plasma, 0};
        }
        state.wipeToPlasma = advanceWipe(state.wipeToPlasma, frameTime);
        return {FrameScene::ZoomToPlasma, state.wipeToPlasma};
    }
    if (state.wipeToScroller >= wipeComplete) {
        return {FrameScene::Scroller, 0};
    }
    state.wipeToScroller = advanceWipe(state.wipeToScroller, frameTime);
    return {FrameScene::PlasmaToScroller, state.wipeToScroller};
}
