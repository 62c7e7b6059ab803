/*
 * Round-trips images through the three TGA encoders and the independent decoder. It checks the
 * header fields, every pixel or index, and that run-length packets stop at row ends. It also
 * checks that the encoders throw std::invalid_argument on inputs they refuse. The indexed and grey
 * images are built from the same RGBA pattern, so every encoding sees the same mix of runs and
 * single pixels.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/tools/TgaTestDecoder.h"
#include "tools/pictures/TgaWriter.h"

namespace {

// 300 columns: long runs (more than one 128-pixel packet), short runs of two,
// and stretches where every pixel differs, on rows that differ from each other.
RgbaImage patternedImage()
{
    RgbaImage image(300, 5);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Columns 0 to 139 are one run per row, longer than 128 and so split over two packets.
            // Columns 140 to 199 change every second pixel. From column 200, x * 7 changes every
            // pixel.
            uint8_t v = x < 140 ? uint8_t(y * 40) : x < 200 ? uint8_t(x / 2 + y) : uint8_t(x * 7 + y * 13);
            // Alpha follows x, so at depth 32 neighbouring pixels always differ and only depth 24
            // sees runs.
            image.at(x, y) = Rgba{v, uint8_t(255 - v), uint8_t(y * 50), uint8_t(x & 0xFF)};
        }
    }
    return image;
}

IndexedImage patternedIndexed()
{
    RgbaImage colours = patternedImage();
    IndexedImage indexed;
    indexed.width = colours.width;
    indexed.height = colours.height;
    for (int i = 0; i < 256; ++i) {
        indexed.palette.push_back(Rgba{uint8_t(i), uint8_t(i / 2), uint8_t(255 - i), 255});
    }
    for (const Rgba& p : colours.pixels) {
        // Indices take the red channel, so the indexed image keeps the pattern's runs.
        indexed.indices.push_back(p.r);
    }
    return indexed;
}

GreyImage patternedGrey()
{
    RgbaImage colours = patternedImage();
    GreyImage grey(colours.width, colours.height);
    for (size_t i = 0; i < colours.pixels.size(); ++i) {
        // Grey levels take the green channel, 255 - v, which has the same runs.
        grey.levels[i] = colours.pixels[i].g;
    }
    return grey;
}

struct TrueColourCase {
    int depth;
    TgaLayout layout;
    int expectedType;
};

TEST(TgaWriterTest, TrueColourDecodesBackToTheSamePixels)
{
    // The first layout field selects run-length coding, which is why those cases expect type 10
    // rather than 2. The cases cover both row orders and a non-empty image ID.
    const TrueColourCase cases[] = {
        {24, {false, true, ""}, 2},
        {32, {false, false, ""}, 2},
        {24, {true, false, "id text"}, 10},
        {32, {true, true, ""}, 10},
    };
    RgbaImage image = patternedImage();
    for (const TrueColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " type " << c.expectedType << " top-first "
                                        << c.layout.topRowFirst);
        DecodedTga tga = decodeTga(encodeTrueColourTga(image, c.depth, c.layout));
        ASSERT_TRUE(tga.ok) << tga.error;
        EXPECT_EQ(tga.imageType, c.expectedType);
        EXPECT_EQ(tga.depth, c.depth);
        EXPECT_EQ(tga.idLength, int(c.layout.imageId.size()));
        // The low four descriptor bits count alpha bits: 8 at depth 32 and none at depth 24.
        EXPECT_EQ(tga.descriptor & 0x0F, c.depth == 32 ? 8 : 0);
        EXPECT_EQ((tga.descriptor & 0x20) != 0, c.layout.topRowFirst);
        EXPECT_FALSE(tga.packetCrossedRow);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            Rgba expected = image.pixels[i];
            // A 24-bit file carries no alpha, and the decoder fills in 255.
            if (c.depth == 24) {
                expected.a = 255;
            }
            ASSERT_EQ(tga.image.pixels[i], expected) << "pixel " << i;
        }
    }
}

TEST(TgaWriterTest, ColourMappedAndGreyscaleKeepEveryIndex)
{
    IndexedImage indexed = patternedIndexed();
    GreyImage grey = patternedGrey();
    for (bool runLength : {false, true}) {
        SCOPED_TRACE(runLength ? "run-length" : "uncompressed");
        // Run-length files are written bottom-first and uncompressed ones top-first, so each mode
        // is paired with one row order.
        TgaLayout layout{runLength, !runLength, ""};

        DecodedTga mapped = decodeTga(encodeColourMappedTga(indexed, layout));
        ASSERT_TRUE(mapped.ok) << mapped.error;
        EXPECT_EQ(mapped.imageType, runLength ? 9 : 1);
        EXPECT_EQ(mapped.colourMapType, 1);
        EXPECT_EQ(mapped.colourMapLength, 256);
        EXPECT_EQ(mapped.colourMapEntryBits, 24);
        EXPECT_EQ(mapped.indices, indexed.indices);
        EXPECT_EQ(mapped.palette[200], indexed.palette[200]);
        EXPECT_FALSE(mapped.packetCrossedRow);

        DecodedTga levels = decodeTga(encodeGreyscaleTga(grey, layout));
        ASSERT_TRUE(levels.ok) << levels.error;
        EXPECT_EQ(levels.imageType, runLength ? 11 : 3);
        EXPECT_EQ(levels.colourMapType, 0);
        EXPECT_EQ(levels.indices, grey.levels);
        EXPECT_FALSE(levels.packetCrossedRow);
    }
}

// A row that ends on one lone pixel after a run closes its raw packet at the
// row end instead of borrowing pixels from the next row.
TEST(TgaWriterTest, RunLengthPacketsEndAtEveryRowEnd)
{
    // Each row holds two equal pixels, then one that differs from its neighbours and from the
    // other rows.
    RgbaImage image(3, 4);
    for (int y = 0; y < 4; ++y) {
        image.at(0, y) = Rgba{1, 1, 1, 255};
        image.at(1, y) = Rgba{1, 1, 1, 255};
        image.at(2, y) = Rgba{uint8_t(9 + y), 0, 0, 255};
    }
    std::vector<uint8_t> file = encodeTrueColourTga(image, 24, TgaLayout{true, true, ""});
    // Each row: a repeat packet of 2 (1 + 3 bytes) and a raw packet of 1 (1 + 3 bytes).
    EXPECT_EQ(file.size(), 18u + 4u * 8u);
    DecodedTga tga = decodeTga(file);
    ASSERT_TRUE(tga.ok) << tga.error;
    EXPECT_FALSE(tga.packetCrossedRow);
    EXPECT_EQ(tga.image.pixels, image.pixels);
}

TEST(TgaWriterTest, RefusesWhatNoReaderAccepts)
{
    RgbaImage image(2, 2);
    // Depth 16 is refused, as are a zero width and a pixel count that does not match width times
    // height.
    EXPECT_THROW(encodeTrueColourTga(image, 16, TgaLayout{}), std::invalid_argument);
    EXPECT_THROW(encodeTrueColourTga(RgbaImage(0, 4), 24, TgaLayout{}), std::invalid_argument);

    RgbaImage mismatched(2, 2);
    mismatched.pixels.pop_back();
    EXPECT_THROW(encodeTrueColourTga(mismatched, 24, TgaLayout{}), std::invalid_argument);

    IndexedImage indexed;
    indexed.width = 2;
    indexed.height = 1;
    // Index 3 lies past the 3-entry palette, and 257 entries are more than a colour map may hold.
    indexed.indices = {0, 3};
    indexed.palette.resize(3);
    EXPECT_THROW(encodeColourMappedTga(indexed, TgaLayout{}), std::invalid_argument);
    indexed.palette.resize(257);
    EXPECT_THROW(encodeColourMappedTga(indexed, TgaLayout{}), std::invalid_argument);

    TgaLayout longId;
    // The ID's length must fit the header's one length byte, so 256 characters are refused.
    longId.imageId.assign(256, 'x');
    EXPECT_THROW(encodeGreyscaleTga(GreyImage(2, 2), longId), std::invalid_argument);
}

}   // namespace
