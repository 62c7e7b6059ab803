/*
 * Lists the folders searched for data.pak: the working directory first, then the executable's
 * folder and the data folder reached from it, or the configured installed data folder when the
 * executable's folder is unknown.
 */
#include "program/DataPakSearch.h"

#include <unistd.h>

#include <climits>

#include "program/InstalledData.h"

std::string executableFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminator; the returned length bounds the string.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    const std::string exe(path, static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::vector<std::string> dataPakFolders()
{
    return dataPakFolders(executableFolder());
}

std::vector<std::string> dataPakFolders(const std::string& beside)
{
    std::vector<std::string> folders{""};
    if (beside.empty()) {
        folders.push_back(YULEMARK_INSTALLED_DATA_DIR);
        return folders;
    }
    folders.push_back(beside);
    folders.push_back(beside + "/" + YULEMARK_DATA_FROM_BIN);
    return folders;
}
