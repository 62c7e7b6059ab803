#pragma once
#include <unzip.h>

// Opens a zip archive for reading when path names a regular file; a FIFO, a
// device or a directory fails as a missing archive does, without waiting on
// it. Null on failure, with SDL's error text saying why. Close with unzClose.
unzFile openArchive(const char* path);
