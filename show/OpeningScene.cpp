#include "show/OpeningScene.h"

#include <algorithm>
#include <cmath>

#include "media/Screen.h"
#include "show/Demo.h"
#include "show/Frame.h"
#include "show/Snowfall.h"

OpeningState opening;

const char* const memberNames[memberCount] = {
    "Pimpon",
    "Tartif",
    "Grelot",
    "Vermo",
};

namespace {

constexpr int lastBlurFrame = 15;
constexpr int slideEnd = 640;
constexpr int screenWidth = 640;
constexpr int nameCentreX = 320;
constexpr int nameTop = 230;

bool beforeTheBeat(int songPosition)
{
    return songPosition < 2;
}
bool namesShow(int songPosition)
{
    return songPosition == 5 || songPosition == 6;
}
bool titleFlies(int songPosition)
{
    return songPosition >= 7;
}

}   // namespace

int openingPulse(double elapsed)
{
    const int pulse = static_cast<int>(std::sin(elapsed * 0.005) * 10.0 + 5.0);
    return pulse < 0 ? 0 : pulse;
}

bool slideOver(const OpeningState& state)
{
    return state.slideX >= slideEnd;
}

bool advanceSlide(OpeningState& state, int pulse, double frameTime)
{
    if (slideOver(state)) {
        return false;
    }
    // A long frame (a stall, or the smoothed frame time after one) would
    // carry the slide past its end, and the foreground would rest that far
    // left for the rest of the opening: the slide stops at its end.
    state.slideX = static_cast<int32_t>(std::min(state.slideX + frameTime, static_cast<double>(slideEnd)));
    state.logoFrame = state.logoFrame + pulse + 1;
    if (state.logoFrame > lastBlurFrame) {
        state.logoFrame = lastBlurFrame;
    }
    return true;
}

void advanceFlyIn(OpeningState& state, double frameTime)
{
    state.flyX = static_cast<int32_t>(state.flyX + frameTime);
    if (state.flyX > 0) {
        state.flyX = 0;
    }
}

int memberNameIndex(int patternRow)
{
    return (patternRow / 4) % memberCount;
}

void Demo::drawOpening()
{
    const int pulse = openingPulse(SCREEN.elapsed);
    const int songPosition = currentFrame.songPosition;
    if (beforeTheBeat(songPosition)) {
        openingBackdrop.draw(SCREEN, 0, 0);   // layer1 to layer3
        groupLogoFrames[pulse].draw(SCREEN, 0, 0);
        return;
    }
    drawOpeningLayers(screenWidth - opening.slideX);
    if (advanceSlide(opening, pulse, SCREEN.frameTime)) {
        groupLogoFrames[opening.logoFrame].draw(SCREEN, opening.slideX, 0);
    }
    if (namesShow(songPosition)) {
        drawGlyphText(memberNames[memberNameIndex(currentFrame.patternRow)], nameCentreX, nameTop);
    }
    if (titleFlies(songPosition)) {
        advanceFlyIn(opening, SCREEN.frameTime);
        titleFrames[pulse].draw(SCREEN, opening.flyX, 0);
    }
}

// layer1 to layer4 with the snow between them: the small layer between
// layer2 and layer3, the large one between layer3 and layer4. The blended
// layers come from the pictures composed at load (and, once layer4 rests,
// on its first frame at rest); a flake takes the points of a picture that
// shows it under the layers above it.
void Demo::drawOpeningLayers(int layer4X)
{
    if (!slideOver(opening)) {
        openingBackdrop.draw(SCREEN, 0, 0);
        drawSmallFlakesBehind(SCREEN, flakeBehindLayer3);
        drawSnowLarge();
        layer4.draw(SCREEN, layer4X, 0);
        return;
    }
    if (restingLayer4X != layer4X) {
        composeRestingBackdrop(layer4X);
    }
    restingBackdrop.draw(SCREEN, 0, 0);
    drawSmallFlakesBehind(SCREEN, smallFlakeAtRest);
    drawLargeFlakesBehind(SCREEN, largeFlakeAtRest);
}
