#include "media/Screen.h"

#include <SDL.h>

#include "media/Log.h"
#include "sdl/SdlAdapter.h"

namespace {

uint32_t sdlTicks()
{
    return SDL_GetTicks();
}

void sdlFlip(SDL_Surface* display)
{
    presentDisplay(display);
}

FramePresenter activePresenter = sdlFlip;
TickSource activeTicks = sdlTicks;
FineTickSource fineTicks = nullptr;

// Smoothing: each new frame weighs one tenth, the history nine tenths.
constexpr double NEW_FRAME_WEIGHT = 0.1;
constexpr double HISTORY_FRAMES = 9.0;
constexpr double MAX_FRAME_TIME = 1000.0;
constexpr double FPS_WINDOW = 1000.0;
constexpr double UNSET_TICK = -1.0;

// SDL's tick counter wraps to 0 after 2^32 ms (49.7 days); the difference
// taken in 32 bits stays right across the wrap, where one taken in doubles
// would be about -4.3e9 ms.
uint32_t ticksSince(double lastTick, uint32_t now)
{
    return now - static_cast<uint32_t>(lastTick);
}

// Reads the tick source into `now` and answers the ms since lastTick, 0
// while lastTick is unset (its -1 is no tick to convert to 32 bits). A fine
// source is never near a wrap.
double readTicks(double lastTick, double& now)
{
    if (fineTicks != nullptr) {
        now = fineTicks();
        return lastTick == UNSET_TICK ? 0.0 : now - lastTick;
    }
    const uint32_t ticks = activeTicks();
    now = ticks;
    return lastTick == UNSET_TICK ? 0.0 : ticksSince(lastTick, ticks);
}

}   // namespace

Screen& theScreen()
{
    static Screen screen;
    return screen;
}

Screen& SCREEN = theScreen();

void setTickSource(TickSource source)
{
    activeTicks = source ? source : sdlTicks;
}

void setFineTickSource(FineTickSource source)
{
    fineTicks = source;
}

void setFramePresenter(FramePresenter presenter)
{
    activePresenter = presenter ? presenter : sdlFlip;
}

Screen::Screen()
{
    name.assign("SCREEN");
}

Screen::~Screen()
{
    infoLine("SCREEN --");
    // After SDL_Quit the display surface is gone with the rest of SDL's video
    // state: neither read nor free it.
    if (surface != nullptr && SDL_WasInit(SDL_INIT_VIDEO) == 0)
        surface = nullptr;
    release();
}

void Screen::flip()
{
    if (surface != nullptr)
        activePresenter(surface);
    updateTiming();
}

void Screen::updateTiming()
{
    // Frames-per-second window, shared for the whole run.
    static double windowTime = 0.0;     // ms summed in the current window
    static double windowFrames = 0.0;   // frames counted in the current window

    double now = 0.0;
    const double sinceLast = readTicks(lastTick, now);
    if (lastTick == UNSET_TICK)
        frameTime = 1.0;
    else
        frameTime = (sinceLast + frameTime * HISTORY_FRAMES) * NEW_FRAME_WEIGHT;
    lastTick = now;
    if (frameTime > MAX_FRAME_TIME)
        frameTime = MAX_FRAME_TIME;
    elapsed += frameTime;

    windowTime += frameTime;
    if (windowTime >= FPS_WINDOW) {
        // The frame that completes a window opens the next one; its time does not count.
        fps = windowFrames;
        windowTime = 0.0;
        windowFrames = 1.0;
    } else {
        windowFrames += 1.0;
    }
}

void Screen::resetTiming()
{
    lastTick = UNSET_TICK;
}
