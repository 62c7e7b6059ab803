#include "resources/RegularFile.h"

#include <SDL.h>
#include <sys/stat.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace {

void reportMissing(const char* path)
{
    SDL_SetError("'%s' cannot be opened: %s", path, strerror(errno));
}

void reportNotRegular(const char* path)
{
    SDL_SetError("'%s' is not a regular file", path);
}

}   // namespace

#ifdef _WIN32

// The host has no FIFOs to block on; a stat before opening keeps devices and
// directories out.
FILE* openRegularFile(const char* path)
{
    if (path == nullptr)
        return nullptr;
    struct _stat info;
    if (_stat(path, &info) != 0) {
        reportMissing(path);
        return nullptr;
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        reportNotRegular(path);
        return nullptr;
    }
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        reportMissing(path);
    return file;
}

// A FILE from this module must not cross into SDL's C run-time library here,
// so the stream is SDL's own, opened after the same test.
SDL_RWops* openRegularStream(const char* path)
{
    FILE* file = openRegularFile(path);
    if (file == nullptr)
        return nullptr;
    fclose(file);
    return SDL_RWFromFile(path, "rb");
}

#else

// Judged by name first, so a device is never opened (opening some has effects
// of its own); then opened without waiting (O_NONBLOCK) and judged again by
// what was opened, so no file swapped in between can slip through.
FILE* openRegularFile(const char* path)
{
    if (path == nullptr)
        return nullptr;
    struct stat named;
    if (stat(path, &named) != 0) {
        reportMissing(path);
        return nullptr;
    }
    if (!S_ISREG(named.st_mode)) {
        reportNotRegular(path);
        return nullptr;
    }
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        reportMissing(path);
        return nullptr;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        reportNotRegular(path);
        return nullptr;
    }
    // Reads of a regular file never wait; the flag goes all the same so the
    // stream behaves as one opened with fopen.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr) {
        reportMissing(path);
        close(descriptor);
    }
    return file;
}

SDL_RWops* openRegularStream(const char* path)
{
    FILE* file = openRegularFile(path);
    if (file == nullptr)
        return nullptr;
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr)
        fclose(file);
    return stream;
}

#endif
