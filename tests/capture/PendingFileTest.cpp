#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "capture/PendingFile.h"

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void writeText(const std::string& path, const char* text)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs(text, file);
    fclose(file);
}

TEST(PendingFile, TheTemporaryNameIsHiddenBesideTheFinalOne)
{
    const std::string pid = std::to_string(getpid());
    PendingFile inFolder("/out/show.mp4");
    EXPECT_EQ(inFolder.temporaryPath(), "/out/.show.mp4.partial-" + pid);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    PendingFile relative("sub/show.wav");
    EXPECT_EQ(relative.finalPath(), std::string(here) + "/sub/show.wav");
    EXPECT_EQ(relative.temporaryPath(), std::string(here) + "/sub/.show.wav.partial-" + pid);
}

// Caught: a relative name renamed into the data folder the show moved to.
TEST(PendingFile, NamesStayWhereTheyWereWhenTheFolderChanges)
{
    unlink("moved.wav");
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    {
        PendingFile file("moved.wav");
        ASSERT_EQ(chdir("/"), 0);
        FILE* written = fopen(file.temporaryPath().c_str(), "wb");
        ASSERT_NE(written, nullptr);
        fclose(written);
        const bool committed = file.commit();
        ASSERT_EQ(chdir(here), 0);
        ASSERT_TRUE(committed) << file.failure();
    }
    EXPECT_TRUE(exists("moved.wav"));
}

TEST(PendingFile, CommitRenamesIntoPlaceAndLeavesNothingElse)
{
    unlink("done.wav");
    {
        PendingFile file("done.wav");
        writeText(file.temporaryPath(), "complete");
        ASSERT_TRUE(file.commit()) << file.failure();
        EXPECT_FALSE(exists(file.temporaryPath()));
    }
    EXPECT_TRUE(exists("done.wav"));
}

// Caught: an older file under the final name replaced by a failed capture.
TEST(PendingFile, WithoutCommitTheTemporaryGoesAndAnOlderFileStays)
{
    writeText("older.wav", "older");
    std::string temporary;
    {
        PendingFile file("older.wav");
        temporary = file.temporaryPath();
        writeText(temporary, "half");
    }
    EXPECT_FALSE(exists(temporary));
    struct stat info;
    ASSERT_EQ(stat("older.wav", &info), 0);
    EXPECT_EQ(info.st_size, 5);
}

// Caught: a start-up failure that ends the process with exit() left the
// hidden temporary file behind.
TEST(PendingFile, AnExitWithoutUnwindingRemovesTheTemporary)
{
    const std::string temporary = PendingFile("exited.wav").temporaryPath();
    const std::string childs = temporary.substr(0, temporary.rfind('-') + 1);
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        PendingFile* file = new PendingFile("exited.wav");   // never destroyed
        writeText(file->temporaryPath(), "half");
        exit(exists(file->temporaryPath()) ? 1 : 2);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the child wrote its temporary";
    EXPECT_FALSE(exists(childs + std::to_string(child)));
}

TEST(PendingFile, CommitFailsWhenNothingWasWritten)
{
    PendingFile file("never.wav");
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(file.failure().empty());
    EXPECT_FALSE(exists("never.wav"));
}

}  // namespace
