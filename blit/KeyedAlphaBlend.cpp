/*
 * Builds, for each alpha, tables of blended 5- and 6-bit channel values, made once on first
 * request and kept in forAlpha's static array.
 */
#include "blit/KeyedAlphaBlend.h"

#include <memory>

int KeyedAlphaBlend::channel(int source, int destination, int alpha, int bits)
{
    const int top = (1 << bits) - 1;
    // Example with 5 bits: source 31, destination 0 and alpha 128 widen to 255 and 0, blend to
    // 128, and shift back to 16.
    const int wideSource = source * 255 / top;
    const int wideDestination = destination * 255 / top;
    const int blended = wideDestination + (wideSource - wideDestination) * alpha / 255;
    return blended >> (8 - bits);
}

KeyedAlphaBlend::KeyedAlphaBlend(int alpha)
{
    for (int s = 0; s < 32; ++s)
        for (int d = 0; d < 32; ++d)
            fives[s][d] = uint8_t(channel(s, d, alpha, 5));
    for (int s = 0; s < 64; ++s)
        for (int d = 0; d < 64; ++d)
            sixes[s][d] = uint8_t(channel(s, d, alpha, 6));
}

const KeyedAlphaBlend& KeyedAlphaBlend::forAlpha(uint8_t alpha)
{
    static std::unique_ptr<KeyedAlphaBlend> made[256];
    if (!made[alpha])
        made[alpha].reset(new KeyedAlphaBlend(alpha));
    return *made[alpha];
}
