// Yulemark, a Christmas demo by Ostrel: the browser's program. The page
// calls main with no arguments to prepare the show (Play starts it), or with
// "--golden SECONDS" for the checksum lines of that much of the show.
#include <cstdio>
#include <cstring>

#include "browser/GoldenMode.h"
#include "browser/LiveShow.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--golden") == 0)
        return startGoldenMode(argv[2]);
    if (argc == 1)
        return prepareLiveShow() ? 0 : 1;
    std::fprintf(stderr, "yulemark: the page runs the show with no arguments, or with --golden SECONDS\n");
    return 2;
}
