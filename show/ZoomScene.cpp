#include "show/ZoomScene.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "blit/BlitArea.h"
#include "blit/DirectBlit.h"
#include "kernels/FeedbackRotozoom.h"
#include "kernels/PixelPlot.h"
#include "kernels/RotozoomFrame.h"
#include "media/Screen.h"
#include "show/Demo.h"
#include "show/FeedbackPair.h"
#include "show/Frame.h"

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

// The rows the rotozoom draws, where drawing the picture at the screen's top
// left corner puts them.
bool coversDrawnRows(const BlitArea& area)
{
    return area.sourceX == 0 && area.sourceY == 0 && area.width == feedbackBuffer::SIDE &&
           area.height == feedbackBuffer::DRAWN_ROWS;
}

// The next feedback picture, from the one drawn last. Where drawing it on
// the screen would copy its rows as they are, each row is copied there as
// soon as it is drawn, while still in the cache, instead of being read back
// afterwards: true when the screen shows the picture so.
bool makeFeedbackStep()
{
    Surface& next = feedback[zoom.feedbackStep % 2];
    Surface& previous = feedback[(zoom.feedbackStep - 1) % 2];
    const float angle = rockingAngle(SCREEN.elapsed);
    BlitArea area;
    if (drawsAsPlainCopy(next, SCREEN, 0, 0, area) && coversDrawnRows(area)) {
        SCREEN.pixelsWillChange();
        const RowCopy copy{area.landing16(*SCREEN.surface, 0, 0), SCREEN.surface->pitch};
        return feedbackRotozoomCopying(next, zoomScale, angle, previous, zoomShift, zoomShift, copy);
    }
    feedbackRotozoom(next, zoomScale, angle, previous, zoomShift, zoomShift);
    return false;
}

}   // namespace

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
    const bool shown = advanceStepClock(zoom, SCREEN.frameTime) && makeFeedbackStep();
    countQuarterRow(zoom, currentFrame.patternRow);
    Surface& current = feedback[zoom.feedbackStep % 2];
    if (!shown) {
        current.draw(SCREEN, 0, 0);
    }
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
