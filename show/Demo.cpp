/*
 * Builds every picture of the show in a fixed order (display, loading screen, archive pictures,
 * snow, glyphs, blurred logo frames, then the work surfaces and the opening backdrop), with
 * startupStepDone after each stage. Each stage that takes long asks keepLoading, and the
 * constructor returns as soon as it says stop, leaving the later members unmade. The rest of the
 * file composes the opening's cached backdrops, writes glyph text, and holds the snow hooks that a
 * transition silences through snowLeftToTransition.
 */
#include "show/Demo.h"

#include <SDL.h>

#include <cstring>

#include "blit/DirectBlit.h"
#include "kernels/TextWriter.h"
#include "media/Screen.h"
#include "sdl/SdlAdapter.h"
#include "show/FeedbackPair.h"
#include "show/LogoBlur.h"
#include "show/Snowfall.h"
#include "show/StartupSteps.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr const char* caption = "Ostrel does it better";

// Every picture lives in the archive under data/.
#define PICTURE(file) "zip:data.pak,data/" file

struct BlurredSet {
    const char* path;
    // Pointer to a member array of blurFrameCount Surfaces, so one table can name any of the three
    // frame arrays.
    Surface (Demo::*frames)[Demo::blurFrameCount];
    // Frame k of the set is blurred with reach step x k.
    int step;
};

uint32_t displayMagenta()
{
    // Mapped through the open display's format, so it is only valid once openDisplay has run.
    return SDL_MapRGB(displaySurface()->format, 255, 0, 255);
}

void loadConverted(Surface& picture, const char* path)
{
    picture.load(path);
    picture.convert(nullptr, 0);
}

void loadWithAlpha(Surface& picture, const char* path)
{
    picture.load(path);
    picture.toDisplayFormatAlpha();
    picture.setAlpha(255, true);
}

void loadAsStored(Surface& picture, const char* path)
{
    picture.load(path);
}

// Keyed on magenta and drawn row by row in every plasma frame.
void loadCurtain(Surface& curtain, const char* path)
{
    loadConverted(curtain, path);
    curtain.setColorKey(displayMagenta(), false);
    curtain.prepareForDrawing();
}

SDL_Rect rect(int x, int y, int w, int h)
{
    // The SDL_Rect fields are 16-bit; callers pass screen-sized values that fit.
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    return r;
}

}   // namespace

Demo::Demo(DisplayOpener openDisplay, LoadingInterruption interrupted) : interrupted_(interrupted)
{
    // Scratch pictures, released once everything is prepared.
    Surface font;
    // Both scratches are locals, so they are released when the constructor returns, early or not.
    Surface picture;
    // The pictures are drawn by the library's own blits wherever those give
    // SDL's pixels; the runs they need are made as the pictures load.
    useDirectBlits();
    openDisplay();
    startupStepDone("display opened");
    showLoadingScreen();
    startupStepDone("loading screen shown");
    // The question is asked once before any picture, so a stop during the loading screen skips all
    // loading.
    if (!keepLoading() || !loadPictures())
        return;
    startupStepDone("pictures loaded");
    setUpFlakes();
    SCREEN.flip();
    if (!cutGlyphs(font))
        return;
    startupStepDone("glyphs cut");
    if (!blurLogos(picture))
        return;
    startupStepDone("blurred logo frames made");
    createWorkSurfaces();
    composeOpeningBackdrop();
    SCREEN.flip();
    startupStepDone("work pictures and backdrop made");
}

bool Demo::keepLoading()
{
    // Once stopped, the platform is not asked again; a null question never stops the loading.
    if (!loadingStopped_ && interrupted_ != nullptr && interrupted_())
        loadingStopped_ = true;
    return !loadingStopped_;
}

Demo::~Demo() = default;

void Demo::onStart() {}

void Demo::onStop() {}

void Demo::showLoadingScreen()
{
    drawText(SCREEN.surface, 10, 10, caption, white);
    drawText(SCREEN.surface, 10, 470, "Yes! Ostrel Re-United !!", white);
    drawText(SCREEN.surface, 180, 230, "   calculating l'age de ta mere", white);
    drawText(SCREEN.surface, 180, 240, "ca risque de prendre un moment... ", white);
    SCREEN.flip();
    enableKeyCharacters();
    setWindowCaption(caption);
    SCREEN.flip();
}

bool Demo::loadPictures()
{
    struct Load {
        Surface Demo::*picture;
        const char* path;
        void (*prepare)(Surface& picture, const char* path);
    };
    const Load loads[] = {
        // The mask is read as one grey byte per pixel, so it keeps its own format.
        {&Demo::wipeMask, PICTURE("wipe1.tga"), loadAsStored},
        {&Demo::colorStrip, PICTURE("color.tga"), loadConverted},
        {&Demo::back, PICTURE("back.tga"), loadConverted},
        {&Demo::back2, PICTURE("back2.tga"), loadWithAlpha},
        {&Demo::curtain, PICTURE("xmas2.tga"), loadCurtain},
        {&Demo::logo, PICTURE("logo.tga"), loadConverted},
        {&Demo::layer1, PICTURE("fond01.tga"), loadConverted},
        {&Demo::layer2, PICTURE("fond02.tga"), loadWithAlpha},
        {&Demo::layer3, PICTURE("fond03.tga"), loadWithAlpha},
        {&Demo::layer4, PICTURE("fond04.tga"), loadWithAlpha},
        {&Demo::littleTitle, PICTURE("littleyulemark.tga"), loadWithAlpha},
    };
    for (const Load& load : loads) {
        // Each picture gets its own preparation through the member pointer applied to this.
        load.prepare(this->*load.picture, load.path);
        // Asked after every picture, so a stop lands between pictures and the ones already loaded
        // stay.
        if (!keepLoading())
            return false;
    }
    return true;
}

// The font holds the 96 characters side by side in 32-pixel cells of 38
// rows on magenta; each glyph keeps the top 34 rows of its cell.
bool Demo::cutGlyphs(Surface& font)
{
    font.load(PICTURE("font.tga"));
    for (int i = 0; i < glyphCount; ++i) {
        glyphs[i].create(0, glyphWidth, glyphHeight, -1);
        // Cell i starts at x = 32 x i: 'A' (code 65, glyph 33) is cut from x = 1056.
        font.blit(rect(glyphWidth * i, 0, glyphWidth, 38), glyphs[i], rect(0, 0, glyphWidth, 38));
        // The key is set after the copy so the magenta carried over from the font becomes
        // transparent.
        glyphs[i].setColorKey(displayMagenta(), true);
    }
    return keepLoading();
}

bool Demo::blurLogos(Surface& picture)
{
    const BlurredSet sets[] = {
        {PICTURE("yulemark.tga"), &Demo::titleFrames, 2},
        {PICTURE("ostrel.tga"), &Demo::groupLogoFrames, 4},
        {PICTURE("xmasmum.tga"), &Demo::mumFrames, 4},
    };
    for (const BlurredSet& set : sets) {
        picture.load(set.path);
        // makeBlurFrame blurs only 4-byte pixels, so each source is brought to the 32-bit blur
        // format first.
        picture.convertTo(blurFormat(), 0);
        for (int k = 0; k < blurFrameCount; ++k) {
            // Frame 0 has reach 0; frame 15 at step 4 has reach 60, a window of 2 + 2 x 60 = 122
            // columns.
            makeBlurFrame((this->*set.frames)[k], picture, set.step, k);
            if (!keepLoading())
                return false;
        }
    }
    return true;
}

void Demo::createWorkSurfaces()
{
    // The shared ping-pong pair is created here, once, and kept after the Demo for the rest of the
    // run.
    feedback[0].create(0, 512, 512, -1);
    feedback[1].create(0, 512, 512, -1);
    work.create(0, 640, 480, -1);
    // The zoom scene's static part, wiped in by the first transition.
    logo.draw(work, 512, 0);
}

void Demo::composeOpeningBackdrop()
{
    openingBackdrop.create(0, 640, 480, -1);
    layer1.draw(openingBackdrop, 0, 0);
    layer2.draw(openingBackdrop, 0, 0);
    layer3.draw(openingBackdrop, 0, 0);
    flakeBehindLayer3.create(0, 640, 480, -1);
    // White first, then layer3 blended over it: the colour a small flake shows where layer3 covers
    // it.
    SDL_FillRect(flakeBehindLayer3.surface, nullptr, white);
    layer3.draw(flakeBehindLayer3, 0, 0);
}

void Demo::composeRestingBackdrop(int layer4X)
{
    Surface* const pictures[] = {&restingBackdrop, &smallFlakeAtRest, &largeFlakeAtRest};
    for (Surface* picture : pictures) {
        // Created on the first call only; later calls redraw into the same three pictures.
        if (picture->surface == nullptr) {
            picture->create(0, 640, 480, -1);
        }
    }
    openingBackdrop.draw(restingBackdrop, 0, 0);
    flakeBehindLayer3.draw(smallFlakeAtRest, 0, 0);
    // The large flake is white under layer4 alone, without layer3.
    SDL_FillRect(largeFlakeAtRest.surface, nullptr, white);
    for (Surface* picture : pictures) {
        layer4.draw(*picture, layer4X, 0);
    }
    // Records which layer4 position the three pictures now hold.
    restingLayer4X = layer4X;
}

void Demo::drawGlyphText(const char* text, int centreX, int y)
{
    const int length = static_cast<int>(std::strlen(text));
    // Half an advance per character left of centre: "Hi" at centreX 320 starts at x = 294, its
    // second glyph at 320.
    int x = centreX - (glyphAdvance / 2) * length;
    for (int i = 0; i < length; ++i, x += glyphAdvance) {
        // Read as unsigned so bytes above 127 stay positive and are skipped like codes below 32;
        // code 127 maps to glyph 95.
        const int code = static_cast<unsigned char>(text[i]);
        if (code >= 32 && code < 32 + glyphCount) {
            glyphs[code - 32].draw(SCREEN, x, y);
        }
    }
}

// The snow layers of a scene; while a transition draws the scene under its
// wipe, only the small layer's fallen flakes are respawned, as drawing it
// would.
void Demo::drawSnowSmall()
{
    if (snowLeftToTransition) {
        for (Flake& flake : flakes) {
            respawnFlake(flake);
        }
        return;
    }
    drawSmallFlakes(SCREEN);
}

void Demo::drawSnowLarge()
{
    if (snowLeftToTransition) {
        // The large layer has nothing to keep up while silenced; the transition draws it
        // afterwards.
        return;
    }
    drawLargeFlakes(SCREEN);
}
