/*
 * Checks writePak through minizip: members read back byte for byte, each deflated and sharing one
 * nonzero DOS date. Equal inputs give identical archives, a rewrite replaces the old archive
 * whole, and a failed write leaves no archive or ".partial" file and names the path in its error.
 */
#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/pictures/PakWriter.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

std::vector<PakFile> sampleMembers()
{
    // Bytes cycling 0 to 6 give deflate something to shrink; the short text and the empty member
    // cover the other ends.
    std::vector<uint8_t> repetitive(5000);
    for (size_t i = 0; i < repetitive.size(); ++i) {
        repetitive[i] = uint8_t(i % 7);
    }
    return {{"data/noel2.xm", {'E', 'x', 't', 'e', 'n', 'd', 'e', 'd'}},
            {"data/fond01.tga", repetitive},
            {"data/empty.tga", {}}};
}

// found is set only when the whole uncompressed size was read back, so a short read counts as
// missing.
struct Member {
    std::vector<uint8_t> bytes;
    uLong dosDate = 0;
    uLong method = 0;
    bool found = false;
};

Member readMember(const std::string& archivePath, const char* name)
{
    Member member;
    unzFile archive = unzOpen(archivePath.c_str());
    if (!archive) {
        return member;
    }
    // The last argument 1 asks minizip for a case-sensitive name match.
    if (unzLocateFile(archive, name, 1) == UNZ_OK) {
        unz_file_info info;
        // Name, extra field and comment buffers are null; only the date, method and size are
        // needed.
        unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        member.dosDate = info.dosDate;
        member.method = info.compression_method;
        member.bytes.resize(info.uncompressed_size);
        if (unzOpenCurrentFile(archive) == UNZ_OK) {
            int read = unzReadCurrentFile(archive, member.bytes.data(), unsigned(member.bytes.size()));
            // For the empty member the size is 0 and the read returns 0, so it still counts as
            // found.
            member.found = read == int(member.bytes.size());
            unzCloseCurrentFile(archive);
        }
    }
    unzClose(archive);
    return member;
}

TEST(PakWriterTest, WritesEveryMemberDeflatedWithOneFixedDate)
{
    std::string path = "members.pak";
    std::string error;
    ASSERT_TRUE(writePak(path, sampleMembers(), error)) << error;
    EXPECT_FALSE(exists(path + ".partial"));
    uLong firstDate = 0;
    for (const PakFile& expected : sampleMembers()) {
        SCOPED_TRACE(expected.name);
        Member member = readMember(path, expected.name.c_str());
        ASSERT_TRUE(member.found);
        EXPECT_EQ(member.bytes, expected.bytes);
        EXPECT_EQ(member.method, uLong(Z_DEFLATED));
        EXPECT_NE(member.dosDate, 0u);
        if (firstDate == 0) {
            firstDate = member.dosDate;
        }
        EXPECT_EQ(member.dosDate, firstDate);
    }
}

TEST(PakWriterTest, SameMembersGiveTheSameArchiveBytes)
{
    std::string error;
    ASSERT_TRUE(writePak("first.pak", sampleMembers(), error)) << error;
    ASSERT_TRUE(writePak("second.pak", sampleMembers(), error)) << error;
    std::vector<uint8_t> first = readFile("first.pak");
    EXPECT_FALSE(first.empty());
    // Identical bytes mean nothing in the archive depends on when it was written.
    EXPECT_TRUE(first == readFile("second.pak"));

    // Writing over an existing archive replaces it whole.
    ASSERT_TRUE(writePak("second.pak", {{"data/other.tga", {1, 2, 3}}}, error)) << error;
    EXPECT_FALSE(readMember("second.pak", "data/fond01.tga").found);
    EXPECT_TRUE(readMember("second.pak", "data/other.tga").found);
}

TEST(PakWriterTest, UnwritablePlaceFailsWithAReasonAndLeavesNothing)
{
    std::string path = "no-such-folder/data.pak";
    std::string error;
    EXPECT_FALSE(writePak(path, sampleMembers(), error));
    // The error must name the missing folder, so a failed run says where it tried to write.
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_FALSE(exists(path));
    EXPECT_FALSE(exists(path + ".partial"));
}

}   // namespace
