#pragma once
#include <cstddef>

struct SDL_RWops;

// Opens a plain path or "zip:ARCHIVE,MEMBER" as a readable, seekable stream
// positioned at its first byte. A loose regular file named like MEMBER wins
// over the archive. Only regular files are opened: a plain path or an archive
// that is a FIFO, a device or a directory fails as a missing one does, and a
// loose name that is not a regular file counts as absent. Returns null on any
// failure, including a path part longer than 4095 characters or a member
// larger than 64 MiB, with SDL's error text saying why; the caller closes
// the stream, which releases everything it holds.
SDL_RWops* openStream(const char* path);
SDL_RWops* openArchiveMember(const char* archive, const char* member);

// As openStream, for a look at a header: only the first `bytes` need be in
// the stream (fewer when the file is shorter), so a zip member is inflated
// only that far; a plain file opens as openStream opens it.
SDL_RWops* openStreamHead(const char* path, size_t bytes);

// Copies source into destination (capacity bytes) with '/' turned into the
// host's separator. False, with destination untouched, when it does not fit.
bool toNativePath(char* destination, size_t capacity, const char* source);

// Close operation of a member stream: frees its content block and the stream.
int closeMemberStream(SDL_RWops* stream);
