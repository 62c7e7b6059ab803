#pragma once
#include <cstddef>

struct SDL_RWops;

// Bytes of the picture SDL's BMP reader would make from the stream, read
// from the header alone: rows of the stored width padded to four bytes,
// times the height, at the depth SDL decodes to (pictures of fewer than 8
// bits a pixel become 8-bit). 0 when the stream holds no BMP header, which
// SDL refuses before allocating. The stream is left where it was.
size_t bmpPictureBytes(SDL_RWops* stream);
