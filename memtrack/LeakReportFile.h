#pragma once
#include <cstddef>
#include <cstdio>

// Where "memleaks.log" is written. The report belongs to the folder the
// program was started in, even when the program later changes its working
// directory (the demo moves into the folder that holds data.pak, which may be
// an installed, read-only one). When that folder cannot take the file, the
// report goes to the user's state folder instead: $XDG_STATE_HOME/yulemark,
// or ~/.local/state/yulemark when that variable is unset, empty or not an
// absolute path. It never goes anywhere else.
namespace memtrack {

constexpr const char* leakReportName = "memleaks.log";

// Remembers the current working directory as the report's first choice.
// Called during start-up; calling it again replaces the remembered folder.
// Until it is called, the working directory at the time of writing is used.
void rememberStartFolder();

// Creates or truncates the report for reading and writing in binary mode
// ("w+b"): in the start folder when it can be written there, else in the
// state folder, which is created (mode 0700) when missing. Null when neither
// place can take it.
FILE* openLeakReport();

// The state folder for the given values of XDG_STATE_HOME and HOME (either
// may be null): "<xdgStateHome>/yulemark" or "<home>/.local/state/yulemark",
// written into `folder`. False when neither value is an absolute path or the
// result does not fit in `size` bytes.
bool stateFolder(const char* xdgStateHome, const char* home, char* folder, size_t size);

// Creates the folder `path` (absolute) and every missing parent with mode
// 0700. True when it is a folder afterwards.
bool makeFolders(const char* path);

}   // namespace memtrack
