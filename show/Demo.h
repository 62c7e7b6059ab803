#pragma once
#include "media/Application.h"
#include "media/Surface.h"
#include "show/ShowDisplay.h"

// Owns every picture of the show and draws its scenes onto SCREEN. Building
// one brings SDL up, opens the 640x480x16 display (through the platform's
// opener), shows the loading screen and precalculates the glyphs and the
// blurred logo frames; it throws Error when the display cannot be opened or
// a picture cannot be loaded.
//
// Loading takes seconds. The platform may hand the Demo a question it asks
// between the loading steps (after each picture and each blurred frame);
// when it answers true the loading stops there and the Demo stays
// unfinished (loadingStopped()): fit only to be destroyed, never to draw.
using LoadingInterruption = bool (*)();

class PlasmaUnderWipe;

class Demo : public Application {
public:
    static constexpr int blurFrameCount = 16;
    static constexpr int glyphCount = 96;   // codes 32..127
    static constexpr int glyphWidth = 32;
    static constexpr int glyphHeight = 34;
    static constexpr int glyphAdvance = 26;   // neighbours overlap by 6 pixels

    Surface layer1;   // fond01: the rearmost, opaque layer
    Surface layer2;
    Surface layer3;
    Surface layer4;                            // the foreground that slides in
    Surface mumFrames[blurFrameCount];         // xmasmum, blur step 4
    Surface groupLogoFrames[blurFrameCount];   // ostrel, blur step 4
    Surface titleFrames[blurFrameCount];       // yulemark, blur step 2
    Surface colorStrip;                        // first row seeds the feedback picture
    Surface logo;                              // the zoom scene's right-hand strip
    Surface back;                              // the scroller's background
    Surface back2;                             // the scroller's overlay
    Surface littleTitle;
    Surface curtain;              // 280 wide, >= 400 rows, magenta keyed
    Surface glyphs[glyphCount];   // glyphs[i] shows code 32 + i
    Surface wipeMask;             // 8-bit grey, 640x480, never converted
    Surface work;                 // 640x480 scratch target of the transitions

    explicit Demo(DisplayOpener openDisplay = openShowDisplay, LoadingInterruption interrupted = nullptr);
    ~Demo() override;

    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    void onStart() override;
    void onStop() override;

    // True when the loading was interrupted before the Demo was complete.
    bool loadingStopped() const { return loadingStopped_; }

    // Writes text (codes 32..127) on SCREEN in the 32x34 glyphs, centred on
    // centreX, with its top at row y.
    void drawGlyphText(const char* text, int centreX, int y);

    void drawOpening();
    void drawZoom();
    // The plasma scene on target. Under a wipe, the plasma itself is left to
    // it (see PlasmaUnderWipe) but in the rows the curtain and the title
    // draw on; those and the rand calls are as without.
    void drawPlasma(Surface& target, PlasmaUnderWipe* underWipe = nullptr);
    void drawScroller();
    void drawSnowSmall();
    void drawSnowLarge();

    // While set, drawSnowSmall and drawSnowLarge draw nothing (the small
    // layer still respawns its fallen flakes, as drawing it does): a
    // transition sets it for the scenes it draws under its wipe, then draws
    // both layers over the finished frame itself.
    bool snowLeftToTransition = false;

private:
    // The opening's three rear layers (layer1 covers the screen) blended once
    // at load, and layer3 blended over white: a point under a small flake.
    // The opening copies these instead of blending layer2 and layer3
    // (full-screen per-pixel alpha) in every frame; SDL's blend of a point
    // depends only on the two pixels blended, so the frames come out the
    // same to the bit.
    Surface openingBackdrop;
    Surface flakeBehindLayer3;
    // Once the slide is over layer4 rests at one place for good: the same
    // again with layer4 blended on at that place, and a large flake (white
    // under layer4). Built on the first frame at rest.
    Surface restingBackdrop;
    Surface smallFlakeAtRest;
    Surface largeFlakeAtRest;
    int restingLayer4X = 1;   // x of layer4 in the three above; 1: not built (it rests at x <= 0)
    LoadingInterruption interrupted_;
    bool loadingStopped_ = false;

    // Asks the platform whether to go on; false from the first "stop" on.
    bool keepLoading();

    void composeOpeningBackdrop();
    void composeRestingBackdrop(int layer4X);
    void drawOpeningLayers(int layer4X);
    void showLoadingScreen();
    bool loadPictures();
    bool cutGlyphs(Surface& font);
    bool blurLogos(Surface& picture);
    void createWorkSurfaces();
};
