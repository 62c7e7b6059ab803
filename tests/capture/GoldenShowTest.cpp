// The whole show offline, checksummed as drawn: a CRC-32 of every 30th
// frame and of all the audio, against the table in GoldenShowTable.h. Any
// change that alters a pixel or a sample anywhere in the show fails here.
//
// A change meant to alter the show updates the table in the same commit and
// says why. On a mismatch the test prints the complete new table; to write
// it over GoldenShowTable.h in the source tree instead:
//
//     YULEMARK_WRITE_GOLDEN=1 ./tests/GoldenShowTest     (from the build folder)

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/Capture.h"
#include "capture/FrameSink.h"
#include "capture/OfflineShow.h"
#include "tests/capture/GoldenShowTable.h"

namespace {

constexpr int64_t checkEvery = 30;

// Resident memory of this process in kB, from /proc.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

class ChecksumSink : public FrameSink {
public:
    std::vector<uint32_t> frameSums;
    uint32_t audioSum = crc32(0, nullptr, 0);
    int64_t frames = 0;
    long residentAtFirstCheck = 0;
    long largestResident = 0;

    bool wantsPictures() const override { return true; }

    bool writeFrame(const FramePicture* picture, const int16_t* audio) override
    {
        if (frames % checkEvery == 0) {
            uint32_t sum = crc32(0, nullptr, 0);
            for (int y = 0; y < picture->height; ++y)
                sum = crc32(
                    sum, reinterpret_cast<const Bytef*>(picture->pixels + static_cast<ptrdiff_t>(y) * picture->pitch),
                    static_cast<uInt>(picture->width * 2));
            frameSums.push_back(sum);
        }
        audioSum = crc32(audioSum, reinterpret_cast<const Bytef*>(audio), samplesPerFrame * captureChannels * 2);
        // Memory is watched from the end of the first minute on, once every
        // scene has been entered at least by its state.
        if (frames == 60 * 60)
            residentAtFirstCheck = residentKb();
        if (frames > 60 * 60 && frames % 600 == 0)
            largestResident = std::max(largestResident, residentKb());
        ++frames;
        return true;
    }
    bool finish() override { return true; }
    std::string failure() const override { return ""; }
};

std::string tableText(const ChecksumSink& sink)
{
    std::ostringstream text;
    text << "// Checksums of the whole show offline; see GoldenShowTest.cpp for how to\n"
            "// regenerate them and when.\n"
            "#pragma once\n#include <cstdint>\n\n"
         << "constexpr int64_t goldenFrameCount = " << sink.frames << ";\n"
         << "constexpr uint32_t goldenAudioSum = 0x" << std::hex << sink.audioSum << std::dec << "u;\n"
         << "// CRC-32 of frames 0, 30, 60, ...: each row's 640 16-bit pixels in memory order.\n"
         << "constexpr uint32_t goldenFrameSums[] = {";
    for (size_t i = 0; i < sink.frameSums.size(); ++i) {
        text << (i % 6 == 0 ? "\n    " : " ");
        char word[16];
        snprintf(word, sizeof word, "0x%08xu,", sink.frameSums[i]);
        text << word;
    }
    text << "\n};\n";
    return text.str();
}

TEST(GoldenShow, EveryThirtiethFrameAndAllTheAudioAreAsRecorded)
{
    if (access("data.pak", R_OK) != 0) {
        ASSERT_EQ(symlink(YULEMARK_DATA_PAK, "data.pak"), 0);
    }
    ChecksumSink sink;
    CaptureRequest request;
    request.progress = false;
    ASSERT_EQ(captureShow(request, sink), captureSucceeded);

    const std::string table = tableText(sink);
    if (getenv("YULEMARK_WRITE_GOLDEN")) {
        std::ofstream(GOLDEN_TABLE_PATH) << table;
        GTEST_SKIP() << "wrote " << GOLDEN_TABLE_PATH;
    }
    const std::vector<uint32_t> recorded(std::begin(goldenFrameSums), std::end(goldenFrameSums));
    std::vector<int64_t> changed;
    for (size_t i = 0; i < std::min(recorded.size(), sink.frameSums.size()); ++i)
        if (recorded[i] != sink.frameSums[i])
            changed.push_back(static_cast<int64_t>(i) * checkEvery);
    const bool same = sink.frames == goldenFrameCount && sink.audioSum == goldenAudioSum &&
                      recorded.size() == sink.frameSums.size() && changed.empty();
    EXPECT_EQ(sink.frames, goldenFrameCount);
    EXPECT_EQ(sink.audioSum, goldenAudioSum);
    EXPECT_TRUE(changed.empty()) << changed.size() << " checked frames differ, the first is frame "
                                 << (changed.empty() ? 0 : changed.front());
    if (!same)
        ADD_FAILURE() << "If the change is meant, this is the new tests/capture/GoldenShowTable.h:\n" << table;

    // No frame is kept: memory stays where it was after the first minute.
    EXPECT_LT(sink.largestResident - sink.residentAtFirstCheck, 4 * 1024) << "kB";
}

}   // namespace
