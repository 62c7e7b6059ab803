/*
 * Exercises the Surface wrapper around SDL surfaces on a real 640x480 16-bit software display:
 * creation by depth, release lines, locking, blitting, conversion, borrowing, and loading BMP and
 * TGA files. Most tests build a Surface, act on it, and compare what it wrote to stderr with
 * releaseLines, then release it under captured stderr so later output stays clean. All pictures
 * share one byte budget read through pictureBudget(); BudgetLimit tightens it for one test, and
 * the budget tests check that create, convert, load and prepared runs are refused or counted
 * against it. The blit hook installed with setBlitFunction is reset to nullptr before its test
 * ends.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "media/Error.h"
#include "media/Surface.h"
#include "resources/PictureBudget.h"
#include "tests/support/TgaBuilder.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Every test runs on a 640x480 display of 16 bits (masks F800 07E0 001F).
class SurfaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The display is opened only when none exists, because one test calls SDL_Quit and the
        // following test must open it again; a failed ASSERT here aborts that test.
        if (SDL_GetVideoSurface() == nullptr) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
            ASSERT_NE(SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE), nullptr) << SDL_GetError();
        }
    }
};

// Builds the three lines a release is expected to write: the kill line with the name, the name
// with size and memory kind, and an indented layout line.
std::string releaseLines(const std::string& name, const std::string& size, const char* kind, const std::string& layout)
{
    return "Killing Surface '" + name + "'\nSurface: '" + name + "' " + size + " (" + kind + ")\n" + "         " +
           layout + "\n";
}

// 32-bit surface with alpha in the top byte; makeRgb32 below is the same without alpha, which is
// what separates ARGB8888 from ARGB0888 in the release lines.
SDL_Surface* makeArgb(int width, int height)
{
    return SDL_CreateRGBSurface(0, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000);
}

SDL_Surface* makeRgb32(int width, int height)
{
    return SDL_CreateRGBSurface(0, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

Uint32 pixelAt(const SDL_Surface* surface, int x, int y)
{
    // The byte address comes from the row pitch plus x times the bytes per pixel; there is no
    // bounds check, so callers pass coordinates inside the surface.
    const Uint8* p =
        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return *reinterpret_cast<const Uint16*>(p);
    // Three-byte pixels are assembled low byte first.
    case 3: return p[0] | (p[1] << 8) | (p[2] << 16);
    default: return *reinterpret_cast<const Uint32*>(p);
    }
}

void setPixel32(SDL_Surface* surface, int x, int y, Uint32 value)
{
    // Only valid on 32-bit surfaces; going through the row start keeps any pitch padding out of
    // the index.
    Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    reinterpret_cast<Uint32*>(row)[x] = value;
}

std::string rgbAt(const SDL_Surface* surface, int x, int y)
{
    Uint8 r, g, b;
    // The raw value is decoded through the surface's own format, so colours compare as RRGGBB text
    // whatever the depth of the loaded picture.
    SDL_GetRGB(pixelAt(surface, x, y), surface->format, &r, &g, &b);
    char text[16];
    snprintf(text, sizeof text, "%02X%02X%02X", r, g, b);
    return text;
}

// SDL here never hands out surfaces that need locking; one flagged as video
// memory needs it, as on a hardware display.
void markAsVideoMemory(SDL_Surface* surface)
{
    // With this flag the Surface treats the picture as one that must be locked, which is how the
    // tests reach the lock paths.
    surface->flags |= SDL_HWSURFACE;
}

std::string messageOf(const std::function<void()>& action)
{
    // A missing throw yields "<nothing thrown>" so the assertion shows it; exceptions other than
    // Error pass through.
    try {
        action();
    } catch (const Error& error) {
        return error.message;
    }
    return "<nothing thrown>";
}

}   // namespace

TEST_F(SurfaceTest, CreateFollowsDepthTable)
{
    struct Case {
        int width, height, depth;
        bool made;
        int bitsPerPixel;
        Uint32 red, green, blue, alpha;
        const char* name;
    };
    // Depths -1 and 0 both take the display's 16-bit layout, and the name carries the resolved
    // depth, as in "32x34x16". Depth 12 is refused, yet the name is still checked for every case,
    // so a refused create still sets it.
    const Case cases[] = {
        {32, 34, -1, true, 16, 0xF800, 0x07E0, 0x001F, 0, "32x34x16"},
        {32, 34, 0, true, 16, 0xF800, 0x07E0, 0x001F, 0, "32x34x16"},
        {8, 8, 16, true, 16, 0xF800, 0x07E0, 0x001F, 0, "8x8x16"},
        {640, 480, 32, true, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0, "640x480x32"},
        {8, 8, 24, true, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, "8x8x24"},
        {8, 8, 8, true, 8, 0, 0, 0, 0, "8x8x8"},
        {640, 480, 12, false, 0, 0, 0, 0, 0, "640x480x12"},
    };
    for (const Case& c : cases) {
        Surface picture;
        EXPECT_EQ(picture.create(0, c.width, c.height, c.depth), c.made) << c.name;
        EXPECT_STREQ(picture.name.text, c.name);
        if (!c.made) {
            EXPECT_EQ(picture.surface, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(picture.surface, nullptr) << c.name;
        const SDL_PixelFormat& format = *picture.surface->format;
        EXPECT_EQ(picture.surface->w, c.width) << c.name;
        EXPECT_EQ(picture.surface->h, c.height) << c.name;
        EXPECT_EQ(format.BitsPerPixel, c.bitsPerPixel) << c.name;
        EXPECT_EQ(format.Rmask, c.red) << c.name;
        EXPECT_EQ(format.Gmask, c.green) << c.name;
        EXPECT_EQ(format.Bmask, c.blue) << c.name;
        EXPECT_EQ(format.Amask, c.alpha) << c.name;
        // Release lines are checked in their own tests; here they are only discarded.
        CaptureStderr();   // the release lines are checked elsewhere
        picture.release();
        GetCapturedStderr();
    }
}

TEST_F(SurfaceTest, EightBitCreateHoldsColourCube)
{
    Surface picture;
    ASSERT_TRUE(picture.create(0, 4, 4, 8));
    const SDL_Color* colours = picture.surface->format->palette->colors;
    struct Entry {
        int index;
        int red, green, blue;
    };
    // Index 43 is 1*32 + 2*4 + 3 and is expected as 32, 64, 192, so the palette steps red and
    // green by 32 and blue by 64; likewise 255 is 7*32 + 7*4 + 3, giving 224, 224, 192.
    for (const Entry& e : {Entry{0, 0, 0, 0}, Entry{255, 224, 224, 192}, Entry{1 * 32 + 2 * 4 + 3, 32, 64, 192}}) {
        EXPECT_EQ(colours[e.index].r, e.red) << e.index;
        EXPECT_EQ(colours[e.index].g, e.green) << e.index;
        EXPECT_EQ(colours[e.index].b, e.blue) << e.index;
    }
    CaptureStderr();
    picture.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, CreateReleasesHeldSurfaceFirst)
{
    Surface picture;
    ASSERT_TRUE(picture.create(0, 4, 4, 16));
    CaptureStderr();
    // The second create writes the first picture's release lines before it makes the new one.
    ASSERT_TRUE(picture.create(0, 2, 2, 32));
    EXPECT_EQ(GetCapturedStderr(),
              releaseLines("4x4x16", "4x4x16", "SWSURFACE", "ARGB0565 00000000 0000F800 000007E0 0000001F"));
    CaptureStderr();
    picture.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, WithoutDisplayModeCreateAndConvertMakeNothing)
{
    // Regression: the display format was read through a null display surface.
    Surface held;
    ASSERT_TRUE(held.create(0, 2, 2, 32));
    SDL_Surface* before = held.surface;
    // With no display left, create refuses depths taken from the display, and a held picture keeps
    // its surface and name through the refused create and convert.
    SDL_Quit();
    ASSERT_EQ(SDL_GetVideoSurface(), nullptr);

    Surface fresh;
    EXPECT_FALSE(fresh.create(0, 32, 34, -1));
    EXPECT_EQ(fresh.surface, nullptr);
    // A refused create on a fresh Surface leaves its name without text.
    EXPECT_EQ(fresh.name.text, nullptr);

    EXPECT_FALSE(held.create(0, 4, 4, 16));
    EXPECT_EQ(held.surface, before);
    EXPECT_FALSE(held.convert(nullptr, 0));
    EXPECT_EQ(held.surface, before);
    EXPECT_STREQ(held.name.text, "2x2x32");
    CaptureStderr();
    held.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, ReleaseWritesThreeLinesAndNamesNone)
{
    struct Case {
        const char* name;
        std::function<SDL_Surface*()> make;
        std::string expected;
    };
    // Cases cover a 16-bit picture, a 32-bit one with alpha, a paletted 8-bit one whose masks are
    // all zero, and one flagged as video memory.
    const std::vector<Case> cases = {
        {"640x480x16", [] { return SDL_CreateRGBSurface(0, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0); },
         releaseLines("640x480x16", "640x480x16", "SWSURFACE", "ARGB0565 00000000 0000F800 000007E0 0000001F")},
        {"zip:data.pak,data/frost.tga", [] { return makeArgb(3, 2); },
         releaseLines("zip:data.pak,data/frost.tga", "3x2x32", "SWSURFACE",
                      "ARGB8888 FF000000 00FF0000 0000FF00 000000FF")},
        {"glyphs", [] { return SDL_CreateRGBSurface(0, 5, 1, 8, 0, 0, 0, 0); },
         releaseLines("glyphs", "5x1x8", "SWSURFACE", "ARGB0000 00000000 00000000 00000000 00000000")},
        {"video",
         [] {
             SDL_Surface* s = makeRgb32(2, 2);
             markAsVideoMemory(s);
             return s;
         },
         releaseLines("video", "2x2x32", "HWSURFACE", "ARGB0888 00000000 00FF0000 0000FF00 000000FF")},
    };
    for (const Case& c : cases) {
        Surface picture;
        picture.surface = c.make();
        picture.name.assign(c.name);
        // Set beforehand so the loop can check that release clears it.
        picture.lost = 1;
        CaptureStderr();
        picture.release();
        EXPECT_EQ(GetCapturedStderr(), c.expected) << c.name;
        EXPECT_EQ(picture.surface, nullptr) << c.name;
        EXPECT_STREQ(picture.name.text, "NONE") << c.name;
        EXPECT_EQ(picture.lost, 0) << c.name;
    }
}

// With nothing held, release writes nothing and keeps the name, unlike a held picture, whose name
// becomes "NONE".
TEST_F(SurfaceTest, ReleasingEmptySurfaceDoesNothing)
{
    Surface empty;
    empty.name.assign("snowman");
    CaptureStderr();
    empty.release();
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_STREQ(empty.name.text, "snowman");
}

TEST_F(SurfaceTest, DestructionReleasesOwnedSurface)
{
    // The release lines appear when the block ends, so destruction runs the same release.
    CaptureStderr();
    {
        Surface picture;
        ASSERT_TRUE(picture.create(0, 4, 4, 16));
    }
    EXPECT_EQ(GetCapturedStderr(),
              releaseLines("4x4x16", "4x4x16", "SWSURFACE", "ARGB0565 00000000 0000F800 000007E0 0000001F"));
}

TEST_F(SurfaceTest, SoftwareSurfaceNeedsNoLock)
{
    Surface picture;
    ASSERT_TRUE(picture.create(0, 4, 4, 16));
    // A software picture needs no lock: lock answers false, the count stays at 0, and extra
    // unlocks do not throw, also on an empty Surface.
    EXPECT_FALSE(picture.lock());
    EXPECT_EQ(picture.locked, 0);
    EXPECT_NO_THROW(picture.unlock());
    EXPECT_NO_THROW(picture.unlock());
    Surface empty;
    EXPECT_FALSE(empty.lock());
    EXPECT_NO_THROW(empty.unlock());
    CaptureStderr();
    picture.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, LockChecksThrowWithNameAndPlace)
{
    SDL_Surface* video = makeRgb32(4, 4);
    markAsVideoMemory(video);
    Surface picture;
    picture.surface = video;
    picture.name.assign("8x8x16");

    // Lock and unlock move the locked count between 0 and 1; a second lock and an unpaired unlock
    // each throw an Error naming the surface and the file and line it came from.
    EXPECT_TRUE(picture.lock());
    EXPECT_EQ(picture.locked, 1);
    picture.unlock();
    EXPECT_EQ(picture.locked, 0);
    EXPECT_TRUE(picture.lock());

    const std::string twice = messageOf([&] { picture.lock(); });
    // rfind with a start of 0 checks that the message begins with the given text.
    EXPECT_EQ(twice.rfind("Surface Already Locked [8x8x16] [file=", 0), 0u) << twice;
    EXPECT_NE(twice.find("Surface.cpp line="), std::string::npos) << twice;
    EXPECT_EQ(twice.back(), ']');

    picture.unlock();
    const std::string unpaired = messageOf([&] { picture.unlock(); });
    EXPECT_EQ(unpaired.rfind("Surface Not Locked [8x8x16] [file=", 0), 0u) << unpaired;
    EXPECT_NE(unpaired.find("Surface.cpp line="), std::string::npos) << unpaired;

    CaptureStderr();
    picture.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, LockTextsSurviveUnsetAndOverlongNames)
{
    SDL_Surface* video = makeRgb32(4, 4);
    markAsVideoMemory(video);
    {
        // Regression: a borrowed Surface has no name; its null text went to "%s".
        Surface borrowed(video);
        ASSERT_TRUE(borrowed.lock());
        EXPECT_EQ(messageOf([&] { borrowed.lock(); }).rfind("Surface Already Locked [] [file=", 0), 0u);
        borrowed.unlock();
        EXPECT_EQ(messageOf([&] { borrowed.unlock(); }).rfind("Surface Not Locked [] [file=", 0), 0u);
    }
    {
        // Regression: a long name must be cut at the String's 1023 characters.
        Surface named(video);
        named.name.assign(std::string(3000, 'n').c_str());
        ASSERT_TRUE(named.lock());
        const std::string message = messageOf([&] { named.lock(); });
        // The part before " [file=" is 1023 characters long, so the whole text, prefix and name
        // together, is cut before the place is added; 24 characters of prefix leave 999 letters of
        // the name.
        EXPECT_EQ(message.find(" [file="), 1023u);
        EXPECT_EQ(message.rfind("Surface Already Locked [nnn", 0), 0u);
        named.unlock();
    }
    // Neither borrowing Surface frees the picture, so the test does.
    SDL_FreeSurface(video);
}

TEST_F(SurfaceTest, RowPointsIntoPixels)
{
    Surface picture;
    ASSERT_TRUE(picture.create(0, 6, 5, 16));
    // row(y) is pixels plus y times the pitch; an empty Surface gives nullptr.
    EXPECT_EQ(picture.row(0), static_cast<uint8_t*>(picture.surface->pixels));
    EXPECT_EQ(picture.row(3), static_cast<uint8_t*>(picture.surface->pixels) + 3 * picture.surface->pitch);
    Surface empty;
    EXPECT_EQ(empty.row(0), nullptr);
    CaptureStderr();
    picture.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, ColourKeyReachesSdl)
{
    Surface picture;
    // With no surface the key cannot be set and the call answers false.
    EXPECT_FALSE(picture.setColorKey(0xF81F, false));
    ASSERT_TRUE(picture.create(0, 4, 4, 16));
    EXPECT_TRUE(picture.setColorKey(0xF81F, true));
    EXPECT_TRUE(picture.surface->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(picture.surface->format->colorkey, 0xF81Fu);
    CaptureStderr();
    picture.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, AlphaBlendsAndZeroSwitchesItOff)
{
    Surface white;
    EXPECT_FALSE(white.setAlpha(128, false));
    // makeRgb32 has no alpha mask, so only the per-surface alpha set below is in play.
    white.surface = makeRgb32(1, 1);
    white.name.assign("white");
    setPixel32(white.surface, 0, 0, 0xFFFFFF);
    Surface black;
    black.surface = makeRgb32(1, 1);
    black.name.assign("black");

    struct Case {
        int alpha;
        Uint32 lowest, highest;
    };
    // White drawn over black: 128 gives mid grey, within a range of one step for rounding; 0
    // clears SDL_SRCALPHA so the copy is plain white; 255 blends to full white.
    for (const Case& c : {Case{128, 0x7F7F7F, 0x808080}, Case{0, 0xFFFFFF, 0xFFFFFF}, Case{255, 0xFFFFFF, 0xFFFFFF}}) {
        // Black is reset before each case so that draws do not add up.
        setPixel32(black.surface, 0, 0, 0);
        EXPECT_TRUE(white.setAlpha(c.alpha, c.alpha == 255)) << c.alpha;
        EXPECT_EQ((white.surface->flags & SDL_SRCALPHA) != 0, c.alpha != 0) << c.alpha;
        ASSERT_TRUE(white.draw(black, 0, 0));
        const Uint32 result = pixelAt(black.surface, 0, 0) & 0xFFFFFF;
        EXPECT_GE(result, c.lowest) << c.alpha;
        EXPECT_LE(result, c.highest) << c.alpha;
    }
    CaptureStderr();
    white.release();
    black.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, ConversionsReplaceSurfaceAndNameItNone)
{
    SDL_Surface* layout = makeArgb(1, 1);
    const SDL_PixelFormat argb = *layout->format;   // no palette: the copy stands alone
    SDL_FreeSurface(layout);
    struct Case {
        const char* label;
        std::function<bool(Surface&)> convert;
        int bitsPerPixel;
        Uint32 alphaMask;
    };
    const std::vector<Case> cases = {
        {"display format", [](Surface& s) { return s.convert(nullptr, 0); }, 16, 0},
        {"given format", [&](Surface& s) { return s.convertTo(argb, 0); }, 32, 0xFF000000},
        {"display with alpha", [](Surface& s) { return s.toDisplayFormatAlpha(); }, 32, 0xFF000000},
    };
    // Each conversion writes the old 24-bit picture's release lines and names the new one "NONE";
    // the display format gives 16 bits without alpha, the other two 32 bits with top-byte alpha.
    for (const Case& c : cases) {
        Surface picture;
        ASSERT_TRUE(picture.create(0, 3, 3, 24));
        CaptureStderr();
        EXPECT_TRUE(c.convert(picture)) << c.label;
        EXPECT_EQ(GetCapturedStderr(),
                  releaseLines("3x3x24", "3x3x24", "SWSURFACE", "ARGB0888 00000000 00FF0000 0000FF00 000000FF"))
            << c.label;
        ASSERT_NE(picture.surface, nullptr) << c.label;
        EXPECT_STREQ(picture.name.text, "NONE") << c.label;
        EXPECT_EQ(picture.surface->format->BitsPerPixel, c.bitsPerPixel) << c.label;
        EXPECT_EQ(picture.surface->format->Amask, c.alphaMask) << c.label;
        EXPECT_EQ(picture.surface->w, 3) << c.label;
        CaptureStderr();
        picture.release();
        GetCapturedStderr();
    }
}

TEST_F(SurfaceTest, RefusedConversionChangesNothing)
{
    Surface empty;
    EXPECT_FALSE(empty.convert(nullptr, 0));
    EXPECT_FALSE(empty.toDisplayFormatAlpha());

    Surface picture;
    ASSERT_TRUE(picture.create(0, 3, 3, 16));
    SDL_Surface* before = picture.surface;
    SDL_PixelFormat odd = *before->format;
    // A 12-bit layout has no conversion, so both calls refuse it without releasing or writing
    // anything, and surface and name stay as they were.
    odd.BitsPerPixel = 12;
    CaptureStderr();
    EXPECT_FALSE(picture.convertTo(odd, 0));
    EXPECT_FALSE(picture.convert(&odd, 0));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(picture.surface, before);
    EXPECT_STREQ(picture.name.text, "3x3x16");
    CaptureStderr();
    picture.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, BlitClipsCopiesOnly)
{
    Surface source;
    source.surface = makeRgb32(8, 8);
    // Each source pixel holds y*16 + x, so a value read back tells where it came from.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            setPixel32(source.surface, x, y, static_cast<Uint32>(y * 16 + x));
    Surface target;
    target.surface = makeRgb32(8, 8);

    const SDL_Rect from = {0, 0, 8, 8};
    const SDL_Rect to = {-4, -3, 8, 8};
    // The target rectangle starts at -4,-3 and is clipped: target 0,0 receives source 4,3, that is
    // 3*16 + 4 = 52. Both rectangles stay as given, so clipping works on copies.
    EXPECT_TRUE(source.blit(from, target, to));
    EXPECT_EQ(from.x, 0);
    EXPECT_EQ(from.w, 8);
    EXPECT_EQ(to.x, -4);
    EXPECT_EQ(to.y, -3);
    EXPECT_EQ(to.w, 8);
    EXPECT_EQ(pixelAt(target.surface, 0, 0), 3u * 16 + 4);

    // Drawing at 2,5 puts source 0,0 there and source 1,2, that is 2*16 + 1 = 33, at 3,7; rows
    // below 8 are clipped away.
    EXPECT_TRUE(source.draw(target, 2, 5));
    EXPECT_EQ(pixelAt(target.surface, 2, 5), 0u);
    EXPECT_EQ(pixelAt(target.surface, 3, 7), 2u * 16 + 1);

    CaptureStderr();
    source.release();
    target.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, BlitWithoutSurfaces)
{
    Surface source;
    source.surface = makeRgb32(2, 2);
    Surface empty;
    const SDL_Rect whole = {0, 0, 2, 2};
    // Regression: SDL dereferenced the missing destination surface and crashed.
    EXPECT_FALSE(source.blit(whole, empty, whole));
    EXPECT_TRUE(source.draw(empty, 0, 0));
    EXPECT_FALSE(empty.blit(whole, source, whole));
    EXPECT_FALSE(empty.draw(source, 0, 0));
    CaptureStderr();
    source.release();
    GetCapturedStderr();
}

namespace {

int blitAnswer = 0;

// Installed through setBlitFunction in place of SDL's blit, it returns blitAnswer and touches no
// pixels.
int answeringBlit(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*)
{
    return blitAnswer;
}

}   // namespace

TEST_F(SurfaceTest, BlitAnsweredMinusTwoMarksLost)
{
    Surface source;
    source.surface = makeRgb32(2, 2);
    Surface target;
    target.surface = makeRgb32(2, 2);
    const SDL_Rect whole = {0, 0, 2, 2};
    setBlitFunction(answeringBlit);

    // -1 is an ordinary failure and leaves lost alone; -2, SDL's answer when video memory was
    // lost, marks the picture lost.
    blitAnswer = -1;
    EXPECT_FALSE(source.blit(whole, target, whole));
    EXPECT_EQ(source.lost, 0);
    blitAnswer = -2;
    EXPECT_FALSE(source.blit(whole, target, whole));
    EXPECT_EQ(source.lost, 1);
    // draw still answers true while the blit answers -2.
    EXPECT_TRUE(source.draw(target, 0, 0));
    blitAnswer = 0;
    EXPECT_TRUE(source.blit(whole, target, whole));
    EXPECT_EQ(source.lost, 1);   // only a release clears it

    setBlitFunction(nullptr);
    CaptureStderr();
    source.release();
    target.release();
    GetCapturedStderr();
    EXPECT_EQ(source.lost, 0);
}

TEST_F(SurfaceTest, BorrowedSurfaceIsNeverFreedHere)
{
    SDL_Surface* foreign = makeRgb32(4, 4);
    setPixel32(foreign, 1, 1, 0xABCDEF);

    CaptureStderr();
    {
        // Destroying a borrowing Surface writes nothing and leaves the picture to its owner.
        Surface borrowed(foreign);
    }
    EXPECT_EQ(GetCapturedStderr(), "");

    // Regression: release, create, load and conversions freed a surface that
    // belongs to someone else. Each drops it silently and the Surface owns
    // whatever it holds afterwards.
    const std::vector<std::function<void(Surface&)>> actions = {
        [](Surface& s) { s.release(); },
        [](Surface& s) { s.create(0, 2, 2, 16); },
        [](Surface& s) { s.convert(nullptr, 0); },
        [](Surface& s) { s.toDisplayFormatAlpha(); },
        [](Surface& s) { EXPECT_THROW(s.load("no-such-picture.bmp"), Error); },
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        CaptureStderr();
        {
            Surface borrowed(foreign);
            // Each action drops the borrowed picture without freeing it and clears borrowed; the
            // searches check that no release line was written for the unnamed borrowed picture,
            // and the pixel check that the foreign picture stayed as it was.
            actions[i](borrowed);
            EXPECT_NE(borrowed.surface, foreign) << i;
            EXPECT_EQ(borrowed.borrowed, 0) << i;
        }
        const std::string written = GetCapturedStderr();
        EXPECT_EQ(written.find("Killing Surface '(null)'"), std::string::npos) << i;
        EXPECT_EQ(written.find("Killing Surface ''"), std::string::npos) << i;
        EXPECT_EQ(pixelAt(foreign, 1, 1), 0xABCDEFu) << i;
    }
    SDL_FreeSurface(foreign);
}

TEST_F(SurfaceTest, BorrowedSurfaceThatCreatesOwnsTheNewOne)
{
    SDL_Surface* foreign = makeRgb32(4, 4);
    CaptureStderr();
    {
        Surface borrowed(foreign);
        // The picture made here is owned, so its release lines appear on destruction while the
        // foreign one is left for the test to free.
        ASSERT_TRUE(borrowed.create(0, 2, 2, 16));
    }
    EXPECT_EQ(GetCapturedStderr(),
              releaseLines("2x2x16", "2x2x16", "SWSURFACE", "ARGB0565 00000000 0000F800 000007E0 0000001F"));
    SDL_FreeSurface(foreign);
}

namespace {

// A 2x2 true-colour TGA stored top row first: red, green / blue, white.
std::vector<Uint8> tinyTga()
{
    // One list, header then pixels: GCC 12 took an insert of the pixels
    // for a read past the header's bounds (-Warray-bounds).
    return {0, 0, 2,   0, 0,   0, 0,   0, 0, 0,   0,   0,  2, 0, 2, 0, 24, 0x20,   // header
            0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};                       // BGR pixels
}

void writeFile(const char* path, const std::vector<Uint8>& bytes)
{
    FILE* file = fopen(path, "wb");
    // A failed ASSERT returns from this helper only; the test goes on and fails on the missing
    // file.
    ASSERT_NE(file, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

}   // namespace

TEST_F(SurfaceTest, LoadsBmpAndTga)
{
    SDL_Surface* bitmap = makeRgb32(3, 2);
    setPixel32(bitmap, 0, 0, 0xFF0000);
    setPixel32(bitmap, 2, 1, 0x0000FF);
    ASSERT_EQ(SDL_SaveBMP(bitmap, "wreath.bmp"), 0) << SDL_GetError();
    SDL_FreeSurface(bitmap);
    writeFile("star.tga", tinyTga());

    Surface picture;
    // A loaded picture is named by its path.
    picture.load("wreath.bmp");
    ASSERT_NE(picture.surface, nullptr);
    EXPECT_STREQ(picture.name.text, "wreath.bmp");
    EXPECT_EQ(picture.surface->w, 3);
    EXPECT_EQ(picture.surface->h, 2);
    EXPECT_EQ(rgbAt(picture.surface, 0, 0), "FF0000");
    EXPECT_EQ(rgbAt(picture.surface, 2, 1), "0000FF");

    // A held picture is released (with its lines) before the next one loads.
    CaptureStderr();
    picture.load("star.tga");
    // Only the first release line is checked, as a prefix of what was written.
    EXPECT_EQ(GetCapturedStderr().rfind("Killing Surface 'wreath.bmp'\n", 0), 0u);
    ASSERT_NE(picture.surface, nullptr);
    EXPECT_STREQ(picture.name.text, "star.tga");
    EXPECT_EQ(picture.surface->w, 2);
    EXPECT_EQ(picture.surface->h, 2);
    EXPECT_EQ(rgbAt(picture.surface, 0, 0), "FF0000");
    EXPECT_EQ(rgbAt(picture.surface, 1, 0), "00FF00");
    EXPECT_EQ(rgbAt(picture.surface, 0, 1), "0000FF");
    EXPECT_EQ(rgbAt(picture.surface, 1, 1), "FFFFFF");
    CaptureStderr();
    picture.release();
    GetCapturedStderr();
}

TEST_F(SurfaceTest, UnloadablePictureThrowsWithPath)
{
    writeFile("garbage.tga", std::vector<Uint8>(7, 0x42));
    // A missing file, seven bytes of garbage, and a member of a missing archive: each throws with
    // the path, leaves no surface, and still names the Surface by the path.
    for (const char* path : {"no-such-picture.tga", "garbage.tga", "zip:missing.pak,data/elf.tga"}) {
        Surface picture;
        ASSERT_TRUE(picture.create(0, 2, 2, 16));
        CaptureStderr();
        const std::string message = messageOf([&] { picture.load(path); });
        GetCapturedStderr();
        EXPECT_EQ(message, std::string("Cannot Load Bitmap: '") + path + "'");
        EXPECT_EQ(picture.surface, nullptr) << path;
        EXPECT_STREQ(picture.name.text, path);
    }
}

namespace {

// Sets the limit of the budget all pictures share for one test, then puts
// the old one back.
class BudgetLimit {
public:
    // The old limit is restored in the destructor, so a failed assertion does not leave a tight
    // budget to later tests.
    explicit BudgetLimit(size_t limit) : saved_(pictureBudget().limit()) { pictureBudget().setLimit(limit); }
    ~BudgetLimit() { pictureBudget().setLimit(saved_); }

private:
    size_t saved_;
};

bool refusedForSize(const std::string& message, const std::string& name)
{
    // Only the start, with the path, and the closing parenthesis are checked; the sizes in between
    // are not.
    return message.rfind("Cannot Load Bitmap: '" + name + "' (pictures too large: ", 0) == 0 && message.back() == ')';
}

// A BMP header asking SDL for a 30000x30000 8-bit picture (858 MiB), with no
// pixel data behind it.
std::vector<Uint8> enormousBmpHeader()
{
    std::vector<Uint8> file = {'B', 'M'};
    // put writes the low four bytes of value low byte first and zeros for any further count, so
    // put(0, 24) writes 24 zero bytes and put(1, 2) two bytes.
    auto put = [&file](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            file.push_back(i < 4 ? static_cast<Uint8>(value >> (8 * i)) : 0);
    };
    put(0, 4), put(0, 4), put(54 + 1024, 4);
    put(40, 4), put(30000, 4), put(30000, 4), put(1, 2), put(8, 2), put(0, 24);
    file.resize(file.size() + 1024, 0);   // palette
    return file;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak resident size, counted in kilobytes on Linux.
    return usage.ru_maxrss;
}

}   // namespace

TEST_F(SurfaceTest, PicturesTogetherStayWithinTheBudget)
{
    const size_t base = pictureBudget().held();
    const size_t display = 640 * 480 * 2;
    // The 640x480 16-bit picture takes 614400 bytes, leaving 8: a 4x4x16 picture needs 32 and is
    // refused with the budget unchanged, while 2x2x16 needs exactly 8.
    BudgetLimit limit(base + display + 8);
    CaptureStderr();
    {
        Surface first;
        ASSERT_TRUE(first.create(0, 640, 480, -1));
        EXPECT_EQ(pictureBudget().held(), base + display);
        Surface second;
        EXPECT_TRUE(refusedForSize(messageOf([&] { second.create(0, 4, 4, 16); }), "4x4x16"));
        EXPECT_EQ(second.surface, nullptr);
        EXPECT_EQ(pictureBudget().held(), base + display);
        Surface last;
        EXPECT_TRUE(last.create(0, 2, 2, 16));   // 8 bytes: exactly what is left
        first.release();
        EXPECT_TRUE(second.create(0, 4, 4, 16));   // what was released is free again
    }
    GetCapturedStderr();
    EXPECT_EQ(pictureBudget().held(), base);   // destruction gave everything back
}

// Caught: the runs prepared from a picture, a second copy of it, were held
// outside the budget.
TEST_F(SurfaceTest, PreparedRunsCountAgainstTheBudgetOrAreNotKept)
{
    Surface picture;
    picture.surface = makeArgb(64, 64);
    // Marked borrowed so the Surface never frees it; the test frees it at the end.
    picture.borrowed = 1;
    for (int y = 0; y < 64; ++y) {   // every fourth alpha along a row: runs of every kind
        uint32_t* row = reinterpret_cast<uint32_t*>(picture.row(y));
        for (int x = 0; x < 64; ++x)
            row[x] = uint32_t(x * 4) << 24 | 0x336699u;
    }
    const size_t held = pictureBudget().held();
    // Alpha 255 with the second argument true prepares runs, a second copy larger than 64*64*2
    // bytes, and the budget grows by their size.
    ASSERT_TRUE(picture.setAlpha(255, true));
    ASSERT_NE(picture.prepared, nullptr);
    const size_t runs = pictureBudget().held() - held;
    EXPECT_GT(runs, size_t(64 * 64 * 2));
    picture.setAlpha(255, false);   // the runs go, and give back what they held
    EXPECT_EQ(picture.prepared, nullptr);
    EXPECT_EQ(pictureBudget().held(), held);
    {
        // One byte short of the runs, setAlpha still succeeds but keeps no runs and holds nothing
        // more.
        BudgetLimit limit(held + runs - 1);
        EXPECT_TRUE(picture.setAlpha(255, true));   // the picture keeps its alpha, drawn by SDL
        EXPECT_EQ(picture.prepared, nullptr);
        EXPECT_EQ(pictureBudget().held(), held);
    }
    SDL_FreeSurface(picture.surface);
    picture.surface = nullptr;
}

TEST_F(SurfaceTest, ConversionBeyondTheBudgetKeepsThePicture)
{
    writeFile("star.tga", tinyTga());
    Surface picture;
    picture.load("star.tga");
    ASSERT_NE(picture.surface, nullptr);
    SDL_Surface* const original = picture.surface;
    SDL_Surface* argb = makeArgb(1, 1);
    const size_t held = pictureBudget().held();
    {
        // With 7 bytes to spare, every conversion of the 2x2 picture is refused with a message
        // naming it, and nothing is released.
        BudgetLimit limit(held + 7);   // a 2x2 copy takes 8 bytes at 16 bits, 16 at 32
        CaptureStderr();
        EXPECT_TRUE(refusedForSize(messageOf([&] { picture.convert(nullptr, 0); }), "star.tga"));
        EXPECT_TRUE(refusedForSize(messageOf([&] { picture.convertTo(*argb->format, 0); }), "star.tga"));
        EXPECT_TRUE(refusedForSize(messageOf([&] { picture.toDisplayFormatAlpha(); }), "star.tga"));
        EXPECT_EQ(GetCapturedStderr(), "");   // nothing was released
        EXPECT_EQ(picture.surface, original);
        EXPECT_STREQ(picture.name.text, "star.tga");
        EXPECT_EQ(pictureBudget().held(), held);
    }
    CaptureStderr();
    EXPECT_TRUE(picture.convert(nullptr, 0));
    // The 24-bit rows take 8 bytes each and the 16-bit rows 4, so converting the two rows gives
    // back 16 and takes 8.
    EXPECT_EQ(pictureBudget().held(), held - 16 + 8);   // 24-bit rows of 8 bytes, 16-bit of 4
    picture.release();
    GetCapturedStderr();
    SDL_FreeSurface(argb);
}

TEST_F(SurfaceTest, LoadBeyondTheBudgetNamesThePathAndTheCause)
{
    // A 256x256 picture of one byte per pixel, run-length encoded, takes 65536 bytes once decoded.
    const std::vector<Uint8> grey = TgaBuilder(11, 256, 256, 8).pixels(runLengthEncode(Bytes(256 * 256, 9), 1)).bytes();
    writeFile("drift.tga", grey);
    const size_t held = pictureBudget().held();
    Surface picture;
    {
        // One byte short of the decoded size: the load is refused, leaving no surface and the path
        // as the name; without the limit the same file loads.
        BudgetLimit limit(held + 256 * 256 - 1);
        const std::string message = messageOf([&] { picture.load("drift.tga"); });
        EXPECT_TRUE(refusedForSize(message, "drift.tga")) << message;
        EXPECT_EQ(picture.surface, nullptr);
        EXPECT_STREQ(picture.name.text, "drift.tga");
        EXPECT_EQ(pictureBudget().held(), held);
    }
    picture.load("drift.tga");
    ASSERT_NE(picture.surface, nullptr);
    EXPECT_EQ(pictureBudget().held(), held + 256 * 256);
    CaptureStderr();
    picture.release();
    GetCapturedStderr();
    EXPECT_EQ(pictureBudget().held(), held);
}

// Regression: SDL's BMP reader allocates what the header asks before it
// reads a pixel, so a 1 KiB file made the process take 858 MiB.
TEST_F(SurfaceTest, OversizedBmpIsRefusedBeforeSdlAllocatesIt)
{
    writeFile("blizzard.bmp", enormousBmpHeader());
    const long before = peakKilobytes();
    Surface picture;
    const std::string message = messageOf([&] { picture.load("blizzard.bmp"); });
    EXPECT_TRUE(refusedForSize(message, "blizzard.bmp")) << message;
    // The peak must grow by less than 100 MiB, so the refusal comes before SDL allocates the
    // picture the header asks for.
    EXPECT_LT(peakKilobytes() - before, 100 * 1024);
}
