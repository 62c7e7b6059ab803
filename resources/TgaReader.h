#pragma once

struct SDL_RWops;
struct SDL_Surface;

// Decodes a TGA picture (types 1, 2, 3, 9, 10, 11) from the stream's current
// position into a new software surface owned by the caller. Returns null when
// the stream is null, the header is short or refused, or the data runs out.
// Reads and seeks only; never closes the stream.
SDL_Surface* loadTGA(SDL_RWops* stream);
