/*
 * Tests the leak report that writeLeakReport writes to memleaks.log: its framing, date, leak
 * count, table header and rows, and what happens to the spare record blocks. Each test records
 * units through the fixture's track(), which keeps them in units so TearDown can release whatever
 * a test leaves and then check that unitCount is back to zero. A test that releases a unit itself
 * must clear units, or TearDown would release it a second time. The last test runs trackerStart
 * and the exit path in a child process, then reads that child's files.
 */
#include "TrackerFiles.h"
#include "memtrack/AddressText.h"
#include "memtrack/MemoryTracker.h"
#include "memtrack/TrackerLog.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using namespace memtrack;

namespace {

// A space, 109 dashes and a space, 111 characters in all; the framing lines above and below the
// title must match it exactly.
const std::string dashLine = " " + std::string(109, '-') + " ";

class LeakReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with no memory.log or memleaks.log, so what it reads was written by
        // that test alone.
        removeTrackerFiles();
        clearLogAtStart = false;
    }
    void TearDown() override
    {
        // trackerExit leaves exiting set; clearing it stops these releases, and those of later
        // tests, from rewriting the report.
        exiting = false;
        for (AllocationUnit* unit : units)
            trackRelease("??", 0, "??", typeDelete, unit->reportedAddress);
        EXPECT_EQ(unitCount, 0u);
    }

    // The owner path is reduced to its base name in the report row, so it shows as
    // "LeakReportTest.cpp(line)::makeLeak"; the line number tells units apart.
    AllocationUnit* track(uint32_t size, unsigned line)
    {
        AllocationUnit* unit = trackAllocation(size, "src/app/LeakReportTest.cpp", line, "makeLeak", typeNew);
        EXPECT_NE(unit, nullptr);
        units.push_back(unit);
        return unit;
    }

    std::vector<AllocationUnit*> units;
};

// The local date in month/day/year form, ten characters, matching the date the report prints.
std::string localDate()
{
    const std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%Y", std::localtime(&now));
    return text;
}

// Checks the three framing lines and the two empty lines after them.
void expectFraming(const std::vector<std::string>& lines)
{
    // Stops the test before lines is indexed past its end.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], dashLine);
    // A pipe, 32 spaces and the 25-character title put the date at index 58 (1 + 32 + 25), where
    // the first test reads it; date and time are followed by 34 spaces and a closing pipe.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("\\| {32}Memory leak report for:  "
                                                      "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d {34}\\|")))
        << lines[1];
    EXPECT_EQ(lines[2], dashLine);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "");
}

// One row of the leak table for a unit of 100 bytes made by track().
std::string rowFor(const AllocationUnit* unit, const char* unusedHex)
{
    char line[8];
    std::snprintf(line, sizeof line, "%05u", unsigned(unit->ownerLine));
    // 0x64 is the 100-byte reported size; 0x2064 is 100 + 8192, the two 4096-byte guards added to
    // the actual size.
    return std::string(AddressText(unit->reportedAddress, 10).c_str()) + " 0x00000064 " +
           AddressText(unit->actualAddress, 10).c_str() + " 0x00002064 " + unusedHex + " new     " + "    N" +
           "       N" + "    LeakReportTest.cpp(" + line + ")::makeLeak";
}

}   // namespace

TEST_F(LeakReportTest, anEmptyTableReportsNoLeaksWithTheLocalDate)
{
    // Reading the date before and after writing lets the check pass even if midnight falls between
    // the two.
    const std::string dateBefore = localDate();
    writeLeakReport();
    const std::string dateAfter = localDate();

    const std::vector<std::string> lines = readLines(leakReport);
    // Five framing lines, the "No memory leaks" line and one empty line.
    ASSERT_EQ(lines.size(), 7u);
    expectFraming(lines);
    EXPECT_EQ(lines[5], "No memory leaks");
    EXPECT_EQ(lines[6], "");
    // Month/day/year order: the date is that of the moment of writing.
    const std::string date = lines[1].substr(58, 10);
    EXPECT_TRUE(date == dateBefore || date == dateAfter) << date;
}

TEST_F(LeakReportTest, anEmptyTableGivesBackTheSpareRecords)
{
    // The unit is released at once, so the table is empty but its record sits in the spare list;
    // units is cleared so TearDown does not release it again.
    trackRelease("??", 0, "??", typeDelete, track(8, 1)->reportedAddress);
    units.clear();
    // Confirms there are spare blocks to give back, so the checks after writing mean something.
    ASSERT_NE(spareBlockCount, 0u);

    writeLeakReport();
    EXPECT_EQ(spareBlocks, nullptr);
    EXPECT_EQ(spareBlockCount, 0u);
    EXPECT_EQ(spareUnits, nullptr);
    EXPECT_NE(track(8, 2), nullptr) << "records are made again on demand";
}

TEST_F(LeakReportTest, leftUnitsAreCountedAndListedInBucketOrder)
{
    const struct {
        unsigned count;
        const char* countLine;
    } cases[] = {
        {1, "1 memory leak found:"},
        {2, "2 memory leaks found:"},
    };
    for (const auto& c : cases) {
        while (units.size() < c.count)
            track(100, 40 + unsigned(units.size()));
        // Writing 8 bytes spoils two 4-byte words of the unused pattern, so that unit reports 100
        // - 8 = 92 = 0x5C unused bytes.
        std::fill_n(static_cast<char*>(units[0]->reportedAddress), 8, 'x');   // two words used

        writeLeakReport();

        const std::vector<std::string> lines = readLines(leakReport);
        // Ten lines before the rows: five framing lines, the count line, an empty line and three
        // header lines.
        ASSERT_EQ(lines.size(), 10u + c.count);
        expectFraming(lines);
        EXPECT_EQ(lines[5], c.countLine);
        EXPECT_EQ(lines[6], "");
        EXPECT_EQ(lines[7],
                  "   Addr       Size       Addr       Size                        BreakOn BreakOn              ");
        EXPECT_EQ(lines[8],
                  " Reported   Reported    Actual     Actual     Unused    Method  Dealloc Realloc Allocated by ");
        EXPECT_EQ(lines[9], "---------- ---------- ---------- ---------- ---------- -------- ------- ------- "
                            "--------------------------------------------------- ");
        // The expected row order is the units sorted by bucketOf of their reported address.
        std::vector<AllocationUnit*> byBucket = units;
        std::stable_sort(byBucket.begin(), byBucket.end(), [](const AllocationUnit* a, const AllocationUnit* b) {
            return bucketOf(a->reportedAddress) < bucketOf(b->reportedAddress);
        });
        for (unsigned i = 0; i < c.count; ++i) {
            const AllocationUnit* unit = byBucket[i];
            // Only units[0] was written to, so it alone shows 0x5C; the others show all 100 bytes
            // (0x64) unused.
            const char* unused = unit == units[0] ? "0x0000005C" : "0x00000064";
            EXPECT_EQ(lines[10 + i], rowFor(unit, unused)) << c.countLine;
        }
        EXPECT_NE(spareBlockCount, 0u) << "records stay while units are left";
    }
}

TEST_F(LeakReportTest, afterTheExitStepEveryReleaseRewritesTheReport)
{
    AllocationUnit* unit = track(16, 1);
    // trackerExit sets exiting and writes the report, which still lists the one unit.
    trackerExit();
    EXPECT_TRUE(exiting);
    EXPECT_EQ(readLines(leakReport)[5], "1 memory leak found:");

    trackRelease("??", 0, "??", typeDelete, unit->reportedAddress);
    // The release above already freed the unit, so TearDown must not free it again.
    units.clear();
    EXPECT_EQ(readLines(leakReport)[5], "No memory leaks");
}

// Caught: the start step removed memory.log before the program knew whether
// it would run the show at all; the program clears it once it does.
TEST_F(LeakReportTest, startLeavesTheLogTheClearRemovesItAndExitWritesTheReport)
{
    // Puts a stale log in place, so the child can tell whether the start step removed it.
    writeFile(memoryLog, "stale\r\n");
    // EXPECT_EXIT runs the block in a child process. It exits with 2 if trackerStart removed the
    // log or cleared the flag, with 3 if clearLogIfDue left either one, and with 0 otherwise,
    // writing the report on the way out.
    EXPECT_EXIT(
        {
            clearLogAtStart = true;
            trackerStart();
            if (!fileExists(memoryLog) || !clearLogAtStart)
                std::exit(2);
            clearLogIfDue();
            std::exit(fileExists(memoryLog) || clearLogAtStart ? 3 : 0);   // the report is written on the way out
        },
        ::testing::ExitedWithCode(0), "");
    // These files were left by the child: the cleared log and a report of seven lines with no
    // leaks.
    EXPECT_FALSE(fileExists(memoryLog));
    const std::vector<std::string> lines = readLines(leakReport);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], "No memory leaks");
}
