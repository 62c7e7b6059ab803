// Prints, for a few seeds, the CRC-32 of the first draws of GlibcRandom and
// of the C library's own rand(): built for the desktop and for wasm, the
// first column must agree between the two builds (and with the second on
// the desktop); the second shows what the C library in wasm draws instead.
//
//   rand-digest [DRAWS]     lines: SEED 0xOURS 0xLIBRARY FIRST_THREE_OF_LIBRARY
#include "browser/GlibcRandom.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const long draws = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (draws <= 0 || draws > 1000000000) {
        std::fprintf(stderr, "rand-digest: DRAWS from 1 to 1e9\n");
        return 2;
    }
    const unsigned seeds[] = {0, 1, 42, 0x80000000u, 0xffffffffu, 1765432100u};
    for (unsigned seed : seeds) {
        GlibcRandom ours(seed);
        std::srand(seed);
        uLong oursSum = crc32(0, nullptr, 0), librarySum = oursSum;
        int first[3] = {};
        for (long i = 0; i < draws; ++i) {
            const int32_t a = ours.next();
            const int b = std::rand();
            if (i < 3)
                first[i] = b;
            oursSum = crc32(oursSum, reinterpret_cast<const Bytef*>(&a), sizeof a);
            librarySum = crc32(librarySum, reinterpret_cast<const Bytef*>(&b), sizeof b);
        }
        std::printf("%u 0x%08lx 0x%08lx %d %d %d\n", seed, oursSum, librarySum, first[0], first[1], first[2]);
    }
    return 0;
}
