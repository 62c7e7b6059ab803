#pragma once
#include <cstdint>

struct SDL_PixelFormat;
class Surface;

// 32-bit ARGB, one byte per channel: in memory blue, green, red, alpha.
const SDL_PixelFormat& blurFormat();

// Frame `frame` (0..15) of a horizontal blur with step `step`: every byte
// channel of column x becomes the sum of the source columns from
// x - 1 - step * frame to x + step * frame that lie inside the picture,
// divided (truncating) by the full window width 2 + 2 * step * frame. The
// divisor does not shrink at the edges, so the picture fades out there.
// Both buffers hold 4-byte pixels; width and height are the source's.
void blurRows(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int width, int height, int step,
              int frame);

// The same, the lower half of the rows on a second thread (SDL's) while the
// calling thread does the upper half; all on the calling thread when no
// thread can be started.
void blurRowsOnTwoThreads(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int width,
                          int height, int step, int frame);

// Makes `frame` a 640x480 picture in blurFormat holding blur frame `index`
// of `picture` (already in blurFormat and no larger than 640x480), then
// turns it into the display format with per-pixel alpha.
void makeBlurFrame(Surface& frame, Surface& picture, int step, int index);
