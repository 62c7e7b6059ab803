#pragma once

// The tracker's files live in folders other users may write to (a shared
// working folder), and the program may run as root: a name planted there as
// a link must never lead a write or a removal to another file.
namespace memtrack {

// Opens `name` in `folder` (a descriptor, or AT_FDCWD) for writing with
// `flags` (O_WRONLY or O_RDWR, O_APPEND), creating it (mode 0666 less the
// umask) when missing. Only a regular file with no other name is taken: a
// symbolic link, a hard link, a folder, a FIFO or a device gives -1 without
// being written, truncated or waited on. With `truncate` the file is emptied
// once it is known to be such a file. The descriptor closes on exec.
int openRegularFile(int folder, const char* name, int flags, bool truncate);

// Removes `name` from the working directory when it is a regular file;
// leaves a link, a folder or anything else alone.
void removeRegularFile(const char* name);

}   // namespace memtrack
