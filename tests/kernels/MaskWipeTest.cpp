/*
 * Tests for the mask wipe check WipeWeights entry by entry against a listed table and
 * reference::wipeWeights. They check the packed blends against reference::blend32 and blend16, and
 * maskWipe on whole surfaces against reference::wipe in each display format. WipeScene builds the
 * surfaces, installs the destination as the display through DisplayScope and wraps each surface in
 * a Surface. A test fills the SDL surfaces, copies them into reference Images, runs both paths and
 * compares the bytes. Other cases cover the full-copy position, the 8-bit ordered pattern and
 * inputs that must leave the destination untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "kernels/PixelDispatch.h"
#include "kernels/PixelTraits.h"
#include "kernels/WipeWeights.h"
#include "media/Surface.h"
#include "tests/kernels/KernelFixtures.h"

using reference::Layout;

namespace {

TEST(WipeWeights, GivesTheListedWeights)
{
    struct Case {
        int position, softness, level, weight;
    };
    // The entries follow the formula. Position 128 with softness 10 puts the ramp centre t at 123,
    // so level 113 gives 0, 114 gives 13, 123 gives 128 and 133 reaches 255. Position 255 with
    // softness 10 gives t = -8, so level 0 gets 1024/10 + 128 = 230.
    const Case cases[] = {
        {0, 10, 0, 0},       {0, 10, 246, 0},     {0, 10, 247, 13},  {0, 10, 255, 116},  {0, 50, 206, 0},
        {0, 50, 207, 3},     {0, 50, 255, 126},   {128, 10, 113, 0}, {128, 10, 114, 13}, {128, 10, 123, 128},
        {128, 10, 133, 255}, {128, 10, 255, 255}, {255, 50, 0, 250}, {255, 50, 1, 253},  {255, 50, 2, 255},
        {255, 10, 0, 230},   {255, 10, 1, 243},   {256, 10, 0, 255}, {256, 50, 0, 255},  {1000, 10, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " softness " << c.softness << " level "
                                        << c.level);
        EXPECT_EQ(WipeWeights(c.position, c.softness)[uint8_t(c.level)], c.weight);
    }
}

TEST(WipeWeights, MatchesTheFormulaAndItsBounds)
{
    for (int softness : {1, 2, 3, 7, 10, 50, 100, 255, 300}) {
        // Positions from -40 to 300 reach past both ends, where t lies above 256 or below
        // -softness.
        for (int position = -40; position <= 300; ++position) {
            SCOPED_TRACE(testing::Message() << "position " << position << " softness " << softness);
            const WipeWeights weights(position, softness);
            const std::array<int, 256> expected = reference::wipeWeights(position, softness);
            // firstVisible counts the leading zero weights (256 if all are zero). firstFull is the
            // level where the trailing run of 255 begins (256 if the last level is below 255).
            int firstVisible = 0;
            while (firstVisible < 256 && expected[firstVisible] == 0)
                ++firstVisible;
            int firstFull = 256;
            while (firstFull > 0 && expected[firstFull - 1] == 255)
                --firstFull;
            for (int level = 0; level < 256; ++level)
                ASSERT_EQ(weights[uint8_t(level)], expected[level]);
            for (int level = 1; level < 256; ++level)
                ASSERT_LE(weights[uint8_t(level - 1)], weights[uint8_t(level)]);
            ASSERT_EQ(weights.firstVisible(), firstVisible);
            ASSERT_EQ(weights.firstFull(), firstFull);
        }
    }
}

// Regression: a softness of 0 divided by zero.
TEST(WipeWeights, TakesSoftnessBelowOneAsOne)
{
    for (int softness : {0, -1, -50}) {
        for (int position : {0, 100, 128, 255}) {
            // Each softness below one must give the same 256 weights as softness 1 at the same
            // position.
            const WipeWeights weights(position, softness);
            const WipeWeights one(position, 1);
            for (int level = 0; level < 256; ++level)
                ASSERT_EQ(weights[uint8_t(level)], one[uint8_t(level)]) << softness << " " << position;
        }
    }
}

TEST(WipeBlend, MixesPackedChannelsAsDefined)
{
    // 0x7BEF is half of white in 5-6-5: the fields 31, 63 and 31 become 15, 31 and 15 after k = 16
    // and the shift by 5.
    EXPECT_EQ(Pixel16::blend<uint32_t>(0xFFFF, 0x0000, 128), 0x7BEFu);
    EXPECT_EQ(Pixel16::blend<uint32_t>(0x0000, 0xFFFF, 128), reference::blend16(0x0000, 0xFFFF, 128, 0x07E0, 0xF81F));
    // 0x3DEF is the same in 5-5-5, with 15 in each field.
    EXPECT_EQ(Pixel15::blend<uint32_t>(0x7FFF, 0x0000, 128), 0x3DEFu);
    // A partial weight keeps the destination's top byte.
    EXPECT_EQ(Pixel32::blend<uint32_t>(0x11FFFFFF, 0xAA000000, 128) & 0xFF000000u, 0xAA000000u);
    std::mt19937 random(3);
    for (int i = 0; i < 100000; ++i) {
        // Weights stay within 1..254 because the wipe never blends at 0 or 255. The 24- and 16-bit
        // blends get values masked to the bits their layouts hold.
        const uint32_t s = random(), d = random(), w = 1 + random() % 254;
        ASSERT_EQ(Pixel32::blend<uint32_t>(s, d, w), reference::blend32(s, d, w));
        ASSERT_EQ(Pixel24::blend<uint32_t>(s & 0xFFFFFF, d & 0xFFFFFF, w),
                  reference::blend32(s & 0xFFFFFF, d & 0xFFFFFF, w));
        ASSERT_EQ(Pixel16::blend<uint32_t>(s & 0xFFFF, d & 0xFFFF, w), reference::blend16(s, d, w, 0x07E0, 0xF81F));
        ASSERT_EQ(Pixel15::blend<uint32_t>(s & 0xFFFF, d & 0xFFFF, w), reference::blend16(s, d, w, 0x03E0, 0x7C1F));
    }
}

// Three 640x480 surfaces in the display's format and a mask, with the
// display set to the destination's format.
struct WipeScene {
    // These are declared before DisplayScope and the Surface wrappers, which take their raw
    // pointers. Members are built in declaration order and destroyed in reverse, so the surfaces
    // outlive everything that refers to them.
    SurfacePtr destination, source, mask;
    DisplayScope display;
    Surface to, from, grey;

    WipeScene(const FormatCase& format, int width = 640, int height = 480)
        : destination(makeSurface(format, width, height)), source(makeSurface(format, width, height)),
          mask(makeGreySurface(width, height)), display(destination.get()), to(destination.get()), from(source.get()),
          grey(mask.get())
    {
    }
};

class WipeByFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(WipeByFormat, MatchesReferenceOnRandomSurfaces)
{
    const FormatCase& format = GetParam();
    WipeScene scene(format, 643, 481);   // wider and taller than the area: the rest stays
    std::mt19937 random(11);
    onEveryLoopVariant([&] {
        for (int round = 0; round < 9; ++round) {
            // Each round refills all three surfaces from one seeded generator, so a failure
            // replays with the same data.
            fillRandom(scene.destination.get(), random);
            fillRandom(scene.source.get(), random);
            fillMask(scene.mask.get(), round % 3, random);
            // Positions from -20 to 279 and softness from 1 to 80 cover both ends of the ramp and
            // values past 256.
            const int position = int(random() % 300) - 20;
            const int softness = 1 + int(random() % 80);
            SCOPED_TRACE(testing::Message() << "position " << position << " softness " << softness);
            // The expected copy is taken before maskWipe runs, because maskWipe writes into the
            // same destination surface.
            reference::Image expected(scene.destination.get());
            reference::wipe(expected, reference::Image(scene.source.get()), reference::Image(scene.mask.get()),
                            format.layout, position, softness);
            maskWipe(scene.to, scene.from, position, scene.grey, softness);
            ASSERT_TRUE(sameBytes(bytesOf(scene.destination.get()), expected.bytes));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(AllFormats, WipeByFormat, testing::ValuesIn(displayFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaskWipe, PositionOfAllCopiesTheSourceWhole)
{
    // Format 5 stores 4 bytes per pixel. At position 256 the ramp centre is t = -50, so every
    // level, level 0 included, gets weight 255.
    WipeScene scene(displayFormats()[5]);
    std::mt19937 random(5);
    fillRandom(scene.destination.get(), random);
    fillRandom(scene.source.get(), random);
    fillMask(scene.mask.get(), 0, random);
    maskWipe(scene.to, scene.from, 256, scene.grey, 50);
    EXPECT_TRUE(sameBytes(bytesOf(scene.destination.get()), bytesOf(scene.source.get())));   // top bytes included
}

TEST(MaskWipe, EightBitWeightsBecomeAnOrderedPattern)
{
    struct Case {
        int weight;
        int copiedPerBlock;   // of each 4x4 block
    };
    // Thresholds 0, 32, 64, 96 from (x | y) & 3: 1 cell has 0, 3 have 32,
    // 3 have 64 and 9 have 96.
    const Case cases[] = {{20, 1}, {32, 1}, {33, 4}, {64, 4}, {65, 7}, {96, 7}, {97, 16}, {254, 16}};
    // Format 0 is the 8-bit layout. A weight copies each cell whose threshold is below it: 33
    // passes the 0 and 32 cells, 1 + 3 = 4 per block, and 97 passes all 16.
    WipeScene scene(displayFormats()[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight);
        // Find a position, softness and grey level giving this weight.
        int position = -1, softness = 0, level = 0;
        // The search tries softness, then position, for the first table holding the weight and
        // records the level where it occurs; ASSERT_GE stops the case if there is none.
        for (int s = 1; s <= 255 && position < 0; ++s) {
            for (int p = 0; p < 256 && position < 0; ++p) {
                const std::array<int, 256> table = reference::wipeWeights(p, s);
                const auto found = std::find(table.begin(), table.end(), c.weight);
                if (found != table.end())
                    position = p, softness = s, level = int(found - table.begin());
            }
        }
        ASSERT_GE(position, 0);
        // Destination bytes of 1 and source bytes of 2 make every copied pixel count as a 2 below.
        // A single mask level gives every pixel the same weight.
        std::memset(scene.destination->pixels, 1, size_t(480) * scene.destination->pitch);
        std::memset(scene.source->pixels, 2, size_t(480) * scene.source->pitch);
        std::memset(scene.mask->pixels, level, size_t(480) * scene.mask->pitch);
        maskWipe(scene.to, scene.from, position, scene.grey, softness);
        const uint8_t* pixels = static_cast<uint8_t*>(scene.destination->pixels);
        for (int by = 0; by < 480; by += 4) {
            for (int bx = 0; bx < 640; bx += 4) {
                int copied = 0;
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x)
                        copied += pixels[size_t(y) * scene.destination->pitch + x] == 2;
                ASSERT_EQ(copied, c.copiedPerBlock) << bx << "," << by;
            }
        }
        if (c.copiedPerBlock == 1) {
            EXPECT_EQ(pixels[0], 2);   // the cell whose row and column are multiples of 4
        }
    }
}

// Regression: surfaces smaller than 640x480 (or a mask of another depth)
// were read and written past their ends. Nothing is drawn then.
TEST(MaskWipe, RefusesSurfacesThatDoNotCoverTheArea)
{
    // Each case spoils one input: a 639-wide destination, a 479-high source or mask, a 16-bit
    // surface as mask, or a 16-bit destination whose 640 pixels take fewer bytes than the 32-bit
    // display's.
    enum Shrunk { destination, source, mask, maskDepth, narrowPixels };
    for (Shrunk shrunk : {destination, source, mask, maskDepth, narrowPixels}) {
        SCOPED_TRACE(int(shrunk));
        const FormatCase& format = displayFormats()[5];
        SurfacePtr display = makeSurface(format, 640, 480);
        DisplayScope scope(display.get());
        SurfacePtr to =
            makeSurface(shrunk == narrowPixels ? displayFormats()[3] : format, shrunk == destination ? 639 : 640, 480);
        SurfacePtr from = makeSurface(format, 640, shrunk == source ? 479 : 480);
        SurfacePtr grey = shrunk == maskDepth ? makeSurface(displayFormats()[3], 640, 480)
                                              : makeGreySurface(640, shrunk == mask ? 479 : 480);
        std::memset(to->pixels, 0, size_t(to->h) * to->pitch);
        std::memset(from->pixels, 0xFF, size_t(from->h) * from->pitch);
        std::memset(grey->pixels, 0xFF, size_t(grey->h) * grey->pitch);
        Surface toSurface(to.get()), fromSurface(from.get()), maskSurface(grey.get());
        // Position 256 with an all-0xFF mask would copy every source byte, so any nonzero byte in
        // the zeroed destination shows a write.
        maskWipe(toSurface, fromSurface, 256, maskSurface, 10);
        const std::vector<uint8_t> bytes = bytesOf(to.get());
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), ptrdiff_t(bytes.size()));
    }
}

TEST(MaskWipe, RefusedLockLeavesEveryPixel)
{
    // Format 3 is 16-bit. Only the LockRefusalScope sets this apart from a full-copy wipe, so the
    // destination must stay all zero.
    WipeScene scene(displayFormats()[3]);
    std::memset(scene.destination->pixels, 0, size_t(480) * scene.destination->pitch);
    std::memset(scene.source->pixels, 0xFF, size_t(480) * scene.source->pitch);
    std::memset(scene.mask->pixels, 0xFF, size_t(480) * scene.mask->pitch);
    LockRefusalScope refusal;
    maskWipe(scene.to, scene.from, 256, scene.grey, 10);
    const std::vector<uint8_t> bytes = bytesOf(scene.destination.get());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), ptrdiff_t(bytes.size()));
}

}   // namespace
