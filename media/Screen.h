#pragma once
#include "media/Surface.h"
#include <cstdint>

// The display Surface and the frame clock every scene reads. Times in ms.
class Screen : public Surface {
public:
    double elapsed = 0.0;      // sum of every frameTime so far: the animation clock
    double fps = 0.0;          // frames counted in the last completed 1000 ms window
    double frameTime = 20.0;   // smoothed frame duration, 1 tenth new + 9 tenths history, <= 1000
    double lastTick = -1.0;    // tick of the last update; -1 restarts the smoothing

    Screen();
    ~Screen();

    void flip();   // presents the frame (SDL_Flip), then updateTiming
    void updateTiming();
    void resetTiming();
};

// The one display object, built on first use: by theScreen(), by whatever
// needs it built first (the show's feedback pair), or when SCREEN is bound
// during static initialisation. Objects built after it go before it at exit.
Screen& theScreen();
extern Screen& SCREEN;

// How flip shows a finished frame: by default SDL_Flip of the display
// surface that SCREEN holds. A platform that has the show draw into a
// picture of its own and shows that some other way (enlarged into a larger
// display) installs its step here; nullptr restores SDL_Flip.
using FramePresenter = void (*)(SDL_Surface* picture);
void setFramePresenter(FramePresenter presenter);

// Test seam for the clock: the tick source (ms since SDL_Init) that
// updateTiming reads. nullptr restores SDL_GetTicks.
using TickSource = uint32_t (*)();
void setTickSource(TickSource source);

// A tick source in fractions of a millisecond, for a clock that whole
// milliseconds cannot express (exactly 1000/60 ms per frame offline). While
// set it is read instead of the whole-millisecond source; nullptr clears it.
using FineTickSource = double (*)();
void setFineTickSource(FineTickSource source);
