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
//
// Get reads ahead into `ahead`: the library reads 16-bit samples a byte at a
// time, millions of bytes at start-up, and a call through the stream for
// each cost about as much as inflating them. The stream itself stays one
// read-ahead further on until the next Seek, which puts it back; whoever
// reads the stream directly does so before the reader is made or after it
// is done.
struct StreamReader {
    MREADER reader;
    SDL_RWops* stream;
    unsigned char ahead[4096];
    int aheadCount = 0;   // bytes in `ahead`
    int aheadUsed = 0;    // of which Get has handed out

    explicit StreamReader(SDL_RWops* stream);
};
