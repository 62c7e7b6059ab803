#include <gtest/gtest.h>

#include <SDL.h>

#include <random>
#include <vector>

#include "show/LogoBlur.h"

namespace {

// A picture of 4-byte pixels made in code, one row after another.
struct Picture {
    int width;
    int height;
    std::vector<uint8_t> bytes;

    Picture(int w, int h, uint8_t fill) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4, fill) {}
    int pitch() const { return width * 4; }
    uint8_t* pixel(int x, int y) { return &bytes[(static_cast<size_t>(y) * width + x) * 4]; }
};

Picture blur(const Picture& source, int step, int frame)
{
    Picture target(source.width, source.height, 0xAB);
    blurRows(source.bytes.data(), source.pitch(), target.bytes.data(), target.pitch(), source.width, source.height,
             step, frame);
    return target;
}

TEST(LogoBlur, FormatIsThirtyTwoBitArgb)
{
    const SDL_PixelFormat& format = blurFormat();
    EXPECT_EQ(format.palette, nullptr);
    EXPECT_EQ(format.BitsPerPixel, 32);
    EXPECT_EQ(format.BytesPerPixel, 4);
    EXPECT_EQ(format.Rloss + format.Gloss + format.Bloss + format.Aloss, 0);
    EXPECT_EQ(format.Rshift, 16);
    EXPECT_EQ(format.Gshift, 8);
    EXPECT_EQ(format.Bshift, 0);
    EXPECT_EQ(format.Ashift, 24);
    EXPECT_EQ(format.Rmask, 0x00FF0000u);
    EXPECT_EQ(format.Gmask, 0x0000FF00u);
    EXPECT_EQ(format.Bmask, 0x000000FFu);
    EXPECT_EQ(format.Amask, 0xFF000000u);
    EXPECT_EQ(&format, &blurFormat()) << "made once, kept for the run";
}

// An opaque white picture keeps full white inside and fades at both edges,
// because the divisor stays the full window width there.
TEST(LogoBlur, WhitePictureFadesOnlyAtItsEdges)
{
    struct Case {
        int step;
        int frame;
    };
    const Case cases[] = {{2, 0}, {2, 7}, {2, 15}, {4, 0}, {4, 1}, {4, 15}};
    const int width = 300;
    const Picture white(width, 3, 0xFF);
    for (const Case& c : cases) {
        const int reach = c.step * c.frame;
        const int n = 2 + 2 * reach;
        Picture out = blur(white, c.step, c.frame);
        for (int y = 0; y < white.height; ++y) {
            for (int ch = 0; ch < 4; ++ch) {
                SCOPED_TRACE(::testing::Message()
                             << "step " << c.step << " frame " << c.frame << " row " << y << " byte " << ch);
                EXPECT_EQ(out.pixel(0, y)[ch], (reach + 1) * 255 / n);
                EXPECT_EQ(out.pixel(width - 1, y)[ch], (reach + 2) * 255 / n);
                EXPECT_LT(out.pixel(reach, y)[ch], 255);               // last faded column on the left
                EXPECT_EQ(out.pixel(reach + 1, y)[ch], 255);           // first full one
                EXPECT_EQ(out.pixel(width - 1 - reach, y)[ch], 255);   // last full one
                if (reach > 0) {
                    EXPECT_LT(out.pixel(width - reach, y)[ch], 255);   // first faded on the right
                }
            }
        }
    }
}

// Regression guard for a window mirrored or centred the wrong way: it holds
// one more column on the left, so a lone dot spreads one column further right.
TEST(LogoBlur, WindowReachesOneColumnFurtherLeftThanRight)
{
    struct Case {
        int step;
        int frame;
    };
    const Case cases[] = {{2, 0}, {2, 3}, {4, 2}, {4, 15}};
    for (const Case& c : cases) {
        const int reach = c.step * c.frame;
        const int n = 2 + 2 * reach;
        const int dot = 200;
        Picture picture(400, 1, 0);
        picture.pixel(dot, 0)[2] = 200;   // red
        Picture out = blur(picture, c.step, c.frame);
        for (int x = 0; x < picture.width; ++x) {
            const bool covered = x >= dot - reach && x <= dot + reach + 1;
            EXPECT_EQ(out.pixel(x, 0)[2], covered ? 200 / n : 0)
                << "step " << c.step << " frame " << c.frame << " column " << x;
            EXPECT_EQ(out.pixel(x, 0)[0], 0);
        }
    }
}

TEST(LogoBlur, EachByteIsSummedOnItsOwnAndRowsFollowTheirPitch)
{
    // Two rows with padding after each; the padding must never be read or written.
    const int width = 8;
    const int pitch = width * 4 + 12;
    std::vector<uint8_t> source(pitch * 2, 0x77);
    std::vector<uint8_t> target(pitch * 2, 0x55);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &source[y * pitch + x * 4];
            p[0] = 10;        // blue
            p[1] = 250;       // green: sums past 255 must not spill into red
            p[2] = 0;         // red
            p[3] = 100 + y;   // alpha differs per row
        }
    }
    blurRows(source.data(), pitch, target.data(), pitch, width, 2, 2, 1);   // n = 6
    for (int y = 0; y < 2; ++y) {
        const uint8_t* p = &target[y * pitch + 3 * 4];   // an interior column
        EXPECT_EQ(p[0], 10);
        EXPECT_EQ(p[1], 250);
        EXPECT_EQ(p[2], 0);
        EXPECT_EQ(p[3], 100 + y);
        for (int pad = width * 4; pad < pitch; ++pad) {
            EXPECT_EQ(target[y * pitch + pad], 0x55);
        }
    }
}

// The blur as the definition reads, one division per channel.
Picture plainBlur(const Picture& source, int step, int frame)
{
    Picture target(source.width, source.height, 0xAB);
    const int reach = step * frame;
    const uint32_t n = 2 + 2 * reach;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                for (int column = x - 1 - reach; column <= x + reach; ++column)
                    if (column >= 0 && column < source.width)
                        sum += const_cast<Picture&>(source).pixel(column, y)[c];
                target.pixel(x, y)[c] = uint8_t(sum / n);
            }
    return target;
}

// Regression: the blur's averages are no longer divided out channel by
// channel; every frame of both steps must still give the plain quotients,
// on pictures wider and narrower than the window, bright and random.
TEST(LogoBlur, EveryFrameGivesThePlainQuotients)
{
    std::mt19937 random(4);
    struct Case {
        int width, height;
        bool bright;
    };
    const Case cases[] = {{123, 5, false}, {37, 3, true}, {5, 2, false}, {640, 2, true}};
    for (const Case& c : cases) {
        Picture picture(c.width, c.height, 0);
        for (uint8_t& byte : picture.bytes)
            byte = c.bright ? uint8_t(250 + random() % 6) : uint8_t(random());
        for (int step : {2, 4})
            for (int frame = 0; frame < 16; ++frame) {
                SCOPED_TRACE(::testing::Message() << c.width << " wide, step " << step << " frame " << frame);
                ASSERT_EQ(blur(picture, step, frame).bytes, plainBlur(picture, step, frame).bytes);
            }
    }
}

// Every sum a window of each frame can hold, 0 to 255 n, averaged: in a row
// whose column i holds i / n, the n columns from j sum to exactly j.
TEST(LogoBlur, EveryWindowSumGivesItsQuotient)
{
    for (int step : {2, 4})
        for (int frame = 0; frame < 16; ++frame) {
            const int reach = step * frame;
            const int n = 2 + 2 * reach;
            Picture row(256 * n, 1, 0);
            for (int i = 0; i < row.width; ++i)
                for (int c = 0; c < 4; ++c)
                    row.pixel(i, 0)[c] = uint8_t(i / n);
            const Picture out = blur(row, step, frame);
            for (int j = 0; j + n <= row.width; ++j) {
                const int x = j + 1 + reach;   // the column whose window starts at j
                ASSERT_EQ(const_cast<Picture&>(out).pixel(x, 0)[1], j / n) << "n " << n << " sum " << j;
            }
        }
}

// The rows split between two threads give the frame one thread gives, with
// an odd number of rows and a pitch wider than the rows.
TEST(LogoBlur, TwoThreadsGiveTheOneThreadFrame)
{
    std::mt19937 random(5);
    const int width = 333, height = 7, pitch = width * 4 + 20;
    std::vector<uint8_t> source(size_t(pitch) * height);
    for (uint8_t& byte : source)
        byte = uint8_t(random());
    std::vector<uint8_t> once(source.size(), 0x55), twice(source.size(), 0x55);
    blurRows(source.data(), pitch, once.data(), pitch, width, height, 4, 9);
    blurRowsOnTwoThreads(source.data(), pitch, twice.data(), pitch, width, height, 4, 9);
    EXPECT_EQ(once, twice);
}

}   // namespace
