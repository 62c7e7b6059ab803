/*
 * Checks the plasma effect against plain formulas and a reference renderer. truncatedWaves is
 * compared with std::sin and std::cos through (wave + 1) * scale truncated to int32, for single
 * waves, products, random and quarter-turn arguments, and arguments that are no number.
 * PlasmaWaves tables built for a time are compared entry by entry with reference::PlasmaTables and
 * kept within fixed upper bounds, and Pixel16::packPlasma is checked on fixed cases. fillPlasma
 * takes no time argument, so each test fixes the clock with ClockScope and compares the bytes it
 * writes with reference::plasma, or checks that targets it cannot draw keep every byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "kernels/PixelDispatch.h"
#include "kernels/PixelTraits.h"
#include "kernels/PlasmaWaves.h"
#include "kernels/TruncatedWave.h"
#include "media/Surface.h"
#include "tests/kernels/KernelFixtures.h"

namespace {

// Expected value for one wave, taken straight from the library: std::sin for Wave::sine and
// std::cos for anything else.
double wave(Wave w, double x)
{
    return w == Wave::sine ? std::sin(x) : std::cos(x);
}

TEST(TruncatedWave, AgreesWithTheLibraryEverywhere)
{
    // A fixed seed makes a failing argument repeat on every run.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> small(-10, 10);
    std::uniform_real_distribution<double> large(-3e6, 3e6);   // beyond the polynomial's range too
    const Wave waves[] = {Wave::sine, Wave::cosine};
    const int count = 1001;   // not a whole number of lanes or batches
    std::vector<double> a(count), b(count);
    std::vector<int32_t> products(count), singles(count);
    onEveryLoopVariant([&] {
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < count; ++i) {
                // a takes small arguments on odd indices and b on indices with bit 1 set, so every
                // four elements hold all four pairings: i = 0 both large, 1 small and large, 2
                // large and small, 3 both small.
                a[i] = (i & 1) ? small(random) : large(random);
                b[i] = (i & 2) ? small(random) : large(random);
            }
            // Bits 0 and 1 of the round pick the two waves, so rounds 0 to 3 run sine·sine,
            // cosine·sine, sine·cosine and cosine·cosine, then repeat.
            const Wave first = waves[round & 1], second = waves[(round >> 1) & 1];
            // The scale cycles through 8, 16 and 32 as round % 3 goes 0, 1, 2; for example, round
            // 5 gives 8 << 2 = 32.
            const double scale = double(8 << (round % 3));
            truncatedWaves(first, a.data(), second, b.data(), scale, products.data(), count);
            // A null second array asks for the first wave alone, and the expected value on the
            // single-wave line ignores the second Wave given here.
            truncatedWaves(first, a.data(), second, nullptr, 32, singles.data(), count);
            for (int i = 0; i < count; ++i) {
                // A wave or product plus 1 lies in [0, 2], and int32_t truncates toward zero, so
                // results run from 0 to 2 * scale; for example, sin·cos = 0.5 at scale 16 gives
                // 1.5 * 16 = 24.
                ASSERT_EQ(products[i], int32_t((wave(first, a[i]) * wave(second, b[i]) + 1) * scale))
                    << a[i] << " " << b[i];
                ASSERT_EQ(singles[i], int32_t((wave(first, a[i]) + 1) * 32)) << a[i];
            }
        }
    });
}

TEST(TruncatedWave, DecidesValuesOnAnIntegerWithTheLibrary)
{
    // Zero arguments and the quarter turns land on integers or a hair beside
    // them, where only the library's own rounding decides.
    const double halfPi = std::acos(-1.0) / 2;
    // Both signed zeros are included, because sin(-0.0) is -0.0 and must still give (−0 + 1) * 32
    // = 32.
    std::vector<double> arguments = {0.0, -0.0};
    // k from -8 to 8 gives 17 multiples of a quarter turn, up to two whole turns either way.
    for (int k = -8; k <= 8; ++k)
        arguments.push_back(k * halfPi);
    std::vector<int32_t> sines(arguments.size()), cosines(arguments.size()), products(arguments.size());
    truncatedWaves(Wave::sine, arguments.data(), Wave::sine, nullptr, 32, sines.data(), int(arguments.size()));
    truncatedWaves(Wave::cosine, arguments.data(), Wave::cosine, nullptr, 32, cosines.data(), int(arguments.size()));
    // Both arrays hold the same arguments, so each product is sin(x)·cos(x) at scale 8.
    truncatedWaves(Wave::sine, arguments.data(), Wave::cosine, arguments.data(), 8, products.data(),
                   int(arguments.size()));
    for (size_t i = 0; i < arguments.size(); ++i) {
        const double x = arguments[i];
        EXPECT_EQ(sines[i], int32_t((std::sin(x) + 1) * 32)) << x;
        EXPECT_EQ(cosines[i], int32_t((std::cos(x) + 1) * 32)) << x;
        EXPECT_EQ(products[i], int32_t((std::sin(x) * std::cos(x) + 1) * 8)) << x;
    }
    // cos(0) = 1 gives (1 + 1) * 32 = 64, the top of the single-wave range.
    EXPECT_EQ(cosines[0], 64);
    // sin(0)·cos(0) = 0 gives (0 + 1) * 8 = 8.
    EXPECT_EQ(products[0], 8);
}

// Regression: an infinite argument made the library answer NaN, whose
// conversion to an integer is undefined and gave out-of-range table indices.
TEST(TruncatedWave, GivesZeroForArgumentsThatAreNoNumber)
{
    const double arguments[] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // The outputs start at -5, so a zero afterwards shows they were written rather than left
    // alone.
    int32_t out[2] = {-5, -5};
    // The same array serves both waves, so entry 0 pairs infinity with infinity and entry 1 pairs
    // NaN with NaN.
    truncatedWaves(Wave::sine, arguments, Wave::cosine, arguments, 8, out, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
}

TEST(PlasmaWaves, AtTimeZero)
{
    const auto waves = std::make_unique<PlasmaWaves>(0.0, false);
    // At time zero rows[0] sits at 8, the middle of its 0 to 16 range, and rows[1] at 16, the
    // middle of 0 to 32.
    EXPECT_EQ(waves->rows[0][0], 8);
    EXPECT_EQ(waves->rows[1][0], 16);
    EXPECT_EQ(waves->columns[1][0], 16);
    // All three shifts start at 64, the upper bound checked in the range test.
    EXPECT_EQ(waves->shifts[0][0], 64);
    EXPECT_EQ(waves->shifts[1][0], 64);
    EXPECT_EQ(waves->shifts[2][0], 64);
}

// Up to 2.8 hours the waves turn each sine and cosine on from the last; later
// times take the polynomial. Both sides of that limit, the show's own times
// (the plasma runs 3 to 4 minutes in) and the times a long benchmark reaches.
TEST(PlasmaWaves, MatchTheFormulasAndStayInRange)
{
    std::mt19937_64 random(23);
    // 9999999.9, 1e7 and 1.0000001e7 sit just below, at and just above 1e7, and 1e8 lies far past
    // it.
    std::vector<double> times = {0.0, 1.0, 20.0, 1234.5678, 600000.0, 9999999.9, 1e7, 1.0000001e7, 1e8};
    // Three random bands follow: 0 to 2e6, 150000 to 300000, and 2e6 to 1e7.
    for (int i = 0; i < 20; ++i)
        times.push_back(std::uniform_real_distribution<double>(0, 2e6)(random));
    for (int i = 0; i < 20; ++i)
        times.push_back(std::uniform_real_distribution<double>(150000, 300000)(random));
    for (int i = 0; i < 10; ++i)
        times.push_back(std::uniform_real_distribution<double>(2e6, 1e7)(random));
    // Upper bounds per wave: row waves 1 and 4 and column wave 1 reach 32, and the others reach
    // 16.
    const int rowTop[6] = {16, 32, 16, 16, 32, 16};
    const int columnTop[3] = {16, 32, 16};
    onEveryLoopVariant([&] {
        for (double time : times) {
            SCOPED_TRACE(testing::Message() << "T = " << time);
            const auto waves = std::make_unique<PlasmaWaves>(time, false);
            const auto expected = std::make_unique<reference::PlasmaTables>(time);
            for (int y = 0; y < PlasmaWaves::ROWS; ++y) {
                for (int w = 0; w < 6; ++w) {
                    // ASSERT stops the lambda at the first mismatch, so one wrong table does not
                    // flood the log.
                    ASSERT_EQ(waves->rows[w][y], expected->R[w][y]) << "row wave " << w << " y " << y;
                    ASSERT_GE(waves->rows[w][y], 0);
                    ASSERT_LE(waves->rows[w][y], rowTop[w]);
                }
                ASSERT_EQ(waves->shifts[0][y], expected->a[y]);
                ASSERT_EQ(waves->shifts[1][y], expected->b[y]);
                ASSERT_EQ(waves->shifts[2][y], expected->c[y]);
                for (int s = 0; s < 3; ++s) {
                    ASSERT_GE(waves->shifts[s][y], 0);
                    ASSERT_LE(waves->shifts[s][y], 64);
                }
            }
            // The bound is inclusive, so LAST_COLUMN + 1 entries of each column wave are checked.
            for (int x = 0; x <= PlasmaWaves::LAST_COLUMN; ++x) {
                for (int w = 0; w < 3; ++w) {
                    ASSERT_EQ(waves->columns[w][x], expected->C[w][x]) << "column wave " << w << " x " << x;
                    ASSERT_GE(waves->columns[w][x], 0);
                    ASSERT_LE(waves->columns[w][x], columnTop[w]);
                }
            }
        }
    });
}

TEST(PlasmaPacking, FillsTheFiveSixFiveFields)
{
    struct Case {
        uint32_t red, green, blue, pixel;
    };
    // The expected pixels put red at bits 11 to 15, green at 5 to 10 and blue at 0 to 4 with no
    // masking: green 64 << 5 is 0x0800, red's lowest bit; blue 32 is 0x0020, green's lowest bit;
    // red 32 << 11 falls outside 16 bits; and 1, 1, 1 gives 0x0800 | 0x0020 | 0x0001 = 0x0821.
    const Case cases[] = {
        {31, 63, 31, 0xFFFF}, {0, 64, 0, 0x0800}, {32, 0, 0, 0x0000}, {0, 0, 32, 0x0020}, {1, 1, 1, 0x0821}};
    for (const Case& c : cases)
        EXPECT_EQ(Pixel16::packPlasma(c.red, c.green, c.blue), c.pixel) << c.red << " " << c.green << " " << c.blue;
}

class PlasmaByFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(PlasmaByFormat, MatchesReferenceAtRandomTimes)
{
    const FormatCase& format = GetParam();
    SurfacePtr screen = makeSurface(format, 641, 482);   // the rest beyond 640x480 stays
    DisplayScope display(screen.get());
    Surface target(screen.get());
    std::mt19937_64 random(29);
    // Four times: zero, a fractional one, one random value below 1e6, and 3.5e7, well past 1e7.
    const double times[] = {0.0, 37.25, std::uniform_real_distribution<double>(0, 1e6)(random), 3.5e7};
    onEveryLoopVariant([&] {
        for (double time : times) {
            SCOPED_TRACE(testing::Message() << "T = " << time);
            // Seeding the fill from the time gives each time its own repeatable background; 37.25
            // seeds with 37.
            std::mt19937 fill{unsigned(time)};
            fillRandom(screen.get(), fill);
            // The expected image is copied after the random fill, so the bytes outside 640x480
            // must come through unchanged.
            reference::Image expected(screen.get());
            reference::plasma(expected, format.layout, time);
            ClockScope clock(time);
            fillPlasma(target);
            ASSERT_TRUE(sameBytes(bytesOf(screen.get()), expected.bytes));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PlasmaByFormat, testing::ValuesIn(displayFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FillPlasma, FirstPixelAtTimeZeroReadsTheLastColumnEntries)
{
    // Index 5 is the 4-byte format, as formatOfSize maps sizes to indices, so the first pixel is
    // read as a uint32_t.
    SurfacePtr screen = makeSurface(displayFormats()[5], 640, 480);
    DisplayScope display(screen.get());
    Surface target(screen.get());
    ClockScope clock(0.0);
    fillPlasma(target);
    const auto waves = std::make_unique<PlasmaWaves>(0.0, false);
    // Each channel of the first pixel is column entry 704 plus the integer mean of two row waves
    // at row 0: waves 0 and 3 for red, 1 and 4 for green, 2 and 5 for blue.
    const uint32_t red = waves->columns[0][704] + (waves->rows[0][0] + waves->rows[3][0]) / 2;
    const uint32_t green = waves->columns[1][704] + (waves->rows[1][0] + waves->rows[4][0]) / 2;
    const uint32_t blue = waves->columns[2][704] + (waves->rows[2][0] + waves->rows[5][0]) / 2;
    EXPECT_EQ(static_cast<uint32_t*>(screen->pixels)[0], red << 16 | green << 8 | blue);
}

TEST(FillPlasma, SameTimeSamePicture)
{
    // Index 3 is the 2-byte format.
    SurfacePtr screen = makeSurface(displayFormats()[3], 640, 480);
    DisplayScope display(screen.get());
    Surface target(screen.get());
    ClockScope clock(98765.4321);
    fillPlasma(target);
    const std::vector<uint8_t> first = bytesOf(screen.get());
    // Clearing the pixels between the calls makes the second call redraw the whole picture, not
    // just leave the first one in place.
    std::memset(screen->pixels, 0, size_t(screen->h) * screen->pitch);
    fillPlasma(target);
    EXPECT_TRUE(sameBytes(bytesOf(screen.get()), first));
}

// Regression: a target smaller than 640x480 was written past its end; a
// clock that is no number made table indices out of range.
TEST(FillPlasma, DrawsNothingItCannotDrawSafely)
{
    struct Case {
        const char* what;
        int width, height, targetFormat;
        double time;
        bool refuseLock;
    };
    const Case cases[] = {
        {"narrow", 639, 480, 3, 0.0, false},
        {"short", 640, 479, 3, 0.0, false},
        {"8-bit pixels on a 16-bit display", 640, 480, 0, 0.0, false},
        {"NaN clock", 640, 480, 3, std::numeric_limits<double>::quiet_NaN(), false},
        {"infinite clock", 640, 480, 3, std::numeric_limits<double>::infinity(), false},
        {"lock refused", 640, 480, 3, 0.0, true},
    };
    SurfacePtr screen = makeSurface(displayFormats()[3], 640, 480);
    DisplayScope display(screen.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurfacePtr surface = makeSurface(displayFormats()[c.targetFormat], c.width, c.height);
        // Filling with 0xA5 first means any byte written afterwards shows up in the count.
        std::memset(surface->pixels, 0xA5, size_t(surface->h) * surface->pitch);
        Surface target(surface.get());
        ClockScope clock(c.time);
        // The refusal lives only for this iteration and only when the case asks for it; otherwise
        // the pointer stays null.
        std::unique_ptr<LockRefusalScope> refusal(c.refuseLock ? new LockRefusalScope : nullptr);
        fillPlasma(target);
        const std::vector<uint8_t> bytes = bytesOf(surface.get());
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xA5), ptrdiff_t(bytes.size()));
    }
}

}   // namespace
