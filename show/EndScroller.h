#pragma once
#include <cstdint>

// State of the end scroller, kept for the whole run.
struct ScrollerState {
    int32_t holdTimer = 0;    // ms since the swing last came to rest (truncated sums)
    double swing = 0.0;       // 0..320 pixels
    int32_t swingDir = 1;     // +1 or -1, direction of the next swing
    double scrollY = 480.0;   // top of the first text row; 480 exactly until the first call
};

extern ScrollerState scroller;

// Rows of at most 31 characters, ended by the first empty row; a blank line
// is " ".
extern const char scrollerRows[][32];

constexpr int scrollerRowHeight = 34;

// One frame of the swing: rests more than 6000 ms at each end, then moves
// 1 pixel per ms to the other end.
void advanceSwing(ScrollerState& state, double frameTime);

// Top of text row `row` for the given scroll, and whether a row there shows.
int scrollerRowTop(int row, double scrollY);
bool scrollerRowVisible(int top);

// x on which the text column is centred.
int scrollerTextCentre(const ScrollerState& state);

// Blur frame 0..15 of the picture beside the text: a 3.1 s sine that rests
// at 0 while below -0.4.
int scrollerPictureFrame(double elapsed);
