#pragma once
#include <string>

struct AVFormatContext;

// FFmpeg's muxers writing into a file the caller created and keeps open:
// FFmpeg is never handed a name to open, so it can neither follow a link
// planted under one nor create anything beside the file.
//
// Writes go through write() at the descriptor's offset, seeks through
// lseek(). A muxer that reads its own output back (MP4's faststart moves
// the index to the front) opens it by the container's url through io_open,
// and gets a reader over the same descriptor, positioned on its own; every
// other url, and any second file to write, is refused.

// Gives `container` (an output context whose url is set) its I/O over
// `descriptor`, which stays open and the caller's. Returns 0 or a negative
// AVERROR.
int attachDescriptorOutput(AVFormatContext* container, int descriptor);

// Writes out what is buffered; returns 0 or the first write error met.
int flushDescriptorOutput(AVFormatContext* container);

// Frees the I/O attached above (the descriptor stays open); harmless when
// none is attached.
void detachDescriptorOutput(AVFormatContext* container);
