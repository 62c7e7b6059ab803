#pragma once

// State of the plasma-curtain scene, kept for the whole run.
struct PlasmaState {
    double reveal = 0.0;   // 0..1000: a curtain row shows with probability reveal / 1000
};

extern PlasmaState plasma;

constexpr int curtainRows = 400;
constexpr int curtainWidth = 280;
constexpr int curtainTop = 40;

// Grows the reveal by 0.3 per ms of frame time from song position 21 on,
// never beyond 1000.
void advanceReveal(PlasmaState& state, int songPosition, double frameTime);

// x of curtain row `row` at animation time `elapsed` (ms): a 16-pixel swing
// about x = 320 that travels up the picture one row per millisecond.
int curtainRowX(double elapsed, int row);
