#pragma once

struct SDL_RWops;
struct SDL_Surface;

// Decodes a TGA picture (types 1, 2, 3, 9, 10, 11) from the stream's current
// position into a new software surface owned by the caller, in the file's own
// pixel layout, with a palette for colour-mapped and greyscale pictures.
// Returns null when the stream is null, the header is short or refused
// (including pictures wider or taller than 8192 pixels), the picture does
// not fit the picture budget, a colour index lies beyond its colour map, or
// the data runs out. The budget is consulted, not charged: whoever keeps the
// picture counts it there. Reads and seeks only; leaves the stream where
// reading stopped and never closes it.
SDL_Surface* loadTGA(SDL_RWops* stream);
