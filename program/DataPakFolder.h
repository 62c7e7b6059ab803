#pragma once
#include <string>
#include <vector>

// Where the show looks for data.pak. The asset paths ("zip:data.pak,...")
// are relative, so the show runs in the folder that holds the archive.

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

// The first of `folders` that holds a readable data.pak, or null when none
// does. "" stands for the working directory.
const std::string* findDataPakFolder(const std::vector<std::string>& folders);

// Changes to the folder of data.pak for as long as it lives and back to the
// starting folder after, so that what the show writes at exit (the leak
// report) lands where the program was started. Stays put when the archive is
// in the working directory or nowhere (the loader then names what is missing).
class DataPakFolder {
public:
    explicit DataPakFolder(const std::vector<std::string>& folders = dataPakFolders());
    ~DataPakFolder();

    DataPakFolder(const DataPakFolder&) = delete;
    DataPakFolder& operator=(const DataPakFolder&) = delete;

    bool moved() const { return startFolder_ >= 0; }

private:
    int startFolder_ = -1;   // descriptor of the starting folder while moved
};
