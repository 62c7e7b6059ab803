/*
 * Checks that PlasmaUnderWipe, which fills a plasma target and then wipes it onto the screen
 * through an 8-bit grey mask, gives the same screen bytes as the plain steps fillPlasma followed
 * by maskWipe. TwoScenes keeps two identical screens and work targets that share one mask; the
 * plain pair and the PlasmaUnderWipe pair each run fill, drawOnRows, then wipe under the same
 * clock. drawOnRows stands in for drawing that later lands on chosen rows, and its result depends
 * on the old bytes, so any difference in the plasma beneath still shows. The tests also require
 * the target's undrawn rows to be left alone, and both paths to fall back alike when the clock,
 * locks or mask prevent drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "kernels/MaskWipe.h"
#include "kernels/PixelDispatch.h"
#include "kernels/Plasma.h"
#include "media/Surface.h"
#include "tests/kernels/KernelFixtures.h"

namespace {

// Both maskWipe and PlasmaUnderWipe get this value, so the two paths use the same softness.
constexpr int softness = 10;

// What the curtain's and the title's blits do to the rows they draw on: each
// byte turned by what it held, so that the plasma under them counts.
void drawOnRows(SDL_Surface* surface, const PlasmaUnderWipe::Rows& rows)
{
    // The loop always covers 480 rows, so the surface must have at least that many rows.
    for (int y = 0; y < 480; ++y) {
        if (!rows[size_t(y)])
            continue;
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        for (int i = 0; i < surface->pitch; ++i)
            row[i] = uint8_t(row[i] * 7 + 1);
    }
}

// The destination, the plasma's target and the mask of one wipe frame, twice
// alike: once for the plain steps, once for PlasmaUnderWipe.
struct TwoScenes {
    // The plain* members carry the reference path and the rest carry PlasmaUnderWipe; both screens
    // are 643x481, so bytes outside 640x480 are compared too. Members initialise in declaration
    // order, so every surface exists before display and the Surface wrappers use it.
    SurfacePtr plainScreen, plainWork, screen, work, mask;
    DisplayScope display;
    Surface plainTo, plainTarget, to, target, grey;

    explicit TwoScenes(const FormatCase& format)
        : plainScreen(makeSurface(format, 643, 481)), plainWork(makeSurface(format, 640, 480)),
          screen(makeSurface(format, 643, 481)), work(makeSurface(format, 640, 480)), mask(makeGreySurface(640, 480)),
          display(plainScreen.get()), plainTo(plainScreen.get()), plainTarget(plainWork.get()), to(screen.get()),
          target(work.get()), grey(mask.get())
    {
    }

    // The plain surfaces are filled first and then copied, so both scenes start byte for byte
    // alike.
    void fillAlike(std::mt19937& random)
    {
        fillRandom(plainScreen.get(), random);
        fillRandom(plainWork.get(), random);
        // Both screens come from the same format and size, so a copy of h * pitch bytes fits.
        std::memcpy(screen->pixels, plainScreen->pixels, size_t(screen->h) * screen->pitch);
        std::memcpy(work->pixels, plainWork->pixels, size_t(work->h) * work->pitch);
    }

    // Reference order: plasma over the whole target, then drawing on the chosen rows, then the
    // wipe.
    void drawPlain(const PlasmaUnderWipe::Rows& drawnOn, int position)
    {
        fillPlasma(plainTarget);
        drawOnRows(plainWork.get(), drawnOn);
        maskWipe(plainTo, plainTarget, position, grey, softness);
    }

    void drawUnderWipe(const PlasmaUnderWipe::Rows& drawnOn, int position)
    {
        // A new PlasmaUnderWipe is made for each frame from the mask, position and softness; fill
        // must come before the drawing and wipeIn after it.
        PlasmaUnderWipe plasma(grey, position, softness);
        plasma.fill(target, drawnOn);
        drawOnRows(work.get(), drawnOn);
        plasma.wipeIn(to, target);
    }
};

PlasmaUnderWipe::Rows randomRows(std::mt19937& random, int share)
{
    PlasmaUnderWipe::Rows rows;
    for (int y = 0; y < 480; ++y)
        rows[size_t(y)] = int(random() % 100) < share;
    return rows;
}

class PlasmaUnderWipeByFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(PlasmaUnderWipeByFormat, GivesThePixelsOfThePlasmaDrawnWholeThenWiped)
{
    TwoScenes scenes(GetParam());
    std::mt19937 random(41);
    // Positions before the wipe starts, within it and past its end.
    const int positions[] = {-20, 0, 37, 128, 200, 254, 255, 300};
    onEveryLoopVariant([&] {
        for (int round = 0; round < 8; ++round) {
            const int position = positions[round];
            const int share = (round % 4) * 30;   // no row drawn on, up to about nine in ten
            SCOPED_TRACE(testing::Message() << "position " << position << ", rows drawn on " << share << "%");
            scenes.fillAlike(random);
            fillMask(scenes.mask.get(), round % 3, random);
            const PlasmaUnderWipe::Rows drawnOn = randomRows(random, share);
            // One clock value covers both paths, so they draw the same plasma; each round gets its
            // own time: 16.7, 1016.7, and so on.
            ClockScope clock(1000.0 * round + 16.7);
            scenes.drawPlain(drawnOn, position);
            // This snapshot comes after the plain steps, which touch only the plain surfaces, so
            // it still holds the copy fillAlike made.
            const std::vector<uint8_t> workBefore = bytesOf(scenes.work.get());
            scenes.drawUnderWipe(drawnOn, position);
            ASSERT_TRUE(sameBytes(bytesOf(scenes.screen.get()), bytesOf(scenes.plainScreen.get())));
            // The rows nobody draws on are left in the target as they were.
            const std::vector<uint8_t> workAfter = bytesOf(scenes.work.get());
            const size_t pitch = size_t(scenes.work->pitch);
            for (int y = 0; y < 480; ++y) {
                if (drawnOn[size_t(y)])
                    continue;
                // Row y spans pitch bytes starting at y * pitch.
                ASSERT_TRUE(std::equal(workAfter.begin() + y * pitch, workAfter.begin() + (y + 1) * pitch,
                                       workBefore.begin() + y * pitch))
                    << "row " << y;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PlasmaUnderWipeByFormat, testing::ValuesIn(displayFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the plasma cannot be drawn the plain steps wipe the target in as it
// stands, or do nothing at all; so does PlasmaUnderWipe.
TEST(PlasmaUnderWipe, FallsBackAsThePlainStepsDo)
{
    struct Case {
        const char* what;
        double time;
        bool refuseLocks;
        bool greyMask;
    };
    const Case cases[] = {
        {"clock that is no number: the target as it stands", std::numeric_limits<double>::quiet_NaN(), false, true},
        {"infinite clock", std::numeric_limits<double>::infinity(), false, true},
        {"every lock refused: nothing drawn", 5.0, true, true},
        {"mask that is not 8-bit: no wipe", 5.0, false, false},
    };
    TwoScenes scenes(displayFormats()[3]);
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scenes.fillAlike(random);
        fillMask(scenes.mask.get(), 1, random);
        // A surface in the 2-byte format serves as a mask that is not 8-bit.
        SurfacePtr wrongMask = makeSurface(displayFormats()[3], 640, 480);
        Surface wrongGrey(wrongMask.get());
        Surface& mask = c.greyMask ? scenes.grey : wrongGrey;
        const PlasmaUnderWipe::Rows drawnOn = randomRows(random, 20);
        ClockScope clock(c.time);
        // The refusal covers both the plain steps and PlasmaUnderWipe.
        std::unique_ptr<LockRefusalScope> refusal(c.refuseLocks ? new LockRefusalScope : nullptr);
        fillPlasma(scenes.plainTarget);
        drawOnRows(scenes.plainWork.get(), drawnOn);
        // The wipe position is fixed at 128 for every fallback case.
        maskWipe(scenes.plainTo, scenes.plainTarget, 128, mask, softness);
        PlasmaUnderWipe plasma(mask, 128, softness);
        plasma.fill(scenes.target, drawnOn);
        drawOnRows(scenes.work.get(), drawnOn);
        plasma.wipeIn(scenes.to, scenes.target);
        EXPECT_TRUE(sameBytes(bytesOf(scenes.screen.get()), bytesOf(scenes.plainScreen.get())));
    }
}

}   // namespace
