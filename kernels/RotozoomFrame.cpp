#include "kernels/RotozoomFrame.h"

#include <cmath>

namespace {
constexpr float TURN_TO_RADIANS = 0.024543693f;   // 2 pi / 256, as a float
}

// 2.355 and 1.57 stand close to 3 pi / 4 and pi / 2; 360 is close to
// 256 x sqrt 2, so the first row starts about half the buffer's diagonal from
// the middle and the picture turns about the centre.
RotozoomFrame::RotozoomFrame(double scale, float angle, float shiftX, float shiftY)
{
    const double theta = double(angle) * double(TURN_TO_RADIANS);
    const double phi = 2.355 - theta;
    u = float((std::cos(phi) * scale * 360 + shiftX) + 256);
    v = float((256 - std::sin(phi) * scale * 360) + shiftY);
    rowStepU = float(std::cos(theta + 1.57) * scale);
    rowStepV = float(std::sin(theta + 1.57) * scale);
    stepU = truncateToInt32(std::cos(theta) * scale * 65536);
    stepV = truncateToInt32(std::sin(theta) * scale * 65536);
}
