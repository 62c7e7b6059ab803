#include "resources/ArchivePath.h"

#include "tests/support/ZipFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

struct StreamCloser {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using Stream = std::unique_ptr<SDL_RWops, StreamCloser>;

// Whole content of a stream, read from its start.
std::string readAll(SDL_RWops* stream)
{
    const int size = SDL_RWseek(stream, 0, RW_SEEK_END);
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    if (size > 0 && SDL_RWread(stream, &bytes[0], size, 1) != 1)
        return "<short read>";
    return bytes;
}

// Invented content, long and repetitive enough to deflate well, with bytes of
// every value so that no text-mode translation goes unnoticed.
std::string sampleContent(char flavour, size_t length)
{
    std::string bytes;
    for (size_t i = 0; i < length; ++i)
        bytes += (i % 7 == 0) ? char(i & 0xFF) : char(flavour + (i / 50) % 3);
    return bytes;
}

// A relative path of exactly length characters naming a file that exists,
// built from nested directories (no single name may exceed 255 characters).
std::string deepFilePath(size_t length)
{
    std::string path;
    while (length - path.size() > 250) {
        path += std::string(200, 'd') + "/";
        fs::create_directory(path);
    }
    path += std::string(length - path.size(), 'f');
    return path;
}

// Each test runs in an empty directory of its own, so the loose files and
// archives of one never meet another's.
class ArchivePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = fs::current_path();
        scratch_ = home_ / ("scratch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        fs::current_path(scratch_);
    }
    void TearDown() override
    {
        fs::current_path(home_);
        fs::remove_all(scratch_);
    }

    fs::path home_, scratch_;
};

const std::string MODULE = sampleContent('m', 40000);
const std::string BACKDROP = sampleContent('b', 3000);
const std::string FONT = sampleContent('f', 5000);
const std::string DAMAGED = sampleContent('c', 2000);
const std::string LOOSE = "loose file from the working directory";
const std::string PACKED = "packed copy that the loose file hides";
const std::string COMMA_MEMBER = "member of an archive with a comma in its name";

void writeStandardArchives()
{
    ASSERT_TRUE(writeZip("data.pak", {
                                         {"data/noel2.xm", MODULE, true},
                                         {"data/back.tga", BACKDROP, false},
                                         {"DATA/FONT.TGA", FONT, true},
                                         {"data/empty.bin", "", false},
                                         {"data/empty-deflated.bin", "", true},
                                         {"data/stored-bad-crc.bin", DAMAGED, false, true},
                                         {"data/deflated-bad-crc.bin", DAMAGED, true, true},
                                         {"data/loose.tga", PACKED, true},
                                         {std::string(300, 'n'), "name too long to look up", false},
                                     }));
    ASSERT_TRUE(writeZip("a,b.pak", {{"x.tga", COMMA_MEMBER, true}}));
    ASSERT_TRUE(writeFile("data/loose.tga", LOOSE));
}

struct OpenCase {
    const char* path;
    const std::string* content;
};

TEST_F(ArchivePathTest, OpensMembersAndPlainFiles)
{
    writeStandardArchives();
    const std::string empty;
    const OpenCase cases[] = {
        {"zip:data.pak,data/noel2.xm", &MODULE},     // deflated
        {"zip:data.pak,data/back.tga", &BACKDROP},   // stored
        {"ZIP:data.pak,data/back.tga", &BACKDROP},   // prefix in upper case
        {"Zip:data.pak,data/back.tga", &BACKDROP},
        {"zip:data.pak,data/font.tga", &FONT},   // stored as DATA/FONT.TGA
        {"zip:data.pak,Data/Noel2.XM", &MODULE},
        {"zip:data.pak,data/empty.bin", &empty},
        {"zip:data.pak,data/empty-deflated.bin", &empty},
        {"zip:data.pak,data/stored-bad-crc.bin", &DAMAGED},   // handed out despite its CRC
        {"zip:data.pak,data/deflated-bad-crc.bin", &DAMAGED},
        {"zip:a,b.pak,x.tga", &COMMA_MEMBER},        // split at the last comma
        {"zip:data.pak,data/loose.tga", &LOOSE},     // loose file wins
        {"zip:absent.pak,data/loose.tga", &LOOSE},   // ... even without the archive
        {"data/loose.tga", &LOOSE},                  // plain path
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.path);
        Stream stream(openStream(c.path));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(SDL_RWtell(stream.get()), 0);
        EXPECT_EQ(readAll(stream.get()), *c.content);
    }
}

// A header is read without inflating the rest of its member: the head holds
// the member's first bytes, all of a shorter one, and a plain file whole.
TEST_F(ArchivePathTest, HeadsHoldTheFirstBytes)
{
    writeStandardArchives();
    struct HeadCase {
        const char* path;
        size_t bytes;
        std::string expected;
    };
    const HeadCase cases[] = {
        {"zip:data.pak,data/noel2.xm", 336, MODULE.substr(0, 336)},   // deflated
        {"zip:data.pak,data/back.tga", 10, BACKDROP.substr(0, 10)},   // stored
        {"zip:data.pak,data/noel2.xm", MODULE.size() + 5, MODULE},    // asked for more than there is
        {"zip:data.pak,data/empty-deflated.bin", 20, ""},
        {"zip:data.pak,data/loose.tga", 4, LOOSE},   // a loose file, whole
        {"data/loose.tga", 4, LOOSE},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.bytes);
        Stream stream(openStreamHead(c.path, c.bytes));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(readAll(stream.get()), c.expected);
    }
    EXPECT_EQ(openStreamHead("zip:data.pak,data/absent.xm", 10), nullptr);
}

TEST_F(ArchivePathTest, RefusesWhatCannotBeOpened)
{
    writeStandardArchives();
    ASSERT_TRUE(writeZip("enormous.pak", {{"big.bin", "tiny", false, false, 0xC0000000u}}));
    ASSERT_TRUE(writeZip("overstated.pak", {{"short.bin", "tiny", false, false, 400u}}));
    ASSERT_TRUE(writeZip("cut.pak", {{"data/noel2.xm", MODULE, true}}));
    ASSERT_TRUE(truncateFile("cut.pak", fs::file_size("cut.pak") / 2));
    const std::string longName = "zip:data.pak," + std::string(300, 'n');
    const char* paths[] = {
        "zip:data.pak",                   // no comma after the prefix
        "zip:absent.pak,data/noel2.xm",   // missing archive
        "zip:data.pak,data/absent.tga",   // missing member
        "zip:data.pak,DATA",              // a directory prefix is not a member
        "zip:,data/noel2.xm",             // empty archive name
        "zip:data.pak,",                  // empty member name
        "zip:enormous.pak,big.bin",       // directory claims 3 GiB: refused, not allocated
        "zip:overstated.pak,short.bin",   // directory claims more than the data holds
        "zip:cut.pak,data/noel2.xm",      // truncated archive
        "absent.tga",                     // plain file that does not exist
        longName.c_str(),                 // the archive reader never finds such names
        "",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(openStream(path), nullptr);
    }
    EXPECT_EQ(openStream(nullptr), nullptr);
    EXPECT_EQ(openArchiveMember(nullptr, "x.tga"), nullptr);
    EXPECT_EQ(openArchiveMember("data.pak", nullptr), nullptr);
}

// Regression: the directory's uncompressed size decided an allocation
// without bound; a member beyond the limit is refused even when it is real.
TEST_F(ArchivePathTest, RefusesMembersBeyondTheSizeLimit)
{
    const size_t limit = 64u * 1024 * 1024;
    ASSERT_TRUE(
        writeZip("huge.pak", {{"over-limit.bin", std::string(limit + 1, '\0'), true}, {"small.bin", "fits", true}}));
    EXPECT_EQ(openStream("zip:huge.pak,over-limit.bin"), nullptr);
    Stream small(openStream("zip:huge.pak,small.bin"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(readAll(small.get()), "fits");
}

// Ends the test process if an open blocks (as opening a FIFO for reading
// waits for a writer), so a regression fails instead of hanging.
class BlockingWatchdog {
public:
    BlockingWatchdog() { alarm(20); }
    ~BlockingWatchdog() { alarm(0); }
};

// Regression: a FIFO in place of the archive or of a loose file blocked the
// opener for ever; a directory in place of a loose file was opened and hid
// the member.
TEST_F(ArchivePathTest, OnlyRegularFilesAreOpened)
{
    BlockingWatchdog watchdog;
    writeStandardArchives();
    fs::create_directories("data/back.tga");            // directory
    ASSERT_EQ(mkfifo("data/noel2.xm", 0600), 0);        // FIFO
    fs::create_symlink("/dev/zero", "data/font.tga");   // device
    ASSERT_TRUE(writeFile("real.tga", LOOSE));
    fs::create_symlink("../real.tga", "data/empty.bin");   // link to a regular file
    ASSERT_EQ(mkfifo("pipe.pak", 0600), 0);
    fs::create_directories("folder.pak");
    fs::create_symlink("/dev/zero", "zero.pak");

    const OpenCase cases[] = {
        {"zip:data.pak,data/back.tga", &BACKDROP},   // a special loose name counts as absent
        {"zip:data.pak,data/noel2.xm", &MODULE},
        {"zip:data.pak,data/font.tga", &FONT},
        {"zip:data.pak,data/empty.bin", &LOOSE},   // a link to a regular file is one
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.path);
        Stream stream(openStream(c.path));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(readAll(stream.get()), *c.content);
    }

    const struct {
        const char* path;
        const char* reason;
    } refused[] = {
        {"zip:pipe.pak,data/noel2.xm", "'pipe.pak' is not a regular file"},
        {"zip:folder.pak,data/noel2.xm", "'folder.pak' is not a regular file"},
        {"zip:zero.pak,data/noel2.xm", "'zero.pak' is not a regular file"},
        {"zip:/dev/zero,x.tga", "'/dev/zero' is not a regular file"},
        {"pipe.pak", "'pipe.pak' is not a regular file"},
        {"folder.pak", "'folder.pak' is not a regular file"},
        {"data/noel2.xm", "'data/noel2.xm' is not a regular file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        SDL_ClearError();
        EXPECT_EQ(openStream(c.path), nullptr);
        EXPECT_STREQ(SDL_GetError(), c.reason);
    }
}

TEST_F(ArchivePathTest, RefusalsSayWhy)
{
    writeStandardArchives();
    ASSERT_TRUE(writeFile("not-a-zip.pak", std::string(4096, 'x')));
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"zip:data.pak,data/absent.tga", "member 'data/absent.tga' not found in 'data.pak'"},
        {"zip:not-a-zip.pak,data/absent.tga", "'not-a-zip.pak' is not a readable zip archive"},
        {"zip:data.pak", "'zip:data.pak' names no archive member"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SDL_ClearError();
        EXPECT_EQ(openStream(c.path), nullptr);
        EXPECT_STREQ(SDL_GetError(), c.reason);
    }
    SDL_ClearError();
    EXPECT_EQ(openStream("zip:absent.pak,data/absent.tga"), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()).rfind("'absent.pak' cannot be opened: ", 0), 0u) << SDL_GetError();
}

TEST_F(ArchivePathTest, OpenArchiveMemberTakesTheTwoParts)
{
    writeStandardArchives();
    Stream stream(openArchiveMember("a,b.pak", "X.TGA"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream.get()), COMMA_MEMBER);
}

// Regression: a part longer than its 4095-character buffer must not be cut
// down to a shorter path that names some other, existing file.
TEST_F(ArchivePathTest, RefusesPathPartsLongerThanTheirBuffers)
{
    const std::string fits = deepFilePath(4095);
    ASSERT_TRUE(writeFile(fits, LOOSE));
    const std::string tooLong = fits + "x";

    Stream plain(openStream(fits.c_str()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(readAll(plain.get()), LOOSE);
    EXPECT_EQ(openStream(tooLong.c_str()), nullptr);
    EXPECT_EQ(openArchiveMember("absent.pak", tooLong.c_str()), nullptr);

    // The text after "zip:" (archive, comma, member) must fit one buffer.
    const std::string archiveThatFits = deepFilePath(4093);
    const std::string archiveOneOver = deepFilePath(4094);
    ASSERT_TRUE(writeZip(archiveThatFits, {{"m", PACKED, true}}));
    ASSERT_TRUE(writeZip(archiveOneOver, {{"m", PACKED, true}}));
    Stream member(openStream(("zip:" + archiveThatFits + ",m").c_str()));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(readAll(member.get()), PACKED);
    EXPECT_EQ(openStream(("zip:" + archiveOneOver + ",m").c_str()), nullptr);
    EXPECT_EQ(openArchiveMember(tooLong.c_str(), "m"), nullptr);
}

TEST_F(ArchivePathTest, NativePathCopiesOnlyWhatFits)
{
    char destination[8];
    ASSERT_TRUE(toNativePath(destination, 6, "ab/cd"));
#ifdef _WIN32
    EXPECT_STREQ(destination, "ab\\cd");
#else
    EXPECT_STREQ(destination, "ab/cd");
#endif

    memset(destination, 'Z', sizeof destination);
    EXPECT_FALSE(toNativePath(destination, 5, "ab/cd"));
    EXPECT_EQ(std::string(destination, sizeof destination), std::string(8, 'Z'));
    EXPECT_FALSE(toNativePath(destination, 0, ""));
    EXPECT_TRUE(toNativePath(destination, 1, ""));
    EXPECT_STREQ(destination, "");
}

TEST_F(ArchivePathTest, MemberStreamSeeksAndReadsLikeAMemoryStream)
{
    ASSERT_TRUE(writeZip("data.pak", {{"ten.bin", "0123456789", true}}));
    Stream stream(openStream("zip:data.pak,ten.bin"));
    ASSERT_NE(stream, nullptr);
    SDL_RWops* s = stream.get();
    char buffer[16] = {};

    EXPECT_EQ(SDL_RWread(s, buffer, 4, 1), 1);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(SDL_RWseek(s, 2, RW_SEEK_CUR), 6);
    EXPECT_EQ(SDL_RWread(s, buffer, 3, 2), 1);   // only one whole object of 3 is left...
    EXPECT_EQ(std::string(buffer, 3), "678");
    EXPECT_EQ(SDL_RWtell(s), 10);   // ...and the partial one is consumed
    EXPECT_EQ(SDL_RWread(s, buffer, 1, 1), 0);
    EXPECT_EQ(SDL_RWseek(s, -3, RW_SEEK_END), 7);
    EXPECT_EQ(SDL_RWseek(s, 50, RW_SEEK_SET), 10);   // clamped to the end
    EXPECT_EQ(SDL_RWseek(s, -50, RW_SEEK_CUR), 0);   // clamped to the start
    EXPECT_EQ(SDL_RWwrite(s, "AB", 1, 2), 2);
    SDL_RWseek(s, 0, RW_SEEK_SET);
    EXPECT_EQ(SDL_RWread(s, buffer, 10, 1), 1);
    EXPECT_EQ(std::string(buffer, 10), "AB23456789");
    SDL_RWseek(s, 9, RW_SEEK_SET);
    EXPECT_EQ(SDL_RWwrite(s, "XY", 1, 2), 1);   // never past the block
}

TEST_F(ArchivePathTest, SdlReadersAcceptAMemberStream)
{
    SDL_Surface* picture = SDL_CreateRGBSurface(0, 5, 3, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(SDL_SaveBMP(picture, "picture.bmp"), 0);
    SDL_FreeSurface(picture);
    Stream file(openStream("picture.bmp"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(writeZip("data.pak", {{"data/picture.bmp", readAll(file.get()), true}}));

    Stream member(openStream("zip:data.pak,data/picture.bmp"));
    ASSERT_NE(member, nullptr);
    SDL_Surface* loaded = SDL_LoadBMP_RW(member.get(), 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 5);
    EXPECT_EQ(loaded->h, 3);
    SDL_FreeSurface(loaded);
}

TEST_F(ArchivePathTest, ClosingReleasesTheMember)
{
    EXPECT_EQ(closeMemberStream(nullptr), 0);
    const std::string content = sampleContent('r', 256 * 1024);
    ASSERT_TRUE(writeZip("data.pak", {{"data/noel2.xm", content, true}}));
    auto cycle = [] {
        SDL_RWops* stream = openStream("zip:data.pak,data/noel2.xm");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(SDL_RWclose(stream), 0);
    };
    for (int i = 0; i < 5; ++i)
        cycle();   // let libraries settle their lazy state
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 200; ++i)
        cycle();
    const size_t after = mallinfo2().uordblks;
    // One leaked block would already be 256 KiB.
    EXPECT_LT(after, before + 64 * 1024);
}

}   // namespace
