/*
 * Opens or removes the tracker's files only when they are plain regular files. The open refuses a
 * final symbolic link through O_NOFOLLOW. The checks then run on the opened descriptor itself, so
 * they concern the very file that will be written.
 */
#include "memtrack/RegularFile.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace memtrack {

namespace {

bool isLoneRegularFile(const struct stat& status)
{
    // st_nlink == 1 refuses a hard link to a file that also has another name.
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

}   // namespace

int openRegularFile(int folder, const char* name, int flags, bool truncate)
{
    // O_NONBLOCK: opening a FIFO must not wait for a reader; it is refused
    // below anyway.
    const int descriptor = openat(folder, name, flags | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return -1;
    struct stat status;
    // Truncation comes only after the type checks pass, so a refused file is never emptied.
    // Clearing O_NONBLOCK makes later writes blocking again.
    const bool usable = fstat(descriptor, &status) == 0 && isLoneRegularFile(status) &&
                        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0 &&
                        (!truncate || ftruncate(descriptor, 0) == 0);
    if (usable)
        return descriptor;
    close(descriptor);
    return -1;
}

void removeRegularFile(const char* name)
{
    struct stat status;
    if (lstat(name, &status) == 0 && S_ISREG(status.st_mode))
        unlink(name);
}

}   // namespace memtrack
