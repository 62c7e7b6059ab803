/*
 * Checks colour keying and palette quantisation for pictures. keyOnMagenta turns clear or faint
 * pixels into the magenta key, blends partly covered pixels over the edge colour, keeps ink off
 * the key colour and rings the ink with an outline of a given radius. quantizeKeyed must keep
 * palette entry 0 for the key and stay close to every other colour.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/pictures/ColourKey.h"
#include "tools/pictures/ColourQuantizer.h"

namespace {

const Rgba EDGE{10, 20, 30, 255};

TEST(ColourKeyTest, SoftEdgesBlendIntoTheOutlineNeverTowardMagenta)
{
    RgbaImage painted(4, 1);
    painted.at(0, 0) = Rgba{200, 200, 200, 0};    // clear
    painted.at(1, 0) = Rgba{200, 200, 200, 60};   // faint fringe below the threshold
    // Blending alpha 128 over EDGE gives red 250*128/255 + 10*127/255 ≈ 130, green 20*127/255 ≈ 10
    // and blue 250*128/255 + 30*127/255 ≈ 140.
    painted.at(2, 0) = Rgba{250, 0, 250, 128};    // half covered
    painted.at(3, 0) = Rgba{250, 2, 252, 255};    // ink a 5-6-5 display would read as the key
    RgbaImage keyed = keyOnMagenta(painted, EDGE, 100);

    EXPECT_EQ(keyed.at(0, 0), KEY_MAGENTA);
    EXPECT_EQ(keyed.at(1, 0), KEY_MAGENTA);
    EXPECT_EQ(keyed.at(2, 0), (Rgba{130, 10, 140, 255}));   // over the edge colour, not over magenta
    EXPECT_FALSE(fallsOnKeyIn16Bits(keyed.at(3, 0)));
    EXPECT_EQ(keyed.at(3, 0).a, 255);
}

TEST(ColourKeyTest, OutlineRadiusRingsTheInkWithTheEdgeColour)
{
    RgbaImage painted(7, 1);
    painted.at(3, 0) = Rgba{255, 255, 255, 255};
    // With radius 2, the columns one and two pixels from the ink at column 3 take EDGE, and
    // columns 0 and 6 stay keyed.
    RgbaImage keyed = keyOnMagenta(painted, EDGE, 128, 2);
    const Rgba expected[] = {KEY_MAGENTA, EDGE, EDGE, Rgba{255, 255, 255, 255}, EDGE, EDGE, KEY_MAGENTA};
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(keyed.at(x, 0), expected[x]) << "column " << x;
    }
}

TEST(ColourKeyTest, QuantizerKeepsEntryZeroForTheKeyAndFitsTheMap)
{
    RgbaImage keyed(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Key pixels fall on diagonals where x + y is a multiple of 9; the others vary in all
            // three channels.
            keyed.at(x, y) = (x + y) % 9 == 0 ? KEY_MAGENTA : Rgba{uint8_t(x * 4), uint8_t(y * 4), uint8_t(x ^ y), 255};
        }
    }
    IndexedImage indexed = quantizeKeyed(keyed, 255);
    ASSERT_LE(indexed.palette.size(), 256u);
    EXPECT_EQ(indexed.palette[0], (Rgba{255, 0, 255, 255}));
    for (int i = 0; i < 64 * 64; ++i) {
        // The test treats alpha 0 as the key: exactly those pixels must map to index 0.
        bool key = keyed.pixels[size_t(i)].a == 0;
        ASSERT_EQ(indexed.indices[size_t(i)] == 0, key) << "pixel " << i;
        if (!key) {
            const Rgba& want = keyed.pixels[size_t(i)];
            const Rgba& got = indexed.palette[indexed.indices[size_t(i)]];
            // The summed channel error may be at most 48, e.g. 16 in each channel.
            EXPECT_LE(std::abs(want.r - got.r) + std::abs(want.g - got.g) + std::abs(want.b - got.b), 48)
                << "pixel " << i;
        }
    }
}

}   // namespace
