/*
 * Tests how the folder holding data.pak is found. findDataPakFolder returns the first listed
 * folder whose data.pak is a regular file, and an empty string stands for the working directory.
 * DataPakFolder changes into that folder for its lifetime and back again when destroyed.
 * dataPakFolders builds the list from the executable's folder. The fixture creates its folders
 * under the starting working directory, and TearDown changes back so that a test that moved does
 * not leave later tests elsewhere.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "program/DataPakSearch.h"
#include "program/InstalledData.h"

namespace {

std::string currentFolder()
{
    char path[PATH_MAX];
    // Gives an empty string when getcwd fails.
    return getcwd(path, sizeof path) ? path : "";
}

void makeFolder(const std::string& path, bool withArchive)
{
    // The mkdir result is ignored, so a folder left by an earlier test is reused. With withArchive
    // a data.pak holding just "PK" is written; without it any earlier data.pak is removed, so the
    // folder holds none.
    mkdir(path.c_str(), 0755);
    const std::string archive = path + "/data.pak";
    if (withArchive)
        std::ofstream(archive) << "PK";
    else
        std::remove(archive.c_str());
}

class DataPakSearch : public testing::Test {
protected:
    std::string start;
    void SetUp() override
    {
        start = currentFolder();
        // Clears the working directory's archive so the "" entry matches only in tests that write
        // one.
        std::remove("data.pak");
        makeFolder(start + "/beside", true);
        makeFolder(start + "/installed", true);
        makeFolder(start + "/empty", false);
    }
    // ASSERT_EQ here fails the test if changing back fails.
    void TearDown() override { ASSERT_EQ(chdir(start.c_str()), 0); }
};

TEST_F(DataPakSearch, TakesTheFirstFolderThatHoldsTheArchive)
{
    const std::vector<std::string> folders{"", start + "/empty", start + "/beside", start + "/installed"};
    const std::string* found = findDataPakFolder(folders);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, start + "/beside");

    // A data.pak in the working directory makes the "" entry, which comes first, the match.
    std::ofstream("data.pak") << "PK";   // the working directory comes first
    found = findDataPakFolder(folders);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, "");
    std::remove("data.pak");

    // A folder that does not exist is passed over like one without the archive, and no match gives
    // nullptr.
    EXPECT_EQ(findDataPakFolder({"", start + "/empty", start + "/missing"}), nullptr);
}

// Regression: a FIFO or a folder named data.pak counted as the archive, so it
// hid a real one further on while the opener refused it.
TEST_F(DataPakSearch, PassesOverAnArchiveThatIsNoRegularFile)
{
    makeFolder(start + "/pipe", false);
    // A FIFO and a folder, both named data.pak, are placed before a regular archive; the search
    // must go past both.
    ASSERT_EQ(mkfifo((start + "/pipe/data.pak").c_str(), 0600), 0);
    makeFolder(start + "/nested", false);
    mkdir((start + "/nested/data.pak").c_str(), 0755);
    const std::vector<std::string> folders{start + "/pipe", start + "/nested", start + "/beside"};
    const std::string* found = findDataPakFolder(folders);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, start + "/beside");
    // Removed at the end because makeFolder does not clear them, and the next run's mkfifo would
    // fail on an existing file.
    std::remove((start + "/pipe/data.pak").c_str());
    rmdir((start + "/nested/data.pak").c_str());
}

TEST_F(DataPakSearch, WorksInTheArchivesFolderAndReturnsToTheStart)
{
    {
        // The scope ends the object's lifetime, so the check after the block sees where its
        // destruction left the working directory.
        DataPakFolder folder({"", start + "/empty", start + "/beside"});
        EXPECT_TRUE(folder.moved());
        EXPECT_EQ(currentFolder(), start + "/beside");
        // The show's relative paths now reach the archive.
        EXPECT_EQ(access("data.pak", R_OK), 0);
    }
    EXPECT_EQ(currentFolder(), start);   // where the leak report must be written
}

TEST_F(DataPakSearch, StaysWhenTheArchiveIsHereOrNowhere)
{
    std::ofstream("data.pak") << "PK";
    {
        DataPakFolder folder({"", start + "/beside"});
        EXPECT_FALSE(folder.moved());
        EXPECT_EQ(currentFolder(), start);
    }
    std::remove("data.pak");
    {
        DataPakFolder folder({"", start + "/empty"});
        EXPECT_FALSE(folder.moved());
        EXPECT_EQ(currentFolder(), start);
    }
}

TEST(DataPakFolders, WorkingDirectoryFirstThenTheExecutablesFolderThenItsInstallation)
{
    const std::vector<std::string> folders = dataPakFolders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], "");
    char exe[PATH_MAX];
    // readlink does not add a terminating zero, so the path is built from the returned length; one
    // byte is held back from the buffer.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(length, 0);
    const std::string path(exe, static_cast<size_t>(length));
    EXPECT_EQ(folders[1], path.substr(0, path.rfind('/')));
    EXPECT_EQ(executableFolder(), folders[1]);
    EXPECT_EQ(folders[2], folders[1] + "/" + YULEMARK_DATA_FROM_BIN);
}

// A staged installation (DESTDIR) takes its own data, not the configured
// prefix's; without the executable's folder the configured one is all there is.
TEST_F(DataPakSearch, InstallationDataIsReachedFromTheExecutablesFolder)
{
    const std::string stage = start + "/stage";
    const std::string bin = stage + "/bin";
    const std::string data = bin + "/" + YULEMARK_DATA_FROM_BIN;
    // Removes any stage left by an earlier run before creating bin and the data folder under it;
    // the paths are single-quoted for the shell.
    ASSERT_EQ(std::system(("rm -rf '" + stage + "' && mkdir -p '" + bin + "' '" + data + "'").c_str()), 0);
    makeFolder(data, true);
    const std::vector<std::string> folders = dataPakFolders(bin);
    const std::string* found = findDataPakFolder(folders);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, data);

    // With an empty executable folder, the list is the working directory and the configured
    // installed folder only.
    EXPECT_EQ(dataPakFolders(""), (std::vector<std::string>{"", YULEMARK_INSTALLED_DATA_DIR}));
}

}   // namespace
