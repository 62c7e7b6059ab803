#include "sound/StreamReader.h"

#include "tests/support/ZipFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

const std::string bytes("\x01\xff\x00\x7f", 4);

// The library reaches the reader only through MREADER's operations.
struct OpenReader {
    explicit OpenReader(SDL_RWops* stream) : reader(stream) {}
    ~OpenReader() { SDL_RWclose(reader.stream); }
    MREADER* operator->() { return &reader.reader; }
    MREADER* get() { return &reader.reader; }
    StreamReader reader;
};

SDL_RWops* memoryStream(const std::string& data)
{
    return SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
}

SDL_RWops* fileStream(const std::string& data)
{
    EXPECT_TRUE(writeFile("bytes.bin", data));
    return SDL_RWFromFile("bytes.bin", "rb");
}

class StreamKinds : public testing::TestWithParam<SDL_RWops* (*)(const std::string&)> {};

TEST_P(StreamKinds, GetYieldsEveryByteThenReportsTheEnd)
{
    OpenReader r(GetParam()(bytes));
    ASSERT_NE(r.reader.stream, nullptr);
    for (unsigned char expected : bytes) {
        EXPECT_FALSE(r->Eof(r.get()));
        EXPECT_EQ(r->Get(r.get()), expected);   // 0xff stays 255, not the end marker
    }
    // Regression: a reader that kept returning a preset byte at the end.
    EXPECT_EQ(r->Get(r.get()), -1);
    EXPECT_TRUE(r->Eof(r.get()));
    EXPECT_EQ(r->Tell(r.get()), static_cast<long>(bytes.size()));
}

TEST_P(StreamKinds, EofPeeksWithoutMoving)
{
    OpenReader r(GetParam()(bytes));
    ASSERT_NE(r.reader.stream, nullptr);
    ASSERT_EQ(r->Seek(r.get(), 2, SEEK_SET), 0);
    EXPECT_FALSE(r->Eof(r.get()));
    EXPECT_EQ(r->Tell(r.get()), 2);
    EXPECT_EQ(r->Get(r.get()), 0x00);
}

TEST_P(StreamKinds, ReadSucceedsOnlyWhenEveryByteArrives)
{
    OpenReader r(GetParam()(bytes));
    ASSERT_NE(r.reader.stream, nullptr);
    char buffer[8] = {};
    EXPECT_TRUE(r->Read(r.get(), buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), bytes.substr(0, 3));
    EXPECT_FALSE(r->Read(r.get(), buffer, 2));   // one byte left
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, StreamKinds, testing::Values(memoryStream, fileStream));

TEST(StreamReader, SeekAnswersLikeFseek)
{
    struct Case {
        long offset;
        int origin;
        int answer;
        long position;   // after the seek, starting from position 1
    };
    const Case cases[] = {
        {3, SEEK_SET, 0, 3},
        {2, SEEK_CUR, 0, 3},
        {-1, SEEK_END, 0, 3},
        // Regression: a reader that answered 1 made the library refuse every module.
        {0, SEEK_SET, 0, 0},
        {-5, SEEK_SET, -1, 1},                            // before the start of a file
        {static_cast<long>(INT_MAX) + 1, SEEK_SET, -1, 1},  // beyond an SDL stream's range
    };
    for (const Case& c : cases) {
        OpenReader r(fileStream(bytes));
        ASSERT_NE(r.reader.stream, nullptr);
        ASSERT_EQ(r->Get(r.get()), 0x01);
        EXPECT_EQ(r->Seek(r.get(), c.offset, c.origin), c.answer) << c.offset << " from " << c.origin;
        EXPECT_EQ(r->Tell(r.get()), c.position) << c.offset << " from " << c.origin;
    }
}

TEST(StreamReader, EmptyStreamIsAtItsEnd)
{
    OpenReader r(fileStream(std::string()));
    ASSERT_NE(r.reader.stream, nullptr);
    EXPECT_TRUE(r->Eof(r.get()));
    EXPECT_EQ(r->Get(r.get()), -1);
    EXPECT_EQ(r->Tell(r.get()), 0);
}

} // namespace
