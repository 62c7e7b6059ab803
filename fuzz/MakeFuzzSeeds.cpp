// Cuts data.pak into seed corpora for the fuzzers:
//   OUT/tga/      every picture member, plus tiny pictures of each image type
//   OUT/archive/  one-member archives holding the smaller pictures as
//                 "data/picture.tga", the name the archive fuzzer asks for
//   OUT/module/   the music module, plus tiny modules with one sample each
// usage: make_fuzz_seeds DATA_PAK OUT
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unzip.h>
#include <vector>
#include <zip.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct Member {
    std::string name;
    Bytes bytes;
};

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<Member> readMembers(const char* archivePath)
{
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

bool writeFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && whole;
}

// method: Z_DEFLATED, or 0 to store the member uncompressed.
bool writeSingleMemberZip(const std::string& path, const Bytes& bytes, const char* member = "data/picture.tga",
                          int method = Z_DEFLATED)
{
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip(archive, member, &info, nullptr, 0, nullptr, 0, nullptr, method,
                                  Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

// A 2x2 picture of the given image type and depth, with a 2-entry colour map
// of 24-bit entries for the colour-mapped types.
Bytes tinyPicture(uint8_t type, uint8_t depth)
{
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

void putLittleEndian(Bytes& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// An XM module of one order, one empty pattern and one instrument holding one
// sample of sampleBytes bytes, 16-bit when sixteenBit (an odd byte count is
// then half a sample short).
Bytes tinyModule(uint32_t sampleBytes, bool sixteenBit)
{
    Bytes bytes(336, 0);
    const char id[] = "Extended Module: ";
    std::copy(id, id + 17, bytes.begin());
    bytes[37] = 0x1A;
    putLittleEndian(bytes, 58, 0x0104, 2);                // version
    putLittleEndian(bytes, 60, 276, 4);                   // header size, from offset 60
    putLittleEndian(bytes, 64, 1, 2);                     // song length
    putLittleEndian(bytes, 68, 2, 2);                     // channels
    putLittleEndian(bytes, 70, 1, 2);                     // patterns
    putLittleEndian(bytes, 72, 1, 2);                     // instruments
    putLittleEndian(bytes, 74, 1, 2);                     // linear frequencies
    putLittleEndian(bytes, 76, 6, 2);                     // speed
    putLittleEndian(bytes, 78, 125, 2);                   // tempo
    const Bytes pattern = {9, 0, 0, 0, 0, 64, 0, 0, 0};   // 64 rows, no packed data
    bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    const size_t instrument = bytes.size();
    bytes.resize(instrument + 263 + 40, 0);
    putLittleEndian(bytes, instrument, 263, 4);       // instrument header size
    putLittleEndian(bytes, instrument + 27, 1, 2);    // samples
    putLittleEndian(bytes, instrument + 29, 40, 4);   // sample header size
    const size_t sample = instrument + 263;
    putLittleEndian(bytes, sample, sampleBytes, 4);   // length in bytes
    bytes[sample + 12] = 64;                          // volume
    bytes[sample + 14] = sixteenBit ? 0x10 : 0;       // type
    bytes[sample + 15] = 128;                         // panning
    for (uint32_t i = 0; i < sampleBytes; ++i)
        bytes.push_back(uint8_t(i & 1 ? 0x10 : 0xF0));   // delta-coded wave
    return bytes;
}

}   // namespace

int main(int argc, char** argv)
{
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

    const struct {
        uint8_t type, depth;
    } tiny[] = {{1, 8}, {2, 16}, {2, 24}, {2, 32}, {3, 8}, {9, 8}, {10, 16}, {10, 24}, {10, 32}, {11, 8}};
    for (const auto& kind : tiny) {
        const Bytes picture = tinyPicture(kind.type, kind.depth);
        const std::string name = "tiny-" + std::to_string(kind.type) + "-" + std::to_string(kind.depth);
        writeFile(out + "/tga/" + name + ".tga", picture);
        writeSingleMemberZip(out + "/archive/" + name + ".zip", picture);
    }
    // The member stored uncompressed, found under another letter case, and empty.
    const Bytes truecolour = tinyPicture(2, 24);
    writeSingleMemberZip(out + "/archive/stored.zip", truecolour, "data/picture.tga", 0);
    writeSingleMemberZip(out + "/archive/capitals.zip", truecolour, "DATA/PICTURE.TGA");
    writeSingleMemberZip(out + "/archive/empty-member.zip", Bytes());

    writeFile(out + "/module/tiny-8bit.xm", tinyModule(16, false));
    writeFile(out + "/module/tiny-16bit.xm", tinyModule(16, true));
    writeFile(out + "/module/tiny-16bit-odd.xm", tinyModule(17, true));
    return 0;
}
