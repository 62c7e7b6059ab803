#pragma once

#include <cstdint>

// A small seeded generator (xorshift64*) so that scattered stars, flakes and
// frost come out the same on every machine and every build; the C library's
// rand() differs between platforms.
class DeterministicRandom {
public:
    explicit DeterministicRandom(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }

    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform in [low, high).
    double range(double low, double high) { return low + (high - low) * unit(); }

private:
    uint64_t state;
};
