#pragma once
#include <string>

struct SDL_RWops;
struct MODULE;

// A song the player could start but never play through: the show follows
// the song position, so a song without orders would hold the opening for
// ever in silence, and orders naming missing patterns would play silence.

// Reads an XM module's header from the stream's start and returns why its
// order table is unplayable: no orders, or an order naming a pattern the
// module does not have (the library would quietly put an empty pattern in
// its place). Empty when the orders are sound, or when the stream holds no
// XM header, which is the library's to judge. Leaves the stream at its start.
std::string xmOrderFault(SDL_RWops* stream);

// The number of orders of the XM song at `path` (a plain or "zip:" path), read
// from its header alone (at most the 256 its order table holds): a cheap look
// before the module is loaded. -1 when the file cannot be opened or holds no
// XM header (the loader then judges).
int songLengthOf(const char* path);

// Why a loaded module of any format cannot be played through, or empty.
std::string songFault(const MODULE& module);
