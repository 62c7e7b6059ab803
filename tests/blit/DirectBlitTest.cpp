// The blits the library does itself, each against SDL's own blit of the same
// pixels: every pixel of the destination must come out the same, wherever
// the picture lands (clipped at every edge, at every alignment).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

#include "blit/BlitArea.h"
#include "blit/DirectBlit.h"
#include "blit/KeyedAlphaBlend.h"
#include "blit/PreparedPicture.h"
#include "kernels/CpuFeatures.h"
#include "kernels/PixelDispatch.h"
#include "media/BlitShortcuts.h"
#include "media/Surface.h"

namespace {

constexpr uint32_t magenta565 = 0xF81F;

class DirectBlitTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (SDL_GetVideoSurface() == nullptr) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
            ASSERT_NE(SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE), nullptr) << SDL_GetError();
        }
    }
};

SDL_Surface* makeArgb(int width, int height)
{
    return SDL_CreateRGBSurface(0, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000);
}

SDL_Surface* make565(int width, int height)
{
    return SDL_CreateRGBSurface(0, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
}

template <class Pixel>
Pixel* rowOf(SDL_Surface* surface, int y)
{
    return reinterpret_cast<Pixel*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch);
}

std::vector<uint8_t> bytesOf(const SDL_Surface* surface)
{
    const uint8_t* pixels = static_cast<const uint8_t*>(surface->pixels);
    return std::vector<uint8_t>(pixels, pixels + size_t(surface->h) * surface->pitch);
}

void fill565(SDL_Surface* surface, std::mt19937& random)
{
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            rowOf<uint16_t>(surface, y)[x] = uint16_t(random());
}

// Rows of four kinds: alpha = column (all 256 values), random alpha, runs
// of random length that are clear, opaque or partial (so the runs are
// copied, skipped and blended), and alpha levels at the edges of the five
// bits the blitter looks at.
void fillArgb(SDL_Surface* picture, std::mt19937& random)
{
    const uint32_t edges[] = {0, 7, 8, 9, 15, 16, 127, 128, 239, 247, 248, 249, 254, 255};
    for (int y = 0; y < picture->h; ++y) {
        uint32_t* row = rowOf<uint32_t>(picture, y);
        int runLeft = 0;
        uint32_t runKind = 0;
        for (int x = 0; x < picture->w; ++x) {
            uint32_t alpha = 0;
            switch (y % 4) {
            case 0: alpha = uint32_t(x) & 255; break;
            case 1: alpha = random() & 255; break;
            case 2:
                if (runLeft-- <= 0) {
                    runLeft = int(random() % 40);
                    runKind = random() % 3;
                }
                alpha = runKind == 0 ? random() % 8 : runKind == 1 ? 248 + random() % 8 : random() & 255;
                break;
            default: alpha = edges[random() % (sizeof edges / sizeof edges[0])]; break;
            }
            row[x] = alpha << 24 | (random() & 0xFFFFFF);
        }
    }
}

// Places covering every edge and alignment of a 640x480 target.
const std::initializer_list<int> placesX = {-300, -257, -16, -5,  -1,  0,   1,   2,   3,  5,
                                            7,    13,   100, 383, 600, 638, 639, 640, 700};
const std::initializer_list<int> placesY = {-100, -3, -1, 0, 5, 200, 440, 479, 480};

SDL_Rect rect(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = Sint16(x);
    r.y = Sint16(y);
    r.w = Uint16(w);
    r.h = Uint16(h);
    return r;
}

// One blit done by the library and by SDL on two copies of target; the
// library must take it and both must give the same bytes.
void expectSameAsSdl(Surface& picture, SDL_Surface* target, const SDL_Rect& sourceRect, const SDL_Rect& placed)
{
    SCOPED_TRACE(testing::Message() << "source " << sourceRect.x << "," << sourceRect.y << " " << sourceRect.w << "x"
                                    << sourceRect.h << " at " << placed.x << "," << placed.y);
    SDL_Surface* bySdl = SDL_ConvertSurface(target, target->format, 0);
    SDL_SetClipRect(bySdl, &target->clip_rect);
    SDL_Rect sdlSource = sourceRect, sdlPlaced = placed;
    ASSERT_EQ(SDL_UpperBlit(picture.surface, &sdlSource, bySdl, &sdlPlaced), 0);
    const std::vector<uint8_t> before = bytesOf(target);
    ASSERT_TRUE(blitDirect(picture.prepared.get(), *picture.surface, sourceRect, *target, placed));
    const std::vector<uint8_t> mine = bytesOf(target), sdls = bytesOf(bySdl);
    const auto differ = std::mismatch(mine.begin(), mine.end(), sdls.begin());
    if (differ.first != mine.end()) {
        const size_t at = size_t(differ.first - mine.begin()) & ~size_t(1);
        const int y = int(at / target->pitch), x = int(at % target->pitch / 2);
        ADD_FAILURE() << "first difference at target " << x << "," << y << ": was " << std::hex
                      << (before[at] | before[at + 1] << 8) << ", drawn " << (mine[at] | mine[at + 1] << 8)
                      << ", SDL drew " << (sdls[at] | sdls[at + 1] << 8);
    }
    SDL_FreeSurface(bySdl);
}

// The whole picture blitted at every place (x from xs, y from ys) onto
// target, refilled with noise before each blit, by the library and by SDL.
void expectSameAsSdlAt(Surface& picture, SDL_Surface* target, std::mt19937& random, std::initializer_list<int> xs,
                       std::initializer_list<int> ys)
{
    const SDL_Rect whole = rect(0, 0, picture.surface->w, picture.surface->h);
    for (int x : xs)
        for (int y : ys) {
            fill565(target, random);
            expectSameAsSdl(picture, target, whole, rect(x, y, 0, 0));
        }
}

// Runs body with each copy of the loops the machine has.
template <class Body>
void onEveryLoopCopy(Body body)
{
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy == 0 ? "AVX-512 allowed" : copy == 1 ? "AVX2 allowed" : "portable loops");
        allowAvx512Kernels(copy == 0);
        allowAvx2Kernels(copy <= 1);
        body();
    }
    allowAvx512Kernels(true);
    allowAvx2Kernels(true);
}

}   // namespace

TEST_F(DirectBlitTest, PictureWithOwnAlphaGivesSdlsPixelsEverywhere)
{
    std::mt19937 random(3);
    Surface picture;
    picture.surface = makeArgb(259, 67);   // odd width, wider than every alpha
    fillArgb(picture.surface, random);
    picture.setAlpha(255, true);
    ASSERT_NE(picture.prepared, nullptr);

    SDL_Surface* target = make565(640, 480);
    onEveryLoopCopy([&] { expectSameAsSdlAt(picture, target, random, placesX, placesY); });
    SDL_FreeSurface(target);
}

TEST_F(DirectBlitTest, PartsOfAPictureAndClipRectanglesAreCutAsSdlCutsThem)
{
    std::mt19937 random(5);
    Surface picture;
    picture.surface = makeArgb(301, 53);
    fillArgb(picture.surface, random);
    picture.setAlpha(255, true);
    Surface keyed;
    keyed.surface = make565(45, 34);
    fill565(keyed.surface, random);
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 45; ++x)
            if (random() % 3 == 0)
                rowOf<uint16_t>(keyed.surface, y)[x] = magenta565;
    keyed.setColorKey(magenta565, true);
    keyed.setAlpha(128, true);
    Surface opaque;
    opaque.surface = make565(97, 41);
    fill565(opaque.surface, random);

    const SDL_Rect sources[] = {rect(0, 0, 301, 53),   rect(17, 3, 40, 20),  rect(-9, -4, 30, 30),
                                rect(290, 50, 40, 40), rect(5, 5, 0, 9),     rect(0, 0, 1000, 1000),
                                rect(400, 0, 10, 10),  rect(-500, 2, 600, 7)};
    const SDL_Rect clips[] = {rect(0, 0, 200, 150), rect(13, 7, 101, 33), rect(180, 140, 100, 100)};
    SDL_Surface* target = make565(200, 150);
    for (const SDL_Rect& clip : clips) {
        SDL_Rect clipCopy = clip;
        SDL_SetClipRect(target, &clipCopy);
        for (Surface* source : {&picture, &keyed, &opaque})
            for (const SDL_Rect& part : sources)
                for (int x : {-20, 0, 11, 90, 190})
                    for (int y : {-9, 0, 6, 30, 145}) {
                        fill565(target, random);
                        expectSameAsSdl(*source, target, part, rect(x, y, 3, 3));
                    }
    }
    SDL_FreeSurface(target);
}

TEST_F(DirectBlitTest, ColourKeyedPictureGivesSdlsPixelsAtEveryAlpha)
{
    std::mt19937 random(7);
    Surface glyph;
    glyph.surface = make565(37, 34);
    fill565(glyph.surface, random);
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 37; ++x)
            if ((x * 7 + y * 3) % 11 < 5)
                rowOf<uint16_t>(glyph.surface, y)[x] = magenta565;
    glyph.setColorKey(magenta565, true);
    SDL_Surface* target = make565(160, 120);
    for (int alpha = 0; alpha < 256; ++alpha) {
        SCOPED_TRACE(testing::Message() << "alpha " << alpha);
        glyph.setAlpha(alpha, true);   // 0: alpha off, drawn opaque
        ASSERT_NE(glyph.prepared, nullptr);
        onEveryLoopCopy([&] { expectSameAsSdlAt(glyph, target, random, {-20, 0, 3, 141, 150}, {-5, 0, 91}); });
    }
    SDL_FreeSurface(target);
}

// Every 16-bit value as a source pixel (the key among them), drawn by each
// copy of the loops at alphas on both sides of a half. Caught a 5-bit
// widening by one rounded-up reciprocal that made 22 x 255 / 31 181.
TEST_F(DirectBlitTest, ColourKeyedPictureOfEveryPixelValueGivesSdlsPixels)
{
    std::mt19937 random(11);
    Surface every;
    every.surface = make565(256, 256);
    for (int i = 0; i < 65536; ++i)
        rowOf<uint16_t>(every.surface, i / 256)[i % 256] = uint16_t(i);
    every.setColorKey(magenta565, true);
    SDL_Surface* target = make565(300, 260);
    for (int alpha : {1, 2, 127, 128, 129, 253, 254}) {
        SCOPED_TRACE(testing::Message() << "alpha " << alpha);
        every.setAlpha(alpha, true);
        onEveryLoopCopy([&] { expectSameAsSdlAt(every, target, random, {0, 17, 33}, {0, 3}); });
    }
    SDL_FreeSurface(target);
}

// Every source channel value over every destination channel value, for
// every alpha, and every 16-bit source pixel over random destinations: the
// tables are right for each channel and the channels never mix.
TEST_F(DirectBlitTest, KeyedBlendTablesHoldForEveryChannelPairAndPixel)
{
    auto spreadAll = [](int v) { return uint16_t((v & 31) << 11 | v << 5 | (v >> 1)); };   // never the key
    SDL_Surface* grid = make565(64, 64);
    SDL_Surface* target = make565(64, 64);
    SDL_SetColorKey(grid, SDL_SRCCOLORKEY, magenta565);
    long checked = 0;
    for (int alpha = 1; alpha < 255; ++alpha) {
        SDL_SetAlpha(grid, SDL_SRCALPHA, Uint8(alpha));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                rowOf<uint16_t>(grid, y)[x] = spreadAll(y);
                rowOf<uint16_t>(target, y)[x] = spreadAll(x);
            }
        ASSERT_EQ(SDL_BlitSurface(grid, nullptr, target, nullptr), 0);
        const KeyedAlphaBlend& blend = KeyedAlphaBlend::forAlpha(uint8_t(alpha));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x, ++checked)
                ASSERT_EQ(blend(spreadAll(y), spreadAll(x)), rowOf<uint16_t>(target, y)[x])
                    << "alpha " << alpha << " source " << y << " destination " << x;
    }
    SDL_FreeSurface(grid);
    SDL_FreeSurface(target);

    std::mt19937 random(13);
    SDL_Surface* every = make565(256, 256);
    SDL_Surface* under = make565(256, 256);
    SDL_SetColorKey(every, SDL_SRCCOLORKEY, magenta565);
    for (int alpha : {1, 64, 127, 128, 129, 200, 254}) {
        SDL_SetAlpha(every, SDL_SRCALPHA, Uint8(alpha));
        for (int i = 0; i < 65536; ++i)
            rowOf<uint16_t>(every, i / 256)[i % 256] = uint16_t(i);
        fill565(under, random);
        const std::vector<uint8_t> before = bytesOf(under);
        ASSERT_EQ(SDL_BlitSurface(every, nullptr, under, nullptr), 0);
        const KeyedAlphaBlend& blend = KeyedAlphaBlend::forAlpha(uint8_t(alpha));
        for (int i = 0; i < 65536; ++i, ++checked) {
            uint16_t old;
            std::memcpy(&old, &before[size_t(i / 256) * under->pitch + 2 * (i % 256)], 2);
            const uint16_t expected = i == int(magenta565) ? old : blend(uint16_t(i), old);
            ASSERT_EQ(expected, rowOf<uint16_t>(under, i / 256)[i % 256]) << "alpha " << alpha << " pixel " << i;
        }
    }
    SDL_FreeSurface(every);
    SDL_FreeSurface(under);
    EXPECT_EQ(checked, 254L * 4096 + 7L * 65536);
}

TEST_F(DirectBlitTest, OpaqueCopyGivesSdlsPixels)
{
    std::mt19937 random(17);
    Surface picture;
    picture.surface = make565(333, 211);
    fill565(picture.surface, random);
    SDL_Surface* target = make565(640, 480);
    expectSameAsSdlAt(picture, target, random, placesX, placesY);
    SDL_FreeSurface(target);
}

// Blits whose pixels the runs do not reproduce stay with SDL.
TEST_F(DirectBlitTest, LeavesOtherBlitsToSdl)
{
    std::mt19937 random(19);
    Surface picture;
    picture.surface = makeArgb(20, 10);
    fillArgb(picture.surface, random);
    picture.setAlpha(255, true);
    SDL_Surface* target565 = make565(64, 64);
    SDL_Surface* target32 = SDL_CreateRGBSurface(0, 64, 64, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    const SDL_Rect whole = rect(0, 0, 20, 10), placed = rect(3, 3, 0, 0);

    EXPECT_FALSE(blitDirect(picture.prepared.get(), *picture.surface, whole, *target32, placed)) << "32-bit target";
    SDL_SetAlpha(picture.surface, 0, 0);
    EXPECT_FALSE(blitDirect(picture.prepared.get(), *picture.surface, whole, *target565, placed))
        << "alpha switched off";
    SDL_SetAlpha(picture.surface, SDL_SRCALPHA, 255);
    target565->locked = 1;
    EXPECT_FALSE(blitDirect(picture.prepared.get(), *picture.surface, whole, *target565, placed)) << "locked target";
    target565->locked = 0;
    target565->flags |= SDL_HWSURFACE;
    EXPECT_FALSE(blitDirect(picture.prepared.get(), *picture.surface, whole, *target565, placed))
        << "target that needs a lock";
    target565->flags &= ~SDL_HWSURFACE;
    EXPECT_TRUE(blitDirect(picture.prepared.get(), *picture.surface, whole, *target565, placed));

    Surface keyedOpaque;
    keyedOpaque.surface = make565(8, 8);
    keyedOpaque.setColorKey(magenta565, false);   // no runs asked for
    EXPECT_EQ(keyedOpaque.prepared, nullptr);
    EXPECT_FALSE(blitDirect(nullptr, *keyedOpaque.surface, rect(0, 0, 8, 8), *target565, placed));
    EXPECT_FALSE(blitDirect(nullptr, *target565, rect(0, 0, 8, 8), *target565, placed)) << "onto itself";
    keyedOpaque.setColorKey(0x1F81F, true);   // SDL compares only the key's low 16 bits
    EXPECT_EQ(keyedOpaque.prepared, nullptr) << "key wider than a pixel";

    allowDirectBlits(false);
    EXPECT_FALSE(blitDirect(picture.prepared.get(), *picture.surface, whole, *target565, placed));
    allowDirectBlits(true);
    SDL_FreeSurface(target565);
    SDL_FreeSurface(target32);
}

// A caller may write a picture's rows where drawing it would copy them
// (the rotozoom copies its rows to the screen as it draws them): the area
// foreseen is where draw copies, and only the plain copy is foreseen.
TEST_F(DirectBlitTest, PlainCopyIsForeseenExactlyWhereDrawCopiesRows)
{
    std::mt19937 random(23);
    Surface picture, target;
    picture.surface = make565(40, 30);
    target.surface = make565(64, 48);
    fill565(picture.surface, random);
    struct Place {
        int x, y;
    };
    for (const Place place : {Place{0, 0}, Place{30, 25}, Place{-7, -3}, Place{70, 0} /* wholly outside */}) {
        SCOPED_TRACE(testing::Message() << "at " << place.x << ", " << place.y);
        fill565(target.surface, random);
        std::vector<uint8_t> foreseen = bytesOf(target.surface);
        BlitArea area;
        ASSERT_TRUE(drawsAsPlainCopy(picture, target, place.x, place.y, area));
        for (int row = 0; !area.empty() && row < area.height; ++row)
            std::memcpy(foreseen.data() + size_t(area.destinationY + row) * target.surface->pitch +
                            2 * size_t(area.destinationX),
                        rowOf<uint8_t>(picture.surface, area.sourceY + row) + 2 * area.sourceX, 2 * size_t(area.width));
        picture.draw(target, place.x, place.y);
        EXPECT_EQ(bytesOf(target.surface), foreseen);
    }

    BlitArea area;
    SDL_Surface* target32 = SDL_CreateRGBSurface(0, 64, 48, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    Surface wide(target32);
    EXPECT_FALSE(drawsAsPlainCopy(picture, wide, 0, 0, area)) << "32-bit target";
    target.surface->locked = 1;
    EXPECT_FALSE(drawsAsPlainCopy(picture, target, 0, 0, area)) << "locked target";
    target.surface->locked = 0;
    allowDirectBlits(false);
    EXPECT_FALSE(drawsAsPlainCopy(picture, target, 0, 0, area)) << "blits left to SDL";
    allowDirectBlits(true);
    setBlitFunction([](SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*) { return 0; });
    EXPECT_FALSE(drawsAsPlainCopy(picture, target, 0, 0, area)) << "blits handed to another function";
    setBlitFunction(nullptr);
    useBlitShortcuts(nullptr);
    EXPECT_FALSE(drawsAsPlainCopy(picture, target, 0, 0, area)) << "no shortcuts in use";
    useDirectBlits();
    picture.setColorKey(magenta565, false);
    EXPECT_FALSE(drawsAsPlainCopy(picture, target, 0, 0, area)) << "colour key";
    SDL_FreeSurface(target32);
}

// The runs describe the pixels they were made from: anything that may
// change them, or the picture itself, drops them.
TEST_F(DirectBlitTest, RunsAreDroppedWhenThePictureMayChange)
{
    std::mt19937 random(23);
    Surface picture;
    picture.surface = makeArgb(16, 16);
    fillArgb(picture.surface, random);
    picture.setAlpha(255, false);
    EXPECT_EQ(picture.prepared, nullptr) << "no run-length flag";
    picture.setAlpha(255, true);
    ASSERT_NE(picture.prepared, nullptr);
    picture.surface->flags |= SDL_HWSURFACE;   // as video memory: needs a lock
    ASSERT_TRUE(picture.lock());
    EXPECT_EQ(picture.prepared, nullptr);
    picture.unlock();
    picture.surface->flags &= ~SDL_HWSURFACE;

    picture.setAlpha(255, true);
    Surface other;
    other.surface = make565(16, 16);
    other.draw(picture, 0, 0);
    EXPECT_EQ(picture.prepared, nullptr) << "drawn onto";

    // Caught: a lock that needs no SDL lock, and the pixel kernels, wrote
    // into a prepared picture and left its old runs to be drawn.
    Surface mask;
    mask.surface = SDL_CreateRGBSurface(0, 16, 16, 8, 0, 0, 0, 0);
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"lock without an SDL lock", [&] { picture.lock(); }},
        {"plotPixel", [&] { plotPixel(picture, 1, 1, 0); }},
        {"plotPixel2x2", [&] { plotPixel2x2(picture, 1, 1, 0); }},
        {"maskWipe", [&] { maskWipe(picture, other, 128, mask, 10); }},
        {"fillPlasma", [&] { fillPlasma(picture); }},
    };
    for (const auto& [name, write] : writers) {
        picture.setAlpha(255, true);
        ASSERT_NE(picture.prepared, nullptr) << name;
        write();
        EXPECT_EQ(picture.prepared, nullptr) << name;
    }

    picture.setAlpha(255, true);
    testing::internal::CaptureStderr();
    picture.release();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(picture.prepared, nullptr);
}

// Through Surface::draw as the scenes call it, with runs prepared the way
// Demo prepares its pictures.
TEST_F(DirectBlitTest, SurfaceDrawTakesThePreparedRuns)
{
    std::mt19937 random(29);
    Surface picture;
    picture.surface = makeArgb(300, 200);
    fillArgb(picture.surface, random);
    picture.setAlpha(255, true);
    SDL_Surface* direct = make565(640, 480);
    fill565(direct, random);
    SDL_Surface* bySdl = SDL_ConvertSurface(direct, direct->format, 0);
    Surface directTarget(direct), sdlTarget(bySdl);
    EXPECT_TRUE(picture.draw(directTarget, 401, -17));
    allowDirectBlits(false);
    EXPECT_TRUE(picture.draw(sdlTarget, 401, -17));
    allowDirectBlits(true);
    EXPECT_EQ(bytesOf(direct), bytesOf(bySdl));
    SDL_FreeSurface(direct);
    SDL_FreeSurface(bySdl);
}
