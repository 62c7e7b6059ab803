// Surface's blits and runs go through whatever shortcuts are installed, and
// through SDL alone when none are.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "media/BlitShortcuts.h"
#include "media/Surface.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// A 16-bit surface with 5-6-5 masks and no alpha.
SDL_Surface* make565(int width, int height)
{
    return SDL_CreateRGBSurface(0, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
}

uint16_t pixelAt(const SDL_Surface* surface, int x, int y)
{
    // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
    // 16-bit pixels.
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch)[x];
}

// Shortcuts that keep a record of what they were asked and paint what they
// draw in one colour, so a pixel tells who drew it.
struct Record {
    int prepared = 0;
    int blits = 0;
    const PictureRuns* runsSeen = nullptr;
    // draw decides whether blitRecorded paints and returns true.
    bool draw = true;   // false: leave every blit to SDL
};
// A global record, because the shortcuts are plain functions in a table and carry no state of
// their own.
Record record;
constexpr uint16_t shortcutColour = 0x1234;

class RecordRuns : public PictureRuns {
public:
    size_t bytes() const override { return 64; }
    // Returning false means these runs draw nothing themselves.
    bool blit(const SDL_Surface&, const SDL_Rect&, SDL_Surface&, const SDL_Rect&) const override { return false; }
};

std::unique_ptr<PictureRuns> prepareRecorded(const SDL_Surface&)
{
    ++record.prepared;
    return std::make_unique<RecordRuns>();
}

bool blitRecorded(const PictureRuns* prepared, SDL_Surface&, const SDL_Rect&, SDL_Surface& destination, const SDL_Rect&)
{
    ++record.blits;
    // The pointer is kept so the test can check that the source's own runs were passed in.
    record.runsSeen = prepared;
    if (!record.draw)
        return false;
    // The whole destination is painted shortcutColour, so any pixel tells that the shortcut drew
    // it.
    SDL_FillRect(&destination, nullptr, shortcutColour);
    return true;
}

const BlitShortcuts recorded = {prepareRecorded, blitRecorded};

class BlitShortcutsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The installed shortcuts are saved here and restored in TearDown, so the next test sees
        // them unchanged.
        saved = blitShortcuts();
        record = Record();
        source.surface = make565(4, 4);
        SDL_FillRect(source.surface, nullptr, 0xFFFF);
        target.surface = make565(4, 4);
        SDL_FillRect(target.surface, nullptr, 0);
    }
    void TearDown() override
    {
        useBlitShortcuts(saved);
        // Anything release prints to stderr is captured and thrown away.
        CaptureStderr();
        source.release();
        target.release();
        GetCapturedStderr();
    }

    const BlitShortcuts* saved = nullptr;
    Surface source;
    Surface target;
};

TEST_F(BlitShortcutsTest, WithoutShortcutsSdlDrawsAndNoRunsAreMade)
{
    useBlitShortcuts(nullptr);
    ASSERT_TRUE(source.setColorKey(0, true));
    EXPECT_EQ(source.prepared, nullptr);
    EXPECT_FALSE(source.prepareForDrawing());
    EXPECT_TRUE(source.draw(target, 0, 0));
    // The source is 0xFFFF and the target 0, so a white corner shows SDL copied the source.
    EXPECT_EQ(pixelAt(target.surface, 3, 3), 0xFFFF);
    EXPECT_EQ(record.prepared + record.blits, 0);
}

TEST_F(BlitShortcutsTest, ShortcutsAreAskedFirstAndSdlDrawsWhatTheyLeave)
{
    useBlitShortcuts(&recorded);
    // Turning on the run-length flag with shortcuts installed prepares runs once.
    ASSERT_TRUE(source.setAlpha(255, true));
    ASSERT_NE(source.prepared, nullptr);
    EXPECT_EQ(record.prepared, 1);

    EXPECT_TRUE(source.draw(target, 0, 0));
    EXPECT_EQ(record.runsSeen, source.prepared.get()) << "the source's runs are handed over";
    EXPECT_EQ(pixelAt(target.surface, 0, 0), shortcutColour);

    // With draw off, blitRecorded returns false, so the blit is left to SDL.
    record.draw = false;
    EXPECT_TRUE(source.draw(target, 0, 0));
    EXPECT_EQ(record.blits, 2);
    EXPECT_EQ(pixelAt(target.surface, 0, 0), 0xFFFF) << "SDL drew what the shortcut left";

    // Turning off the run-length flag drops the runs without preparing new ones.
    source.setAlpha(255, false);
    EXPECT_EQ(source.prepared, nullptr) << "no run-length flag, no runs";
    EXPECT_EQ(record.prepared, 1);
}

}   // namespace
