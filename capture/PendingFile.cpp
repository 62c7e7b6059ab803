#include "capture/PendingFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// 16 characters of 5 random bits each: 80 bits no other user can guess.
constexpr size_t unpredictableCharacters = 16;
constexpr const char* nameAlphabet = "abcdefghijklmnopqrstuvwxyz234567";
// Tries before a folder full of names that happen to be taken is given up.
constexpr int nameTries = 64;

bool randomText(std::string& text)
{
    unsigned char bytes[unpredictableCharacters];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno != EINTR)
            return false;
        got += n > 0 ? static_cast<size_t>(n) : 0;
    }
    text.clear();
    for (unsigned char byte : bytes)
        text += nameAlphabet[byte & 31];
    return true;
}

// The unnamed file is given a name through its /proc link, which needs no
// privilege; AT_EMPTY_PATH would need CAP_DAC_READ_SEARCH.
std::string procLink(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Hidden files of PendingFiles still alive, removed by exit() too. Each
// keeps its folder and file open, so the removal finds the same folder and
// removes only the file it made.
struct Unfinished {
    int folder;
    int file;
    std::string name;
};

std::vector<Unfinished>& unfinishedFiles()
{
    static std::vector<Unfinished> files;
    return files;
}

bool isStill(const Unfinished& entry)
{
    struct stat named, open;
    return fstatat(entry.folder, entry.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(entry.file, &open) == 0 && sameFile(named, open);
}

void removeUnfinishedFiles()
{
    for (const Unfinished& entry : unfinishedFiles()) {
        if (isStill(entry))
            unlinkat(entry.folder, entry.name.c_str(), 0);
    }
}

void addUnfinished(const Unfinished& entry)
{
    // The list is made before the exit handler is registered, so that exit()
    // runs the handler before it destroys the list.
    std::vector<Unfinished>& files = unfinishedFiles();
    static const bool removedAtExit = std::atexit(removeUnfinishedFiles) == 0;
    (void)removedAtExit;
    files.push_back(entry);
}

void dropUnfinished(int folder, const std::string& name)
{
    std::vector<Unfinished>& files = unfinishedFiles();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const Unfinished& entry) { return entry.folder == folder && entry.name == name; }),
                files.end());
}

void closeIfOpen(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

}   // namespace

std::string hiddenNameFor(const std::string& finalName, const std::string& unpredictable, size_t maxBytes)
{
    const std::string tail = ".partial-" + unpredictable;
    const size_t room = maxBytes > tail.size() + 1 ? maxBytes - tail.size() - 1 : 0;
    size_t keep = std::min(finalName.size(), room);
    // Back to the start of a UTF-8 character: continuation bytes are 10xxxxxx.
    while (keep > 0 && keep < finalName.size() && (static_cast<unsigned char>(finalName[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + finalName.substr(0, keep) + tail;
}

std::string replacementRefusal(const struct stat& status, bool writable)
{
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link; name the file itself";
    if (S_ISDIR(status.st_mode))
        return "it is a folder";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    // Root may write anything, so the kernel's answer alone would let root
    // replace a file that says it is read-only.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return "the file is read-only";
    if (!writable)
        return "you may not write the file";
    return "";
}

PendingFile::PendingFile(const std::string& finalPath, Hiding hiding) : target(finalPath), hiding(hiding) {}

PendingFile::~PendingFile()
{
    if (!hidden.empty() && !committed && stillOurs(hidden))
        unlinkat(folder, hidden.c_str(), 0);
    forgetHidden();
    closeIfOpen(file);
    closeIfOpen(folder);
}

bool PendingFile::fail(const std::string& what, int error)
{
    reason = error ? what + ": " + strerror(error) : what;
    return false;
}

bool PendingFile::openFolder()
{
    const size_t slash = target.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    finalName = slash == std::string::npos ? target : target.substr(slash + 1);
    if (finalName.empty() || finalName == "." || finalName == "..")
        return fail("it is a folder", 0);
    // O_PATH: a folder the user may write but not list still takes the file.
    folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail("cannot open its folder", errno);
    return true;
}

// The final name must be absent or a regular file the user may write.
bool PendingFile::judgeTarget()
{
    struct stat status;
    if (fstatat(folder, finalName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        return fail("cannot look at the file", errno);
    }
    bool writable = true;
    if (S_ISREG(status.st_mode) && faccessat(folder, finalName.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EROFS)
            return fail("cannot replace the file", errno);
        writable = false;
    }
    const std::string refusal = replacementRefusal(status, writable);
    return refusal.empty() || fail(refusal, 0);
}

bool PendingFile::open()
{
    if (!openFolder() || !judgeTarget())
        return false;
    bool unsupported = hiding == Hiding::hiddenName;
    if (!unsupported && createUnnamed(unsupported))
        return true;
    return unsupported && createHidden();
}

bool PendingFile::createUnnamed(bool& unsupported)
{
    file = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (file < 0) {
        // Kernels without O_TMPFILE take it for O_DIRECTORY (EISDIR); file
        // systems without it say EOPNOTSUPP.
        unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        if (!unsupported)
            fail("cannot create the file", errno);
        return false;
    }
    if (access(procLink(file).c_str(), F_OK) != 0) {
        closeIfOpen(file);   // no /proc: it could never be given a name
        unsupported = true;
        return false;
    }
    return true;
}

// Tries fresh unpredictable names until `make` (an exclusive creation)
// takes one; a name already there, planted or not, is passed over.
bool PendingFile::takeHiddenName(const std::function<bool(const std::string&)>& make, const char* failure)
{
    std::string unpredictable;
    for (int attempt = 0; attempt < nameTries; ++attempt) {
        if (!randomText(unpredictable))
            return fail("cannot make a hidden name", errno);
        const std::string name = hiddenNameFor(finalName, unpredictable, NAME_MAX);
        if (make(name)) {
            hidden = name;
            addUnfinished(Unfinished{folder, file, hidden});
            return true;
        }
        if (errno != EEXIST)
            return fail(failure, errno);
    }
    return fail(failure, EEXIST);
}

bool PendingFile::createHidden()
{
    return takeHiddenName(
        [&](const std::string& name) {
            file = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            return file >= 0;
        },
        "cannot create the file");
}

// Gives the unnamed file a name; link() never replaces an entry, so a name
// planted meanwhile is never followed nor overwritten.
bool PendingFile::linkUnder(const std::string& name)
{
    return linkat(AT_FDCWD, procLink(file).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool PendingFile::linkHidden()
{
    return takeHiddenName([&](const std::string& name) { return linkUnder(name); }, "cannot name the finished file");
}

bool PendingFile::stillOurs(const std::string& name) const
{
    return isStill(Unfinished{folder, file, name});
}

void PendingFile::forgetHidden()
{
    if (!hidden.empty())
        dropUnfinished(folder, hidden);
    hidden.clear();
}

bool PendingFile::commit()
{
    if (file < 0)
        return fail("the file was never created", 0);
    // The data must be on the disk before the name makes it the final file:
    // a full disk can show only here.
    if (fsync(file) != 0)
        return fail("cannot write the file", errno);
    // The final name may have changed while the show was drawn.
    if (!judgeTarget())
        return false;
    if (hidden.empty()) {
        if (linkUnder(finalName)) {
            committed = true;
            return true;
        }
        if (errno != EEXIST)
            return fail("cannot name the finished file", errno);
        // An older file stands there: the new one goes in beside it and
        // replaces it by rename, which never writes through a link.
        if (!judgeTarget() || !linkHidden())
            return false;
    }
    if (!stillOurs(hidden))
        return fail("its hidden file was removed or replaced", 0);
    if (renameat(folder, hidden.c_str(), folder, finalName.c_str()) != 0)
        return fail("cannot rename the finished file", errno);
    forgetHidden();
    committed = true;
    return true;
}
