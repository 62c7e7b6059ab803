#pragma once

// The largest whole scale k at which the 640x480 picture, 640k x 480k, fits
// a screen of that size; 1 when even 640x480 does not fit (1600x1200 and
// 1920x1080 give 2, 3840x2160 gives 4).
int largestWholeScale(int screenWidth, int screenHeight);

// SDL's 1.2 compatibility layer shows a fullscreen picture through SDL 2's
// renderer, stretched to fit the screen: 2.5 times on a 1600x1200 screen,
// where nearest-neighbour scaling draws the source pixels alternately two
// and three screen pixels wide, and the snow and the scroller shimmer. This
// asks that renderer for whole scales only: the largest that fits, centred,
// the rest of the screen black. Call after the fullscreen mode is set. False
// when there is no such renderer to ask (SDL 1.2 itself changes the screen's
// own mode instead, and a picture that fills it needs no scaling).
bool keepWholePixelScale();
