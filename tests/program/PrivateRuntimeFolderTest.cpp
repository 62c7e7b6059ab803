/*
 * Tests the private runtime folder: a PrivateRuntime fixture points TMPDIR at a fresh folder and
 * clears XDG_RUNTIME_DIR, then each test builds a PrivateRuntimeFolder in an inner scope and
 * checks its folder and the variable both during its life and after its destructor. The helpers
 * list folders and test for paths without following symbolic links.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/PrivateRuntimeFolder.h"

namespace {

// A folder that cannot be opened gives an empty list, the same as an empty folder.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(listing);
    }
    return names;
}

bool exists(const std::string& path)
{
    struct stat info;
    // lstat, so a link is found by itself and a dangling link still exists.
    return lstat(path.c_str(), &info) == 0;
}

void writeFile(const std::string& path)
{
    // The ASSERT below returns from this helper only; the calling test goes on.
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    std::fputs("kept\n", file);
    std::fclose(file);
}

// Each test gets an empty TMPDIR of its own and no XDG_RUNTIME_DIR.
class PrivateRuntime : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "runtime-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        // Made absolute so the prefix check on the made folder matches whatever the working
        // directory is.
        char* absolute = realpath(name, nullptr);
        ASSERT_NE(absolute, nullptr);
        tmp = absolute;
        std::free(absolute);
        setenv("TMPDIR", tmp.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        unsetenv("XDG_RUNTIME_DIR");
        // rmdir removes only an empty folder, so a test that leaves files behind also leaves tmp.
        rmdir(tmp.c_str());
    }
    std::string tmp;
};

// Only a value starting with '/' counts as named; whether that folder exists is not checked.
TEST(RuntimeFolder, MissingUnlessAnAbsolutePathIsNamed)
{
    const struct {
        const char* value;
        bool missing;
    } cases[] = {
        {nullptr, true},         {"", true},      {"run/user/0", true},
        {"./run", true},         {"~/run", true}, {"/run/user/1000", false},
        {"/nonexistent", false}, {"/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runtimeFolderMissing(c.value), c.missing) << (c.value ? c.value : "(unset)");
}

// Caught: "error: XDG_RUNTIME_DIR is invalid or not set in the environment."
// on every run without the variable, captures included.
TEST_F(PrivateRuntime, AMissingFolderIsMadeForTheRunAndRemovedWithWhatWasLeftInIt)
{
    // A target outside the runtime folder, to show that its links are removed rather than
    // followed.
    const std::string outside = tmp + "/outside.txt";
    writeFile(outside);
    std::string made;
    {
        const PrivateRuntimeFolder runtime;
        made = runtime.path();
        ASSERT_FALSE(made.empty());
        // rfind from position 0 is a prefix test: the folder is made inside TMPDIR under this
        // name.
        EXPECT_EQ(made.rfind(tmp + "/yulemark-runtime-", 0), 0u) << made;
        const char* named = std::getenv("XDG_RUNTIME_DIR");
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(made, named);
        struct stat info;
        ASSERT_EQ(lstat(made.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is the user's alone";
        EXPECT_EQ(info.st_uid, getuid());
        // What libraries leave: a folder with a file, and a link out.
        ASSERT_EQ(mkdir((made + "/pulse").c_str(), 0700), 0);
        writeFile(made + "/pulse/pid");
        ASSERT_EQ(symlink(outside.c_str(), (made + "/link").c_str()), 0);
        // A link to TMPDIR itself: following it would empty the test's own folder.
        ASSERT_EQ(symlink(tmp.c_str(), (made + "/folder-link").c_str()), 0);
    }
    EXPECT_FALSE(exists(made)) << "the runtime folder stayed";
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), nullptr) << "the variable stays set after the run";
    EXPECT_TRUE(exists(outside)) << "a link was followed out of the folder";
    // Only outside.txt remains, so the folder, its subfolder and both links are gone.
    EXPECT_EQ(entries(tmp), std::vector<std::string>{"outside.txt"});
    unlink(outside.c_str());
}

TEST_F(PrivateRuntime, AnAbsoluteFolderIsLeftAlone)
{
    setenv("XDG_RUNTIME_DIR", "/nonexistent/run", 1);
    {
        const PrivateRuntimeFolder runtime;
        // An empty path means nothing was made.
        EXPECT_TRUE(runtime.path().empty());
        EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), "/nonexistent/run");
    }
    EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), "/nonexistent/run");
    EXPECT_TRUE(entries(tmp).empty());
}

TEST_F(PrivateRuntime, ARelativeValueIsReplacedForTheRunAndGivenBack)
{
    // A relative value counts as missing: it is replaced during the run and restored afterwards.
    setenv("XDG_RUNTIME_DIR", "run", 1);
    {
        const PrivateRuntimeFolder runtime;
        ASSERT_FALSE(runtime.path().empty());
        EXPECT_EQ(runtime.path(), std::getenv("XDG_RUNTIME_DIR"));
    }
    EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), "run");
    EXPECT_TRUE(entries(tmp).empty());
}

}   // namespace
