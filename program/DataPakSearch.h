#pragma once
#include <string>
#include <vector>

#include "show/DataPakFolder.h"

// Where the desktop program looks for data.pak.

// The folders to search, in order: the working directory (""), the folder of
// the executable, then the data folder of the installation the executable
// belongs to: share/yulemark reached from its bin folder, so that a staged or
// moved installation finds its own data and a copy of the build never takes
// another installation's. Where the executable's folder is unknown (no
// /proc), the data folder of the configured install prefix stands in.
std::vector<std::string> dataPakFolders();

// The same for an executable in the folder `beside` ("": unknown).
std::vector<std::string> dataPakFolders(const std::string& beside);

// The folder of the running executable (from /proc/self/exe), or "" when it
// cannot be read.
std::string executableFolder();
