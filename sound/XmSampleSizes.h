#pragma once
#include <string>

struct SDL_RWops;

// A module whose samples claim more bytes than the module holds. The
// library allocates every sample at its declared length before it reads the
// data, so a header of a few hundred bytes could make it take and fill
// gigabytes.

// Walks an XM module's pattern and instrument headers from the stream's
// start and returns why its samples cannot be there: their declared lengths
// add up to more than the whole stream. Empty when they fit, when the stream
// holds no XM header, or when the headers end early (the library's to
// judge). Leaves the stream at its start.
std::string xmSampleSizeFault(SDL_RWops* stream);
