/*
 * Tests for the plotters and depth dispatch compare plotPixel and plotPixel2x2 with
 * reference::plot on every display format. They also check the stored bytes per layout, clipping
 * at each edge, clipping to a surface narrower than the display's pixel size, the message printed
 * for an unsupported depth, and a refused lock. Each test makes its SDL surfaces, installs a
 * display with DisplayScope, draws through a Surface wrapper and reads the bytes back.
 */
#include "kernels/PixelDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "media/Surface.h"
#include "tests/kernels/KernelFixtures.h"

using reference::Layout;

namespace {

class PlotByFormat : public testing::TestWithParam<FormatCase> {};

// Plots random pixels and blocks, inside, on and beyond every edge, and
// compares the whole buffer with the plain plots.
TEST_P(PlotByFormat, MatchesReferenceOnRandomPoints)
{
    const FormatCase& format = GetParam();
    SurfacePtr screen = makeSurface(format, 37, 23);   // odd width: the pitch has padding
    DisplayScope display(screen.get());
    Surface target(screen.get());
    std::mt19937 random(7);
    fillRandom(screen.get(), random);
    reference::Image expected(screen.get());
    // x runs from -3 to 40 and y from -3 to 26 on a 37x23 surface, so points fall inside, on each
    // edge and up to four pixels beyond. The full 32-bit random colour checks that each layout
    // keeps only its own bits.
    for (int i = 0; i < 2000; ++i) {
        const int x = int(random() % 44) - 3;
        const int y = int(random() % 30) - 3;
        const uint32_t colour = random();
        const bool block = random() & 1;
        if (block)
            plotPixel2x2(target, x, y, colour);
        else
            plotPixel(target, x, y, colour);
        // The reference copy gets the same plot in the same order, so overlapping plots agree on
        // which colour wins.
        reference::plot(expected, format.layout, x, y, colour, block ? 2 : 1);
    }
    EXPECT_TRUE(sameBytes(bytesOf(screen.get()), expected.bytes));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PlotByFormat, testing::ValuesIn(displayFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored bytes of one colour per format, read back at (2, 1).
TEST(PlotPixel, StoresTheRawColourInTheFormatsLayout)
{
    struct Case {
        int formatIndex;
        uint32_t colour;
        std::vector<uint8_t> bytes;
    };
    const uint16_t white16 = 0xFFFF;
    uint8_t white16Bytes[2];
    std::memcpy(white16Bytes, &white16, 2);
    const uint32_t word = 0x12345678;
    uint8_t wordBytes[4];
    std::memcpy(wordBytes, &word, 4);
    // Formats 0, 3, 4 and 5 have 1, 2, 3 and 4 bytes per pixel. The 16- and 32-bit expected bytes
    // come from memcpy, so they follow the machine's byte order.
    const Case cases[] = {
        {0, 0xFFFFFFFF, {0xFF}},
        {0, 0x12345678, {0x78}},
        {3, 0xFFFFFFFF, {white16Bytes[0], white16Bytes[1]}},
        {4, 0x00123456, {0x12, 0x34, 0x56}},   // bits 16-23 first in memory
        {4, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF}},
        {5, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
        {5, 0x12345678, {wordBytes[0], wordBytes[1], wordBytes[2], wordBytes[3]}},
    };
    for (const Case& c : cases) {
        const FormatCase& format = displayFormats()[c.formatIndex];
        SCOPED_TRACE(format.name);
        SurfacePtr screen = makeSurface(format, 8, 4);
        std::memset(screen->pixels, 0, size_t(screen->h) * screen->pitch);
        DisplayScope display(screen.get());
        Surface target(screen.get());
        plotPixel(target, 2, 1, c.colour);
        // Row 1 starts one pitch in, and x = 2 lies 2 times the bytes per pixel further on.
        const uint8_t* pixel = static_cast<uint8_t*>(screen->pixels) + screen->pitch + 2 * c.bytes.size();
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + c.bytes.size()), c.bytes);
    }
}

TEST(PlotPixel, DrawsOnlyInsideTheSurface)
{
    struct Case {
        int x, y;
        bool drawn;
    };
    // On the 10x6 surface, 9 and 5 are the last column and row; 10, 6 and -1 lie just outside.
    const Case cases[] = {{9, 0, true},  {10, 0, false}, {-1, 0, false}, {0, 5, true},
                          {0, 6, false}, {0, -1, false}, {9, 5, true}};
    SurfacePtr screen = makeSurface(displayFormats()[3], 10, 6);
    DisplayScope display(screen.get());
    Surface target(screen.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::memset(screen->pixels, 0, size_t(screen->h) * screen->pitch);
        // 0xFFFFFFFF stores 0xFF bytes, so any 0xFF byte in the cleared buffer marks a write.
        plotPixel(target, c.x, c.y, 0xFFFFFFFF);
        const std::vector<uint8_t> bytes = bytesOf(screen.get());
        const bool anyDrawn = std::count(bytes.begin(), bytes.end(), 0xFF) > 0;
        EXPECT_EQ(anyDrawn, c.drawn);
    }
}

// Regression: a block at the last column or row wrote past the row end or
// past the last row. Only the part inside may be drawn.
TEST(PlotPixel2x2, DrawsTheBlockCutToTheSurface)
{
    struct Case {
        int x, y, pixelsDrawn;
    };
    // Each drawn 16-bit pixel writes two 0xFF bytes. Example: (9, 4) covers columns 9-10 and rows
    // 4-5, of which only column 9 exists, giving 2 pixels; (10, 5) is outside and draws none.
    const Case cases[] = {{8, 4, 4}, {9, 4, 2}, {8, 5, 2}, {9, 5, 1}, {10, 5, 0}};
    SurfacePtr screen = makeSurface(displayFormats()[3], 10, 6);   // pitch 20: no padding
    DisplayScope display(screen.get());
    Surface target(screen.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::memset(screen->pixels, 0, size_t(screen->h) * screen->pitch);
        plotPixel2x2(target, c.x, c.y, 0xFFFFFFFF);
        const std::vector<uint8_t> bytes = bytesOf(screen.get());
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), 2 * c.pixelsDrawn);
    }
}

// Regression: on a surface narrower in bytes than the display's pixels, a
// plot at the last column wrote past the row into the next one.
TEST(PlotPixel, KeepsDisplaySizedPixelsInsideANarrowerSurface)
{
    SurfacePtr screen = makeSurface(displayFormats()[5], 8, 4);
    SurfacePtr narrow = makeSurface(displayFormats()[3], 4, 2);   // 8-byte rows
    std::memset(narrow->pixels, 0, size_t(narrow->h) * narrow->pitch);
    DisplayScope display(screen.get());
    Surface target(narrow.get());
    plotPixel2x2(target, 1, 0, 0xFFFFFFFF);   // 32-bit pixels 1 (inside) and 2 (beyond the row)
    plotPixel(target, 3, 1, 0xFFFFFFFF);      // beyond the last row's end
    const std::vector<uint8_t> bytes = bytesOf(narrow.get());
    // Row 0 gets 32-bit pixel 1 at bytes 4..7, and row 1 gets the block's lower half at the same
    // bytes. Pixel 2 and the plot at (3, 1) leave nothing.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytes, expected);
}

TEST(PixelDispatch, ReportsUnsupportedDepthsOnEveryCall)
{
    // No layout handles a 12-bit depth, and the loop also runs with no display surface at all.
    SurfacePtr screen(SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 12, 0xF00, 0x0F0, 0x00F, 0));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->format->BitsPerPixel, 12);
    SurfacePtr mask = makeGreySurface(640, 480);
    for (SDL_Surface* display : {screen.get(), static_cast<SDL_Surface*>(nullptr)}) {
        SCOPED_TRACE(display != nullptr ? "12-bit display" : "no display surface");
        std::memset(screen->pixels, 0, size_t(screen->h) * screen->pitch);
        std::memset(mask->pixels, 255, size_t(mask->h) * mask->pitch);
        DisplayScope scope(display);
        Surface target(screen.get());
        Surface grey(mask.get());
        testing::internal::CaptureStdout();
        plotPixel(target, 1, 1, 0xFFFFFFFF);
        plotPixel2x2(target, 1, 1, 0xFFFFFFFF);
        maskWipe(target, grey, 256, grey, 10);
        fillPlasma(target);
        // Each of the four calls must print the error line once and draw nothing, so the output
        // holds four lines and the 12-bit surface stays zero.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error: Invalid BPP\nError: Invalid BPP\nError: Invalid BPP\nError: Invalid BPP\n");
        const std::vector<uint8_t> bytes = bytesOf(screen.get());
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), ptrdiff_t(bytes.size()));
    }
}

TEST(PixelDispatch, RefusedLockLeavesEveryPixel)
{
    // Every display format is tried with the lock refused, and neither plot may write a byte.
    for (const FormatCase& format : displayFormats()) {
        SCOPED_TRACE(format.name);
        SurfacePtr screen = makeSurface(format, 16, 16);
        std::memset(screen->pixels, 0, size_t(screen->h) * screen->pitch);
        DisplayScope display(screen.get());
        Surface target(screen.get());
        LockRefusalScope refusal;
        plotPixel(target, 3, 3, 0xFFFFFFFF);
        plotPixel2x2(target, 5, 5, 0xFFFFFFFF);
        const std::vector<uint8_t> bytes = bytesOf(screen.get());
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), ptrdiff_t(bytes.size()));
    }
}

}   // namespace
