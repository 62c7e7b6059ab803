#include "memtrack/LeakReportFile.h"
#include "memtrack/RegularFile.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace memtrack {

namespace {

constexpr size_t folderPathSize = 4096;   // PATH_MAX on Linux, terminator included

// A descriptor of the start folder, kept open for the whole run so that a
// later change of working directory (or a rename of the folder) does not
// move the report. AT_FDCWD until rememberStartFolder runs.
int startFolder = AT_FDCWD;

bool isAbsolute(const char* path)
{
    return path && path[0] == '/';
}

FILE* createIn(int folder, const char* name)
{
    const int descriptor = openRegularFile(folder, name, O_RDWR, true);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, "w+b");
    if (!file)
        close(descriptor);
    return file;
}

bool isFolder(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}   // namespace

void rememberStartFolder()
{
    const int folder = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (startFolder != AT_FDCWD)
        close(startFolder);
    startFolder = folder < 0 ? AT_FDCWD : folder;
}

bool stateFolder(const char* xdgStateHome, const char* home, char* folder, size_t size)
{
    int length = -1;
    if (isAbsolute(xdgStateHome)) {
        length = std::snprintf(folder, size, "%s/yulemark", xdgStateHome);
    } else if (isAbsolute(home)) {
        length = std::snprintf(folder, size, "%s/.local/state/yulemark", home);
    }
    return length > 0 && size_t(length) < size;
}

bool makeFolders(const char* path)
{
    if (!isAbsolute(path))
        return false;
    char partial[folderPathSize];
    const size_t length = std::strlen(path);
    if (length >= sizeof partial)
        return false;
    std::memcpy(partial, path, length + 1);
    // Each '/' after the first ends a parent: cut there, create, restore.
    for (size_t at = 1; at <= length; ++at) {
        if (partial[at] != '/' && partial[at] != '\0')
            continue;
        const char kept = partial[at];
        partial[at] = '\0';
        if (mkdir(partial, 0700) != 0 && errno != EEXIST)
            return false;
        partial[at] = kept;
    }
    return isFolder(path);
}

FILE* openLeakReport()
{
    if (FILE* file = createIn(startFolder, leakReportName))
        return file;

    char folder[folderPathSize];
    if (!stateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), folder, sizeof folder))
        return nullptr;
    if (!makeFolders(folder))
        return nullptr;
    char path[folderPathSize];
    const int length = std::snprintf(path, sizeof path, "%s/%s", folder, leakReportName);
    if (length < 0 || size_t(length) >= sizeof path)
        return nullptr;
    return createIn(AT_FDCWD, path);
}

}   // namespace memtrack
