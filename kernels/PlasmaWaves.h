#pragma once
#include <cstdint>

// The waves of one plasma frame at animation time T (ms, finite): six row
// waves and three row shifts per row, three column waves per column. Every
// value is the truncation toward zero of its double-precision expression.
//
// Row waves 0, 2, 3, 5 and column waves 0, 2 lie in 0..16; row waves 1, 4 and
// column wave 1 in 0..32; shifts in 0..64. The pixel loop reads the column
// waves at 640 + shift - x for x in 0..639, that is at indices 1..704, so the
// column waves end at index 704.
struct PlasmaWaves {
    static constexpr int ROWS = 480;
    static constexpr int LAST_COLUMN = 704;

    // With blueOnly set only the blue channel's waves are filled: row waves 2
    // and 5, column wave 2 and shift 2.
    PlasmaWaves(double time, bool blueOnly);

    int32_t rows[6][ROWS];
    int32_t shifts[3][ROWS];   // a(y), b(y), c(y): the starts of column waves 0, 1, 2
    int32_t columns[3][LAST_COLUMN + 1];
};
