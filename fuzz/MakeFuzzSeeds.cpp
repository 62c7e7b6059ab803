// Cuts data.pak into seed corpora for the fuzzers:
//   OUT/tga/      every picture member, plus tiny pictures of each image type
//   OUT/archive/  one-member archives holding the smaller pictures as
//                 "data/picture.tga", the name the archive fuzzer asks for
//   OUT/module/   the music module
// usage: make_fuzz_seeds DATA_PAK OUT
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Member {
    std::string name;
    Bytes bytes;
};

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<Member> readMembers(const char* archivePath) {
    std::vector<Member> members;
    unzFile archive = unzOpen(archivePath);
    if (!archive)
        return members;
    for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
        char name[256];
        unz_file_info info;
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        Member member{name, Bytes(info.uncompressed_size)};
        if (unzOpenCurrentFile(archive) != UNZ_OK)
            break;
        const int got = unzReadCurrentFile(archive, member.bytes.data(), static_cast<unsigned>(member.bytes.size()));
        unzCloseCurrentFile(archive);
        if (got == static_cast<int>(member.bytes.size()))
            members.push_back(std::move(member));
    }
    unzClose(archive);
    return members;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && whole;
}

bool writeSingleMemberZip(const std::string& path, const Bytes& bytes) {
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip(archive, "data/picture.tga", &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

// A 2x2 picture of the given image type and depth, with a 2-entry colour map
// of 24-bit entries for the colour-mapped types.
Bytes tinyPicture(uint8_t type, uint8_t depth) {
    const bool mapped = (type & 7) == 1;
    const bool rle = type >= 9;
    Bytes bytes(18, 0);
    bytes[1] = mapped ? 1 : 0;
    bytes[2] = type;
    if (mapped) {
        bytes[5] = 2;    // map length
        bytes[7] = 24;   // map entry size
    }
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = depth;
    if (mapped)
        bytes.insert(bytes.end(), {0, 0, 255, 255, 255, 255});
    const int pixelBytes = (depth + 7) / 8;
    if (rle) {
        bytes.push_back(0x83);   // one run packet of four pixels
        bytes.insert(bytes.end(), pixelBytes, 0x7F);
    } else {
        bytes.insert(bytes.end(), 4 * pixelBytes, 0x7F);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_PAK OUT\n", argv[0]);
        return 2;
    }
    const std::string out = argv[2];
    for (const char* folder : {"", "/tga", "/archive", "/module"})
        mkdir((out + folder).c_str(), 0755);

    std::vector<Member> members = readMembers(argv[1]);
    if (members.empty()) {
        std::fprintf(stderr, "%s: no members read from %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<Member*> pictures;
    for (Member& member : members) {
        const std::string base = member.name.substr(member.name.find_last_of('/') + 1);
        if (endsWith(base, ".tga")) {
            writeFile(out + "/tga/" + base, member.bytes);
            pictures.push_back(&member);
        } else if (endsWith(base, ".xm")) {
            writeFile(out + "/module/" + base, member.bytes);
        }
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Member* a, const Member* b) { return a->bytes.size() < b->bytes.size(); });
    for (size_t i = 0; i < pictures.size() && i < 4; ++i)
        writeSingleMemberZip(out + "/archive/seed" + std::to_string(i) + ".zip", pictures[i]->bytes);

    const struct { uint8_t type, depth; } tiny[] = {{1, 8}, {2, 16}, {2, 24}, {2, 32}, {3, 8},
                                                    {9, 8}, {10, 16}, {10, 24}, {10, 32}, {11, 8}};
    for (const auto& kind : tiny) {
        const Bytes picture = tinyPicture(kind.type, kind.depth);
        const std::string name = "tiny-" + std::to_string(kind.type) + "-" + std::to_string(kind.depth);
        writeFile(out + "/tga/" + name + ".tga", picture);
        writeSingleMemberZip(out + "/archive/" + name + ".zip", picture);
    }
    return 0;
}
