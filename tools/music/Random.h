#pragma once

#include <cstdint>

// Deterministic noise source (xorshift32): the same seed always gives the
// same sequence, so every synthesised sample is identical from run to run.
class Random {
public:
    explicit Random(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}

    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Uniform in [0, 1).
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }

    // Uniform in [-1, 1).
    float bipolar() { return unit() * 2.0f - 1.0f; }

private:
    uint32_t state;
};
