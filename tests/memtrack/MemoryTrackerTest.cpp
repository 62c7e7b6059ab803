/*
 * Tests the core of the tracker. trackAllocation builds a block of reported size plus 8192 bytes,
 * with a guard of 1024 words before and after the caller's area, links its record into the bucket
 * table and adds to the totals. trackRelease logs the owner, frees the block and returns the
 * record to the spare list. Other tests cover the bucket lists under linkUnit and unlinkUnit, the
 * allocation type names and the refusal of sizes that would wrap. TearDown checks that each test
 * released every unit it tracked.
 */
#include "memtrack/MemoryTracker.h"
#include "TrackerFiles.h"
#include "memtrack/AddressText.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace memtrack;

namespace {

class MemoryTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        removeTrackerFiles();
        clearLogAtStart = false;
    }
    // The totals and bucket checks in later tests rely on no unit being left over from an earlier
    // one.
    void TearDown() override { EXPECT_EQ(unitCount, 0u) << "a test left units behind"; }

    // The owner given here appears in the log as "Demo.cpp(00012)::Demo::load", with the path cut
    // to its base name and the line padded to five digits.
    static void release(AllocationUnit* unit)
    {
        trackRelease("src/app/Demo.cpp", 12, "Demo::load", typeDelete, unit->reportedAddress);
    }
};

// memcpy reads the four bytes whatever the alignment of byteOffset; the word comes out in the
// machine's byte order.
uint32_t wordAt(const void* block, size_t byteOffset)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const unsigned char*>(block) + byteOffset, 4);
    return word;
}

// The first line of a release: the owner padded to 40 columns, the type
// right-aligned in 8, the caller's address in parentheses.
std::string releaseLine(const std::string& owner, const void* address)
{
    std::string line = owner;
    // Owners shorter than 40 characters are padded with spaces; longer ones are kept whole.
    line.resize(std::max<size_t>(40, line.size()), ' ');
    return line + "   delete(" + AddressText(address, 10).c_str() + ")";
}

}   // namespace

TEST_F(MemoryTrackerTest, trackAllocationBuildsAGuardedBlockAndCountsIt)
{
    const size_t reportedBefore = reportedTotal, actualBefore = actualTotal;
    AllocationUnit* unit = trackAllocation(10, "src/app/Demo.cpp", 12, "Demo::load", typeNew);
    ASSERT_NE(unit, nullptr);

    EXPECT_EQ(unit->reportedSize, 10u);
    // The actual size adds two guards of 4096 bytes each: 10 + 8192 = 8202.
    EXPECT_EQ(unit->actualSize, 10u + 8192u);
    // The caller's area starts right after the 4096-byte prefix guard.
    EXPECT_EQ(unit->reportedAddress, static_cast<unsigned char*>(unit->actualAddress) + 4096);
    EXPECT_STREQ(unit->ownerFile, "src/app/Demo.cpp");
    EXPECT_STREQ(unit->ownerFunction, "Demo::load");
    EXPECT_EQ(unit->ownerLine, 12u);
    EXPECT_EQ(unit->allocationType, uint32_t(typeNew));
    // 1024 words of 4 bytes fill each guard; the postfix guard starts at actualSize - 4096.
    for (uint32_t i = 0; i < 1024; ++i) {
        ASSERT_EQ(wordAt(unit->actualAddress, i * 4), 0xBAADF00Du) << "prefix word " << i;
        ASSERT_EQ(wordAt(unit->actualAddress, unit->actualSize - 4096 + i * 4), 0xDEADC0DEu) << "postfix word " << i;
    }
    // The caller's area is filled with a repeating 4-byte pattern, so 10 bytes hold two whole
    // copies and the first two bytes of a third.
    const unsigned char unusedBytes[10] = {0xCE, 0xFA, 0xED, 0xFE, 0xCE, 0xFA, 0xED, 0xFE, 0xCE, 0xFA};
    EXPECT_EQ(std::memcmp(unit->reportedAddress, unusedBytes, 10), 0);

    // findUnit looks the record up by reported address; the totals grow by the reported size and
    // by the actual size.
    EXPECT_EQ(findUnit(unit->reportedAddress), unit);
    EXPECT_EQ(unitCount, 1u);
    EXPECT_EQ(reportedTotal, reportedBefore + 10);
    EXPECT_EQ(actualTotal, actualBefore + 10 + 8192);
    release(unit);
}

TEST_F(MemoryTrackerTest, releaseLogsTheOwnerFreesTheBlockAndRecyclesTheRecord)
{
    const size_t reportedBefore = reportedTotal, actualBefore = actualTotal;
    AllocationUnit* unit = trackAllocation(64, "a.cpp", 1, "f", typeNew);
    ASSERT_NE(unit, nullptr);
    void* address = unit->reportedAddress;
    nextOwnerFile = "x.cpp";

    release(unit);

    EXPECT_EQ(findUnit(address), nullptr);
    EXPECT_EQ(unitCount, 0u);
    EXPECT_EQ(reportedTotal, reportedBefore);
    EXPECT_EQ(actualTotal, actualBefore);
    // The released record goes to the head of the spare list, cleared: no address, size zero and
    // an empty owner.
    EXPECT_EQ(spareUnits, unit);
    EXPECT_EQ(unit->reportedAddress, nullptr);
    EXPECT_EQ(unit->actualSize, 0u);
    EXPECT_STREQ(unit->ownerFile, "");
    EXPECT_STREQ(nextOwnerFile, "??");
    // One owner line; the validation that follows finds nothing to log.
    EXPECT_EQ(readLines(memoryLog), std::vector<std::string>{releaseLine("Demo.cpp(00012)::Demo::load", address)});
}

TEST_F(MemoryTrackerTest, releasingAnUnknownAddressLogsTwoLinesAndFreesNothing)
{
    int notFromTheHeap = 0;   // freeing this would crash
    nextOwnerLine = 99;
    // An address the tracker never recorded is logged and left alone, and even then the next owner
    // line is reset to 0.
    trackRelease("??", 0, "??", typeDelete, &notFromTheHeap);
    EXPECT_EQ(readLines(memoryLog), (std::vector<std::string>{releaseLine("?\?(00000)::??", &notFromTheHeap),
                                                              "Request to deallocate RAM that was never allocated"}));
    EXPECT_EQ(nextOwnerLine, 0u);
}

// Regression: an out-of-range allocation type must not index past the names.
TEST_F(MemoryTrackerTest, typeNamesFollowTheirIndex)
{
    const char* expected[] = {"Unknown", "new", "new[]", "malloc", "calloc", "realloc", "delete", "delete[]", "free"};
    // Each type name sits at its own index from 0 to 8; index 9 and above fall back to "Unknown".
    for (uint32_t type = 0; type < 9; ++type)
        EXPECT_STREQ(allocationTypeName(type), expected[type]);
    EXPECT_STREQ(allocationTypeName(9), "Unknown");
}

TEST_F(MemoryTrackerTest, bucketListsSurviveEveryRemovalOrder)
{
    // Three records sharing bucket 0x234 (addresses 64 KiB apart), removed in
    // every order: head, middle and tail removals all keep the rest findable.
    int order[] = {0, 1, 2};
    do {
        // Records on the stack, never tied to a real block: only linkUnit and unlinkUnit touch
        // them, so nothing is freed.
        AllocationUnit units[3] = {};
        for (int i = 0; i < 3; ++i) {
            units[i].reportedAddress = reinterpret_cast<void*>(uintptr_t(0x12340) + uintptr_t(i) * 0x10000);
            ASSERT_EQ(bucketOf(units[i].reportedAddress), 0x234);
            linkUnit(&units[i]);
        }
        // linkUnit puts a new record at the head of its bucket, so the last one linked comes
        // first.
        ASSERT_EQ(unitTable[0x234], &units[2]);
        bool removed[3] = {};
        for (int step = 0; step < 3; ++step) {
            unlinkUnit(&units[order[step]]);
            removed[order[step]] = true;
            for (int i = 0; i < 3; ++i) {
                // After each removal, removed records are no longer found and every other one
                // still is.
                EXPECT_EQ(findUnit(units[i].reportedAddress), removed[i] ? nullptr : &units[i])
                    << "order " << order[0] << order[1] << order[2] << " step " << step;
            }
            const AllocationUnit* head = unitTable[0x234];
            if (head) {
                // The head has no prev, and each next link's prev points back at the record before
                // it.
                EXPECT_EQ(head->prev, nullptr);
            }
            for (const AllocationUnit* u = head; u && u->next; u = u->next)
                EXPECT_EQ(u->next->prev, u);
        }
        EXPECT_EQ(unitTable[0x234], nullptr);
    } while (std::next_permutation(std::begin(order), std::end(order)));
}

TEST_F(MemoryTrackerTest, manyUnitsReleasedOutOfOrderKeepTheTableConsistent)
{
    // More units than one spare block holds, so the spare list is refilled.
    std::vector<AllocationUnit*> units;
    for (uint32_t i = 0; i < 300; ++i) {
        // Sizes cycle from 0 to 6 bytes, so zero-size and part-word areas are mixed in.
        AllocationUnit* unit = trackAllocation(i % 7, "a.cpp", i, "f", typeMalloc);
        ASSERT_NE(unit, nullptr);
        units.push_back(unit);
    }
    EXPECT_EQ(unitCount, 300u);
    EXPECT_GE(spareBlockCount, 2u);
    // validateAllUnits returns false when it finds no problem.
    EXPECT_FALSE(validateAllUnits());

    // Each unit is swapped with the one at (i * 7919) % 300, so the release order differs from the
    // allocation order.
    for (size_t i = 0; i < units.size(); ++i)
        std::swap(units[i], units[(i * 7919) % units.size()]);
    for (AllocationUnit* unit : units)
        release(unit);

    EXPECT_EQ(unitCount, 0u);
    EXPECT_EQ(reportedTotal, 0u);
    EXPECT_EQ(actualTotal, 0u);
    // An empty bucket table shows that every removal left the lists consistent.
    for (AllocationUnit* head : unitTable)
        ASSERT_EQ(head, nullptr);
    // 300 owner lines and no problem reported by the validations in between.
    EXPECT_EQ(readLines(memoryLog).size(), 300u);
}

// Regression: a size that leaves no room for the guards must not wrap around.
TEST_F(MemoryTrackerTest, refusesASizeWithoutRoomForTheGuards)
{
    // UINT32_MAX - 8191 plus the 8192 guard bytes is 2^32, which wraps to 0 in 32 bits; the call
    // returns null and counts nothing.
    EXPECT_EQ(trackAllocation(UINT32_MAX - 8191, "a.cpp", 1, "f", typeNew), nullptr);
    EXPECT_EQ(unitCount, 0u);
}
