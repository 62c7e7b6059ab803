// The title as the opening shows it: the painted picture through the demo's
// own horizontal blur (step 2, frames 0 to 15), laid over the opening's
// layers at rest. A horizontal line does not blur horizontally, and the blur
// averages in the colour of the clear pixels around the letters, so both
// the ribbon's shape and the clear colour decide how the pulse looks.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "show/LogoBlur.h"
#include "tests/tools/PictureMeasures.h"
#include "tests/tools/TgaTestDecoder.h"
#include "tools/pictures/PicturePainter.h"

namespace {

constexpr int titleStep = 2;
constexpr int lastFrame = 15;

// Rows and columns of the title's band.
constexpr int bandTop = 0;
constexpr int bandBottom = 200;
constexpr int bandLeft = 40;
constexpr int bandRight = 600;

RgbaImage blurred(const RgbaImage& picture, int frame)
{
    RgbaImage out(picture.width, picture.height);
    const int pitch = picture.width * 4;
    blurRows(reinterpret_cast<const uint8_t*>(picture.pixels.data()), pitch,
             reinterpret_cast<uint8_t*>(out.pixels.data()), pitch, picture.width, picture.height, titleStep, frame);
    return out;
}

class TitleBlur : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pictures = new std::map<std::string, RgbaImage>();
        for (const PakFile& file : paintPictures()) {
            (*pictures)[file.name] = decodeTga(file.bytes).image;
        }
    }
    static void TearDownTestSuite() { delete pictures; }

    static const RgbaImage& picture(const std::string& name) { return pictures->at(name); }

    // The opening with the foreground at rest and the blurred title over it.
    static RgbaImage shownOverTheOpening(const RgbaImage& title)
    {
        return stacked(
            {&picture("fond01.tga"), &picture("fond02.tga"), &picture("fond03.tga"), &picture("fond04.tga"), &title});
    }

    static std::map<std::string, RgbaImage>* pictures;
};

std::map<std::string, RgbaImage>* TitleBlur::pictures = nullptr;

// The band's pixels that the title covers by at least a quarter.
std::vector<Rgba> bandPixels(const RgbaImage& shown, const RgbaImage& title)
{
    std::vector<Rgba> pixels;
    for (int y = bandTop; y < bandBottom; ++y) {
        for (int x = bandLeft; x < bandRight; ++x) {
            if (title.at(x, y).a >= 64) {
                pixels.push_back(shown.at(x, y));
            }
        }
    }
    return pixels;
}

// Caught: a silver-grey smear (169,179,191), saturation 0.12, from a white
// halo and white clear pixels.
TEST_F(TitleBlur, BlurredTitleReadsAsIceBlue)
{
    for (int frame : {8, lastFrame}) {
        SCOPED_TRACE(testing::Message() << "blur frame " << frame);
        const RgbaImage title = blurred(picture("yulemark.tga"), frame);
        PixelStats shown = statsOf(bandPixels(shownOverTheOpening(title), title));
        ASSERT_GT(shown.count, 20000u);
        MeanColour c = shown.mean;
        EXPECT_GE(saturationOf(c), 0.2) << "band averages to " << c.r << "," << c.g << "," << c.b;
        Rgba mean{uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255};
        EXPECT_GE(hueOf(mean), 190);
        EXPECT_LE(hueOf(mean), 235);
        EXPECT_GE(valueOf(c), 0.6) << "band averages to " << c.r << "," << c.g << "," << c.b;
    }
}

// Caught: a straight ribbon that stayed a sharp red line 500 pixels long
// across the most blurred frame.
TEST_F(TitleBlur, RibbonBlursAwayWithTheLetters)
{
    for (int frame = 0; frame <= lastFrame; ++frame) {
        EXPECT_LE(longestRedRun(blurred(picture("yulemark.tga"), frame), 64), 100) << "blur frame " << frame;
    }
}

// The check itself: a straight red bar keeps its run through every blur.
TEST_F(TitleBlur, AStraightRedBarIsSeenInTheMostBlurredFrame)
{
    RgbaImage bar(640, 480);
    for (Rgba& p : bar.pixels) {
        p = Rgba{158, 200, 255, 0};
    }
    for (int y = 130; y < 137; ++y) {
        for (int x = 100; x < 540; ++x) {
            bar.at(x, y) = Rgba{200, 16, 46, 255};
        }
    }
    EXPECT_GT(longestRedRun(blurred(bar, lastFrame), 64), 300);
}

}   // namespace
