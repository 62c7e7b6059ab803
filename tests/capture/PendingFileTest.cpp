/*
 * Tests PendingFile, which writes a file away from its final name, either unnamed or under a
 * hidden name, and puts it in place only at commit. Each behaviour test builds a fresh folder,
 * usually runs under both hidings and then checks the folder's entries. The helpers write through
 * the raw descriptor and run code in a forked child, so that exit(), _exit and SIGKILL can be
 * watched from outside. The name and refusal rules, hiddenNameFor and replacementRefusal, are
 * checked directly on hand-made inputs.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "capture/PendingFile.h"
#include "tests/capture/FolderEntries.h"

namespace {

using Hiding = PendingFile::Hiding;
const Hiding bothHidings[] = {Hiding::unnamedFirst, Hiding::hiddenName};

const char* hidingName(Hiding hiding)
{
    return hiding == Hiding::unnamedFirst ? "unnamed first" : "hidden name";
}

bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const char* text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool writeTo(const PendingFile& file, const std::string& text)
{
    // A short write counts as a failure, because the whole count must come back.
    return write(file.descriptor(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string freshFolder(const std::string& name)
{
    if (system(("rm -rf '" + name + "'").c_str()) != 0)
        return name;
    mkdir(name.c_str(), 0755);
    return name;
}

// Runs body in a child and gives how it ended: its exit status, or 128 plus
// the signal that ended it.
template <typename Body>
int childEnding(Body body)
{
    // Flushes stdio buffers before the fork, so that output pending in the parent is not written a
    // second time by the child.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        body();
        // _exit skips atexit handlers and the stdio flush, so a body that returns normally always
        // reads as 0.
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    // A child killed by SIGKILL (9) gives 137. A failed fork or wait gives -1.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(PendingFile, HiddenNamesAreHiddenUnpredictableAndWithinTheNameLimit)
{
    // With ".wav" added this is exactly NAME_MAX bytes, so the leading dot and the 25-byte suffix
    // force the kept part to be cut short.
    const std::string longest(NAME_MAX - 4, 'n');
    // "é" is two bytes: a cut must not fall between them.
    std::string accented;
    while (accented.size() < NAME_MAX - 4)
        accented += "\xC3\xA9";
    // The string is built from two-byte characters, then cut to NAME_MAX - 5 bytes and given
    // ".mp4". The name is one byte short of the limit, and any cut made for the hidden name may
    // land in the middle of a character.
    accented.resize(NAME_MAX - 5);
    accented += ".mp4";
    struct Case {
        std::string finalName;
        std::string expected;   // empty: only the limits are checked
    };
    const Case cases[] = {
        {"show.mp4", ".show.mp4.partial-0123456789abcdef"},
        {longest + ".wav", ""},
        {accented, ""},
    };
    for (const Case& c : cases) {
        // The random part is passed in, so the expected name is fixed. For "show.mp4" it is a dot,
        // the name, ".partial-" and the 16 characters, 34 bytes in all.
        const std::string name = hiddenNameFor(c.finalName, "0123456789abcdef", NAME_MAX);
        if (!c.expected.empty()) {
            EXPECT_EQ(name, c.expected);
        }
        EXPECT_LE(name.size(), size_t{NAME_MAX}) << c.finalName;
        EXPECT_EQ(name[0], '.');
        // The suffix is ".partial-" (9 bytes) plus the 16-character random part.
        EXPECT_EQ(name.substr(name.size() - 25), ".partial-0123456789abcdef");
        // The kept part lies between the leading dot and the suffix: 1 + 25 bytes are removed.
        const std::string kept = name.substr(1, name.size() - 26);
        EXPECT_EQ(c.finalName.compare(0, kept.size(), kept), 0) << "a prefix of the final name";
        if (!kept.empty()) {
            // A UTF-8 continuation byte has its top bits 10. If the byte just after the kept part
            // is one, the cut split a character. For a name kept whole, this reads the terminating
            // zero.
            EXPECT_NE(static_cast<unsigned char>(c.finalName[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
        }
    }
}

TEST(PendingFile, OnlyARegularFileTheUserMayWriteIsReplaced)
{
    struct Case {
        const char* name;
        mode_t mode;
        // Passed in rather than asked of the kernel, so the root case, where the kernel would
        // allow writing a 0444 file, can be checked without running as root.
        bool writable;         // the kernel's answer
        const char* refusal;   // empty: replaced
    };
    const Case cases[] = {
        {"writable file", S_IFREG | 0644, true, ""},
        {"group-writable file", S_IFREG | 0464, true, ""},
        // Caught: root replaced a 0444 file, which the kernel lets root write.
        {"read-only file, for root", S_IFREG | 0444, true, "the file is read-only"},
        {"read-only file", S_IFREG | 0444, false, "the file is read-only"},
        {"another user's file", S_IFREG | 0644, false, "you may not write the file"},
        // Caught: a symlink under the final name was left pointing at the written file.
        {"symbolic link", S_IFLNK | 0777, true, "it is a symbolic link; name the file itself"},
        // Caught: a folder under the final name was found only after the whole show.
        {"folder", S_IFDIR | 0755, true, "it is a folder"},
        {"FIFO", S_IFIFO | 0666, true, "it is not a regular file"},
        {"device", S_IFCHR | 0666, true, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        // Only st_mode is set; every case here is decided from the mode and the writable flag.
        struct stat status {};
        status.st_mode = c.mode;
        EXPECT_EQ(replacementRefusal(status, c.writable), c.refusal) << c.name;
    }
}

TEST(PendingFile, CommitNamesTheFileAndLeavesNothingElse)
{
    for (Hiding hiding : bothHidings) {
        const std::string folder = freshFolder("commit");
        {
            PendingFile file(folder + "/done.wav", hiding);
            ASSERT_TRUE(file.open()) << file.failure();
            ASSERT_TRUE(writeTo(file, "complete"));
            // An unnamed file shows nothing in the folder before commit. The other hiding shows
            // exactly its hidden name.
            if (hiding == Hiding::unnamedFirst)
                EXPECT_TRUE(folderEntries(folder).empty()) << "nothing visible before commit";
            else
                EXPECT_EQ(folderEntries(folder), std::set<std::string>{file.hiddenName()});
            ASSERT_TRUE(file.commit()) << file.failure();
        }
        EXPECT_EQ(folderEntries(folder), std::set<std::string>{"done.wav"}) << hidingName(hiding);
        EXPECT_EQ(readText(folder + "/done.wav"), "complete");
    }
}

TEST(PendingFile, CommitReplacesAnOlderFileByRename)
{
    for (Hiding hiding : bothHidings) {
        const std::string folder = freshFolder("replace");
        writeText(folder + "/older.wav", "older contents");
        const std::string other = folder + "/other-name";
        // A hard link to the older file shows how it was replaced. If the final name had been
        // truncated and written into, other-name would read "newer" too.
        ASSERT_EQ(link((folder + "/older.wav").c_str(), other.c_str()), 0);
        {
            PendingFile file(folder + "/older.wav", hiding);
            ASSERT_TRUE(file.open()) << file.failure();
            ASSERT_TRUE(writeTo(file, "newer"));
            ASSERT_TRUE(file.commit()) << file.failure();
        }
        EXPECT_EQ(readText(folder + "/older.wav"), "newer") << hidingName(hiding);
        EXPECT_EQ(readText(other), "older contents") << "written into, not replaced";
        EXPECT_EQ(folderEntries(folder), (std::set<std::string>{"older.wav", "other-name"}));
    }
}

// Caught: an older file under the final name replaced by a failed capture.
TEST(PendingFile, WithoutCommitTheFileGoesAndAnOlderFileStays)
{
    // The pending file goes out of scope without a commit; both the half-written file and any
    // hidden name must vanish.
    for (Hiding hiding : bothHidings) {
        const std::string folder = freshFolder("uncommitted");
        writeText(folder + "/older.wav", "older");
        {
            PendingFile file(folder + "/older.wav", hiding);
            ASSERT_TRUE(file.open()) << file.failure();
            ASSERT_TRUE(writeTo(file, "half"));
        }
        EXPECT_EQ(folderEntries(folder), std::set<std::string>{"older.wav"}) << hidingName(hiding);
        EXPECT_EQ(readText(folder + "/older.wav"), "older");
    }
}

// Caught: a relative name renamed into the data folder the show moved to.
TEST(PendingFile, TheFileLandsWhereItWasAskedForWhenTheWorkingFolderChanges)
{
    const std::string folder = freshFolder("moved");
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    for (Hiding hiding : bothHidings) {
        // Removes the file committed by the previous hiding, so that each pass ends with exactly
        // one entry.
        unlink((folder + "/moved.wav").c_str());
        // The relative name is opened inside the folder, and then the working folder changes to /
        // before the write and the commit. The commit must still land in the folder where the file
        // was opened.
        ASSERT_EQ(chdir(folder.c_str()), 0);
        PendingFile file("moved.wav", hiding);
        const bool opened = file.open();
        ASSERT_EQ(chdir("/"), 0);
        const bool committed = opened && writeTo(file, "x") && file.commit();
        // Restores the working folder before any assertion can end the test, so later tests do not
        // run in /.
        ASSERT_EQ(chdir(here), 0);
        ASSERT_TRUE(committed) << file.failure();
        EXPECT_EQ(folderEntries(folder), std::set<std::string>{"moved.wav"}) << hidingName(hiding);
    }
}

// Caught: a link planted under the final name while the show was drawn was
// written through, or left pointing at the finished file.
TEST(PendingFile, ALinkPlantedUnderTheFinalNameDuringTheWorkIsRefusedAtCommit)
{
    // Written in the working folder, where the planted link "../victim.txt" inside the test folder
    // points.
    writeText("victim.txt", "victim");
    for (Hiding hiding : bothHidings) {
        const std::string folder = freshFolder("planted");
        PendingFile file(folder + "/out.wav", hiding);
        ASSERT_TRUE(file.open()) << file.failure();
        ASSERT_TRUE(writeTo(file, "show"));
        // The link appears after open and before commit, where the check made at open cannot see
        // it.
        ASSERT_EQ(symlink("../victim.txt", (folder + "/out.wav").c_str()), 0);
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.failure(), "it is a symbolic link; name the file itself");
        EXPECT_EQ(readText("victim.txt"), "victim") << hidingName(hiding);
        char target[64] = {};
        // 13 is the length of "../victim.txt", so the link still exists and still points at the
        // victim.
        EXPECT_EQ(readlink((folder + "/out.wav").c_str(), target, sizeof target - 1), 13) << "the link stays";
    }
}

// Caught: a start-up failure that ends the process with exit() left the
// hidden file behind.
TEST(PendingFile, AnExitWithoutUnwindingRemovesTheHiddenFile)
{
    const std::string folder = freshFolder("exited");
    const int ending = childEnding([&] {
        // Never deleted, so no destructor runs. After exit(1) the hidden file can go only through
        // cleanup that exit itself runs.
        auto* file = new PendingFile(folder + "/exited.wav", Hiding::hiddenName);   // never destroyed
        if (!file->open() || !writeTo(*file, "half") || !exists(folder + "/" + file->hiddenName()))
            _exit(2);
        exit(1);
    });
    EXPECT_EQ(ending, 1) << "the child wrote its hidden file";
    EXPECT_TRUE(folderEntries(folder).empty());
}

// Caught: SIGKILL, which no handler sees, left the half-made file in the folder.
TEST(PendingFile, AnUnnamedFileLeavesNothingWhenTheProcessIsKilled)
{
    const std::string folder = freshFolder("killed");
    const int ending = childEnding([&] {
        // Default hiding. An empty hiddenName shows the file was made unnamed; a fallback to a
        // hidden name sends the child to _exit(2).
        PendingFile file(folder + "/killed.mp4");
        if (!file.open() || !writeTo(file, std::string(100000, 'x')) || !file.hiddenName().empty())
            _exit(2);
        // No handler or cleanup can run, so only an unnamed file can leave the folder empty.
        raise(SIGKILL);
    });
    // Any other ending means the child took the _exit(2) path.
    ASSERT_EQ(ending, 128 + SIGKILL) << "the file system here has no O_TMPFILE";
    EXPECT_TRUE(folderEntries(folder).empty());
}

TEST(PendingFile, RefusalsComeBeforeAnyFileIsMade)
{
    const std::string folder = freshFolder("refused");
    writeText(folder + "/read-only.wav", "keep");
    chmod((folder + "/read-only.wav").c_str(), 0444);
    mkdir((folder + "/folder.wav").c_str(), 0755);
    struct Case {
        std::string path;
        const char* failure;
    };
    // A trailing slash names the folder itself, so it is refused as a folder.
    const Case cases[] = {
        {folder + "/read-only.wav", "the file is read-only"},
        {folder + "/folder.wav", "it is a folder"},
        {folder + "/", "it is a folder"},
        {folder + "/missing/x.wav", "cannot open its folder: No such file or directory"},
    };
    for (const Case& c : cases) {
        PendingFile file(c.path);
        EXPECT_FALSE(file.open()) << c.path;
        EXPECT_EQ(file.failure(), c.failure) << c.path;
        // A refused open leaves no descriptor.
        EXPECT_EQ(file.descriptor(), -1);
    }
    // Only the two prepared entries remain: no refusal made a hidden file.
    EXPECT_EQ(folderEntries(folder), (std::set<std::string>{"folder.wav", "read-only.wav"}));
    EXPECT_EQ(readText(folder + "/read-only.wav"), "keep");
}

TEST(PendingFile, CommitFailsWhenTheFileWasNeverMade)
{
    // Never opened: commit has nothing to rename, so it fails with a reason and no file appears.
    PendingFile file("never.wav");
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(file.failure().empty());
    EXPECT_FALSE(exists("never.wav"));
}

}   // namespace
