#include "kernels/FeedbackRotozoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "kernels/RotozoomFrame.h"
#include "media/Surface.h"
#include "tests/kernels/KernelFixtures.h"

namespace {

const FormatCase& format565()
{
    return displayFormats()[3];
}

void fillJitter(std::mt19937& random, bool zero)
{
    for (auto& row : jitter)
        for (int32_t& shake : row)
            shake = zero ? 0 : int32_t(random() % 3) - 1;
}

// A destination and a source feedback buffer.
struct FeedbackPair {
    SurfacePtr to = makeSurface(format565(), 512, 512);
    SurfacePtr from = makeSurface(format565(), 512, 512);
    Surface destination{to.get()};
    Surface source{from.get()};

    uint16_t sourcePixel(int column, int row) const
    {
        return static_cast<const uint16_t*>(from->pixels)[row * 512 + column];
    }
    uint16_t drawn(int i, int row) const { return static_cast<const uint16_t*>(to->pixels)[row * 512 + i]; }

    // The source (column, row) each destination pixel of the given row read,
    // found by drawing twice from sources that hold their columns and rows.
    std::vector<std::pair<int, int>> sampledPositions(int row, double scale, float angle, float shiftX, float shiftY)
    {
        std::vector<std::pair<int, int>> positions(512);
        for (int pass = 0; pass < 2; ++pass) {
            uint16_t* pixels = static_cast<uint16_t*>(from->pixels);
            for (int n = 0; n < 512 * 512; ++n)
                pixels[n] = uint16_t(pass == 0 ? n % 512 : n / 512);
            std::srand(1);
            feedbackRotozoom(destination, scale, angle, source, shiftX, shiftY);
            for (int i = 0; i < 512; ++i)
                (pass == 0 ? positions[i].first : positions[i].second) = drawn(i, row);
        }
        return positions;
    }
};

TEST(RotozoomFrame, LaysDownTheListedStartsAndSteps)
{
    struct Case {
        double scale;
        float angle, shiftX, shiftY;
        float u, v;
        int32_t stepU, stepV;
    };
    const Case cases[] = {
        {1.0, 0, 0, 0, 1.7458079f, 1.1376729f, 65536, 0},
        {0.98, 0, -1, -1, 5.8308916f, 5.2349195f, 64225, 0},
    };
    for (const Case& c : cases) {
        const RotozoomFrame frame(c.scale, c.angle, c.shiftX, c.shiftY);
        EXPECT_FLOAT_EQ(frame.u, c.u);
        EXPECT_FLOAT_EQ(frame.v, c.v);
        EXPECT_EQ(frame.stepU, c.stepU);
        EXPECT_EQ(frame.stepV, c.stepV);
    }
    const RotozoomFrame turned(0.98, 2, -1, -1);
    EXPECT_EQ(turned.stepU, 64147);
    EXPECT_EQ(turned.stepV, 3151);
}

TEST(FeedbackRotozoom, SamplesTheListedSourcePositions)
{
    FeedbackPair pair;
    std::mt19937 random(1);
    fillJitter(random, true);
    struct Case {
        double scale;
        float angle, shiftX, shiftY;
        int i;
        std::pair<int, int> read;   // source column, row
    };
    const Case cases[] = {
        {1.0, 0, 0, 0, 0, {1, 1}},
        {1.0, 0, 0, 0, 300, {301, 1}},
        {1.0, 0, 0, 0, 510, {511, 1}},
        {1.0, 0, 0, 0, 511, {0, 2}},                       // column 512 runs on into the next row
        {0.98, 2, -1, -1, 0, {18, 505}},                   // row -7 wraps to the bottom
        {1.0, 0, -8.2458079f, 16.362327f, 0, {505, 16}},   // column -7 of row 17
        // Column -1 of row 0: the buffer's last pixel, which the gathering row
        // must fetch without reading past the buffer's end.
        {1.0, 0, -2.2458079f, -0.6376729f, 0, {511, 511}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " angle " << c.angle << " pixel " << c.i);
        const auto positions = pair.sampledPositions(0, c.scale, c.angle, c.shiftX, c.shiftY);
        EXPECT_EQ(positions[c.i], c.read);
    }
}

TEST(FeedbackRotozoom, MatchesReferenceWithRandomParameters)
{
    FeedbackPair pair;
    std::mt19937 random(31);
    std::uniform_real_distribution<double> scales(0.3, 2.5);
    std::uniform_real_distribution<float> angles(-300, 300), shifts(-700, 700);
    onEveryLoopVariant([&] {
        for (int round = 0; round < 12; ++round) {
            fillJitter(random, round % 4 == 0);
            fillRandom(pair.to.get(), random);
            fillRandom(pair.from.get(), random);
            const double scale = round == 1 ? 0.98 : scales(random);
            const float angle = angles(random), shiftX = shifts(random), shiftY = shifts(random);
            SCOPED_TRACE(testing::Message() << scale << " " << angle << " " << shiftX << " " << shiftY);
            reference::Image expected(pair.to.get());
            const unsigned seed = random();
            std::srand(seed);
            reference::rotozoom(expected, reference::Image(pair.from.get()), scale, angle, shiftX, shiftY, jitter);
            const int nextAfterReference = std::rand();
            std::srand(seed);
            feedbackRotozoom(pair.destination, scale, angle, pair.source, shiftX, shiftY);
            ASSERT_EQ(std::rand(), nextAfterReference) << "one draw per row";
            ASSERT_TRUE(sameBytes(bytesOf(pair.to.get()), expected.bytes));   // rows 480..511 kept
        }
    });
}

// The scene's own steps (scale 0.98, angles within +-2) and their
// neighbours, which the gather-free rows draw: rows that read across the
// buffer's seam at every edge, steps backwards along and across a row, the
// largest steps those rows take and the first ones they leave to the others.
TEST(FeedbackRotozoom, MatchesReferenceAtTheScenesSteps)
{
    struct Case {
        double scale;
        float angle, shiftX, shiftY;
    };
    const Case cases[] = {
        {0.98, 0, -1, -1},                                    // every band within one source row and its neighbours
        {0.98, 0.4f, -1, -1},      {0.98, -1.3f, -1, -1},     // rows climbing
        {0.98, 1.5f, -1, -1},      {0.98, 2, -1, -1},         // the scene's steepest rows
        {0.98, -2, -1, -1},        {0.98, 1.9f, 300, 40},     // bands astride the buffer's last row and first row
        {0.98, -1.7f, -260, -300}, {0.98, 0.2f, 0, 255.5f},   // the seam from the bottom right to the top left
        {0.98, 128, -1, -1},                                  // turned half round: steps backwards along and across
        {0.98, 126.5f, 17, -5},    {1.034, 1, -1, -1},        // about the longest step along a row the bands fit
        {1.036, 1, -1, -1},                                   // just past it
        {0.98, 0.5f, 32760, -1},                              // positions that pass 2^31 within a row and wrap
        {0.98, 2.6f, -1, -1},                                 // steeper than the scene goes
        {0.5, 64, 3, 9},                                      // a quarter turn: too steep across
        {0.3, -3, 100, 100},
    };
    FeedbackPair pair;
    std::mt19937 random(8);
    onEveryLoopVariant([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << c.scale << " angle " << c.angle << " shifts " << c.shiftX << " " << c.shiftY);
            // The show's jitter: a fifth of the shifts -1, a fifth 1.
            for (auto& row : jitter)
                for (int32_t& shake : row)
                    shake = (2 - int32_t(random() % 5)) / 2;
            fillRandom(pair.to.get(), random);
            fillRandom(pair.from.get(), random);
            reference::Image expected(pair.to.get());
            const unsigned seed = random();
            std::srand(seed);
            reference::rotozoom(expected, reference::Image(pair.from.get()), c.scale, c.angle, c.shiftX, c.shiftY,
                                jitter);
            std::srand(seed);
            feedbackRotozoom(pair.destination, c.scale, c.angle, pair.source, c.shiftX, c.shiftY);
            ASSERT_TRUE(sameBytes(bytesOf(pair.to.get()), expected.bytes));
        }
    });
}

// Regression: a shift outside -1..1 in the table reached past the window
// its band had loaded.
TEST(FeedbackRotozoom, FollowsJitterOutsideTheUsualShifts)
{
    FeedbackPair pair;
    std::mt19937 random(9);
    for (auto& row : jitter)
        for (int32_t& shake : row)
            shake = int32_t(random() % 3) - 1;
    jitter[5][700] = 2;
    jitter[9][11] = -40;
    jitter[31][1023] = 600;
    onEveryLoopVariant([&] {
        fillRandom(pair.from.get(), random);
        reference::Image expected(pair.to.get());
        std::srand(77);
        reference::rotozoom(expected, reference::Image(pair.from.get()), 0.98, 1.0f, -1, -1, jitter);
        std::srand(77);
        feedbackRotozoom(pair.destination, 0.98, 1.0f, pair.source, -1, -1);
        ASSERT_TRUE(sameBytes(bytesOf(pair.to.get()), expected.bytes));
    });
}

// The zoom scene has each row copied to the screen while it is drawn: the
// copy holds every drawn row and nothing else, on every copy of the loops.
TEST(FeedbackRotozoom, CopiesEachDrawnRowWhereAsked)
{
    FeedbackPair pair;
    SurfacePtr screen = makeSurface(format565(), 640, 480);
    std::mt19937 random(10);
    fillJitter(random, false);
    onEveryLoopVariant([&] {
        fillRandom(pair.from.get(), random);
        fillRandom(screen.get(), random);
        std::vector<uint8_t> expected = bytesOf(screen.get());
        std::srand(5);
        const int left = 2 * 64;   // bytes: the copy lands at column 64
        const RowCopy copy{static_cast<uint8_t*>(screen->pixels) + left, screen->pitch};
        ASSERT_TRUE(feedbackRotozoomCopying(pair.destination, 0.98, 1.2f, pair.source, -1, -1, copy));
        const int nextDraw = std::rand();
        for (int row = 0; row < 480; ++row)
            std::memcpy(expected.data() + size_t(row) * screen->pitch + left,
                        static_cast<const uint8_t*>(pair.to->pixels) + size_t(row) * 1024, 1024);
        EXPECT_TRUE(sameBytes(bytesOf(screen.get()), expected));
        std::srand(5);
        feedbackRotozoom(pair.destination, 0.98, 1.2f, pair.source, -1, -1);
        EXPECT_EQ(std::rand(), nextDraw) << "the same draws as without the copy";
    });

    SurfacePtr narrow = makeSurface(format565(), 511, 512);
    Surface refused(narrow.get());
    const std::vector<uint8_t> before = bytesOf(screen.get());
    const RowCopy copy{static_cast<uint8_t*>(screen->pixels), screen->pitch};
    EXPECT_FALSE(feedbackRotozoomCopying(refused, 0.98, 1.2f, pair.source, -1, -1, copy));
    EXPECT_EQ(bytesOf(screen.get()), before) << "nothing copied from a refused buffer";
}

// Regression: buffers of another shape were read and written with the fixed
// 1024-byte stride past their ends.
TEST(FeedbackRotozoom, RefusesBuffersOfAnotherShape)
{
    struct Case {
        const char* what;
        int formatIndex, width, height;
        bool asSource;
        bool mustLock;
    };
    const Case cases[] = {
        {"narrow destination", 3, 511, 512, false, false},
        {"short destination", 3, 512, 479, false, false},
        {"short source", 3, 512, 511, true, false},
        {"32-bit source", 5, 512, 512, true, false},
        {"8-bit destination", 0, 512, 512, false, false},
        {"destination that must be locked", 3, 512, 512, false, true},
    };
    std::mt19937 random(2);
    fillJitter(random, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurfacePtr odd = makeSurface(displayFormats()[c.formatIndex], c.width, c.height);
        SurfacePtr plain = makeSurface(format565(), 512, 512);
        // Asynchronous blits make SDL require a lock (the flag is cleared again
        // before the surface is freed).
        if (c.mustLock)
            odd->flags |= SDL_ASYNCBLIT;
        SDL_Surface* to = c.asSource ? plain.get() : odd.get();
        SDL_Surface* from = c.asSource ? odd.get() : plain.get();
        std::memset(to->pixels, 0x5A, size_t(to->h) * to->pitch);
        std::memset(from->pixels, 0x00, size_t(from->h) * from->pitch);
        Surface destination(to), source(from);
        feedbackRotozoom(destination, 0.98, 1.5f, source, -1, -1);
        odd->flags &= ~uint32_t(SDL_ASYNCBLIT);
        const std::vector<uint8_t> bytes = bytesOf(to);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x5A), ptrdiff_t(bytes.size()));
    }
}

TEST(FeedbackRotozoom, AcceptsADestinationOfJustTheDrawnRows)
{
    SurfacePtr to = makeSurface(format565(), 512, 480);
    SurfacePtr from = makeSurface(format565(), 512, 512);
    std::memset(to->pixels, 0x5A, size_t(to->h) * to->pitch);
    std::memset(from->pixels, 0x00, size_t(from->h) * from->pitch);
    Surface destination(to.get()), source(from.get());
    feedbackRotozoom(destination, 0.98, 1.5f, source, -1, -1);
    const std::vector<uint8_t> bytes = bytesOf(to.get());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), ptrdiff_t(bytes.size()));
}

}   // namespace
