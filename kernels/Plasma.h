#pragma once
#include <bitset>
#include <optional>

#include "kernels/PlasmaWaves.h"

struct SDL_Surface;

class Surface;

// Fills 640x480 of target with the plasma at time SCREEN.elapsed, in the
// display's pixel format.
void fillPlasma(Surface& target);

// The plasma of one frame brought in by a mask wipe, drawn only where the
// wipe shows it, and then only once: rows that are drawn on after the plasma
// (by blits) are filled in the target and taken from there, the rest is
// painted as the wipe takes it. fill then wipeIn give the very pixels of
// fillPlasma(target), the drawing on the rows given, then
// maskWipe(destination, target, position, mask, softness); the other rows of
// target are left as they were.
class PlasmaUnderWipe {
public:
    using Rows = std::bitset<480>;

    PlasmaUnderWipe(Surface& mask, int position, int softness);
    ~PlasmaUnderWipe();
    PlasmaUnderWipe(const PlasmaUnderWipe&) = delete;
    PlasmaUnderWipe& operator=(const PlasmaUnderWipe&) = delete;

    // Reads the clock (SCREEN.elapsed) and fills, in the rows of target
    // given, the runs of 32 pixels that the wipe shows.
    void fill(Surface& target, const Rows& rows);
    // The wipe, its rows from target or painted.
    void wipeIn(Surface& destination, Surface& target);

private:
    template <class Pixel>
    void fillRows(SDL_Surface* surface, double time, const Rows& rows);

    Surface& mask;
    int position;
    int softness;
    Rows drawnOn;
    // Held here, not on the heap: a frame makes one, and a block made and
    // freed every frame only churns the allocator (and a checker's quarantine).
    std::optional<PlasmaWaves> waves;   // none: the wipe takes target as it stands
};
