/*
 * Tests loadTGA, which decodes a TGA file from an SDL stream into a surface or returns null. Files
 * are built with TgaBuilder and its packet helpers, then run through decode(). pixelsOf() compares
 * the result byte for byte with the top-down picture, while storedRows() and runLengthEncode()
 * turn that picture into the bytes the file stores. Cases cover every accepted type, depth and row
 * order, colour maps and colour keys, and run-length packets crossing row and picture ends. They
 * also cover where the reader leaves the stream, size limits, and a table of files that must be
 * refused.
 */
#include "resources/TgaReader.h"

#include "tests/support/TgaBuilder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Decodes file bytes through a memory stream; position receives where the
// reader left the stream.
Picture decode(const Bytes& file, int* position = nullptr)
{
    // SDL has no memory stream of zero bytes; an empty file is a stream
    // already at its end.
    static const uint8_t spare = 0;
    SDL_RWops* stream =
        file.empty() ? SDL_RWFromConstMem(&spare, 1) : SDL_RWFromConstMem(file.data(), int(file.size()));
    if (file.empty())
        SDL_RWseek(stream, 0, RW_SEEK_END);
    // position is read before the stream is closed, showing how many bytes the reader consumed.
    Picture picture(loadTGA(stream));
    if (position)
        *position = SDL_RWtell(stream);
    SDL_RWclose(stream);
    return picture;
}

int bytesPerPixelOf(int depth)
{
    // Rounds bits up to whole bytes: 15 gives 2 and 24 gives 3.
    return (depth + 7) / 8;
}

// The picture's pixels top row first, each row width * bytes per pixel long.
Bytes pixelsOf(const SDL_Surface* surface)
{
    // Only width * BytesPerPixel bytes of each row are copied, so the padding past the row within
    // the pitch is never compared.
    const int rowBytes = surface->w * surface->format->BytesPerPixel;
    Bytes out;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are pitch bytes apart in the surface.
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

// Rows of a top-down picture in the order the file stores them.
Bytes storedRows(const Bytes& topDown, int rowBytes, bool topFirst)
{
    if (topFirst)
        return topDown;
    Bytes out;
    // Walks back from the end one row at a time, for example 45, 30 and 15 for three rows of 15
    // bytes; topDown's size must be a whole number of rows, or start would step past zero and
    // wrap.
    for (size_t start = topDown.size(); start > 0; start -= size_t(rowBytes))
        out.insert(out.end(), topDown.begin() + long(start) - rowBytes, topDown.begin() + long(start));
    return out;
}

// A picture with runs of equal pixels, some of which cross a row end, and
// pixel values below limit (colour-mapped pictures need valid indices).
Bytes samplePixels(int width, int height, int bytesPerPixel, int limit = 256)
{
    Bytes out;
    for (int i = 0; i < width * height; ++i) {
        // Pixels 0 to 2 share run 0, 3 to 5 run 1, and so on, cycling through four values; at
        // width 5, the run of pixels 3 to 5 crosses the first row end.
        const int run = (i / 3) % 4;   // groups of three equal pixels
        for (int b = 0; b < bytesPerPixel; ++b)
            out.push_back(uint8_t((run * 37 + b * 11 + 5) % limit));
    }
    return out;
}

bool isRunLength(int type)
{
    // In the cases here, 9, 10 and 11 are the run-length forms of types 1, 2 and 3.
    return type >= 9;
}

struct Masks {
    uint32_t red, green, blue, alpha;
};

struct DecodeCase {
    uint8_t type;
    uint8_t depth;
    bool topFirst;
    Masks masks;
};

TEST(TgaReaderTest, DecodesEveryAcceptedTypeInBothRowOrders)
{
    const Masks none{0, 0, 0, 0};
    // Both 15-bit and 16-bit pixels are expected as 5-5-5 without alpha; only 32-bit pixels get an
    // alpha mask.
    const Masks rgb15{0x7C00, 0x03E0, 0x001F, 0};
    const Masks rgb24{0xFF0000, 0x00FF00, 0x0000FF, 0};
    const Masks argb32{0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
    const DecodeCase cases[] = {
        {1, 8, false, none},    {1, 8, true, none},     {9, 8, false, none},    {9, 8, true, none},
        {2, 15, false, rgb15},  {2, 16, true, rgb15},   {10, 16, false, rgb15}, {2, 24, false, rgb24},
        {2, 24, true, rgb24},   {10, 24, false, rgb24}, {10, 24, true, rgb24},  {2, 32, false, argb32},
        {10, 32, true, argb32}, {3, 8, false, none},    {3, 8, true, none},     {11, 8, false, none},
        {11, 8, true, none},
    };
    const int width = 5, height = 3;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " depth " + std::to_string(c.depth) +
                     (c.topFirst ? " top first" : " bottom first"));
        const int bpp = bytesPerPixelOf(c.depth);
        // Types 1 and 9 use a colour map; greyscale types 3 and 11 are also one byte per pixel but
        // get a 256-entry palette.
        const bool mapped = c.type == 1 || c.type == 9;
        const Bytes picture = samplePixels(width, height, bpp, mapped ? 4 : 256);
        Bytes stored = storedRows(picture, width * bpp, c.topFirst);
        if (isRunLength(c.type))
            stored = runLengthEncode(stored, bpp);

        TgaBuilder builder(c.type, width, height, c.depth);
        // An ID field is present in every case, so the reader must skip it before the map and
        // pixels.
        builder.id("Frostbyte/Tinsel Crew").pixels(stored);
        if (c.topFirst)
            builder.topRowFirst();
        if (mapped)
            builder.colourMap(24, concat({mapEntry(24, 1, 2, 3), mapEntry(24, 4, 5, 6), mapEntry(24, 7, 8, 9),
                                          mapEntry(24, 10, 11, 12)}));

        Picture surface = decode(builder.bytes());
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->w, width);
        EXPECT_EQ(surface->h, height);
        EXPECT_EQ(surface->format->BytesPerPixel, bpp);
        EXPECT_EQ(surface->format->Rmask, c.masks.red);
        EXPECT_EQ(surface->format->Gmask, c.masks.green);
        EXPECT_EQ(surface->format->Bmask, c.masks.blue);
        EXPECT_EQ(surface->format->Amask, c.masks.alpha);
        // None of these pictures has a clear map entry, so none may carry a colour key.
        EXPECT_EQ(surface->flags & SDL_SRCCOLORKEY, 0u);
        EXPECT_EQ(pixelsOf(surface.get()), picture);
        if (bpp == 1) {
            // A mapped picture's palette is as long as its map, four entries here.
            EXPECT_EQ(surface->format->palette->ncolors, mapped ? 4 : 256);
        }
    }
}

TEST(TgaReaderTest, GreyscaleGetsAGreyPaletteAndSkipsADeclaredMap)
{
    const Bytes picture = {0, 1, 128, 255};
    // A greyscale picture with a declared map: the map bytes must be skipped, not taken as pixels,
    // and the palette is a grey ramp instead.
    Picture surface = decode(TgaBuilder(3, 2, 2, 8)
                                 .topRowFirst()
                                 .colourMap(24, concat({mapEntry(24, 9, 9, 9), mapEntry(24, 7, 7, 7)}))
                                 .pixels(picture)
                                 .bytes());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(pixelsOf(surface.get()), picture);
    const SDL_Palette* palette = surface->format->palette;
    ASSERT_EQ(palette->ncolors, 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(palette->colors[i].r, i);
        EXPECT_EQ(palette->colors[i].g, i);
        EXPECT_EQ(palette->colors[i].b, i);
    }
}

struct MapCase {
    const char* name;
    uint8_t entryBits;
    Bytes entries;
    std::vector<SDL_Color> colours;
    int colourKey;   // -1: none
};

TEST(TgaReaderTest, DecodesColourMapsAndTheirColourKey)
{
    const Bytes opaque = mapEntry(32, 10, 20, 30, 255);
    const Bytes clear = mapEntry(32, 10, 20, 30, 0);
    const MapCase cases[] = {
        {"16-bit white", 16, {0xFF, 0x7F, 0x00, 0x7C}, {{248, 248, 248, 0}, {248, 0, 0, 0}}, -1},
        {"15-bit with top bit set", 15, {0xFF, 0xFF, 0xE0, 0x03}, {{248, 248, 248, 0}, {0, 248, 0, 0}}, -1},
        {"24-bit never keyed",
         24,
         concat({mapEntry(24, 200, 100, 50), mapEntry(24, 1, 2, 3)}),
         {{200, 100, 50, 0}, {1, 2, 3, 0}},
         -1},
        {"32-bit, last clear entry wins", 32, concat({clear, opaque, opaque, opaque, opaque, clear}),
         std::vector<SDL_Color>(6, SDL_Color{10, 20, 30, 0}), 5},
        {"32-bit alpha 127 is clear, 128 opaque",
         32,
         concat({mapEntry(32, 1, 1, 1, 127), mapEntry(32, 2, 2, 2, 128)}),
         {{1, 1, 1, 0}, {2, 2, 2, 0}},
         0},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int entries = int(c.colours.size());
        // A 2 x 1 type 1 picture using indices 0 and 1, with each case's map.
        Picture surface = decode(TgaBuilder(1, 2, 1, 8).colourMap(c.entryBits, c.entries).pixels({0, 1}).bytes());
        ASSERT_NE(surface, nullptr);
        const SDL_Palette* palette = surface->format->palette;
        ASSERT_EQ(palette->ncolors, entries);
        // Only red, green and blue are compared; palette alpha is not checked.
        for (int i = 0; i < entries; ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            EXPECT_EQ(palette->colors[i].r, c.colours[i].r);
            EXPECT_EQ(palette->colors[i].g, c.colours[i].g);
            EXPECT_EQ(palette->colors[i].b, c.colours[i].b);
        }
        EXPECT_EQ((surface->flags & SDL_SRCCOLORKEY) != 0, c.colourKey >= 0);
        if (c.colourKey >= 0) {
            EXPECT_EQ(surface->format->colorkey, uint32_t(c.colourKey));
        }
    }
}

TEST(TgaReaderTest, UndecodedMapEntrySizeIsSkippedWhole)
{
    // 8-bit entries are not decoded, but the map's bytes must still be passed.
    Picture surface = decode(TgaBuilder(1, 3, 1, 8).colourMap(8, {9, 9, 9}).pixels({2, 0, 1}).bytes());
    ASSERT_NE(surface, nullptr);
    // The palette still has one entry per declared map entry, and the pixels come out right only
    // if all 3 map bytes were skipped.
    EXPECT_EQ(surface->format->palette->ncolors, 3);
    EXPECT_EQ(pixelsOf(surface.get()), (Bytes{2, 0, 1}));
}

TEST(TgaReaderTest, RunLengthPacketsSpanRows)
{
    const Bytes a{1, 1, 1}, b{2, 2, 2}, c{3, 3, 3}, d{4, 4, 4};
    // Repeat packet of 5 starting 2 pixels before the end of a 4-pixel row.
    Picture repeat = decode(TgaBuilder(10, 4, 2, 24)
                                .topRowFirst()
                                .pixels(concat({rawPacket(concat({a, b}), 3), repeatPacket(5, c), rawPacket(d, 3)}))
                                .bytes());
    ASSERT_NE(repeat, nullptr);
    // Row 0 is a, b, c, c and row 1 continues with c, c, c, then d.
    EXPECT_EQ(pixelsOf(repeat.get()), concat({a, b, c, c, c, c, c, d}));

    // A raw packet across the row end decodes like the uncompressed twin.
    const Bytes indices{0, 1, 2, 3, 2, 1};
    const Bytes map =
        concat({mapEntry(24, 0, 0, 0), mapEntry(24, 1, 1, 1), mapEntry(24, 2, 2, 2), mapEntry(24, 3, 3, 3)});
    // Raw packets of 4 and then 2 indices against rows 3 wide, so the first packet ends one pixel
    // into row 1.
    Picture packed = decode(TgaBuilder(9, 3, 2, 8)
                                .colourMap(24, map)
                                .pixels(concat({rawPacket({0, 1, 2, 3}, 1), rawPacket({2, 1}, 1)}))
                                .bytes());
    Picture plain = decode(TgaBuilder(1, 3, 2, 8).colourMap(24, map).pixels(indices).bytes());
    ASSERT_NE(packed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(pixelsOf(packed.get()), pixelsOf(plain.get()));
}

// Regression: a packet longer than what is left of the picture must stop at
// its last pixel; nothing is written past it, the rest is never read.
TEST(TgaReaderTest, PacketsRunningPastThePictureAreCut)
{
    const Bytes x{7, 8, 9, 10};
    struct Case {
        const char* name;
        Bytes packets;
        Bytes expected;
        int stopsAt;   // bytes of pixel data consumed
    } cases[] = {
        {"repeat of 128 over 3 pixels", repeatPacket(128, x), concat({x, x, x}), 5},
        {"raw of 5 over 3 pixels", rawPacket(concat({x, x, x, {1, 2, 3, 4}, {5, 6, 7, 8}}), 4), concat({x, x, x}), 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int position = 0;
        const Bytes file = TgaBuilder(10, 3, 1, 32).pixels(c.packets).bytes();
        Picture surface = decode(file, &position);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(pixelsOf(surface.get()), c.expected);
        // The 18-byte fixed header comes before the pixel data.
        EXPECT_EQ(position, 18 + c.stopsAt);
    }
}

TEST(TgaReaderTest, StopsReadingAfterThePixelData)
{
    int position = 0;
    // A 5-byte ID plus 2 pixels of 2 bytes; the 26-byte trailer after them must not be read.
    const Bytes file = TgaBuilder(2, 2, 1, 16).id("Sleet").pixels({1, 2, 3, 4}).trailer(Bytes(26, 0xEE)).bytes();
    Picture surface = decode(file, &position);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(position, 18 + 5 + 4);
}

TEST(TgaReaderTest, AcceptsEdgeSizesUpToTheLimit)
{
    // A height of 0 is accepted with no pixel data at all.
    Picture empty = decode(TgaBuilder(2, 4, 0, 24).bytes());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->h, 0);

    const Bytes pixel{1, 2, 3, 4};
    Bytes wideRow;
    // 64 repeat packets of 128 give 8192 pixels, the widest row accepted.
    for (int i = 0; i < 8192 / 128; ++i)
        wideRow = concat({wideRow, repeatPacket(128, pixel)});
    Picture wide = decode(TgaBuilder(10, 8192, 1, 32).pixels(wideRow).bytes());
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->w, 8192);
}

struct RefusalCase {
    const char* reason;
    Bytes file;
};

Bytes truecolour(uint8_t type, uint8_t depth, uint8_t descriptor = 0)
{
    // A 2 x 1 picture of zero pixels, complete, so that only the type, depth or descriptor can
    // cause a refusal.
    return TgaBuilder(type, 2, 1, depth)
        .descriptor(descriptor)
        .pixels(Bytes(size_t(2 * bytesPerPixelOf(depth)), 0))
        .bytes();
}

Bytes mappedWith(uint8_t type, int entries, const Bytes& pixels)
{
    Bytes map;
    for (int i = 0; i < entries; ++i)
        map = concat({map, mapEntry(24, 1, 2, 3)});
    // A single row as wide as pixels, with an entries-long 24-bit map.
    return TgaBuilder(type, uint16_t(pixels.size()), 1, 8).colourMap(24, map).pixels(pixels).bytes();
}

Bytes withoutLast(Bytes bytes, size_t count)
{
    // count must not exceed the size, or the resize would wrap to a huge length.
    bytes.resize(bytes.size() - count);
    return bytes;
}

TEST(TgaReaderTest, RefusesWhatItCannotDecode)
{
    // 2 x 2 at 24 bits is exactly 12 bytes of pixels.
    const Bytes good24 = TgaBuilder(2, 2, 2, 24).pixels(Bytes(12, 5)).bytes();
    // Per these cases, widths and heights above 8192, maps over 256 entries, descriptor bits 4, 6
    // and 7, and indices at or past the map's length are refused. So is any file that ends before
    // its header, ID, map or pixels are complete.
    const RefusalCase cases[] = {
        {"empty stream", {}},
        {"header one byte short", withoutLast(TgaBuilder(2, 0, 0, 24).bytes(), 1)},
        {"type 0 (no image)", truecolour(0, 24)},
        {"type 4", truecolour(4, 24)},
        {"type 32", truecolour(32, 24)},
        {"true colour at 8 bits", truecolour(2, 8)},
        {"true colour at 12 bits", truecolour(2, 12)},
        {"true colour at 64 bits", truecolour(10, 64)},
        {"greyscale at 16 bits", truecolour(3, 16)},
        {"colour-mapped at 16 bits",
         TgaBuilder(1, 1, 1, 16).colourMap(24, mapEntry(24, 1, 1, 1)).pixels({0, 0}).bytes()},
        {"right-to-left (bit 4)", truecolour(2, 24, 0x10)},
        {"interleaved (bit 6)", truecolour(2, 24, 0x40)},
        {"interleaved (bit 7)", truecolour(2, 24, 0x80)},
        {"colour-mapped without a map", TgaBuilder(1, 1, 1, 8).pixels({0}).bytes()},
        {"colour map of 257 entries", mappedWith(1, 257, {0})},
        {"RLE colour map of 257 entries",
         TgaBuilder(9, 1, 1, 8).colourMap(24, Bytes(257 * 3, 1)).pixels(repeatPacket(1, {0})).bytes()},
        // Complete pixel data, so that only the size limit refuses these.
        {"width beyond the limit", TgaBuilder(2, 8193, 1, 24).pixels(Bytes(8193 * 3, 0)).bytes()},
        {"height beyond the limit", TgaBuilder(11, 1, 8193, 8).pixels(runLengthEncode(Bytes(8193, 0), 1)).bytes()},
        {"largest header", TgaBuilder(2, 65535, 65535, 32).bytes()},
        // Regression: indices past the map made later conversions read past
        // the palette's colours.
        {"index equal to the map length", mappedWith(1, 4, {0, 4})},
        {"index 255 with 255 entries", mappedWith(1, 255, {255})},
        {"RLE index beyond the map",
         TgaBuilder(9, 2, 1, 8).colourMap(24, mapEntry(24, 1, 1, 1)).pixels(repeatPacket(2, {1})).bytes()},
        // Regression: truncated files were handed out with undefined pixels.
        {"raw pixels one byte short", withoutLast(good24, 1)},
        {"no pixel data", TgaBuilder(2, 2, 2, 24).bytes()},
        {"ID longer than the file", withoutLast(TgaBuilder(2, 1, 1, 24).id(std::string(20, 'i')).bytes(), 10)},
        {"colour map cut short", withoutLast(TgaBuilder(1, 1, 1, 8).colourMap(24, Bytes(30, 1)).bytes(), 5)},
        {"skipped map cut short", withoutLast(TgaBuilder(2, 1, 1, 24).colourMap(24, Bytes(30, 1)).bytes(), 5)},
        {"RLE without packets", TgaBuilder(10, 2, 1, 24).bytes()},
        {"repeat packet without its pixel", TgaBuilder(10, 2, 1, 24).pixels({0x81, 1, 2}).bytes()},
        {"raw packet cut short", TgaBuilder(10, 2, 1, 24).pixels({0x01, 1, 2, 3, 4, 5}).bytes()},
        {"second row missing", TgaBuilder(11, 2, 2, 8).pixels(repeatPacket(2, {9})).bytes()},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(decode(c.file), nullptr);
    }
    // A null stream gives null.
    EXPECT_EQ(loadTGA(nullptr), nullptr);
}

}   // namespace
