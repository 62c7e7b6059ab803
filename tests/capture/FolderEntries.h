#pragma once
// What a capture left in a folder.

#include <dirent.h>

#include <set>
#include <string>

// The names in a folder besides "." and "..", in order; empty when the folder
// cannot be read.
inline std::set<std::string> folderEntries(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    if (dir)
        closedir(dir);
    return names;
}
