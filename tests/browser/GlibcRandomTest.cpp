// Checked against this machine's glibc itself: the generator must give
// exactly its rand() after srand(seed).
#include "browser/GlibcRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#if !defined(__GLIBC__)
#error "these tests compare with glibc's rand() and need glibc"
#endif

namespace {

// Index of the first of `count` draws where the two differ, or -1.
long firstDifference(GlibcRandom& ours, long count)
{
    // Both generators advance one draw per step, so std::rand must have been seeded with the same
    // value just before the call.
    for (long i = 0; i < count; ++i)
        if (ours.next() != std::rand())
            return i;
    return -1;
}

struct SeedCase {
    uint32_t seed;
    const char* why;
};

// Each seed's reason is printed beside it when a draw differs, so a failure names its case.
const SeedCase seeds[] = {
    {0, "seed 0 is taken as 1"},
    {1, "glibc's default seed"},
    {2, "a small seed"},
    {42, "the capture's kind of fixed seed"},
    {127773, "Schrage's quotient: the first step's remainder is 0"},
    {0x7fffffffu, "the largest seed below 2^31"},
    {0x80000000u, "seeds from 2^31 on start as negative words"},
    {0xffffffffu, "the largest seed"},
    {1765432100u, "a time(nullptr) seed, as the desktop's start-up uses"},
};

TEST(GlibcRandom, EqualsGlibcRandForEverySeedOverMillionsOfDraws)
{
    for (const SeedCase& c : seeds) {
        // Both generators are seeded afresh for every case, so one case's draws cannot shift the
        // next case's.
        std::srand(c.seed);
        GlibcRandom ours(c.seed);
        EXPECT_EQ(firstDifference(ours, 3000000), -1) << "seed " << c.seed << " (" << c.why << ")";
    }
}

TEST(GlibcRandom, ReseedingStartsTheSequenceAfresh)
{
    GlibcRandom ours(7);
    for (int i = 0; i < 1000; ++i)
        ours.next();
    // After 1,000 draws from seed 7, reseeding must leave no trace of them: the draws must match
    // glibc freshly seeded with 99.
    ours.reseed(99);
    std::srand(99);
    EXPECT_EQ(firstDifference(ours, 100000), -1);
}

TEST(GlibcRandom, StaysWithinRandMax)
{
    GlibcRandom ours(5);
    int32_t largest = 0;
    for (int i = 0; i < 1000000; ++i) {
        const int32_t value = ours.next();
        ASSERT_GE(value, 0);
        largest = std::max(largest, value);
    }
    EXPECT_EQ(GlibcRandom::max, RAND_MAX);
    // With RAND_MAX at 2147483647, max >> 10 is 2097151, so some draw must exceed 2145386496.
    EXPECT_GT(largest, GlibcRandom::max - (GlibcRandom::max >> 10));   // the top of the range is reached
}

}   // namespace
