#pragma once
#include <mikmod.h>

struct SDL_RWops;

// Lets the module library read an SDL stream. The library sees only `reader`
// (it must stay the first member); the operations find the stream behind it.
// The stream is borrowed: closing it stays with whoever opened it.
//
// Operations answer like their stdio namesakes (fseek, ftell, fgetc, feof).
// End of data: Get answers -1 once the stream delivers no byte, and Eof peeks
// one byte, so it answers true exactly when no byte is left.
struct StreamReader {
    MREADER reader;
    SDL_RWops* stream;

    explicit StreamReader(SDL_RWops* stream);
};
