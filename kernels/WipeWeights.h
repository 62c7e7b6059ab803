#pragma once
#include <cstdint>

// The blend weight of each mask grey level for one frame of the mask wipe:
// 0 keeps the destination, 255 takes the source, 1..254 blend (out of 256).
// The band of partial weights is centred on level
// t = 256 - position x (softness + 256) / 256, climbing by 128 / softness per
// level from 0 at t - softness to 255 at t + softness. Integer divisions
// truncate toward zero. A softness below 1 is taken as 1. Weights never fall
// as the level rises.
class WipeWeights {
public:
    WipeWeights(int position, int softness);

    uint8_t operator[](uint8_t level) const { return weights[level]; }

    // Levels below firstVisible all weigh 0; levels from firstFull up all
    // weigh 255 (firstFull is 256 when none does).
    int firstVisible() const { return visibleFrom; }
    int firstFull() const { return fullFrom; }

private:
    uint8_t weights[256];
    int visibleFrom;
    int fullFrom;
};
