/*
 * Draws the opening scene: parallax layers, snow, a sliding logo, member names and a flying title,
 * each chosen from the song position in currentFrame. The shared opening state carries the slide
 * and fly-in offsets from frame to frame. drawOpening advances those offsets only while it draws,
 * by frameTime pixels per frame, so they move in step with the frame clock. openingPulse turns the
 * animation clock into one small index, which picks both the logo's blur frame and the title
 * frame.
 */
#include "app/OpeningScene.h"

#include <cmath>

#include "app/Demo.h"
#include "app/Frame.h"
#include "media/Screen.h"

OpeningState opening;

const char* const memberNames[memberCount] = {
    "Pimpernoix",
    "Tartiflux",
    "Grelotin",
    "Vermicello",
};

namespace {

constexpr int lastBlurFrame = 15;
constexpr int slideEnd = 640;
constexpr int screenWidth = 640;
constexpr int nameCentreX = 320;
constexpr int nameTop = 230;

bool beforeTheBeat(int songPosition) { return songPosition < 2; }
bool namesShow(int songPosition) { return songPosition == 5 || songPosition == 6; }
bool titleFlies(int songPosition) { return songPosition >= 7; }

}  // namespace

int openingPulse(double elapsed)
{
    // sin * 10 + 5 spans -5 to 15, and truncation plus the clamp give 0 to 15. For example, sin =
    // 1 gives 15, and sin = -0.7 gives -2, which is clamped to 0.
    const int pulse = static_cast<int>(std::sin(elapsed * 0.005) * 10.0 + 5.0);
    return pulse < 0 ? 0 : pulse;
}

bool advanceSlide(OpeningState& state, int pulse, double frameTime)
{
    if (state.slideX >= slideEnd) {
        return false;
    }
    // The fraction is dropped on every frame: 100 + 16.7 gives 116.
    state.slideX = static_cast<int32_t>(state.slideX + frameTime);
    // Grows by pulse + 1 each frame and settles on lastBlurFrame.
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
    // Moves to the next name every four pattern rows and wraps: row 9 gives 9 / 4 = 2, taken
    // modulo memberCount.
    return (patternRow / 4) % memberCount;
}

void Demo::drawOpening()
{
    const int pulse = openingPulse(SCREEN.elapsed);
    const int songPosition = currentFrame.songPosition;
    // Before position 2 there is no snow, slide, names or title, only the static layers and the
    // pulsing logo.
    if (beforeTheBeat(songPosition)) {
        layer1.draw(SCREEN, 0, 0);
        layer2.draw(SCREEN, 0, 0);
        layer3.draw(SCREEN, 0, 0);
        groupLogoFrames[pulse].draw(SCREEN, 0, 0);
        return;
    }
    layer1.draw(SCREEN, 0, 0);
    layer2.draw(SCREEN, 0, 0);
    drawSnowSmall();
    layer3.draw(SCREEN, 0, 0);
    drawSnowLarge();
    // layer4 enters from the right edge as slideX grows, at x = 640 - slideX.
    layer4.draw(SCREEN, screenWidth - opening.slideX, 0);
    // Once slideX reaches slideEnd, advanceSlide returns false and the logo is no longer drawn.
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
