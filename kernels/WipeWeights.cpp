/*
 * Fills the 256-entry weight table for one wipe frame from position and softness, then scans in
 * from each end for the first level above 0 and the start of the closing run of 255.
 */
#include "kernels/WipeWeights.h"

#include <algorithm>

WipeWeights::WipeWeights(int position, int softness)
{
    // 64-bit intermediates: a large position or softness must not overflow.
    const int64_t band = std::max(softness, 1);
    const int64_t centre = 256 - int64_t(position) * (band + 256) / 256;
    for (int level = 0; level < 256; ++level) {
        const int64_t ramp = std::clamp<int64_t>((128 * level - 128 * centre) / band + 128, 0, 255);
        if (level < centre - band)
            weights[level] = 0;
        else if (level > centre + band)
            weights[level] = 255;
        else
            weights[level] = uint8_t(ramp);
    }
    // With position 0 and softness 0, the centre is 256 and every ramp clamps to 0, so visibleFrom
    // and fullFrom both end at 256.
    visibleFrom = 0;
    while (visibleFrom < 256 && weights[visibleFrom] == 0)
        ++visibleFrom;
    fullFrom = 256;
    while (fullFrom > 0 && weights[fullFrom - 1] == 255)
        --fullFrom;
}
