// Where the leak report lands: the folder the program started in, else the
// user's state folder; never the folder the program moved to later.
#include "memtrack/LeakReportFile.h"
#include "PlantedFiles.h"
#include "TrackerFiles.h"
#include "memtrack/MemoryTracker.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace memtrack;

namespace {

// Even root cannot create files in /proc, so it stands for a read-only start
// folder such as an installed one.
const char* const unwritableFolder = "/proc";

std::string currentFolder()
{
    char path[4096];
    return getcwd(path, sizeof path) ? path : "";
}

bool isFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void setOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

class LeakReportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = currentFolder();
        ASSERT_FALSE(scratch.empty());
        ASSERT_EQ(std::system("rm -rf start elsewhere state home"), 0);
        ASSERT_EQ(mkdir("start", 0755), 0);
        ASSERT_EQ(mkdir("elsewhere", 0755), 0);
        removeTrackerFiles();
        savedXdg = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
        savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(scratch.c_str()), 0);
        rememberStartFolder();
        setOrUnset("XDG_STATE_HOME", savedXdg.empty() ? nullptr : savedXdg.c_str());
        setOrUnset("HOME", savedHome.empty() ? nullptr : savedHome.c_str());
    }

    // Starts "the program" in `folder`, then moves to `later`.
    void startIn(const char* folder, const char* later)
    {
        ASSERT_EQ(chdir(folder), 0);
        rememberStartFolder();
        ASSERT_EQ(chdir(later), 0);
    }

    std::string scratch;
    std::string savedXdg;
    std::string savedHome;
};

}   // namespace

TEST(StateFolder, followsXdgStateHomeThenHome)
{
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;   // null: no state folder
    };
    const Case cases[] = {
        {"/var/state", "/home/elf", "/var/state/yulemark"},
        {nullptr, "/home/elf", "/home/elf/.local/state/yulemark"},
        {"", "/home/elf", "/home/elf/.local/state/yulemark"},                 // empty means unset
        {"relative/state", "/home/elf", "/home/elf/.local/state/yulemark"},   // only absolute paths count
        {nullptr, "relative-home", nullptr},
        {nullptr, nullptr, nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        char folder[256] = "untouched";
        const bool found = stateFolder(c.xdg, c.home, folder, sizeof folder);
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(found, c.expected != nullptr);
        if (c.expected) {
            EXPECT_STREQ(folder, c.expected);
        }
    }
}

TEST(StateFolder, refusesAPathThatDoesNotFit)
{
    char folder[16];
    EXPECT_FALSE(stateFolder("/a/long/state/folder", nullptr, folder, sizeof folder));
    EXPECT_TRUE(stateFolder("/s", nullptr, folder, sizeof folder));
    EXPECT_STREQ(folder, "/s/yulemark");
}

TEST_F(LeakReportFileTest, makeFoldersCreatesEveryMissingParentPrivately)
{
    const std::string deep = scratch + "/state/a//b/yulemark/";
    EXPECT_TRUE(makeFolders(deep.c_str()));
    EXPECT_TRUE(isFolder(scratch + "/state/a/b/yulemark"));
    struct stat status;
    ASSERT_EQ(stat((scratch + "/state/a/b").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(makeFolders(deep.c_str())) << "an existing folder is fine";

    writeFile("state/plain", "x");
    EXPECT_FALSE(makeFolders((scratch + "/state/plain/below").c_str())) << "a file is in the way";
    EXPECT_FALSE(makeFolders("relative/folder"));
}

// Fault caught: the report followed the program into the folder it moved to
// (the data folder, possibly an installed one) instead of where it started.
TEST_F(LeakReportFileTest, reportStaysInTheStartFolderAfterAChangeOfDirectory)
{
    startIn("start", "../elsewhere");
    writeLeakReport();
    EXPECT_TRUE(fileExists((scratch + "/start/memleaks.log").c_str()));
    EXPECT_FALSE(fileExists((scratch + "/elsewhere/memleaks.log").c_str()));
    const std::string report = readFile((scratch + "/start/memleaks.log").c_str());
    EXPECT_NE(report.find("No memory leaks\r\n"), std::string::npos);
}

TEST_F(LeakReportFileTest, unwritableStartFolderSendsTheReportToXdgStateHome)
{
    const std::string state = scratch + "/state/nested";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    setenv("HOME", (scratch + "/home").c_str(), 1);
    startIn(unwritableFolder, scratch.c_str());
    writeLeakReport();
    const std::string report = state + "/yulemark/memleaks.log";
    ASSERT_TRUE(fileExists(report.c_str()));
    EXPECT_NE(readFile(report.c_str()).find("No memory leaks\r\n"), std::string::npos);
    EXPECT_FALSE(fileExists(leakReport)) << "nothing in the working directory";
    EXPECT_FALSE(isFolder(scratch + "/home")) << "HOME is only the fallback";
}

TEST_F(LeakReportFileTest, withoutXdgStateHomeTheReportGoesUnderHome)
{
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", (scratch + "/home").c_str(), 1);
    startIn(unwritableFolder, scratch.c_str());
    writeLeakReport();
    EXPECT_TRUE(fileExists((scratch + "/home/.local/state/yulemark/memleaks.log").c_str()));
}

// Fault caught: a report that could be written nowhere must be dropped, not
// crash the process at exit or land in the working directory.
TEST_F(LeakReportFileTest, noPlaceAtAllDropsTheReport)
{
    unsetenv("XDG_STATE_HOME");
    unsetenv("HOME");
    startIn(unwritableFolder, scratch.c_str());
    EXPECT_EQ(openLeakReport(), nullptr);
    writeLeakReport();
    EXPECT_FALSE(fileExists(leakReport));
}

TEST_F(LeakReportFileTest, reportReplacesTheOldOneInTheStateFolder)
{
    const std::string state = scratch + "/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    ASSERT_TRUE(makeFolders((state + "/yulemark").c_str()));
    writeFile((state + "/yulemark/memleaks.log").c_str(), std::string(5000, 'x'));
    startIn(unwritableFolder, scratch.c_str());
    writeLeakReport();
    const std::string report = readFile((state + "/yulemark/memleaks.log").c_str());
    EXPECT_EQ(report.find('x'), std::string::npos) << "the old report is truncated";
    EXPECT_NE(report.find("No memory leaks\r\n"), std::string::npos);
}

// Caught: the report was opened with O_CREAT|O_TRUNC and followed a link
// planted under its name in a shared start folder, so a run as root
// overwrote the file it pointed at.
TEST_F(LeakReportFileTest, aPlantedNameInTheStartFolderIsLeftAloneAndTheReportGoesToTheStateFolder)
{
    const std::string state = scratch + "/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    writeFile(victimFile, victimText);   // beside the start folder, where "../" leads
    for (const PlantedFile& planted : plantedFiles()) {
        SCOPED_TRACE(planted.what);
        ASSERT_EQ(std::system("rm -rf start/memleaks.log state nowhere.txt"), 0);
        ASSERT_EQ(chdir("start"), 0);
        planted.plant(leakReport);
        ASSERT_EQ(chdir(scratch.c_str()), 0);
        const std::string before = entryState("start/memleaks.log");
        startIn("start", scratch.c_str());
        writeLeakReport();
        EXPECT_EQ(entryState("start/memleaks.log"), before);
        EXPECT_EQ(readFile(victimFile), victimText);
        EXPECT_FALSE(fileExists("nowhere.txt"));
        const std::string report = state + "/yulemark/memleaks.log";
        EXPECT_NE(readFile(report.c_str()).find("No memory leaks\r\n"), std::string::npos);
    }
}
