/*
 * Checks fillJitter's table of one-pixel shifts: every entry is -1, 0 or 1, split about 1:3:1. The
 * entries are drawn from std::rand one per entry, row by row, so reseeding gives the same table.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "kernels/FeedbackRotozoom.h"
#include "show/Jitter.h"

namespace {

TEST(Jitter, EveryEntryIsMinusOneZeroOrOne)
{
    fillJitter();
    int counts[3] = {0, 0, 0};
    for (const auto& row : jitter) {
        for (int32_t shift : row) {
            ASSERT_GE(shift, -1);
            ASSERT_LE(shift, 1);
            // shift + 1 maps -1, 0 and 1 to the indexes 0, 1 and 2.
            ++counts[shift + 1];
        }
    }
    // One fifth each way, three fifths unshifted, over 32768 entries.
    EXPECT_NEAR(counts[0], 32768 / 5, 600);
    EXPECT_NEAR(counts[2], 32768 / 5, 600);
    EXPECT_NEAR(counts[1], 32768 * 3 / 5, 900);
}

TEST(Jitter, TakesOneRandomNumberPerEntryRowByRow)
{
    std::srand(99);
    fillJitter();
    std::srand(99);
    // Remainder 0 gives 1, remainder 4 gives -1, and 1 to 3 give 0.
    const int shiftOfRemainder[5] = {1, 0, 0, 0, -1};
    for (int i = 0; i < 32; ++i) {
        for (int j = 0; j < 1024; ++j) {
            ASSERT_EQ(jitter[i][j], shiftOfRemainder[std::rand() % 5]) << "row " << i << " column " << j;
        }
    }
}

}   // namespace
