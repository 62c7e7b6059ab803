#include "resources/ArchivePath.h"

#include <SDL.h>
#include <unzip.h>

#include "resources/ArchiveFile.h"
#include "resources/RegularFile.h"
#include "sdl/SdlAdapter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Every working buffer of the opener holds one path part of at most 4095
// characters plus its terminator; a longer part is refused, never cut short
// into a different path.
constexpr size_t PATH_CAPACITY = 4096;

// The "zip:" prefix, compared without regard to letter case.
constexpr char ZIP_PREFIX[] = "zip:";
constexpr size_t ZIP_PREFIX_LENGTH = sizeof(ZIP_PREFIX) - 1;

// A member is inflated whole into memory, so its directory entry decides an
// allocation. The largest asset (the music module) is a few MiB; 64 MiB
// leaves ample room while a forged directory cannot demand gigabytes.
constexpr uLong MAX_MEMBER_SIZE = 64ul * 1024 * 1024;

// unzLocateFile mode that compares names without regard to ASCII case.
constexpr int CASE_INSENSITIVE = 2;

#ifdef _WIN32
constexpr char HOST_SEPARATOR = '\\';
#else
constexpr char HOST_SEPARATOR = '/';
#endif

bool fitsPathBuffer(const char* text)
{
    return text != nullptr && strnlen(text, PATH_CAPACITY) < PATH_CAPACITY;
}

SDL_RWops* refuseLongPath()
{
    SDL_SetError("a path part is longer than %lu characters", static_cast<unsigned long>(PATH_CAPACITY - 1));
    return nullptr;
}

bool hasZipPrefix(const char* path)
{
    char prefix[ZIP_PREFIX_LENGTH + 1] = {};
    strncpy(prefix, path, ZIP_PREFIX_LENGTH);
    return SDL_strcasecmp(prefix, ZIP_PREFIX) == 0;
}

// The member stream behaves as SDL's memory stream over a block it owns. It is
// built here rather than with SDL_RWFromMem because a compatibility SDL keeps
// its memory stream's state out of reach, so a replaced close operation could
// not release it; with our own operations `hidden.mem` is ours to use. The
// operations take SDL's own offset and count types (int under SDL 1.2,
// Sint64 and size_t under SDL 2), deduced where they are set.
template <class Offset>
Offset seekMember(SDL_RWops* stream, Offset offset, int whence)
{
    auto& mem = stream->hidden.mem;
    const int64_t size = mem.stop - mem.base;
    int64_t from = 0;
    switch (whence) {
    case RW_SEEK_SET: from = 0; break;
    case RW_SEEK_CUR: from = mem.here - mem.base; break;
    case RW_SEEK_END: from = size; break;
    default: SDL_SetError("Unknown value for 'whence'"); return -1;
    }
    // Clamped to the block, without a sum that could overflow.
    const int64_t step = int64_t(offset);
    const int64_t position = step < -from ? 0 : (step > size - from ? size : from + step);
    mem.here = mem.base + position;
    return Offset(position);
}

template <class Count>
Count readMember(SDL_RWops* stream, void* destination, Count size, Count count)
{
    if (size <= 0 || count <= 0)
        return 0;
    auto& mem = stream->hidden.mem;
    const size_t available = size_t(mem.stop - mem.here);
    const size_t wanted = size_t(count) > available / size_t(size) ? available : size_t(size) * size_t(count);
    memcpy(destination, mem.here, wanted);
    mem.here += wanted;
    return Count(wanted / size_t(size));
}

template <class Count>
Count writeMember(SDL_RWops* stream, const void* source, Count size, Count count)
{
    if (size <= 0 || count <= 0)
        return 0;
    auto& mem = stream->hidden.mem;
    const size_t available = size_t(mem.stop - mem.here);
    size_t whole = size_t(count);
    if (whole > available / size_t(size))
        whole = available / size_t(size);
    memcpy(mem.here, source, whole * size_t(size));
    mem.here += whole * size_t(size);
    return Count(whole);
}

// Takes ownership of block (size bytes) on success; on failure the caller
// still owns it.
SDL_RWops* wrapMemberBlock(Uint8* block, size_t size)
{
    SDL_RWops* stream = newStream();
    if (stream == nullptr)
        return nullptr;
    stream->seek = seekMember;
    stream->read = readMember;
    stream->write = writeMember;
    stream->close = closeMemberStream;
    stream->hidden.mem.base = block;
    stream->hidden.mem.here = block;
    stream->hidden.mem.stop = block + size;
    return stream;
}

// Inflates the member the archive handle has selected into a new stream, or
// only its first `limit` bytes.
SDL_RWops* readSelectedMember(unzFile archive, const char* member, size_t limit)
{
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        SDL_SetError("member '%s' has a damaged directory entry", member);
        return nullptr;
    }
    if (info.uncompressed_size > MAX_MEMBER_SIZE) {
        SDL_SetError("member '%s' is larger than %lu MiB", member, MAX_MEMBER_SIZE >> 20);
        return nullptr;
    }
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        SDL_SetError("member '%s' cannot be opened", member);
        return nullptr;
    }

    const size_t size = info.uncompressed_size < limit ? size_t(info.uncompressed_size) : limit;
    // One spare byte so that an empty member still owns a distinct block.
    auto* block = static_cast<Uint8*>(malloc(size + 1));
    SDL_RWops* stream = nullptr;
    if (block != nullptr && unzReadCurrentFile(archive, block, unsigned(size)) == int(size))
        stream = wrapMemberBlock(block, size);
    if (stream == nullptr) {
        free(block);
        SDL_SetError("member '%s' cannot be read whole", member);
    }
    // A CRC-32 mismatch reported here does not withhold the content.
    unzCloseCurrentFile(archive);
    return stream;
}

}   // namespace

bool toNativePath(char* destination, size_t capacity, const char* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    const size_t length = strnlen(source, capacity);
    if (length >= capacity)
        return false;
    for (size_t i = 0; i < length; ++i)
        destination[i] = source[i] == '/' ? HOST_SEPARATOR : source[i];
    destination[length] = '\0';
    return true;
}

int closeMemberStream(SDL_RWops* stream)
{
    if (stream == nullptr)
        return 0;
    free(stream->hidden.mem.base);
    SDL_FreeRW(stream);
    return 0;
}

namespace {

SDL_RWops* openMemberHead(const char* archive, const char* member, size_t limit)
{
    if (!fitsPathBuffer(archive) || !fitsPathBuffer(member))
        return refuseLongPath();

    char nativeMember[PATH_CAPACITY];
    if (!toNativePath(nativeMember, sizeof nativeMember, member))
        return refuseLongPath();
    // A loose regular file named like the member takes its place; anything
    // else of that name (a FIFO, a device, a directory) counts as absent.
    if (SDL_RWops* loose = openRegularStream(nativeMember))
        return loose;

    unzFile zip = openArchive(archive);
    if (zip == nullptr)
        return nullptr;
    SDL_RWops* stream = nullptr;
    if (unzLocateFile(zip, member, CASE_INSENSITIVE) == UNZ_OK)
        stream = readSelectedMember(zip, member, limit);
    else
        SDL_SetError("member '%s' not found in '%s'", member, archive);
    unzClose(zip);
    return stream;
}

SDL_RWops* openHead(const char* path, size_t limit)
{
    if (path == nullptr)
        return nullptr;
    if (!hasZipPrefix(path)) {
        char native[PATH_CAPACITY];
        if (!toNativePath(native, sizeof native, path))
            return refuseLongPath();
        return openRegularStream(native);
    }

    const char* rest = path + ZIP_PREFIX_LENGTH;
    if (!fitsPathBuffer(rest))
        return refuseLongPath();
    char archive[PATH_CAPACITY];
    strcpy(archive, rest);
    char* comma = strrchr(archive, ',');
    if (comma == nullptr) {
        SDL_SetError("'%s' names no archive member", path);
        return nullptr;
    }
    *comma = '\0';
    char member[PATH_CAPACITY];
    strcpy(member, comma + 1);
    return openMemberHead(archive, member, limit);
}

}   // namespace

SDL_RWops* openArchiveMember(const char* archive, const char* member)
{
    return openMemberHead(archive, member, SIZE_MAX);
}

SDL_RWops* openStream(const char* path)
{
    return openHead(path, SIZE_MAX);
}

SDL_RWops* openStreamHead(const char* path, size_t bytes)
{
    return openHead(path, bytes);
}
