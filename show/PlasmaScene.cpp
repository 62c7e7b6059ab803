#include "show/PlasmaScene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kernels/Plasma.h"
#include "media/Screen.h"
#include "show/Demo.h"
#include "show/Frame.h"

PlasmaState plasma;

namespace {

constexpr int firstRevealPosition = 21;
constexpr double fullReveal = 1000.0;

SDL_Rect rowRect(int x, int y)
{
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = curtainWidth;
    rect.h = 1;
    return rect;
}

}   // namespace

void advanceReveal(PlasmaState& state, int songPosition, double frameTime)
{
    if (songPosition >= firstRevealPosition) {
        state.reveal += frameTime * 0.3;
    }
    if (state.reveal > fullReveal) {
        state.reveal = fullReveal;
    }
}

int curtainRowX(double elapsed, int row)
{
    return static_cast<int>(std::sin((elapsed + row) * 0.01) * 16.0 + 320.0);
}

namespace {

// The rows of target that the curtain (while any row of it may show) and
// the title draw on; every row while the scene draws its own snow.
PlasmaUnderWipe::Rows rowsDrawnOn(const Surface& title, bool snowDrawn)
{
    PlasmaUnderWipe::Rows rows;
    if (snowDrawn) {
        return rows.set();
    }
    if (plasma.reveal > 0) {
        for (int i = 0; i < curtainRows; ++i) {
            rows.set(size_t(curtainTop + i));
        }
    }
    const int titleRows = title.surface != nullptr ? std::min(title.surface->h, int(rows.size())) : 0;
    for (int y = 0; y < titleRows; ++y) {
        rows.set(size_t(y));
    }
    return rows;
}

}   // namespace

void Demo::drawPlasma(Surface& target, PlasmaUnderWipe* underWipe)
{
    // The reveal grows first: it decides which rows the curtain may draw on.
    advanceReveal(plasma, currentFrame.songPosition, SCREEN.frameTime);
    if (underWipe != nullptr) {
        underWipe->fill(target, rowsDrawnOn(littleTitle, !snowLeftToTransition));
    } else {
        fillPlasma(target);
    }
    for (int i = 0; i < curtainRows; ++i) {
        const int chance = std::rand() % 1000;   // drawn for every row, shown or not
        if (chance < plasma.reveal) {
            curtain.blit(rowRect(0, i), target, rowRect(curtainRowX(SCREEN.elapsed, i), curtainTop + i));
        }
    }
    drawSnowSmall();
    littleTitle.draw(target, 0, 0);
    drawSnowLarge();
}
