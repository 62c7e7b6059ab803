#include "memtrack/TrackerLog.h"
#include "PlantedFiles.h"
#include "TrackerFiles.h"
#include "memtrack/MemoryTracker.h"
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

using namespace memtrack;

class TrackerLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        removeTrackerFiles();
        clearLogAtStart = false;
    }
};

TEST_F(TrackerLogTest, appendsEachLineWithCarriageReturnAndNewline)
{
    trackerLog("first %d", 1);
    trackerLog("%s", "second");
    EXPECT_EQ(readFile(memoryLog), "first 1\r\nsecond\r\n");
}

TEST_F(TrackerLogTest, removesTheOldLogOnlyBeforeTheFirstLine)
{
    writeFile(memoryLog, "stale line\r\n");
    clearLogAtStart = true;
    trackerLog("fresh");
    EXPECT_FALSE(clearLogAtStart);
    trackerLog("appended");
    EXPECT_EQ(readFile(memoryLog), "fresh\r\nappended\r\n");
}

// Regression: a line longer than the 2048-byte buffer must be cut at 2047 characters.
TEST_F(TrackerLogTest, cutsOverlongLinesAt2047Characters)
{
    const std::string longText(5000, 'x');
    trackerLog("%s", longText.c_str());
    EXPECT_EQ(readFile(memoryLog), std::string(2047, 'x') + "\r\n");
}

TEST_F(TrackerLogTest, dropsTheLineWhenTheLogCannotBeOpened)
{
    ASSERT_EQ(mkdir(memoryLog, 0755), 0);   // a directory cannot be opened for appending
    trackerLog("lost");
    struct stat info {};
    EXPECT_EQ(stat(memoryLog, &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    rmdir(memoryLog);
}

// Caught: memory.log was opened with fopen("ab"), which follows a link
// planted under its name, and removed with remove(), which also took an
// empty folder of that name.
TEST_F(TrackerLogTest, neverWritesOrRemovesAnythingButARegularFileOfItsOwn)
{
    ASSERT_EQ(std::system("rm -rf shared nowhere.txt && mkdir shared"), 0);
    writeFile(victimFile, victimText);
    ASSERT_EQ(chdir("shared"), 0);
    for (const PlantedFile& planted : plantedFiles()) {
        SCOPED_TRACE(planted.what);
        planted.plant(memoryLog);
        const std::string before = entryState(memoryLog);
        clearLogAtStart = true;
        trackerLog("a line of its own");
        if (planted.regularFile) {
            // Only the planted name went at start; the line is in a new file.
            EXPECT_EQ(readFile(memoryLog), "a line of its own\r\n");
        } else {
            EXPECT_EQ(entryState(memoryLog), before);
        }
        EXPECT_EQ(readFile(("../" + std::string(victimFile)).c_str()), victimText);
        EXPECT_FALSE(fileExists("../nowhere.txt"));
        ASSERT_EQ(std::system("rm -rf memory.log"), 0);
    }
    ASSERT_EQ(chdir(".."), 0);
}
