#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>

// An output file made in a folder that may be hostile (other users may plant
// links there, the process may run as root) and that appears under its final
// name only when complete:
// - the final name is judged before any work: it must be absent or a regular
//   file the user may write; a folder, a symbolic link, a device or a
//   read-only file is refused;
// - the file is created unnamed (O_TMPFILE) where the file system allows it,
//   so that nothing is visible in the folder until commit, whatever ends the
//   process; elsewhere under a hidden name with an unpredictable part,
//   created exclusively, never through a link;
// - commit links it in under the final name, replacing an older file by
//   rename; whatever was not committed is removed when the PendingFile goes
//   away, or at exit() when the process ends without unwinding.
// The folder is held open from open() on, so a later change of working
// directory, or a rename of the folder, moves nothing.
class PendingFile {
public:
    enum class Hiding {
        unnamedFirst,   // O_TMPFILE, else a hidden name
        hiddenName,     // a hidden name only (file systems without O_TMPFILE)
    };

    explicit PendingFile(const std::string& finalPath, Hiding hiding = Hiding::unnamedFirst);
    ~PendingFile();

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Judges the final name and creates the file, open for reading and
    // writing at offset 0; false with failure() when either fails.
    bool open();
    // The open file (owned here: a writer that needs its own dup()s it); -1
    // before open().
    int descriptor() const { return file; }
    // The hidden name in the folder, empty while the file has none.
    const std::string& hiddenName() const { return hidden; }
    const std::string& finalPath() const { return target; }

    // Flushes the file to the disk and puts it under the final name; false
    // with failure() when that fails (the file is then removed).
    bool commit();
    std::string failure() const { return reason; }

private:
    std::string target;
    std::string finalName;   // the last component of target
    Hiding hiding;
    int folder = -1;   // the final name's folder
    int file = -1;
    std::string hidden;   // named while the file has a name of its own
    std::string reason;
    bool committed = false;

    bool fail(const std::string& what, int error);
    bool openFolder();
    bool judgeTarget();
    bool createUnnamed(bool& unsupported);
    bool takeHiddenName(const std::function<bool(const std::string&)>& make, const char* failure);
    bool createHidden();
    bool linkUnder(const std::string& name);
    bool linkHidden();
    bool stillOurs(const std::string& name) const;
    void forgetHidden();
};

// Why the capture may not replace an entry of the given lstat() status, or
// empty when it may: only a regular file the user may write is replaced.
// `writable` is the kernel's answer for the file (faccessat, W_OK); a file
// without any write bit counts as read-only to everyone, root included.
std::string replacementRefusal(const struct stat& status, bool writable);

// A hidden name for a file bound for finalName: ".", as much of finalName as
// fits, ".partial-" and `unpredictable`, at most maxBytes bytes, finalName
// cut only between UTF-8 characters.
std::string hiddenNameFor(const std::string& finalName, const std::string& unpredictable, size_t maxBytes);
