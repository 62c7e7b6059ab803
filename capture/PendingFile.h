#pragma once
#include <string>

// An output file written under a temporary name beside its final one and
// renamed into place only when complete, so the final name never holds a
// half-written file. Whatever was not committed is removed when the
// PendingFile goes away, or at exit() when the process ends without
// unwinding (a failed start-up of the display ends it so).
class PendingFile {
public:
    explicit PendingFile(const std::string& finalPath);
    ~PendingFile();

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The name to write to: in the final file's folder, hidden, and unique
    // to this process. Both names are absolute, taken from the working
    // directory at construction.
    const std::string& temporaryPath() const { return temporary; }
    const std::string& finalPath() const { return target; }

    // Flushes the written file to the disk and renames it to the final
    // name; false with failure() when either fails (the file is removed).
    bool commit();
    std::string failure() const { return reason; }

private:
    std::string target;
    std::string temporary;
    std::string reason;
    bool committed = false;
};
