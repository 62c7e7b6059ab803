#pragma once
#include <cstdio>

struct SDL_RWops;

// Opens path for reading only when it names a regular file. A FIFO, a device
// or a directory is refused without ever waiting on it: opening a FIFO for
// reading would block until a writer appears, and a device or a directory
// holds no picture or module. Returns null, with SDL's error text saying
// why, when the file is missing or is not a regular file.
FILE* openRegularFile(const char* path);

// The same, as a stream that closes the file when it is closed.
SDL_RWops* openRegularStream(const char* path);
