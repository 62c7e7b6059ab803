#include "capture/PendingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Relative to the working directory of now, so that a later change of
// folder moves nothing.
std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return path;
    return std::string(folder) + "/" + path;
}

std::string temporaryBeside(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".partial-" + std::to_string(getpid());
}

// The data must be on the disk before the rename makes it the final file: a
// full disk can show only here.
bool syncFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    const int saved = errno;
    close(fd);
    errno = saved;
    return synced;
}

// Temporary files of PendingFiles still alive, removed by exit() too.
std::vector<std::string>& unfinishedFiles()
{
    static std::vector<std::string> files;
    return files;
}

void removeUnfinishedFiles()
{
    for (const std::string& path : unfinishedFiles())
        unlink(path.c_str());
}

void addUnfinished(const std::string& path)
{
    // The list is made before the exit handler is registered, so that exit()
    // runs the handler before it destroys the list.
    std::vector<std::string>& files = unfinishedFiles();
    static const bool removedAtExit = std::atexit(removeUnfinishedFiles) == 0;
    (void)removedAtExit;
    files.push_back(path);
}

void dropUnfinished(const std::string& path)
{
    std::vector<std::string>& files = unfinishedFiles();
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

}  // namespace

PendingFile::PendingFile(const std::string& finalPath)
    : target(absolute(finalPath)), temporary(temporaryBeside(target))
{
    addUnfinished(temporary);
}

PendingFile::~PendingFile()
{
    if (!committed)
        unlink(temporary.c_str());
    dropUnfinished(temporary);
}

bool PendingFile::commit()
{
    if (!syncFile(temporary)) {
        reason = std::string("cannot write the file: ") + strerror(errno);
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        reason = std::string("cannot rename the finished file: ") + strerror(errno);
        return false;
    }
    committed = true;
    dropUnfinished(temporary);
    return true;
}
