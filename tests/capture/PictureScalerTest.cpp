#include <gtest/gtest.h>

#include <vector>

#include "capture/PictureScaler.h"

namespace {

TEST(PictureScaler, WideningRepeatsTheHighBitsBelow)
{
    struct Case {
        uint16_t pixel;
        uint32_t rgb;
    };
    const Case cases[] = {
        {0x0000, 0x000000}, {0xFFFF, 0xFFFFFF}, {0xF800, 0xFF0000},
        {0x07E0, 0x00FF00}, {0x001F, 0x0000FF}, {0x0841, 0x080808},   // the lowest red and blue, the second green
        {0x0020, 0x000400},                                           // the lowest green
        {0x8410, 0x848284},                                           // the middle: 10000 100000 10000
    };
    for (const Case& c : cases)
        EXPECT_EQ(widenRgb565(c.pixel), c.rgb) << std::hex << c.pixel;
}

TEST(PictureScaler, PlaneMagnificationRepeatsEachSampleInWholeBlocks)
{
    const uint8_t source[] = {1, 2, 3, 0xEE,   // the fourth byte is stride padding
                              4, 5, 6, 0xEE};
    std::vector<uint8_t> target(9 * 6, 0);
    magnifyPlane(source, 2, 4, target.data(), 9, 6, 9, nearestIndices(3, 9).data());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(target[y * 9 + x], source[(y / 3) * 4 + x / 3]) << x << "," << y;
}

// Caught: a scaled row written from the wrong source row once the picture's
// pitch is wider than its width.
TEST(PictureScaler, RgbTargetIsTheWidenedPictureInExactBlocks)
{
    const int width = 640, height = 480, pitch = 648, scale = 3;
    std::vector<uint16_t> pixels(static_cast<size_t>(pitch) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    const FramePicture picture{pixels.data(), width, height, pitch};

    PictureScaler scaler;
    std::string reason;
    ASSERT_TRUE(scaler.open(width, height, scale, AV_PIX_FMT_0RGB32, reason)) << reason;
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_0RGB32;
    frame->width = width * scale;
    frame->height = height * scale;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    scaler.scale(picture, frame);

    int wrong = 0;
    for (int y = 0; y < frame->height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(frame->data[0] + y * frame->linesize[0]);
        for (int x = 0; x < frame->width; ++x)
            wrong += (line[x] & 0xFFFFFF) != widenRgb565(pixels[(y / scale) * pitch + x / scale]);
    }
    EXPECT_EQ(wrong, 0);
    av_frame_free(&frame);
}

TEST(PictureScaler, YuvTargetKeepsFlatColoursFlatAcrossBlockEdges)
{
    // Two colours side by side in 1-pixel columns: at scale 2 each chroma
    // sample covers one source pixel, so every 2x2 block keeps its colour.
    const int width = 640, height = 480;
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = (x % 2) ? 0xF800 : 0x001F;
    const FramePicture picture{pixels.data(), width, height, width};
    PictureScaler scaler;
    std::string reason;
    ASSERT_TRUE(scaler.open(width, height, 2, AV_PIX_FMT_YUV420P, reason)) << reason;
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width * 2;
    frame->height = height * 2;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    scaler.scale(picture, frame);

    const uint8_t* v = frame->data[2];
    const uint8_t* u = frame->data[1];
    EXPECT_GT(v[1], 200);   // red: high Cr
    EXPECT_LT(v[0], 128);
    EXPECT_GT(u[0], 200);   // blue: high Cb
    EXPECT_LT(u[1], 128);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(v[y * frame->linesize[2] + x], v[x % 2]) << x << "," << y;
    av_frame_free(&frame);
}

}   // namespace
