#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "capture/OfflineShow.h"
#include "capture/WavWriter.h"

namespace {

std::vector<uint8_t> readAll(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path, "rb");
    if (!file)
        return bytes;
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t le16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(WavWriter, WritesAPcmHeaderAndTheSamplesLittleEndian)
{
    std::vector<int16_t> frame(samplesPerFrame * captureChannels);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<int16_t>(i * 97 - 30000);
    WavWriter writer;
    ASSERT_TRUE(writer.open("samples.wav")) << writer.failure();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writer.writeFrame(nullptr, frame.data()));
    ASSERT_TRUE(writer.finish()) << writer.failure();

    const std::vector<uint8_t> b = readAll("samples.wav");
    const uint32_t dataBytes = 3 * samplesPerFrame * 4;
    ASSERT_EQ(b.size(), 44 + dataBytes);
    EXPECT_EQ(memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(b, 4), 36 + dataBytes);
    EXPECT_EQ(memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);          // PCM
    EXPECT_EQ(le16(b, 22), 2);          // stereo
    EXPECT_EQ(le32(b, 24), 44100u);
    EXPECT_EQ(le32(b, 28), 44100u * 4);
    EXPECT_EQ(le16(b, 32), 4);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(b, 40), dataBytes);
    for (size_t i = 0; i < 3 * frame.size(); ++i)
        ASSERT_EQ(static_cast<int16_t>(le16(b, 44 + 2 * i)), frame[i % frame.size()]) << i;
}

// /dev/full takes the file open and refuses every byte: a disk that is full.
TEST(WavWriter, AFullDiskIsReportedNotTakenForSuccess)
{
    WavWriter writer;
    ASSERT_TRUE(writer.open("/dev/full")) << writer.failure();
    std::vector<int16_t> frame(samplesPerFrame * captureChannels, 1);
    bool written = true;
    for (int i = 0; i < 100 && written; ++i)
        written = writer.writeFrame(nullptr, frame.data());
    EXPECT_FALSE(written && writer.finish());
    EXPECT_NE(writer.failure().find("No space left on device"), std::string::npos) << writer.failure();
}

TEST(WavWriter, AMissingFolderIsReported)
{
    WavWriter writer;
    EXPECT_FALSE(writer.open("no/such/folder/x.wav"));
    EXPECT_NE(writer.failure().find("No such file or directory"), std::string::npos) << writer.failure();
}

}  // namespace
