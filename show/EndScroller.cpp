/*
 * Draws the end scene: each frame advances the swing, scrolls the text up, then draws the
 * background, the visible rows, the overlay, both snow layers and the swinging blurred picture.
 * The global scroller state carries from frame to frame, and its scrollY of exactly 480 marks the
 * first call.
 */
#include "show/EndScroller.h"

#include <cmath>

#include "media/Screen.h"
#include "show/Demo.h"

ScrollerState scroller;

namespace {

constexpr int32_t holdTime = 6000;   // ms, strictly exceeded before a swing
constexpr double swingWidth = 320.0;
constexpr double firstCallScroll = 480.0;
constexpr double scrollSpeed = 0.04;   // pixels per ms
constexpr int glyphAlpha = 128;

}   // namespace

void advanceSwing(ScrollerState& state, double frameTime)
{
    // Each sum is truncated to whole ms: 16 + 16.7 ms becomes 32, not 32.7.
    state.holdTimer = static_cast<int32_t>(state.holdTimer + frameTime);
    if (state.holdTimer <= holdTime) {
        return;
    }
    // frameTime ms move the swing as many pixels, toward the end swingDir points at.
    state.swing += frameTime * state.swingDir;
    if (state.swing > swingWidth) {
        state.swing = swingWidth;
        state.swingDir = -1;
        state.holdTimer = 0;
    } else if (state.swing < 0.0) {
        state.swing = 0.0;
        state.swingDir = 1;
        state.holdTimer = 0;
    }
}

int scrollerRowTop(int row, double scrollY)
{
    const double distance = static_cast<double>(row) * scrollerRowHeight;
    return static_cast<int>(distance + scrollY);
}

bool scrollerRowVisible(int top)
{
    return top > -35 && top < 480;
}

int scrollerTextCentre(const ScrollerState& state)
{
    // As swing goes 0 to 320 the text centre moves from 240 to 400, while the picture's x moves
    // from 160 to -160.
    return static_cast<int>(240.0 + state.swing * 0.5);
}

int scrollerPictureFrame(double elapsed)
{
    // The sine gives -5..15, so indices stay within the 16 frames once the negatives are clamped
    // to 0.
    const int frame = static_cast<int>(std::sin(elapsed * 0.002) * 10.0 + 5.0);
    return frame < 0 ? 0 : frame;
}

void Demo::drawScroller()
{
    advanceSwing(scroller, SCREEN.frameTime);
    // The exact comparison holds because scrollY is only decreased below, after this test.
    if (scroller.scrollY == firstCallScroll) {
        // From now on every glyph, wherever drawn, is half transparent.
        for (Surface& glyph : glyphs) {
            glyph.setAlpha(glyphAlpha, true);
        }
    }
    scroller.scrollY -= SCREEN.frameTime * scrollSpeed;
    back.draw(SCREEN, 0, 0);
    const int centreX = scrollerTextCentre(scroller);
    for (int row = 0; scrollerRows[row][0] != '\0'; ++row) {
        const int top = scrollerRowTop(row, scroller.scrollY);
        if (scrollerRowVisible(top)) {
            drawGlyphText(scrollerRows[row], centreX, top);
        }
    }
    back2.draw(SCREEN, 0, 0);
    drawSnowSmall();
    drawSnowLarge();
    mumFrames[scrollerPictureFrame(SCREEN.elapsed)].draw(SCREEN, static_cast<int>(160.0 - scroller.swing), 0);
}
