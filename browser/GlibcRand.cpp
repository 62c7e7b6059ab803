// The C library's rand() and srand(), and random() and srandom(), drawing
// glibc's one sequence. In glibc rand() is random(): both draw from the same
// state, and srand() seeds it. The show draws with rand() (from the fixed
// seed of the capture, or the time), the module library's player with
// random() while it mixes; so the browser, like the desktop, must hand both
// the numbers of one sequence, in the order they are asked for. Linked into
// the program ahead of the C library, whose own definitions (each pair in
// one object) are then never pulled in.
#include <cstdlib>

#include "browser/GlibcRandom.h"

namespace {

GlibcRandom& generator()
{
    static GlibcRandom random;   // as glibc: seed 1 until srand
    return random;
}

}   // namespace

extern "C" {

int rand(void)
{
    return generator().next();
}

void srand(unsigned seed)
{
    generator().reseed(seed);
}

long random(void)
{
    return generator().next();
}

void srandom(unsigned seed)
{
    generator().reseed(seed);
}

}   // extern "C"
