#include "show/ZoomScene.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "show/Demo.h"
#include "show/Frame.h"
#include "kernels/FeedbackRotozoom.h"
#include "kernels/PixelPlot.h"
#include "media/Screen.h"

ZoomState zoom;

namespace {

constexpr double stepInterval = 30.0;   // ms of frame time between feedback steps
constexpr double zoomScale = 0.98;      // source pixels per destination pixel
constexpr float zoomShift = -1.0f;
constexpr int colourDots = 50;
constexpr int blackDots = 100;
constexpr int firstGreetingPosition = 18;   // the coloured dots stop here
constexpr int greetingCentreX = 256;
constexpr int greetingTop = 230;

SDL_Rect onePixel(int x, int y)
{
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = 1;
    rect.h = 1;
    return rect;
}

// Rocks +-2 256ths of a turn over about 31.4 s of animation time.
float rockingAngle(double elapsed)
{
    return static_cast<float>(2.0 * std::sin(elapsed * 0.0002));
}

void sprinkleColourDots(Surface& colorStrip, Surface& picture)
{
    for (int i = 0; i < colourDots; ++i) {
        const int row = std::rand() & 511;
        const int column = std::rand() & 511;
        const int pick = std::rand() & 511;
        colorStrip.blit(onePixel(pick, 0), picture, onePixel(column, row));
    }
}

// Columns 512..639 fall outside the picture and are clipped by the plot.
void sprinkleBlackDots(Surface& picture)
{
    for (int i = 0; i < blackDots; ++i) {
        const int y = std::rand() % 480;
        const int x = std::rand() % 640;
        plotPixel(picture, x, y, 0);
    }
}

}  // namespace

bool advanceStepClock(ZoomState& state, double frameTime)
{
    state.stepClock += frameTime;
    if (state.stepClock < stepInterval) {
        return false;
    }
    state.feedbackStep += 1;
    state.stepClock = 0.0;
    return true;
}

void countQuarterRow(ZoomState& state, int patternRow)
{
    const int quarterRow = patternRow / 4;
    if (quarterRow != state.lastQuarterRow) {
        state.greetCount += 1;
        state.lastQuarterRow = quarterRow;
    }
}

const char* currentGreeting(const ZoomState& state)
{
    return greetings[state.greetCount % greetingCount];
}

void Demo::drawZoom()
{
    if (advanceStepClock(zoom, SCREEN.frameTime)) {
        const int previous = zoom.feedbackStep - 1;
        feedbackRotozoom(feedback[zoom.feedbackStep % 2], zoomScale, rockingAngle(SCREEN.elapsed),
                         feedback[previous % 2], zoomShift, zoomShift);
    }
    countQuarterRow(zoom, currentFrame.patternRow);
    Surface& current = feedback[zoom.feedbackStep % 2];
    current.draw(SCREEN, 0, 0);
    const int songPosition = currentFrame.songPosition;
    if (songPosition < firstGreetingPosition) {
        sprinkleColourDots(colorStrip, current);
    }
    sprinkleBlackDots(current);
    if (songPosition >= firstGreetingPosition) {
        drawGlyphText(currentGreeting(zoom), greetingCentreX, greetingTop);
    }
    logo.draw(SCREEN, 512, 0);
    drawSnowSmall();
    littleTitle.draw(SCREEN, 0, 0);
    drawSnowLarge();
}
