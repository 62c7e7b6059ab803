// makepak OUTPUT: paints every picture, composes the module and packs them
// into the zip archive the demo reads (its data.pak).

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "tools/music/ModuleComposer.h"
#include "tools/pictures/PakWriter.h"
#include "tools/pictures/PicturePainter.h"

namespace {

std::vector<PakFile> archiveMembers()
{
    std::vector<PakFile> members;
    members.push_back({"data/noel2.xm", composeModule()});
    for (PakFile& picture : paintPictures()) {
        members.push_back({"data/" + picture.name, std::move(picture.bytes)});
    }
    return members;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepak OUTPUT\n");
        return 2;
    }
    try {
        std::string error;
        if (!writePak(argv[1], archiveMembers(), error)) {
            std::fprintf(stderr, "makepak: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "makepak: %s\n", failure.what());
        return 1;
    }
    return 0;
}
