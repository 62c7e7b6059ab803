#include "resources/ArchiveFile.h"

#include <SDL.h>

#include <cstdio>

#include "resources/RegularFile.h"

namespace {

// minizip reaches the archive through these, over a FILE that
// openRegularFile has judged to be a regular file. The archive is only read.
voidpf ZCALLBACK openFile(voidpf, const char* path, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return openRegularFile(path);
}

uLong ZCALLBACK readFile(voidpf, voidpf file, void* buffer, uLong size)
{
    return uLong(fread(buffer, 1, size, static_cast<FILE*>(file)));
}

uLong ZCALLBACK writeFile(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

long ZCALLBACK tellFile(voidpf, voidpf file)
{
    return ftell(static_cast<FILE*>(file));
}

long ZCALLBACK seekFile(voidpf, voidpf file, uLong offset, int origin)
{
    int whence = SEEK_SET;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: whence = SEEK_SET; break;
    case ZLIB_FILEFUNC_SEEK_CUR: whence = SEEK_CUR; break;
    case ZLIB_FILEFUNC_SEEK_END: whence = SEEK_END; break;
    default: return -1;
    }
    return fseek(static_cast<FILE*>(file), long(offset), whence) == 0 ? 0 : -1;
}

int ZCALLBACK closeFile(voidpf, voidpf file)
{
    return fclose(static_cast<FILE*>(file));
}

int ZCALLBACK fileError(voidpf, voidpf file)
{
    return ferror(static_cast<FILE*>(file));
}

}   // namespace

unzFile openArchive(const char* path)
{
    // Tried once alone so that a missing or special file gets its own reason;
    // minizip's own open judges the file again.
    FILE* probe = openRegularFile(path);
    if (probe == nullptr)
        return nullptr;
    fclose(probe);
    zlib_filefunc_def access = {openFile, readFile, writeFile, tellFile, seekFile, closeFile, fileError, nullptr};
    unzFile archive = unzOpen2(path, &access);
    if (archive == nullptr)
        SDL_SetError("'%s' is not a readable zip archive", path);
    return archive;
}
