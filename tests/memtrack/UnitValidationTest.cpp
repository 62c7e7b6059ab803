/*
 * Tests how the tracker checks the guards around each caller's area and what it writes to
 * memory.log when one is damaged. The fixture tracks 16-byte and other units with a fixed owner,
 * and TearDown releases them. prefixByte and postfixByte find the first byte of a guard word, so a
 * test can damage it and check the logged header and six unit lines. Other tests cover fillUnit's
 * refill and its kept bytes, countUnusedBytes and logUnit.
 */
#include "TrackerFiles.h"
#include "memtrack/AddressText.h"
#include "memtrack/MemoryTracker.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace memtrack;

namespace {

class UnitValidationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        removeTrackerFiles();
        clearLogAtStart = false;
    }
    void TearDown() override
    {
        // Every unit still in units is released here; a test that releases one itself removes it
        // from units first.
        for (AllocationUnit* unit : units)
            trackRelease("??", 0, "??", typeDelete, unit->reportedAddress);
        EXPECT_EQ(unitCount, 0u);
    }

    AllocationUnit* track(uint32_t size)
    {
        AllocationUnit* unit = trackAllocation(size, "src/app/Demo.cpp", 12, "Demo::load", typeNew);
        EXPECT_NE(unit, nullptr);
        units.push_back(unit);
        return unit;
    }

    std::vector<AllocationUnit*> units;
};

// Word runs from 0 to 1023; the prefix guard starts at actualAddress.
unsigned char* prefixByte(const AllocationUnit* unit, uint32_t word)
{
    return static_cast<unsigned char*>(unit->actualAddress) + word * 4;
}

unsigned char* postfixByte(const AllocationUnit* unit, uint32_t word)
{
    // The postfix guard is the last 4096 bytes of the actual block.
    return static_cast<unsigned char*>(unit->actualAddress) + unit->actualSize - 4096 + word * 4;
}

// The six lines logUnit writes for a 16-byte unit from track(): 0x2010 is 16 + 8192 bytes. Unlike
// formatOwner, the owner here keeps the full path and an unpadded line number.
std::vector<std::string> unitLines(const AllocationUnit* unit)
{
    return {
        std::string("  Address (reported): ") + AddressText(unit->reportedAddress, 10).c_str(),
        std::string("  Address (actual)  : ") + AddressText(unit->actualAddress, 10).c_str(),
        "  Size (reported)   : 0x00000010 (        16 bytes     )",
        "  Size (actual)     : 0x00002010 (     8,208 (   8.02K))",
        "  Owner             : src/app/Demo.cpp(12)::Demo::load",
        "  Allocation type   : new",
    };
}

const char* const underrun = "A memory allocation unit was corrupt because of an underrun:";
const char* const overrun = "A memory allocation unit was corrupt because of an overrun:";

}   // namespace

TEST_F(UnitValidationTest, intactUnitsValidateSilently)
{
    track(16);
    track(3);
    // validateUnit returns true for an intact unit, and validateAllUnits returns false when
    // nothing is wrong; with nothing logged, no log file is made.
    EXPECT_TRUE(validateUnit(units[0]));
    EXPECT_FALSE(validateAllUnits());
    EXPECT_FALSE(fileExists(memoryLog));
}

TEST_F(UnitValidationTest, everyDamagedGuardWordIsLoggedWithTheUnit)
{
    const struct {
        std::vector<uint32_t> prefixWords, postfixWords;
    } cases[] = {
        {{0}, {}}, {{1023}, {}}, {{}, {0}}, {{}, {1023}}, {{5, 6}, {7}},
    };
    for (const auto& c : cases) {
        // Each case starts with a fresh log, so its lines can be compared alone.
        removeTrackerFiles();
        AllocationUnit* unit = track(16);
        // Prefix words are damaged by flipping the low bit of their first byte, postfix words by
        // flipping the top bit.
        for (uint32_t word : c.prefixWords)
            *prefixByte(unit, word) ^= 1;
        for (uint32_t word : c.postfixWords)
            *postfixByte(unit, word) ^= 0x80;

        EXPECT_FALSE(validateUnit(unit));

        // The scan runs in word order, checking the prefix word before the postfix word.
        std::vector<std::string> expected;
        // Case {5, 6}, {7} expects an underrun block for word 5, one for word 6, then an overrun
        // block for word 7: 3 × 7 = 21 lines.
        for (uint32_t word = 0; word < 1024; ++word) {
            for (const char* header : {underrun, overrun}) {
                const auto& damaged = header == underrun ? c.prefixWords : c.postfixWords;
                if (std::find(damaged.begin(), damaged.end(), word) == damaged.end())
                    continue;
                expected.push_back(header);
                for (const std::string& line : unitLines(unit))
                    expected.push_back(line);
            }
        }
        EXPECT_EQ(readLines(memoryLog), expected);
        // Rewriting the guards lets the release in TearDown validate the unit cleanly.
        fillUnit(unit, releasedPattern, 0);   // repairs the guards
    }
}

TEST_F(UnitValidationTest, validateAllUnitsCountsDamagedUnitsAndAWrongUnitCount)
{
    track(16);
    AllocationUnit* damaged = track(16);
    *postfixByte(damaged, 3) = 0;
    // Raising unitCount makes it disagree with the table; it is put back so TearDown's check of
    // zero holds.
    ++unitCount;   // one unit more than the table holds

    EXPECT_TRUE(validateAllUnits());
    --unitCount;

    const std::vector<std::string> lines = readLines(memoryLog);
    // Seven lines for the damaged unit, then the table line and the summary. The summary counts 2:
    // the damaged unit and the count mismatch.
    ASSERT_EQ(lines.size(), 7u + 2u);
    EXPECT_EQ(lines[0], overrun);
    EXPECT_EQ(lines[7], "Memory tracking hash table corrupt!");
    EXPECT_EQ(lines[8], "While validting all allocation units, 2 allocation unit(s) were found to have problems");
}

TEST_F(UnitValidationTest, releaseValidatesTheUnitsLeft)
{
    AllocationUnit* released = track(16);
    AllocationUnit* damaged = track(16);
    *prefixByte(damaged, 0) = 0;
    void* releasedAddress = released->reportedAddress;
    // This unit is released below by address, so TearDown must not release it again.
    units.erase(units.begin());

    trackRelease("??", 0, "??", typeDelete, releasedAddress);

    const std::vector<std::string> lines = readLines(memoryLog);
    // The owner line of the release, the seven-line underrun block for the unit left behind, and
    // the summary.
    ASSERT_EQ(lines.size(), 1u + 7u + 1u);
    EXPECT_EQ(lines[1], underrun);
    EXPECT_EQ(lines[8], "While validting all allocation units, 1 allocation unit(s) were found to have problems");
    // Repairs the prefix so the release in TearDown finds nothing wrong.
    fillUnit(damaged, releasedPattern, 0);
}

TEST_F(UnitValidationTest, fillUsesFourRandDrawsAndKeepsTheLeadingBytes)
{
    AllocationUnit* unit = track(11);
    *prefixByte(unit, 9) = 0;
    *postfixByte(unit, 1000) = 0;

    // Seeding twice with 77 lets the test draw the same four values fillUnit will draw.
    std::srand(77);
    const uint32_t draws[4] = {uint32_t(std::rand() & 0xFF), uint32_t(std::rand() & 0xFF), uint32_t(std::rand() & 0xFF),
                               uint32_t(std::rand() & 0xFF)};
    // draws[1] becomes the top byte, then draws[0], draws[2], and draws[3] at the bottom; p lists
    // the pattern's bytes low first, as they are expected in memory.
    const uint32_t pattern = draws[1] << 24 | draws[0] << 16 | draws[2] << 8 | draws[3];
    std::srand(77);
    fillUnit(unit, releasedPattern, 2);

    const unsigned char p[4] = {uint8_t(pattern), uint8_t(pattern >> 8), uint8_t(pattern >> 16),
                                uint8_t(pattern >> 24)};
    // Two bytes kept, two whole words of the pattern, then its low byte.
    const std::vector<unsigned char> expected = {0xCE, 0xFA, p[0], p[1], p[2], p[3], p[0], p[1], p[2], p[3], p[0]};
    const auto* area = static_cast<const unsigned char*>(unit->reportedAddress);
    EXPECT_EQ(std::vector<unsigned char>(area, area + 11), expected);
    // The damaged prefix word 9 and postfix word 1000 are rewritten, so the unit validates again.
    EXPECT_TRUE(validateUnit(unit)) << "the guards are rewritten";
}

// Regression: keeping more bytes than the caller's area holds must not fill past it.
TEST_F(UnitValidationTest, fillKeepingTheWholeAreaChangesNothingInIt)
{
    AllocationUnit* unit = track(6);
    // The 6-byte area plus the 4096-byte postfix guard after it.
    const std::string before(static_cast<const char*>(unit->reportedAddress), 6 + 4096);
    fillUnit(unit, releasedPattern, 6);
    fillUnit(unit, releasedPattern, 1000);
    EXPECT_EQ(std::string(static_cast<const char*>(unit->reportedAddress), 6 + 4096), before);
}

// Only whole 4-byte words that still hold the unused pattern count. Writing byte 5 or 15 spoils
// one word, leaving 12 of 16. A 6-byte area counts its first word only, since the second reaches
// two bytes into the postfix guard.
TEST_F(UnitValidationTest, unusedBytesCountWholeUntouchedWords)
{
    const struct {
        uint32_t size;
        int writtenByte;
        uint32_t unused;
    } cases[] = {
        {0, -1, 0},   {16, -1, 16}, {16, 5, 12},
        {16, 15, 12}, {6, -1, 4},   // the second word reaches into the postfix guard
    };
    for (const auto& c : cases) {
        AllocationUnit* unit = track(c.size);
        if (c.writtenByte >= 0)
            static_cast<unsigned char*>(unit->reportedAddress)[c.writtenByte] = 0;
        EXPECT_EQ(countUnusedBytes(unit), c.unused) << "size " << c.size << " written " << c.writtenByte;
    }
}

TEST_F(UnitValidationTest, logUnitWritesSixPrefixedLines)
{
    AllocationUnit* unit = track(16);
    // The "  " passed in is the prefix on each of the six lines.
    logUnit(unit, "  ");
    EXPECT_EQ(readLines(memoryLog), unitLines(unit));
}
