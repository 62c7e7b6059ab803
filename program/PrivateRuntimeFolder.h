#pragma once
#include <string>

// SDL 2, under the 1.2 compatibility layer, looks for a Wayland compositor
// while it starts, and the Wayland library prints "error: XDG_RUNTIME_DIR is
// invalid or not set in the environment." wherever that variable does not
// name an absolute folder (a root shell, ssh, a container, a capture on a
// server): an error line on every run that is no error of the show's. Where
// the variable is missing or not absolute, this makes a folder of the
// user's own for the run (mode 0700, a random name under TMPDIR or /tmp),
// names it in XDG_RUNTIME_DIR for the libraries, and removes it again with
// whatever they left in it. A variable that names an absolute path is left
// alone.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();

    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    // The folder made, or "" when none was needed or none could be made
    // (the libraries then say what they say).
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string before_;   // a value that named no absolute path, given back at the end
};

// True when XDG_RUNTIME_DIR's value (null: unset) names no absolute path.
bool runtimeFolderMissing(const char* value);
