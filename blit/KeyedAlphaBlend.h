#pragma once
#include <cstdint>

// The pixels SDL gives when it blends a colour-keyed 5-6-5 picture with a
// surface alpha of 1..254 onto a 5-6-5 surface: each channel is widened to
// 8 bits as v x 255 / max (truncated), blended as d + (s - d) x alpha / 255
// (truncated toward zero) and cut back to its own bits. Channels never mix,
// so one table per channel and alpha gives every result.
class KeyedAlphaBlend {
public:
    // The tables of one alpha, made on first use and kept for the run.
    static const KeyedAlphaBlend& forAlpha(uint8_t alpha);

    uint16_t operator()(uint16_t source, uint16_t destination) const
    {
        return uint16_t(fives[source >> 11][destination >> 11] << 11 |
                        sixes[source >> 5 & 63][destination >> 5 & 63] << 5 | fives[source & 31][destination & 31]);
    }

    // The blend of one channel of `bits` bits (5 or 6), from the formula.
    static int channel(int source, int destination, int alpha, int bits);

private:
    explicit KeyedAlphaBlend(int alpha);

    uint8_t fives[32][32];   // red and blue: [source][destination]
    uint8_t sixes[64][64];   // green
};
