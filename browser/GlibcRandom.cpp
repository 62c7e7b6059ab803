#include "browser/GlibcRandom.h"

void GlibcRandom::reseed(uint32_t seed)
{
    if (seed == 0)
        seed = 1;
    // The first word is the seed; each next one is 16807 times the last
    // modulo 2^31 - 1 by Schrage's method, in signed 32-bit words: a seed
    // from 2^31 on starts negative, and C's division truncates toward zero.
    state_[0] = seed;
    int32_t word = static_cast<int32_t>(seed);
    for (int i = 1; i < degree; ++i) {
        const int32_t high = word / 127773;
        const int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        state_[i] = static_cast<uint32_t>(word);
    }
    front_ = separation;
    rear_ = 0;
    // The first ten rounds of the state are thrown away.
    for (int i = 0; i < degree * 10; ++i)
        next();
}
