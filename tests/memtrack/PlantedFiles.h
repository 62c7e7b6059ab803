#pragma once
#include "TrackerFiles.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// What another user may leave under one of the tracker's file names in a
// folder they share with the program: each must be left as it is, and
// nothing must be written through it.
struct PlantedFile {
    const char* what;
    std::function<void(const char* name)> plant;   // in the working directory
    bool regularFile;                              // a name of a regular file: removing it harms no other name
};

// A file outside the folder that a planted link points at.
inline const char* const victimFile = "victim.txt";
inline const char* const victimText = "the victim's own words\n";

inline std::vector<PlantedFile> plantedFiles()
{
    return {
        {"symbolic link to another file",
         [](const char* name) { ASSERT_EQ(symlink(("../" + std::string(victimFile)).c_str(), name), 0); }, false},
        {"dangling symbolic link", [](const char* name) { ASSERT_EQ(symlink("../nowhere.txt", name), 0); }, false},
        {"hard link to another file",
         [](const char* name) { ASSERT_EQ(link(("../" + std::string(victimFile)).c_str(), name), 0); }, true},
        {"folder", [](const char* name) { ASSERT_EQ(mkdir(name, 0755), 0); }, false},
        {"FIFO", [](const char* name) { ASSERT_EQ(mkfifo(name, 0644), 0); }, false},
    };
}

// lstat() of a name, compared whole: type, inode, size, link target.
inline std::string entryState(const char* name)
{
    struct stat status;
    if (lstat(name, &status) != 0)
        return "absent";
    std::string state = std::to_string(status.st_mode) + "/" + std::to_string(status.st_ino) + "/" +
                        std::to_string(status.st_size) + "/" + std::to_string(status.st_nlink);
    if (S_ISLNK(status.st_mode)) {
        char target[4096] = {};
        if (readlink(name, target, sizeof target - 1) > 0)
            state += "->" + std::string(target);
    }
    return state;
}
