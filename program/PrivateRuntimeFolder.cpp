/*
 * Gives the run an absolute XDG_RUNTIME_DIR when it has none: the constructor makes a private
 * folder with mkdtemp and names it in the variable, and the destructor, only when a folder was
 * made, puts the old value back or unsets it, then deletes the folder and its contents without
 * following links.
 */
#include "program/PrivateRuntimeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* variable = "XDG_RUNTIME_DIR";
constexpr int deepestFolder = 8;   // below it, nothing the libraries make

std::string temporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // A relative or empty TMPDIR is not used; /tmp is used instead.
    return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

// Removes everything in the folder open as `folder`, never following a
// link out of it; closes the descriptor.
void emptyFolder(int folder, int depth)
{
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
        close(folder);
        return;
    }
    // Names are gathered before any removal so that deleting does not disturb the readdir walk.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) {
        // Unlinking with no flags removes files and links themselves; only a directory fails here
        // and is descended into, up to deepestFolder levels.
        if (unlinkat(folder, name.c_str(), 0) == 0 || depth >= deepestFolder)
            continue;
        const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0) {
            emptyFolder(inner, depth + 1);
            unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        }
    }
    closedir(listing);
}

}   // namespace

bool runtimeFolderMissing(const char* value)
{
    return value == nullptr || value[0] != '/';
}

PrivateRuntimeFolder::PrivateRuntimeFolder()
{
    const char* before = std::getenv(variable);
    if (!runtimeFolderMissing(before))
        return;
    if (before != nullptr)
        before_ = before;
    std::string pattern = temporaryFolder() + "/yulemark-runtime-XXXXXX";
    // mkdtemp replaces the Xs in place, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)   // mode 0700, a name nobody held
        return;
    path_ = name.data();
    setenv(variable, path_.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder()
{
    if (path_.empty())
        return;
    if (before_.empty())
        unsetenv(variable);
    else
        setenv(variable, before_.c_str(), 1);
    const int folder = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0)
        emptyFolder(folder, 0);
    rmdir(path_.c_str());
}
