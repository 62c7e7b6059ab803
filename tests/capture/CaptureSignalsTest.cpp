// Captures by the real program ended by signals, a closed standard error and
// a file-size limit: each ends as the program promises and leaves nothing in
// the output folder but, on success, the finished file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "tests/capture/CaptureChild.h"
#include "tests/capture/FolderEntries.h"

namespace {

class CaptureSignals : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(system("rm -rf out && mkdir out"), 0);
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        output = std::string(here) + "/out";
    }

    ProgramStart capture(const std::string& name, const char* seconds) const
    {
        ProgramStart start;
        start.arguments = {"--capture", output + "/" + name, "--seconds", seconds, "--scale", "1"};
        start.errorLog = "errors.log";
        return start;
    }

    std::string output;
};

struct Ending {
    int signal;
    int ending;   // exit status, or 128 plus the signal
};

TEST_F(CaptureSignals, ASignalDuringTheCaptureLeavesNothing)
{
    const Ending endings[] = {
        {SIGINT, 1},
        {SIGTERM, 1},
        // Caught: SIGHUP (the terminal closed), SIGQUIT and SIGUSR1 killed the
        // capture and left its hidden .partial file, which no later run removed.
        {SIGHUP, 1},
        {SIGQUIT, 1},
        {SIGUSR1, 1},
        // Caught: even SIGKILL, which nothing can catch, left the hidden file.
        {SIGKILL, 128 + SIGKILL},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(strsignal(e.signal));
        ProgramChild run(capture("show.mp4", "60"));
        ASSERT_TRUE(run.started());
        // A progress line is written after the first frame: the file is open
        // and being written.
        ASSERT_TRUE(run.waitForError(" frames, show ")) << run.errors();
        run.signal(e.signal);
        EXPECT_EQ(run.finish(), e.ending);
        if (e.ending == 1) {
            EXPECT_EQ(lastLine(run.errors()), "yulemark: Cannot capture to '" + output + "/show.mp4': interrupted");
        }
        EXPECT_EQ(folderEntries(output), std::set<std::string>{});
    }
}

// Caught: `yulemark --capture x.mp4 2>&1 | head -c1` died of SIGPIPE and
// left its hidden file.
TEST_F(CaptureSignals, AClosedStandardErrorCostsOnlyTheMessages)
{
    ProgramStart start = capture("show.mp4", "0.5");
    start.errorLog.clear();   // a pipe whose reader is gone
    ProgramChild run(start);
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(folderEntries(output), std::set<std::string>{"show.mp4"});
    struct stat status;
    ASSERT_EQ(lstat((output + "/show.mp4").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_GT(status.st_size, 10000);
}

TEST_F(CaptureSignals, AFileSizeLimitEndsWithAMessageNotASignal)
{
    for (const char* name : {"show.wav", "show.mp4"}) {
        SCOPED_TRACE(name);
        ProgramStart start = capture(name, "5");
        start.largestFile = 64 * 1024;
        ProgramChild run(start);
        ASSERT_TRUE(run.started());
        EXPECT_EQ(run.finish(), 1);
        const std::string last = lastLine(run.errors());
        EXPECT_EQ(last.rfind("yulemark: Cannot capture to '" + output + "/" + name + "': ", 0), 0u) << last;
        EXPECT_NE(last.find("File too large"), std::string::npos) << last;
        EXPECT_EQ(folderEntries(output), std::set<std::string>{});
    }
}

}   // namespace
