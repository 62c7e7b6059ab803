/*
 * Checks the arithmetic that turns elapsed milliseconds into mixer frames and gives the byte size
 * of a frame for a mixer mode. framesDue carries the sub-frame remainder, in thousandths of a
 * frame, between calls through its carry argument.
 */
#include "sound/SilentMixer.h"

#include <gtest/gtest.h>
#include <mikmod.h>

namespace {

TEST(SilentMixer, FramesDueCarryTheFractionAndCapAtOneSecond)
{
    struct Case {
        uint32_t elapsedMs;
        uint32_t frequency;
        uint32_t carryIn;
        uint32_t frames;
        uint32_t carryOut;
    };
    // The rows follow frames = (elapsedMs × frequency + carry) / 1000, with the remainder as the
    // new carry. For example, 7 × 44100 + 900 = 309600 gives 309 frames and a carry of 600. Beyond
    // 1000 ms, the result is one second's frames and the carry is reset to 0.
    const Case cases[] = {
        {0, 44100, 0, 0, 0},          {0, 44100, 700, 0, 700},
        {1, 44100, 0, 44, 100},       {7, 44100, 900, 309, 600},             // the carry tips a whole frame over
        {10, 44100, 0, 441, 0},       {1000, 44100, 999, 44100, 999},        // exactly one second stays whole
        {1001, 44100, 0, 44100, 0},                                          // a stall: the rest is dropped
        {5000, 22050, 500, 22050, 0}, {0xffffffffu, 65535, 999, 65535, 0},   // no overflow on the longest stall
    };
    for (const Case& c : cases) {
        uint32_t carry = c.carryIn;
        EXPECT_EQ(framesDue(c.elapsedMs, c.frequency, carry), c.frames) << c.elapsedMs << " ms at " << c.frequency;
        EXPECT_EQ(carry, c.carryOut) << c.elapsedMs << " ms at " << c.frequency;
    }
}

TEST(SilentMixer, MillisecondStepsAddUpToWholeSeconds)
{
    // Regression guard: truncating each step would lose 100 frames a second.
    for (uint32_t frequency : {44100u, 22050u, 11025u, 48000u}) {
        // The carry must start at 0 so that 3000 steps of 1 ms add up to exactly three seconds of
        // frames.
        uint32_t carry = 0;
        uint64_t frames = 0;
        for (int ms = 0; ms < 3000; ++ms)
            frames += framesDue(1, frequency, carry);
        EXPECT_EQ(frames, 3ull * frequency) << frequency;
        EXPECT_EQ(carry, 0u) << frequency;
    }
}

TEST(SilentMixer, FrameBytesFollowWidthAndChannels)
{
    struct Case {
        uint16_t mode;
        uint32_t bytes;
    };
    // One byte per frame, doubled for 16 bits and again for stereo; the other mode flags leave the
    // size as it is.
    const Case cases[] = {
        {0, 1},
        {DMODE_STEREO, 2},
        {DMODE_16BITS, 2},
        {DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC | DMODE_SOFT_SNDFX | DMODE_INTERP, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixerFrameBytes(c.mode), c.bytes) << std::hex << c.mode;
}

}   // namespace
