/*
 * Checks what building a Demo leaves behind, through the one Demo the shared DemoFixture holds:
 * the display's size, depth and caption, the glyphs cut from the font, the blurred frame sets, the
 * prepared pictures, and the work and feedback surfaces. Two tests draw glyph text and compare
 * screen snapshots with glyphs placed by hand. The last two swap the video-mode calls through
 * setVideoModeCalls, so that openDisplay either fails or gets a surface of leftover pixels. Each
 * then passes nullptr to setVideoModeCalls and leaves SCREEN on its old surface, so later tests in
 * the suite still draw on the fixture's display.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "DemoFixture.h"
#include "media/Error.h"
#include "media/VideoMode.h"
#include "program/Display.h"

namespace {

// Mapped in SCREEN's own format, so the result compares directly with a colour key and with raw
// 16-bit pixel values; it needs SCREEN.surface set, which SetUp asserts.
uint32_t magenta()
{
    return SDL_MapRGB(SCREEN.surface->format, 255, 0, 255);
}

// Reads one 16-bit pixel by stepping y rows of pitch bytes, which may be wider than w * 2. It is
// only meaningful on 16-bit surfaces, with x and y inside the surface, while the pixels can be
// read.
uint16_t pixel16(SDL_Surface* s, int x, int y)
{
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

class DemoConstruction : public DemoFixture {};

TEST_F(DemoConstruction, OpensTheSixteenBitDisplayWithItsCaption)
{
    EXPECT_EQ(SCREEN.surface->w, 640);
    EXPECT_EQ(SCREEN.surface->h, 480);
    EXPECT_EQ(SCREEN.surface->format->BitsPerPixel, 16);
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Ostrel does it better");
}

// Each glyph is the top 34 rows of its 32-pixel cell in the font, so glyph i
// must equal the font picture's cell i converted to the display format.
TEST_F(DemoConstruction, GlyphsAreTheFontCellsInTheDisplayFormatWithMagentaKeyed)
{
    Surface font;
    font.load("zip:data.pak,data/font.tga");
    // The font gets the display format here, so its values can be compared one for one with the
    // glyph pixels.
    ASSERT_TRUE(font.convert(nullptr, 0));
    // The font must hold glyphCount cells of 32 pixels side by side.
    ASSERT_GE(font.surface->w, 32 * Demo::glyphCount);

    for (int i = 0; i < Demo::glyphCount; ++i) {
        // Glyph i stands for character code 32 + i, so index 0 is the space.
        SCOPED_TRACE(::testing::Message() << "glyph " << i << " '" << static_cast<char>(32 + i) << "'");
        Surface& glyph = demo().glyphs[i];
        ASSERT_NE(glyph.surface, nullptr);
        EXPECT_EQ(glyph.surface->w, 32);
        EXPECT_EQ(glyph.surface->h, 34);
        EXPECT_EQ(glyph.surface->format->BitsPerPixel, SCREEN.surface->format->BitsPerPixel);
        EXPECT_EQ(glyph.surface->format->Rmask, SCREEN.surface->format->Rmask);
        EXPECT_TRUE(glyph.surface->flags & SDL_SRCCOLORKEY);
        EXPECT_EQ(glyph.surface->format->colorkey, magenta());

        // Locked around the pixel reads.
        glyph.lock();
        int mismatches = 0;
        int keyed = 0;
        for (int y = 0; y < 34; ++y) {
            for (int x = 0; x < 32; ++x) {
                const uint16_t value = pixel16(glyph.surface, x, y);
                mismatches += value != pixel16(font.surface, 32 * i + x, y) ? 1 : 0;
                keyed += value == magenta() ? 1 : 0;
            }
        }
        glyph.unlock();
        EXPECT_EQ(mismatches, 0);
        if (i == 0) {
            EXPECT_EQ(keyed, 32 * 34) << "the space glyph is all transparent";
        } else if (i == 'A' - 32) {
            EXPECT_LT(keyed, 32 * 34) << "a letter has visible strokes";
        }
    }
}

TEST_F(DemoConstruction, BlurredSetsHoldSixteenFullScreenFramesWithPixelAlpha)
{
    // Each entry points at a whole array of blurFrameCount surfaces, so one loop covers all three
    // sets.
    Surface(*sets[])[Demo::blurFrameCount] = {&demo().titleFrames, &demo().groupLogoFrames, &demo().mumFrames};
    for (auto* set : sets) {
        for (int k = 0; k < Demo::blurFrameCount; ++k) {
            SDL_Surface* frame = (*set)[k].surface;
            ASSERT_NE(frame, nullptr) << "frame " << k;
            EXPECT_EQ(frame->w, 640);
            EXPECT_EQ(frame->h, 480);
            EXPECT_NE(frame->format->Amask, 0u) << "frame " << k;
            EXPECT_TRUE(frame->flags & SDL_SRCALPHA) << "frame " << k;
        }
    }
}

TEST_F(DemoConstruction, PicturesArePreparedAsTheScenesNeedThem)
{
    const SDL_PixelFormat* display = SCREEN.surface->format;
    // These pictures are drawn opaque: display depth and no alpha mask. The next group keeps
    // per-pixel alpha for blending.
    Surface* converted[] = {&demo().layer1, &demo().colorStrip, &demo().logo, &demo().back, &demo().curtain};
    for (Surface* picture : converted) {
        ASSERT_NE(picture->surface, nullptr);
        EXPECT_EQ(picture->surface->format->BitsPerPixel, display->BitsPerPixel);
        EXPECT_EQ(picture->surface->format->Amask, 0u);
    }
    Surface* blended[] = {&demo().layer2, &demo().layer3, &demo().layer4, &demo().back2, &demo().littleTitle};
    for (Surface* picture : blended) {
        ASSERT_NE(picture->surface, nullptr);
        EXPECT_NE(picture->surface->format->Amask, 0u);
        EXPECT_TRUE(picture->surface->flags & SDL_SRCALPHA);
    }
    EXPECT_TRUE(demo().curtain.surface->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(demo().curtain.surface->format->colorkey, magenta());
    ASSERT_NE(demo().wipeMask.surface, nullptr);
    EXPECT_EQ(demo().wipeMask.surface->format->BitsPerPixel, 8);   // left as loaded
    EXPECT_EQ(demo().wipeMask.surface->w, 640);
    EXPECT_EQ(demo().wipeMask.surface->h, 480);
    EXPECT_GE(demo().colorStrip.surface->w, 512);
    EXPECT_EQ(demo().curtain.surface->w, 280);
    EXPECT_GE(demo().curtain.surface->h, 400);
}

TEST_F(DemoConstruction, WorkIsBlackWithTheLogoStripAndFeedbackStartsBlack)
{
    SDL_Surface* work = demo().work.surface;
    SDL_Surface* logo = demo().logo.surface;
    ASSERT_NE(work, nullptr);
    ASSERT_EQ(work->w, 640);
    ASSERT_EQ(work->h, 480);
    int litLeft = 0;
    int logoMismatches = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The left 512 columns must be black. From column 512 the logo sits at its top-left
            // corner, inside the logo's size only, so x = 515 is checked against logo column 3.
            if (x < 512) {
                litLeft += pixel16(work, x, y) != 0 ? 1 : 0;
            } else if (x - 512 < logo->w && y < logo->h) {
                logoMismatches += pixel16(work, x, y) != pixel16(logo, x - 512, y) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(litLeft, 0);
    EXPECT_EQ(logoMismatches, 0);
    for (Surface& picture : feedback) {
        ASSERT_NE(picture.surface, nullptr);
        EXPECT_EQ(picture.surface->w, 512);
        EXPECT_EQ(picture.surface->h, 512);
        EXPECT_EQ(picture.surface->format->BitsPerPixel, 16);
    }
}

TEST_F(DemoConstruction, GlyphTextIsCentredWithTwentySixPixelSteps)
{
    clearSurface(SCREEN.surface);
    // Three glyphs at 26-pixel steps span 78 pixels, so centring on 320 starts at 320 - 39 = 281,
    // then 307 and 333.
    demo().glyphs['W' - 32].draw(SCREEN, 320 - 39, 100);
    demo().glyphs['i' - 32].draw(SCREEN, 320 - 13, 100);
    demo().glyphs['n' - 32].draw(SCREEN, 320 + 13, 100);
    const auto byHand = snapshot();

    clearSurface(SCREEN.surface);
    demo().drawGlyphText("Win", 320, 100);
    const auto written = snapshot();
    EXPECT_TRUE(difference(byHand, written).empty());
    // Guards the check above: the hand-drawn frame is not black, so an empty difference means the
    // same pixels were drawn.
    EXPECT_FALSE(difference(byHand, std::vector<uint16_t>(byHand.size(), 0)).empty());
}

TEST_F(DemoConstruction, GlyphTextSkipsCodesOutsideTheFontButKeepsTheirPlace)
{
    clearSurface(SCREEN.surface);
    demo().drawGlyphText("A B", 300, 50);
    const auto spaced = snapshot();
    clearSurface(SCREEN.surface);
    // Code 200 lies outside the font. The frame must equal "A B", so the code still takes one step
    // while drawing nothing.
    demo().drawGlyphText("A\xC8"
                         "B",
                         300, 50);   // 200 has no glyph
    EXPECT_TRUE(difference(spaced, snapshot()).empty());
}

// The display is checked before anything is drawn on it.
const char* refusedReason = "no display for you";
// Answers 0 to every mode it is asked about.
int refuseModeOK(int, int, int, uint32_t)
{
    return 0;
}
// Fails the way SDL does, leaving refusedReason as SDL's error text.
SDL_Surface* refuseMode(int, int, int, uint32_t)
{
    SDL_SetError("%s", refusedReason);
    return nullptr;
}

TEST_F(DemoConstruction, MissingDisplayThrowsWithSdlsReason)
{
    SDL_Surface* display = SCREEN.surface;
    const VideoModeCalls refusing = {refuseModeOK, refuseMode};
    // The replacement calls stay in force until nullptr is passed below.
    setVideoModeCalls(&refusing);
    std::string message;
    try {
        openDisplay(displayMode);
    } catch (const Error& error) {
        message = error.message;
    }
    setVideoModeCalls(nullptr);
    // If nothing was thrown, message stays empty and both searches fail.
    EXPECT_NE(message.find(displayMode), std::string::npos) << message;
    EXPECT_NE(message.find("Cannot Set VideoMode"), std::string::npos) << message;
    // A failed open must leave SCREEN pointing at its old surface.
    EXPECT_EQ(SCREEN.surface, display) << "SCREEN keeps the display it had";
}

// A display whose pixels are left over from before, as sdl12-compat hands out.
SDL_Surface* staleDisplay = nullptr;
// Accepts any mode by answering with the depth asked for.
int acceptModeOK(int, int, int depth, uint32_t)
{
    return depth;
}
SDL_Surface* staleMode(int, int, int, uint32_t)
{
    // A nonzero fill, so any pixel left unchanged by openDisplay shows up as lit.
    SDL_FillRect(staleDisplay, nullptr, 0xBEEF);
    return staleDisplay;
}

// Regression: the loading screen showed undefined pixels around its text.
TEST_F(DemoConstruction, NewDisplayStartsBlack)
{
    SDL_Surface* display = SCREEN.surface;
    // Same 640x480 RGB565 layout as the display.
    staleDisplay = SDL_CreateRGBSurface(0, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(staleDisplay, nullptr);
    const VideoModeCalls stale = {acceptModeOK, staleMode};
    setVideoModeCalls(&stale);
    openDisplay(displayMode);
    setVideoModeCalls(nullptr);
    EXPECT_EQ(SCREEN.surface, staleDisplay);
    int lit = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            lit += pixel16(staleDisplay, x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 0);
    // SCREEN is pointed back at the fixture's display before staleDisplay is freed, so it never
    // holds a freed surface and teardown releases its own display.
    SCREEN.surface = display;
    SDL_FreeSurface(staleDisplay);
}

}   // namespace
