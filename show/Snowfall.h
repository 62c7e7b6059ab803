#pragma once

class Surface;

// One snowflake, drawn twice: a pixel at column x and a 2x2 block at the
// mirrored column 640 - x, both at row y.
struct Flake {
    double x;       // pixels, fixed at set-up (0..639)
    double y;       // pixels, grows as the flake falls
    double speed;   // pixels per second (30..69), also scales the sway frequency
};

constexpr int flakeCount = 1000;
extern Flake flakes[flakeCount];

// Places every flake below the bottom edge (y = 480 + index) with a random
// column and speed.
void setUpFlakes();

// A flake strictly below row 480 restarts at a whole row from -999 to 0.
void respawnFlake(Flake& flake);

// One frame of fall at SCREEN.frameTime.
void advanceFlakes();

// The two layers, swaying with SCREEN.elapsed; the small layer also respawns
// flakes that have left the bottom, the large one changes nothing.
void drawSmallFlakes(Surface& target);
void drawLargeFlakes(Surface& target);

// A layer as it looks once pictures have been blended over it, for a target
// on which those pictures are already drawn: where a flake lands, the target
// takes the points of `seenThrough` (the same pictures blended over white,
// of the target's size and pixel size) instead of white. The small layer
// respawns as drawSmallFlakes does; without a usable pair of surfaces
// nothing is drawn.
void drawSmallFlakesBehind(Surface& target, Surface& seenThrough);
void drawLargeFlakesBehind(Surface& target, Surface& seenThrough);
