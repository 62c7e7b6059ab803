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

// Get reads ahead: bytes handed out one by one, reads, positions and seeks
// must all still follow the library's idea of where it is, across refills.
TEST_P(StreamKinds, ReadAheadKeepsPositionsAndBytes)
{
    std::string content(10000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 256);
    OpenReader r(GetParam()(content));
    ASSERT_NE(r.reader.stream, nullptr);
    const auto at = [&](long i) { return int(static_cast<unsigned char>(content[size_t(i)])); };
    for (long i = 0; i < 5000; ++i)
        ASSERT_EQ(r->Get(r.get()), at(i)) << i;
    EXPECT_EQ(r->Tell(r.get()), 5000);
    char buffer[3000];
    EXPECT_TRUE(r->Read(r.get(), buffer, sizeof buffer));   // part from the read-ahead, part beyond it
    EXPECT_EQ(std::string(buffer, sizeof buffer), content.substr(5000, sizeof buffer));
    EXPECT_EQ(r->Tell(r.get()), 8000);
    EXPECT_EQ(r->Get(r.get()), at(8000));
    ASSERT_EQ(r->Seek(r.get(), -101, SEEK_CUR), 0);
    EXPECT_EQ(r->Tell(r.get()), 7900);
    EXPECT_EQ(r->Get(r.get()), at(7900));
    EXPECT_FALSE(r->Eof(r.get()));
    EXPECT_EQ(r->Tell(r.get()), 7901);
    ASSERT_EQ(r->Seek(r.get(), -1, SEEK_END), 0);
    EXPECT_EQ(r->Get(r.get()), at(9999));
    EXPECT_TRUE(r->Eof(r.get()));
    EXPECT_EQ(r->Get(r.get()), -1);
    EXPECT_EQ(r->Tell(r.get()), 10000);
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
        {-5, SEEK_SET, -1, 1},                               // before the start of a file
        {static_cast<long>(INT_MAX) + 1, SEEK_SET, -1, 1},   // beyond an SDL stream's range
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

}   // namespace
