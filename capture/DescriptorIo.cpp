/*
 * Builds FFmpeg I/O contexts over a descriptor that is already open. A writer context is attached
 * as the container's pb, and the container's io_open hook hands out reader contexts on the same
 * descriptor, but only for the container's own url. Each context owns a heap FileView in its
 * opaque field and an av_malloc'd buffer, and freeContext releases both along with the context.
 * The writer's view is also stored in the container's opaque field so that openReadBack can reach
 * the descriptor.
 */
#include "capture/DescriptorIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int bufferBytes = 64 * 1024;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const uint8_t*;
#else
using WrittenBytes = uint8_t*;
#endif

// One view of the file: the writer moves the descriptor's own offset; a
// reader keeps a position of its own and reads with pread, so the two never
// disturb each other.
struct FileView {
    int descriptor;
    int64_t position = 0;   // readers only
};

int64_t fileSize(int descriptor)
{
    struct stat status;
    // An fstat failure comes back as a negative AVERROR, and both seek callbacks pass it on
    // unchanged for AVSEEK_SIZE.
    return fstat(descriptor, &status) == 0 ? static_cast<int64_t>(status.st_size) : AVERROR(errno);
}

int writeBytes(void* opaque, WrittenBytes bytes, int count)
{
    const int descriptor = static_cast<FileView*>(opaque)->descriptor;
    // Loops because write may take fewer bytes than asked. A zero return is turned into EIO so the
    // loop cannot spin forever on a descriptor that accepts nothing.
    for (int done = 0; done < count;) {
        const ssize_t written = write(descriptor, bytes + done, static_cast<size_t>(count - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return AVERROR(written < 0 ? errno : EIO);
        done += static_cast<int>(written);
    }
    return count;
}

int64_t seekWriter(void* opaque, int64_t offset, int whence)
{
    const int descriptor = static_cast<FileView*>(opaque)->descriptor;
    // AVSEEK_FORCE is only a hint, so clearing it leaves a plain whence that lseek understands.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return fileSize(descriptor);
    const off_t at = lseek(descriptor, static_cast<off_t>(offset), whence);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

int readBytes(void* opaque, uint8_t* bytes, int count)
{
    FileView& view = *static_cast<FileView*>(opaque);
    for (;;) {
        // pread leaves the descriptor's own offset, which the writer relies on, untouched.
        const ssize_t got = pread(view.descriptor, bytes, static_cast<size_t>(count), view.position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return AVERROR(errno);
        // A zero-byte read is the end of the file, which FFmpeg expects as AVERROR_EOF rather than
        // 0.
        if (got == 0)
            return AVERROR_EOF;
        view.position += got;
        return static_cast<int>(got);
    }
}

int64_t seekReader(void* opaque, int64_t offset, int whence)
{
    FileView& view = *static_cast<FileView*>(opaque);
    whence &= ~AVSEEK_FORCE;
    int64_t base = 0;
    if (whence == AVSEEK_SIZE)
        return fileSize(view.descriptor);
    if (whence == SEEK_CUR)
        base = view.position;
    else if (whence == SEEK_END)
        base = fileSize(view.descriptor);
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    // Refuses any seek before byte 0 and passes on an fstat error held in base. Example: at
    // position 10, a SEEK_CUR of -20 returns EINVAL and the position stays at 10.
    if (base < 0 || base + offset < 0)
        return base < 0 ? base : AVERROR(EINVAL);
    view.position = base + offset;
    return view.position;
}

AVIOContext* newContext(int descriptor, bool writing)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferBytes));
    auto* view = new FileView{descriptor};
    AVIOContext* context =
        buffer ? avio_alloc_context(buffer, bufferBytes, writing ? 1 : 0, view, writing ? nullptr : readBytes,
                                    writing ? writeBytes : nullptr, writing ? seekWriter : seekReader)
               : nullptr;
    // On failure this function frees both the buffer and the view. On success they belong to the
    // context until freeContext.
    if (!context) {
        av_free(buffer);
        delete view;
    }
    return context;
}

void freeContext(AVIOContext*& context)
{
    if (!context)
        return;
    delete static_cast<FileView*>(context->opaque);
    // Frees the buffer the context holds now, through its own field, rather than the pointer
    // newContext allocated.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

// The writer's view travels in the container's opaque field, which FFmpeg
// hands on to the contexts it nests.
int descriptorOf(AVFormatContext* container)
{
    return static_cast<FileView*>(container->opaque)->descriptor;
}

int openReadBack(AVFormatContext* container, AVIOContext** context, const char* url, int flags, AVDictionary**)
{
    // Only read access to the container's own url is granted. Writes, other urls and containers
    // without an attached view get EPERM.
    if ((flags & AVIO_FLAG_WRITE) || !container->opaque || !url || !container->url || strcmp(url, container->url) != 0)
        return AVERROR(EPERM);
    *context = newContext(descriptorOf(container), false);
    return *context ? 0 : AVERROR(ENOMEM);
}

int closeReadBack(AVFormatContext*, AVIOContext* context)
{
    freeContext(context);
    return 0;
}

}   // namespace

int attachDescriptorOutput(AVFormatContext* container, int descriptor)
{
    container->pb = newContext(descriptor, true);
    if (!container->pb)
        return AVERROR(ENOMEM);
    container->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Sharing the writer's view through the container lets openReadBack find the descriptor.
    // detachDescriptorOutput clears this field again, so a later io_open is refused.
    container->opaque = container->pb->opaque;
    container->io_open = openReadBack;
    container->io_close2 = closeReadBack;
    return 0;
}

int flushDescriptorOutput(AVFormatContext* container)
{
    if (!container->pb)
        return 0;
    avio_flush(container->pb);
    // avio_flush reports nothing itself; the context's error field keeps the first write failure.
    return container->pb->error < 0 ? container->pb->error : 0;
}

void detachDescriptorOutput(AVFormatContext* container)
{
    if (!container)
        return;
    // freeContext takes pb by reference, so pb is left null and a second detach does nothing.
    freeContext(container->pb);
    container->opaque = nullptr;
}
