// makeicons FOLDER SIZE...: paints the desktop icon at each size and writes
// FOLDER/yulemark-SIZE.png.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/pictures/Icon.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makeicons FOLDER SIZE...\n");
        // Exit code 2 is for bad arguments and 1 is for a failed write.
        return 2;
    }
    const std::string folder = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // A size is refused when it has no digits, has trailing characters, or lies outside 16 to
        // 1024.
        if (end == argv[i] || *end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr, "makeicons: '%s' is not a size from 16 to 1024\n", argv[i]);
            return 2;
        }
        std::string error;
        // The file name uses the argument as typed, so "064" paints 64 pixels but writes
        // yulemark-064.png.
        if (!writeIconPng(int(size), folder + "/yulemark-" + argv[i] + ".png", error)) {
            std::fprintf(stderr, "makeicons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
