#include "show/DataPakFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "media/Log.h"

namespace {

const char* const archiveName = "data.pak";

// Only a regular file counts: the archive opener refuses a FIFO, a device or
// a folder named data.pak, so such a one is passed over as a missing one is.
bool holdsArchive(const std::string& folder)
{
    const std::string path = folder.empty() ? archiveName : folder + "/" + archiveName;
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

}   // namespace

const std::string* findDataPakFolder(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        if (holdsArchive(folder))
            return &folder;
    }
    return nullptr;
}

DataPakFolder::DataPakFolder(const std::vector<std::string>& folders)
{
    const std::string* found = findDataPakFolder(folders);
    if (found == nullptr || found->empty())
        return;
    startFolder_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (startFolder_ < 0)
        return;   // no way back: stay, and let the loader say what is missing
    if (chdir(found->c_str()) != 0) {
        logLine("Cannot change to '%s', the folder of data.pak", found->c_str());
        close(startFolder_);
        startFolder_ = -1;
    }
}

DataPakFolder::~DataPakFolder()
{
    if (startFolder_ < 0)
        return;
    if (fchdir(startFolder_) != 0)
        logLine("Cannot return to the starting folder; the leak report goes beside data.pak");
    close(startFolder_);
}
