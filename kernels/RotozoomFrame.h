#pragma once
#include <cstdint>

// The feedback buffers: 512 x 512 pixels of 16 bits, rows 1024 bytes apart,
// of which the rotozoom draws the first 480 rows; a sample's index wraps with
// the torus mask.
namespace feedbackBuffer {
constexpr int SIDE = 512;
constexpr int DRAWN_ROWS = 480;
constexpr int PITCH = 1024;
constexpr uint32_t TORUS_MASK = 0x3FFFF;
}   // namespace feedbackBuffer

// Where the feedback rotozoom samples its source, laid down once per call:
// the source position of the first destination row's start, its change from
// row to row (single precision, as the rows accumulate it) and the 16.16
// fixed-point step from pixel to pixel along a row. Positions are in source
// pixels; angle is in 256ths of a turn.
struct RotozoomFrame {
    float u;   // source column of the current row's start
    float v;   // source row of the current row's start
    float rowStepU;
    float rowStepV;
    int32_t stepU;
    int32_t stepV;

    RotozoomFrame(double scale, float angle, float shiftX, float shiftY);

    // Moves u and v on to the next row's start.
    void nextRow()
    {
        u = u + rowStepU;
        v = v + rowStepV;
    }
};

// Truncation toward zero into 32 bits; values outside that range and NaN give
// INT32_MIN, as the x86 conversion does, instead of being undefined. Inline:
// the rotozoom converts two positions per row.
inline int32_t truncateToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return int32_t(value);
}
