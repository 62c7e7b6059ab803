#pragma once
#include <cstdint>

// The sequence that glibc's srand()/rand() give (its random() with the
// default 128-byte state: an additive feedback generator over 31 words,
// x[i] = x[i-3] + x[i-31] modulo 2^32, each output x[i] >> 1), for C
// libraries whose rand() draws another sequence. The same seed gives the
// same numbers on any platform: all arithmetic is in fixed-width integers.
class GlibcRandom {
public:
    static constexpr int32_t max = 2147483647;   // RAND_MAX of glibc

    explicit GlibcRandom(uint32_t seed = 1) { reseed(seed); }

    // As srand(seed); seed 0 is taken as 1, as glibc takes it.
    void reseed(uint32_t seed);

    // As rand(): 0..max.
    int32_t next()
    {
        const uint32_t value = state_[front_] += state_[rear_];
        front_ = front_ + 1 == degree ? 0 : front_ + 1;
        rear_ = rear_ + 1 == degree ? 0 : rear_ + 1;
        return static_cast<int32_t>(value >> 1);
    }

private:
    static constexpr int degree = 31;
    static constexpr int separation = 3;

    uint32_t state_[degree];
    int front_ = separation;   // the newest word is written here
    int rear_ = 0;
};
