/*
 * Tests drawText and its font8x8 table. The glyph rows are checked against literal bytes, and bit
 * 0 must be clear in every glyph except the asterisk and the underscore. Rendering on blank 16-bit
 * surfaces shows that each character takes an 8-pixel cell and column 7 is never drawn. Codes
 * outside the font draw glyph 0x7F, and the colour's low bytes are written in the target's pixel
 * size, lowest byte first. Clipping at every edge and random lines over random backgrounds are
 * compared byte for byte with reference::text. A target flagged as needing a lock must end up
 * unlocked.
 */
#include "kernels/TextWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/kernels/KernelFixtures.h"

namespace {

// The formats by pixel size: 1, 2, 3 and 4 bytes.
const FormatCase& formatOfSize(int bytes)
{
    // Maps pixel sizes to display format indices: 1 to 0, 2 to 3, 3 to 4, and 4 to 5.
    return displayFormats()[bytes == 1 ? 0 : bytes + 1];
}

SurfacePtr blankSurface(int bytes, int width, int height)
{
    SurfacePtr surface = makeSurface(formatOfSize(bytes), width, height);
    // A zeroed surface makes any non-zero pixel one that drawText wrote.
    std::memset(surface->pixels, 0, size_t(surface->h) * surface->pitch);
    return surface;
}

// Which pixels of a 16-bit surface hold something.
bool lit(const SDL_Surface* surface, int x, int y)
{
    // The pitch is in bytes, so pitch / 2 gives the 16-bit pixels per row.
    return static_cast<const uint16_t*>(surface->pixels)[y * (surface->pitch / 2) + x] != 0;
}

TEST(Font8x8, HoldsTheGlyphsWithTheirGaps)
{
    struct Case {
        char character;
        uint8_t rows[8];
    };
    const Case cases[] = {
        {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
        {'*', {0x00, 0x66, 0x3C, 0xFF, 0x3C, 0x66, 0x00, 0x00}},
        {'0', {0x7C, 0xCE, 0xDE, 0xF6, 0xE6, 0xC6, 0x7C, 0x00}},
        {'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
        {'_', {0, 0, 0, 0, 0, 0, 0, 0xFF}},
        {'g', {0x00, 0x00, 0x76, 0xCC, 0xCC, 0x7C, 0x0C, 0xF8}},
        {'~', {0x76, 0xDC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {'\x7F', {0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(std::equal(c.rows, c.rows + 8, font8x8[c.character - 32])) << c.character;
    // Bit 0 is set only in the asterisk and the underscore.
    for (int glyph = 0; glyph < 96; ++glyph) {
        if (glyph == '*' - 32 || glyph == '_' - 32)
            continue;
        for (int row = 0; row < 8; ++row)
            ASSERT_EQ(font8x8[glyph][row] & 1, 0) << glyph;
    }
}

TEST(DrawText, FrameCounterCoversSevenColumnsPerCell)
{
    SurfacePtr screen = blankSurface(2, 640, 480);
    // The six characters fill cells at 0, 8, and so on up to 40; the zero's cell starts at x = 40,
    // so its bit 1 lands in column 46.
    drawText(screen.get(), 0, 0, "FPS:60", 0xFFFFFFFF);
    int right = -1, bottom = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (lit(screen.get(), x, y)) {
                right = std::max(right, x), bottom = std::max(bottom, y);
                // Column 7 of each cell is the glyph's bit 0, and drawText never draws it.
                ASSERT_NE(x % 8, 7) << "column 7 of a cell at " << x << "," << y;
                // The pitch is assumed to be 640 pixels here; the colour 0xFFFFFFFF reduces to
                // 0xFFFF in 16 bits.
                ASSERT_EQ(static_cast<uint16_t*>(screen->pixels)[y * 640 + x], 0xFFFF);
            }
    EXPECT_EQ(right, 46);   // the zero's rightmost column, bit 1
    EXPECT_EQ(bottom, 6);
}

TEST(DrawText, UnderscoresLeaveOnePixelGaps)
{
    SurfacePtr screen = blankSurface(2, 64, 16);
    drawText(screen.get(), 0, 0, "___", 0xFFFFFFFF);
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(lit(screen.get(), x, 7), x % 8 != 7) << x;
}

TEST(DrawText, CodesOutsideTheFontDrawTheHouse)
{
    SurfacePtr expected = blankSurface(2, 64, 8);
    drawText(expected.get(), 0, 0, "\x7F", 0xFFFFFFFF);
    // Control codes, tab and newline, and bytes of 0x80 and above must all draw exactly as glyph
    // 0x7F does.
    for (const char* text : {"\n", "\t", "\x80", "\xC8", "\xFF", "\x01"}) {
        SurfacePtr screen = blankSurface(2, 64, 8);
        drawText(screen.get(), 0, 0, text, 0xFFFFFFFF);
        EXPECT_TRUE(sameBytes(bytesOf(screen.get()), bytesOf(expected.get()))) << int(uint8_t(text[0]));
    }
}

TEST(DrawText, EmptyTextDrawsNothing)
{
    SurfacePtr screen = blankSurface(2, 64, 8);
    drawText(screen.get(), 0, 0, "", 0xFFFFFFFF);
    const std::vector<uint8_t> bytes = bytesOf(screen.get());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), ptrdiff_t(bytes.size()));
}

TEST(DrawText, WritesTheColourInTheTargetsPixelSize)
{
    struct Case {
        int bytes;
        uint32_t colour;
        std::vector<uint8_t> pixel;
    };
    // A 1-byte pixel takes the colour's low byte, 0x78; 3-byte pixels take the low 24 bits.
    const Case cases[] = {
        {1, 0x12345678, {0x78}},
        {2, 0xFFFFFFFF, {0xFF, 0xFF}},
        {3, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF}},
        {3, 0x00123456, {0x56, 0x34, 0x12}},   // bits 0-7 first
        {4, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        SurfacePtr screen = blankSurface(c.bytes, 16, 8);
        drawText(screen.get(), 0, 0, "_", c.colour);   // row 7, columns 0..6
        // Row 7 starts at 7 * pitch, and its first pixel belongs to column 0.
        const uint8_t* pixel = static_cast<uint8_t*>(screen->pixels) + 7 * screen->pitch;
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + c.bytes), c.pixel);
    }
}

// Regression: characters beyond the right edge, above the top, below the
// bottom or left of 0 were written outside the surface (into other rows or
// past the buffer). Each case is compared with a plain clipped writer over
// the whole buffer.
TEST(DrawText, ClipsToTheSurfaceAndStopsPastTheRightEdge)
{
    struct Case {
        int x, y;
        const char* text;
    };
    // The cases: text running off the right edge; a character at 636 that fits only four columns;
    // cells cut or wholly hidden on the left; rows cut at the top and bottom; a line entirely
    // below; and a corner with three rows of one cell.
    const Case cases[] = {
        {600, 10, "a long line that runs off the right edge"},
        {636, 0, "XYZ"},
        {-5, 3, "left"},
        {-30, 3, "far left"},
        {10, -4, "top"},
        {10, 476, "bottom"},
        {10, 480, "below"},
        {632, 477, "corner"},
    };
    for (int bytes = 1; bytes <= 4; ++bytes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes at " << c.x << "," << c.y);
            SurfacePtr screen = blankSurface(bytes, 640, 480);
            reference::Image expected(screen.get());
            reference::text(expected, bytes, c.x, c.y, c.text, 0xFFFFFFFF, font8x8);
            drawText(screen.get(), c.x, c.y, c.text, 0xFFFFFFFF);
            ASSERT_TRUE(sameBytes(bytesOf(screen.get()), expected.bytes));
        }
    }
}

TEST(DrawText, MatchesReferenceOnRandomLines)
{
    std::mt19937 random(41);
    for (int round = 0; round < 40; ++round) {
        const int bytes = 1 + round % 4;
        SurfacePtr screen = makeSurface(formatOfSize(bytes), 101, 37);
        fillRandom(screen.get(), random);
        // Lengths run from 0 to 19, so empty text occurs; characters run from 1 to 255, never 0,
        // which would end the string early.
        std::string text(random() % 20, ' ');
        for (char& character : text)
            character = char(1 + random() % 255);
        // x runs from -20 to 119 and y from -10 to 39 on a 101x37 surface, so lines often cross
        // the edges.
        const int x = int(random() % 140) - 20, y = int(random() % 50) - 10;
        const uint32_t colour = random();
        reference::Image expected(screen.get());
        reference::text(expected, bytes, x, y, text.c_str(), colour, font8x8);
        drawText(screen.get(), x, y, text.c_str(), colour);
        ASSERT_TRUE(sameBytes(bytesOf(screen.get()), expected.bytes)) << round;
    }
}

TEST(DrawText, LocksAndUnlocksATargetThatNeedsIt)
{
    SurfacePtr screen = blankSurface(2, 64, 8);
    screen->flags |= SDL_ASYNCBLIT;   // SDL now requires a lock
    drawText(screen.get(), 0, 0, "_", 0xFFFFFFFF);
    drawText(screen.get(), 8, 0, "_", 0xFFFFFFFF);
    // After two calls the lock count is back to zero, so each lock was paired with an unlock.
    EXPECT_EQ(screen->locked, 0u);
    // The flag is cleared again before the pixels are read directly.
    screen->flags &= ~uint32_t(SDL_ASYNCBLIT);
    EXPECT_TRUE(lit(screen.get(), 0, 7));
    EXPECT_TRUE(lit(screen.get(), 8, 7));
}

}   // namespace
