#pragma once
#include <string>
#include <vector>

// The show's asset paths ("zip:data.pak,...") are relative, so the show runs
// in the folder that holds the archive. Which folders may hold it is the
// platform's to say (on the desktop: program/DataPakSearch.h).

// The first of `folders` that holds a readable data.pak, or null when none
// does. "" stands for the working directory.
const std::string* findDataPakFolder(const std::vector<std::string>& folders);

// Changes to the folder of data.pak for as long as it lives and back to the
// starting folder after, so that what the show writes at exit (the leak
// report) lands where the program was started. Stays put when the archive is
// in the working directory or nowhere (the loader then names what is missing).
class DataPakFolder {
public:
    explicit DataPakFolder(const std::vector<std::string>& folders);
    ~DataPakFolder();

    DataPakFolder(const DataPakFolder&) = delete;
    DataPakFolder& operator=(const DataPakFolder&) = delete;

    bool moved() const { return startFolder_ >= 0; }

private:
    int startFolder_ = -1;   // descriptor of the starting folder while moved
};
