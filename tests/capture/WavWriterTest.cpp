/*
 * Tests WavWriter against real descriptors. Three frames are written to a file, which is read back
 * with readAll, le16 and le32 to check each field of the 44-byte PCM header and each little-endian
 * sample. Writing to /dev/full and opening -1 check that failures come back false, with the system
 * error text in failure(). Descriptor closes what the test opened, since the writer leaves the
 * caller's descriptor open.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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
    // fgetc returns an int so that EOF stays distinct from a 0xFF byte.
    while ((c = fgetc(file)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is widened to uint32_t before the 24-bit shift, so a byte of 0x80 or more does
    // not overflow int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// A descriptor closed when the test ends.
struct Descriptor {
    explicit Descriptor(int value) : value(value) {}
    ~Descriptor()
    {
        // open returns -1 on failure, which is not closed.
        if (value >= 0)
            close(value);
    }
    const int value;
};

uint16_t le16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(WavWriter, WritesAPcmHeaderAndTheSamplesLittleEndian)
{
    std::vector<int16_t> frame(samplesPerFrame * captureChannels);
    // Truncation to 16 bits spreads the samples over positive and negative values, which checks
    // sign handling.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<int16_t>(i * 97 - 30000);
    const Descriptor file(open("samples.wav", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    WavWriter writer;
    ASSERT_TRUE(writer.open(file.value)) << writer.failure();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writer.writeFrame(nullptr, frame.data()));
    ASSERT_TRUE(writer.finish()) << writer.failure();
    // F_GETFD still answering shows that finish did not close the descriptor.
    EXPECT_EQ(fcntl(file.value, F_GETFD), FD_CLOEXEC) << "the caller's descriptor stays open";

    const std::vector<uint8_t> b = readAll("samples.wav");
    // Each stereo 16-bit sample takes 4 bytes; the RIFF size below is the file size less 8, so 36
    // plus the data.
    const uint32_t dataBytes = 3 * samplesPerFrame * 4;
    ASSERT_EQ(b.size(), 44 + dataBytes);
    EXPECT_EQ(memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(b, 4), 36 + dataBytes);
    EXPECT_EQ(memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);   // PCM
    EXPECT_EQ(le16(b, 22), 2);   // stereo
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
    const Descriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    WavWriter writer;
    ASSERT_TRUE(writer.open(full.value)) << writer.failure();
    std::vector<int16_t> frame(samplesPerFrame * captureChannels, 1);
    bool written = true;
    // Writing stops at the first refused frame; the error may show there or only at finish, and
    // either counts.
    for (int i = 0; i < 100 && written; ++i)
        written = writer.writeFrame(nullptr, frame.data());
    EXPECT_FALSE(written && writer.finish());
    EXPECT_NE(writer.failure().find("No space left on device"), std::string::npos) << writer.failure();
}

TEST(WavWriter, ADescriptorThatIsNotOpenIsReported)
{
    WavWriter writer;
    EXPECT_FALSE(writer.open(-1));
    EXPECT_NE(writer.failure().find("Bad file descriptor"), std::string::npos) << writer.failure();
}

}   // namespace
